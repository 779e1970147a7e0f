/*
 * Views forward their dialog helpers to the session they were made for. A frame renders as a div,
 * with its caption as an optional hidden heading, and runs onReady at most once. A form renders as
 * a modal overlay whose close button carries the event "close". fire turns that event into
 * close(), and rightFor answers it with no right.
 */
#include "platform/web/View.hpp"

#include "platform/web/Html.hpp"
#include "platform/web/Session.hpp"
#include "platform/web/Texts.hpp"

namespace web {

View::View(Session& session, std::string name) : Control(std::move(name)), session_(session) {}

void View::showMessage(std::string text) { session_.showMessage(std::move(text)); }

void View::confirm(std::string text, std::function<void()> yes, std::function<void()> no) {
  session_.confirm(std::move(text), std::move(yes), std::move(no));
}

void View::prompt(std::string text, std::string initial, std::function<void(const std::string&)> yes,
                  std::size_t maxChars) {
  session_.prompt(std::move(text), std::move(initial), std::move(yes), maxChars);
}

void View::promptMarkup(const Markup& message, std::function<void(const std::string&)> ok,
                        std::string subject) {
  session_.promptMarkup(message, std::move(ok), std::move(subject));
}

void View::renderBody(std::string& out) const { renderChildren(out); }

void Frame::ready() {
  if (ready_) return;
  // The flag is set before onReady runs, so a ready() call from inside the handler returns at
  // once.
  ready_ = true;
  if (onReady) onReady();
}

void Frame::render(std::string& out) const {
  out += "<div";
  commonAttrs(out, "tv-frame-view");
  attrIf(out, !defaultButton.empty(), "data-default", defaultButton);
  out += '>';
  if (captionHeading) out += "<h1 class=\"visually-hidden\">" + escape(caption) + "</h1>";
  renderBody(out);
  out += "</div>";
}

void Form::showModal() { session().showModal(*this); }

// This only sets the flag; the form is not freed here.
void Form::close() { closed_ = true; }

void Form::closeSaved() {
  // The text is announced before closing, so it goes with the answer to the current event.
  session().announce(texts().saved);
  close();
}

void Form::fire(std::string_view event, std::string_view arg) {
  if (event == "close") return close();
  Control::fire(event, arg);
}

std::optional<std::string> Form::rightFor(std::string_view event, std::string_view arg) const {
  if (event == "close") return std::nullopt;
  return View::rightFor(event, arg);
}

void Form::render(std::string& out) const {
  out += "<div class=\"tv-overlay\"";
  attr(out, "id", id());
  out += "><div role=\"dialog\" aria-modal=\"true\"";
  commonAttrs(out, "tv-dialog tv-form", false);
  // This points to the caption span below, whose id is built the same way.
  attr(out, "aria-labelledby", id() + "-cap");
  attrIf(out, !defaultButton.empty(), "data-default", defaultButton);
  out += "><div class=\"tv-dialog-head\"><span";
  attr(out, "id", id() + "-cap");
  out += '>' + escape(caption) + "</span><button type=\"button\" class=\"btn-close\" data-escape";
  // The button carries the form's id and the event "close", which fire handles by closing the
  // form.
  attr(out, "data-ctl", id());
  out += " data-event=\"close\"";
  attr(out, "aria-label", texts().close);
  out += "></button></div><div class=\"tv-dialog-body\">";
  renderBody(out);
  out += "</div></div></div>";
}

}  // namespace web
