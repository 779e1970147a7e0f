#pragma once
// Headless driver for screen tests: a session filled as the server fills it, inputs set and
// events fired by control name through the same request cycle as the browser's, control state,
// dialogs, open forms and tabs.
#include <string>
#include <utility>
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/Server.hpp"
#include "platform/web/Session.hpp"

class Driver {
 public:
  explicit Driver(const web::SessionFactory& factory, std::string address = "127.0.0.1");
  ~Driver();

  web::Session& session() { return *session_; }

  // A value typed or chosen in the browser; sent with the next event.
  void set(const std::string& control, std::string value);
  void fire(const std::string& control, const std::string& event, const std::string& arg = {});
  void click(const std::string& control) { fire(control, "click"); }
  // Typing: the text is set and the key-up event fires.
  void type(const std::string& control, std::string text);
  // A choice in a list: the value is set and sent as a change.
  void choose(const std::string& control, std::string value);
  void upload(const std::string& control, std::string fileName, std::string content);
  // Grid action button, double click, sort, page and ticks by row number of the source.
  void gridAction(const std::string& grid, int button, int row);
  void answer(bool yes, const std::string& input = {});

  template <class T>
  T& control(const std::string& name) {
    auto* c = dynamic_cast<T*>(session_->findControl(name));
    if (!c) throw std::logic_error("no control " + name + " of that kind in the open view");
    return *c;
  }
  bool has(const std::string& name) const { return session_->findControl(name) != nullptr; }
  // Caption of a label or button, text of an edit, combo or date, key of a lookup.
  std::string text(const std::string& name);

  const web::Dialog* dialog() const { return session_->dialog(); }
  std::string dialogText() const { return dialog() ? dialog()->text : std::string{}; }
  std::vector<std::string> forms() const;                         // captions, bottom to top
  std::vector<std::string> tabs(const std::string& pageControl);  // captions
  std::string activeTab(const std::string& pageControl);
  std::string html() const { return session_->render(); }

 private:
  web::Control& find(const std::string& name);
  std::shared_ptr<web::Session> session_;
  std::vector<std::pair<std::string, std::string>> values_;
};
