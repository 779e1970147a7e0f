#include "platform/web/Answer.hpp"

#include <unordered_map>

#include "platform/web/Html.hpp"

namespace web {

namespace {
thread_local PartLog* active = nullptr;

std::string_view span(const std::string& html, size_t begin, size_t end) {
  return std::string_view(html).substr(begin, end - begin);
}

// The parts of a render as a tree.
struct Tree {
  explicit Tree(const Rendered& r) : r(r), children(r.parts.size()) {
    for (size_t i = 0; i < r.parts.size(); ++i) {
      const auto p = r.parts[i].parent;
      (p == RenderedPart::none ? top : children[p]).push_back(i);
    }
  }
  std::string_view text(size_t i) const { return span(r.html, r.parts[i].begin, r.parts[i].end); }
  const std::string& id(size_t i) const { return r.parts[i].id; }
  // The part's text is one element carrying its id, so that the browser finds it by the id.
  bool addressable(size_t i) const {
    const auto t = text(i);
    if (t.empty() || t.front() != '<' || t.back() != '>') return false;
    const auto tagEnd = t.find('>');
    return t.substr(0, tagEnd).find(" id=\"" + escape(id(i)) + "\"") != std::string_view::npos;
  }

  const Rendered& r;
  std::vector<std::vector<size_t>> children;
  std::vector<size_t> top;
};

void partial(std::string& out, std::string_view target, std::string_view swap, std::string_view html) {
  out += "<hx-partial";
  attr(out, "hx-target", target);
  attr(out, "hx-swap", swap);
  out += '>';
  out += html;
  out += "</hx-partial>";
}

void replace(std::string& out, const Tree& t, size_t i) {
  partial(out, "#" + t.id(i), "outerMorph", t.text(i));
}

// Same element markup outside the children, and the same children in the same places.
bool sameShell(const Tree& a, size_t i, const Tree& b, size_t j) {
  const auto &ca = a.children[i], &cb = b.children[j];
  if (ca.size() != cb.size()) return false;
  size_t pa = a.r.parts[i].begin, pb = b.r.parts[j].begin;
  for (size_t k = 0; k < ca.size(); ++k) {
    const auto &x = a.r.parts[ca[k]], &y = b.r.parts[cb[k]];
    if (x.id != y.id || span(a.r.html, pa, x.begin) != span(b.r.html, pb, y.begin)) return false;
    pa = x.end;
    pb = y.end;
  }
  return span(a.r.html, pa, a.r.parts[i].end) == span(b.r.html, pb, b.r.parts[j].end);
}

// The smallest elements under part j that differ from part i; the whole element where its own
// markup changed or a changed child cannot be addressed alone.
void diff(const Tree& a, size_t i, const Tree& b, size_t j, std::string& out) {
  if (a.text(i) == b.text(j)) return;
  bool descend = sameShell(a, i, b, j);
  const auto &ca = a.children[i], &cb = b.children[j];
  for (size_t k = 0; descend && k < cb.size(); ++k)
    descend = a.text(ca[k]) == b.text(cb[k]) || b.addressable(cb[k]);
  if (!descend) return replace(out, b, j);
  for (size_t k = 0; k < cb.size(); ++k) diff(a, ca[k], b, cb[k], out);
}
}  // namespace

PartLog::PartLog(Rendered& into) : into_(into), outer_(active) { active = this; }

PartLog::~PartLog() { active = outer_; }

void PartLog::open(std::string_view id, size_t at) {
  if (!active) return;
  auto& parts = active->into_.parts;
  parts.push_back({std::string(id), at, at, active->current_});
  active->current_ = parts.size() - 1;
}

void PartLog::close(size_t at) {
  if (!active || active->current_ == RenderedPart::none) return;
  auto& part = active->into_.parts[active->current_];
  part.end = at;
  active->current_ = part.parent;
}

std::string whole(const Rendered& after) {
  std::string out;
  out.reserve(after.html.size() + 64);
  partial(out, "#app", "innerMorph", after.html);
  return out;
}

std::string changes(const Rendered& before, const Rendered& after) {
  const Tree a(before), b(after);
  std::unordered_map<std::string_view, size_t> old;
  for (auto i : a.top) old.emplace(a.id(i), i);
  // The top level (page, forms, message, download) changes by elements coming and going; the
  // ones that stay keep their order. Anything else is answered whole.
  size_t last = 0;
  bool first = true;
  for (auto j : b.top) {
    if (!b.addressable(j)) return whole(after);
    auto at = old.find(b.id(j));
    if (at == old.end()) continue;
    if (!first && at->second < last) return whole(after);
    last = at->second;
    first = false;
  }
  std::string out;
  for (auto i : a.top) {
    bool kept = false;
    for (auto j : b.top) kept = kept || b.id(j) == a.id(i);
    if (kept) continue;
    if (!a.addressable(i)) return whole(after);
    partial(out, "#" + a.id(i), "delete", {});
  }
  const std::string* previous = nullptr;
  for (auto j : b.top) {
    if (auto at = old.find(b.id(j)); at != old.end())
      diff(a, at->second, b, j, out);
    else if (previous)
      partial(out, "#" + *previous, "afterend", b.text(j));
    else
      partial(out, "#app", "afterbegin", b.text(j));
    previous = &b.id(j);
  }
  return out;
}

}  // namespace web
