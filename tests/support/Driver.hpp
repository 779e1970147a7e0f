#pragma once
// The one driver of screen tests: a browser session driven by control names through the same
// request cycle as the browser's — input values sent with an event, events fired, files uploaded,
// dialogs read and answered, open forms and tabs looked at. It drives either a session filled by
// a factory (the toolkit's own screens) or a session of the application with its session module
// on the given settings, where screens and forms are made with the session's context.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/Server.hpp"
#include "platform/web/Session.hpp"
#include "session/ScreenContext.hpp"

class Driver {
 public:
  using Values = std::map<std::string, std::string>;  // input values by control name

  explicit Driver(const web::SessionFactory& factory, std::string address = "127.0.0.1");
  // A session of the application in a program folder of its own (files/resimler made), with the
  // texts the program sets at start.
  explicit Driver(Settings settings);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  web::Session& session() { return *session_; }
  ScreenContext context();
  Tdm& dm() { return context().dm(); }
  const std::filesystem::path& home() const { return home_; }

  // The screen F as the session's page.
  template <class F>
  F& open() {
    auto f = std::make_unique<F>(context());
    F& ref = *f;
    session_->setPage(std::move(f));
    return ref;
  }
  // A new modal form F of the session, to be configured and shown by the test.
  template <class F, class... Args>
  F& newForm(Args&&... args) {
    return session_->newForm<F>(context(), std::forward<Args>(args)...);
  }

  // A value typed or chosen in the browser; sent with the next event. "Name:part" names a part of
  // a compound control (an entry of a check list, a cell of a grid's editing row).
  void set(const std::string& control, std::string value);
  // An event on a control ("" for none: only the values are sent) with input values.
  void fire(const std::string& control, const std::string& event, const std::string& arg = {},
            const Values& values = {});
  void click(const std::string& control, const Values& values = {}) { fire(control, "click", {}, values); }
  // An event sent to a control by its element id with raw values, as the browser posts them: a
  // grid's editing row posts its cells as "<grid id>:<field>", and a control in an inactive tab
  // has no name to be found by.
  using RawValues = std::vector<std::pair<std::string, std::string>>;
  void fire(const web::Control& control, const std::string& event, const std::string& arg = {},
            RawValues values = {});
  // Typing: the text is set and the key-up event fires.
  void type(const std::string& control, std::string text);
  // A choice in a list: the value is set and sent as a change.
  void choose(const std::string& control, std::string value);
  void upload(const std::string& control, std::string fileName, std::string content);
  // Grid action button by row number of the source.
  void gridAction(const std::string& grid, int button, int row);
  // Answers the open dialog (Yes/OK or No), with the text of a prompt.
  void answer(bool yes, const std::string& input = {});

  web::Control& control(const std::string& name);
  template <class T>
  T& control(const std::string& name) {
    auto* c = dynamic_cast<T*>(&control(name));
    if (!c) throw std::logic_error("control " + name + " is of another kind");
    return *c;
  }
  bool has(const std::string& name) const { return session_->findControl(name) != nullptr; }
  // Caption of a label or button, text of an edit, combo or date, key of a lookup.
  std::string text(const std::string& name);

  const web::Dialog* dialog() const { return session_->dialog(); }
  std::string dialogText() const { return dialog() ? dialog()->text : std::string{}; }
  // The text of the open dialog, which is then answered with OK ("" when none is open).
  std::string message();
  std::vector<std::string> forms() const;  // captions, bottom to top
  // The topmost open form when it is an F.
  template <class F = web::Form>
  F* topForm() const {
    auto open = session_->forms();
    return open.empty() ? nullptr : dynamic_cast<F*>(open.back());
  }
  std::vector<std::string> tabs(const std::string& pageControl);  // captions
  std::string activeTab(const std::string& pageControl);
  std::string html() const { return session_->render(); }

 private:
  void handle(web::Event& ev, const Values& values);
  std::string inputName(const std::string& name);  // the posted name of a control or of its part
  std::filesystem::path home_;
  std::unique_ptr<TUniMainModule> module_;
  std::shared_ptr<web::Session> session_;
  std::vector<std::pair<std::string, std::string>> values_;
};
