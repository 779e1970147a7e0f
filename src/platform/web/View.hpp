#pragma once
// Views: a frame (a screen shown in a tab or as a session's page) and a modal form.
#include <functional>
#include <string>

#include "platform/web/Control.hpp"
#include "platform/web/Html.hpp"

namespace web {

class Session;

class View : public Control {
 public:
  View(Session& session, std::string name);
  Session& session() const { return session_; }

  std::string caption;
  // The button that Enter in an input of this view clicks (a login page's sign-in button).
  std::string defaultButton;

  // Dialog helpers of the session, for handlers written as the screens describe them.
  void showMessage(std::string text);
  void confirm(std::string text, std::function<void()> yes, std::function<void()> no = {});
  void prompt(std::string text, std::string initial, std::function<void(const std::string&)> yes,
              std::size_t maxChars = 0);
  void promptMarkup(const Markup& message, std::function<void(const std::string&)> ok,
                    std::string subject = {});

  template <class T>
  T& get(std::string_view controlName) {
    auto* c = dynamic_cast<T*>(find(controlName));
    if (!c) throw std::logic_error("no control " + std::string(controlName));
    return *c;
  }

 protected:
  void renderBody(std::string& out) const;

 private:
  Session& session_;
};

// A screen shown as the page of a session or inside a tab.
class Frame : public View {
 public:
  using View::View;
  Handler onReady;              // UniFrameReady: after the frame is placed and shown
  bool captionHeading = false;  // the caption is the page's level-one heading, visually hidden
  // Runs onReady the first time only: a frame is made ready once, wherever it is placed (the
  // session's page, a tab) and however often it is moved.
  void ready();
  void render(std::string& out) const override;

 private:
  bool ready_ = false;
};

// A modal form: created afresh, configured, shown with showModal(), freed when closed.
class Form : public View {
 public:
  using View::View;
  Handler onShow;   // UniFormShow
  Handler onClose;  // when the form closes, before it is freed
  void showModal();
  void close();
  // Closes the form after a successful save and says so in the page's live region.
  void closeSaved();
  bool closed() const { return closed_; }
  void fire(std::string_view event, std::string_view arg) override;
  std::optional<std::string> rightFor(std::string_view event, std::string_view arg) const override;
  void render(std::string& out) const override;

 private:
  bool closed_ = false;
};

}  // namespace web
