/*
 * Each control owns its children through unique pointers and keeps a raw pointer to its parent,
 * which adopt() sets and release() clears. Lookups by name or id walk depth-first down from the
 * control they start on. Rights are resolved by walking up the parent chain: the nearest declared
 * right, every access met on the way, and the session of the enclosing View, found by
 * dynamic_cast. Rendering goes through renderElement(), which brackets each element's HTML with
 * PartLog notes.
 */
#include "platform/web/Control.hpp"

#include <algorithm>
#include <atomic>

#include "platform/web/Answer.hpp"
#include "platform/web/Html.hpp"
#include "platform/web/Session.hpp"
#include "platform/web/Texts.hpp"
#include "platform/web/View.hpp"

namespace web {

namespace {
std::string nextId() {
  static std::atomic<unsigned long> counter{0};
  // One atomic counter for the whole process, so ids stay unique across sessions: the first
  // control gets "c1", the next "c2".
  return "c" + std::to_string(++counter);
}
}  // namespace

Control::Control(std::string name) : name_(std::move(name)), id_(nextId()) {}
Control::~Control() = default;

void Control::adopt(std::unique_ptr<Control> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  // adopted() runs only after parent_ is set and the child sits in children_, so an override can
  // already reach view() through it.
  adopted(*children_.back());
}

std::unique_ptr<Control> Control::release(Control& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
  // A control that is not a direct child gives null and leaves both trees as they were.
  if (it == children_.end()) return nullptr;
  auto owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  return owned;
}

Control* Control::find(std::string_view name) {
  if (name_ == name) return this;
  for (auto& c : children_)
    if (auto* f = c->find(name)) return f;
  return nullptr;
}

Control* Control::findById(std::string_view id) {
  if (id_ == id) return this;
  for (auto& c : children_)
    if (auto* f = c->findById(id)) return f;
  return nullptr;
}

void Control::renderElement(std::string& out) const {
  // The offsets are the output's size before and after render(), so the logged span covers exactly
  // the bytes this element appended.
  PartLog::open(id_, out.size());
  render(out);
  PartLog::close(out.size());
}

void Control::renderChildren(std::string& out) const {
  for (auto& c : children_)
    if (!c->hosted) c->renderElement(out);
}

void Control::afterEvent() {
  for (auto& c : children_) c->afterEvent();
}

View* Control::view() {
  for (Control* c = this; c; c = c->parent_)
    if (auto* v = dynamic_cast<View*>(c)) return v;
  return nullptr;
}

const View* Control::view() const { return const_cast<Control*>(this)->view(); }

std::optional<std::string> Control::rightFor(std::string_view, std::string_view) const {
  return declaredRight();
}

const std::string& Control::declaredRight() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->right.empty()) return c->right;
  // Reached only when no control up the chain declares a right, so this is empty: the default
  // right.
  return right;
}

bool Control::holds(std::string_view right) const {
  const auto* v = view();
  return !v || v->session().holds(right);
}

bool Control::accessible() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->access.empty() && !holds(c->access)) return false;
  return true;
}

bool Control::permits(std::string_view event, std::string_view arg) const {
  if (!accessible()) return false;
  const auto needed = rightFor(event, arg);
  return !needed || holds(*needed);
}

void Control::fire(std::string_view event, std::string_view) {
  throw std::invalid_argument("unknown event " + std::string(event) + " on " + name_);
}

void Control::commonAttrs(std::string& out, std::string_view baseClass, bool withId, bool denied) const {
  if (withId) attr(out, "id", id_);
  attr(out, "data-name", name_);
  attrIf(out, !landmark.empty(), "role", landmark);
  std::string cls(baseClass);
  // A base of "tv-panel" and a cssClass of "x" give "tv-panel x"; an empty base gives "x" alone.
  if (!cssClass.empty()) cls += (cls.empty() ? "" : " ") + cssClass;
  if (!cls.empty()) attr(out, "class", cls);
  attrIf(out, !visible, "hidden");
  if (denied) {
    attr(out, "aria-disabled", "true");
    attr(out, "title", texts().notPermitted);
  } else {
    attrIf(out, !hint.empty(), "title", hint);
  }
  std::string st;
  if (!color.empty()) st += "background-color:" + color + ";";
  if (width > 0) st += "width:" + std::to_string(width) + "px;";
  if (height > 0) st += "height:" + std::to_string(height) + "px;";
  st += style;
  if (!st.empty()) attr(out, "style", st);
}

}  // namespace web
