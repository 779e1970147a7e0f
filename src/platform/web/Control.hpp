#pragma once
// Controls: named objects of a view, rendered as HTML and driven by browser events.
//
// A value set by code never fires a change event; a value that arrives from the browser does
// (see acceptValue / changed()).
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// A message meant for the user: shown in a message box, the session goes on.
struct UserError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Control {
 public:
  explicit Control(std::string name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  // Unique within the process; the element id and input name in the page.
  const std::string& id() const { return id_; }
  Control* parent() const { return parent_; }

  bool visible = true;
  bool enabled = true;
  std::string hint;  // tooltip
  // The name assistive technology gives the control where it shows no label of its own (a tree,
  // a grid, a filter box); never its internal name.
  std::string accessibleName;
  std::string landmark;  // the ARIA landmark the element is (banner, navigation, main), if any
  std::string cssClass;  // extra classes, e.g. "btn btn-success"
  std::string color;     // background colour, "#FFF8F0"
  std::string style;     // extra inline style
  int width = 0, height = 0;
  bool hosted = false;  // rendered by another control (a grid's filter box), not by its parent

  // Rights, which the session's Rights decide (Session.hpp). `right`: what this control's acting
  // events need (a click, an upload, a grid's action); empty: the right of the control it lies in,
  // and so on up; declared nowhere: the session's default right (""). `access`: what every event
  // inside this control needs, whatever the event and whatever the controls inside declare.
  std::string right;
  std::string access;
  // The right an event here needs of its own: nothing for an event that only changes what is shown
  // (sorting, paging, typing, choosing a tab or a row), else the right named ("" the default).
  // Acting is the rule: a control kind names what only shows.
  virtual std::optional<std::string> rightFor(std::string_view event, std::string_view arg) const;
  // The right declared here or by the nearest control around this one; "" when none is.
  const std::string& declaredRight() const;
  // Whether the session holds the access of this control and of every control around it.
  bool accessible() const;
  // Whether the session may send `event` here: accessible, and holding what the event needs.
  bool permits(std::string_view event, std::string_view arg = {}) const;
  // Whether the session holds `right` ("" the default right); true outside a session.
  bool holds(std::string_view right) const;

  template <class T, class... Args>
  T& add(std::string name, Args&&... args) {
    auto c = std::make_unique<T>(std::move(name), std::forward<Args>(args)...);
    T& ref = *c;
    adopt(std::move(c));
    return ref;
  }
  // Takes the child in, then runs adopted() on it.
  void adopt(std::unique_ptr<Control> child);
  std::unique_ptr<Control> release(Control& child);
  const std::vector<std::unique_ptr<Control>>& children() const { return children_; }

  // Depth-first search among the visible part of the tree (inactive tabs are skipped).
  virtual Control* find(std::string_view name);
  Control* findById(std::string_view id);

  // One element whose id is id(): an answer sends a changed control's element alone.
  virtual void render(std::string& out) const = 0;
  // Renders and notes where the element lies (see PartLog); how containers render their controls.
  void renderElement(std::string& out) const;
  void renderChildren(std::string& out) const;

  // Inputs: the value as the browser posts it, and taking a posted value. Returns true when the
  // value differs from what the control held (a browser change).
  virtual bool isInput() const { return false; }
  virtual std::string value() const { return {}; }
  virtual bool acceptValue(std::string_view) { return false; }
  virtual void changed() {}  // runs the change event after a browser change
  // Inputs of a compound control (a grid's editing row) are posted as "<id>:<part>".
  virtual void acceptPart(std::string_view, std::string_view) {}

  // Runs after every event: frees what a handler discarded (closed tabs).
  virtual void afterEvent();

  // The view (frame or form) this control belongs to; null before it is placed.
  class View* view();
  const class View* view() const;

  // A browser event on this control; `arg` is event specific (button number, row, ...).
  virtual void fire(std::string_view event, std::string_view arg);

 protected:
  // Runs once a child is placed here (its parent set); a container that starts what it holds (a
  // tab starting its screen) does it here, so that no caller can forget it.
  virtual void adopted(Control&) {}
  // Common attributes: id (unless an outer element carries it), hidden, title, class, colours and size.
  // `denied`: the control acts and the session may not use it: it is marked disabled (staying
  // hoverable) and its title says why.
  void commonAttrs(std::string& out, std::string_view baseClass, bool withId = true,
                   bool denied = false) const;

 private:
  std::string name_, id_;
  Control* parent_ = nullptr;
  std::vector<std::unique_ptr<Control>> children_;
};

// Events are plain std::function members named as the layouts name them.
using Handler = std::function<void()>;

}  // namespace web
