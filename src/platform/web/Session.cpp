/*
 * Holds one browser session's state: its page, a stack of shown forms, a queue of dialogs and a
 * cache folder. Events enter through handle, which sends them either to the front dialog's answer
 * or to the controls of the open view. finishEvent then frees closed forms, unshown forms and the
 * replaced page once their handlers have returned. Rendering writes the page, open forms, the
 * front dialog, the live region and the download marker into one HTML string. renderAnswer
 * compares that string with the last render sent and returns only the changed parts when the
 * browser holds that render.
 */
#include "platform/web/Session.hpp"

#include <algorithm>

#include "platform/data/Journal.hpp"
#include "platform/data/Texts.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Faults.hpp"
#include "platform/web/Html.hpp"
#include "platform/web/Texts.hpp"

namespace web {

Session::Session(std::string id, std::string address, std::filesystem::path cacheDir)
    : id_(std::move(id)), address_(std::move(address)), cacheDir_(std::move(cacheDir)) {
  // The folder exists for the session's whole life; this overload throws if it cannot be made,
  // which refuses the session.
  std::filesystem::create_directories(cacheDir_);
}

Session::~Session() {
  // Views first: they refer to the data of the session objects.
  dialogs_.clear();
  stack_.clear();
  created_.clear();
  page_.reset();
  objects_.clear();
  std::error_code ec;
  // Removal errors go to ec, so the destructor never throws.
  std::filesystem::remove_all(cacheDir_, ec);
}

void Session::setPage(std::unique_ptr<View> page) {
  // The old page may be running the handler that replaces it; it is freed after the event.
  if (page_) retiredPage_ = std::move(page_);
  page_ = std::move(page);
  // A page that is a Frame is told it is ready once it is the session's page.
  if (auto* f = dynamic_cast<Frame*>(page_.get())) f->ready();
}

void Session::showModal(Form& form) {
  // Only forms in created_ can be shown. Ownership moves to stack_, so showing the same form twice
  // throws logic_error.
  auto it = std::find_if(created_.begin(), created_.end(), [&](auto& f) { return f.get() == &form; });
  if (it == created_.end()) throw std::logic_error("form not created by this session");
  stack_.push_back(std::move(*it));
  created_.erase(it);
  try {
    if (form.onShow) form.onShow();
  } catch (...) {
    // A form that could not be shown (its record is gone) does not stay open behind the message.
    form.close();
    // Rethrown so that handle shows the message; the closed form leaves stack_ in finishEvent.
    throw;
  }
}

std::vector<Form*> Session::forms() const {
  std::vector<Form*> out;
  // Closed forms stay in stack_ until finishEvent and are skipped here, so the last element is the
  // top open form.
  for (auto& f : stack_)
    if (!f->closed()) out.push_back(f.get());
  return out;
}

void Session::showMessage(std::string text, bool error) {
  Dialog d;
  d.kind = Dialog::Message;
  d.text = std::move(text);
  d.error = error;
  // Dialogs queue up: only the front one is rendered and answered, and later ones wait behind it.
  dialogs_.push_back(std::move(d));
}

void Session::confirm(std::string text, std::function<void()> yes, std::function<void()> no) {
  Dialog d;
  d.kind = Dialog::Confirm;
  d.text = std::move(text);
  d.yes = std::move(yes);
  d.no = std::move(no);
  dialogs_.push_back(std::move(d));
}

void Session::prompt(std::string text, std::string initial, std::function<void(const std::string&)> yes,
                     std::size_t maxChars) {
  Dialog d;
  d.kind = Dialog::Prompt;
  d.text = std::move(text);
  d.input = std::move(initial);
  // 0 means no limit; answer and render check it only when it is above 0.
  d.maxChars = maxChars;
  d.yesText = std::move(yes);
  dialogs_.push_back(std::move(d));
}

void Session::promptMarkup(const Markup& message, std::function<void(const std::string&)> ok,
                           std::string subject) {
  Dialog d;
  d.kind = Dialog::Prompt;
  d.text = message.text();
  // Rendered unescaped, unlike the text of the other dialogs.
  d.markup = true;
  d.subject = std::move(subject);
  d.yesText = std::move(ok);
  dialogs_.push_back(std::move(d));
}

void Session::answer(bool yes, const std::string& input) {
  // An answer with no dialog open, such as a repeated click, is ignored.
  if (dialogs_.empty()) return;
  Dialog d = std::move(dialogs_.front());
  // The dialog leaves the queue before any check or handler runs. A refused answer therefore
  // closes it too, and a dialog opened by a handler queues behind the rest.
  dialogs_.erase(dialogs_.begin());
  if (d.kind == Dialog::Message) return;
  if (yes && d.maxChars > 0) {
    // The field's maxlength holds in the browser; a longer answer did not come from it.
    const auto chars = std::count_if(input.begin(), input.end(),
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    if (static_cast<std::size_t>(chars) > d.maxChars) {
      std::string text = texts().textTooLong;
      if (auto at = text.find("{chars}"); at != std::string::npos)
        text.replace(at, 7, std::to_string(d.maxChars));
      throw UserError(text);
    }
  }
  if (yes && d.yesText && input.find('\0') != std::string::npos) throw UserError(texts().unstorableAnswer);
  if (yes && d.yes) d.yes();
  if (yes && d.yesText) d.yesText(input);
  if (!yes && d.no) d.no();
}

std::string Session::cacheUrl(const std::filesystem::path& file) const {
  // Only the file name goes into the URL, which is served from this session's cache.
  return "/cache/" + file.filename().string();
}

void Session::download(const std::filesystem::path& file, const std::string& name) {
  // Only files directly in the cache folder qualify, not files in subfolders.
  if (file.parent_path() != cacheDir_) throw std::logic_error("downloads come from the session cache");
  download_ = cacheUrl(file) + "?download=" + name;
  // Rendered as data-n, so a second download of the same file still changes the marker.
  ++downloads_;
}

Control* Session::findControl(std::string_view name) const {
  auto open = forms();
  // The top open form covers the page: names are looked up in it alone.
  if (!open.empty()) return open.back()->find(name);
  return page_ ? page_->find(name) : nullptr;
}

void Session::handle(const Event& event) {
  // What the event changes is journalled as this session's user at its address.
  const data::ActorScope actor({userName, address_});
  touch();
  used = true;
  // Both are cleared per event, so they appear only in the answer to the event that set them.
  download_.clear();
  announcement_.clear();
  try {
    dispatch(event);
  } catch (const std::exception& e) {
    // The last resort: in the user's terms, never the server's own text.
    const bool error = !dynamic_cast<const UserError*>(&e) || dynamic_cast<const Failure*>(&e);
    showMessage(failureMessage(e, texts().actionFailed), error);
  }
  // This runs after a failed event too, so closed forms are freed either way.
  finishEvent();
}

void Session::dispatch(const Event& event) {
  if (event.control == "_dialog") {
    std::string input;
    // The prompt field arrives among the values as _prompt; if it appears more than once, the last
    // one wins.
    for (auto& [k, v] : event.values)
      if (k == "_prompt") input = v;
    // Any arg other than "yes" counts as no.
    return answer(event.arg == "yes", input);
  }
  if (dialog()) return;  // the dialog covers the page: nothing under it can be reached

  // Only the open view takes values and events: the top form, else the page.
  auto open = forms();
  View* view = open.empty() ? page_.get() : open.back();
  if (!view) return;

  // A NUL would cut the text where it is written out (exports, printed forms): the event is
  // refused as a whole, before any value is taken, like any character that cannot be stored.
  for (auto& [name, value] : event.values) {
    if (value.find('\0') == std::string::npos) continue;
    // A name "id:part" is looked up by its id, the part before the colon.
    const auto* c = view->findById(std::string_view(name).substr(0, name.find(':')));
    const auto* input = dynamic_cast<const InputControl*>(c);
    // The label is the field label, else the accessible name, else the control's name, else the
    // raw value name.
    std::string label = input && !input->fieldLabel.empty() ? input->fieldLabel
                        : c && !c->accessibleName.empty()   ? c->accessibleName
                        : c                                 ? c->name()
                                                            : name;
    throw UserError(data::fill(texts().unstorable, "field", label));
  }

  std::vector<Control*> changed;
  // Part values go to acceptPart whether or not the control is enabled. Plain values reach only
  // enabled input controls, and only those whose acceptValue returns true count as changed.
  for (auto& [name, value] : event.values) {
    auto colon = name.find(':');
    if (colon != std::string::npos) {
      if (auto* c = view->findById(std::string_view(name).substr(0, colon)))
        c->acceptPart(std::string_view(name).substr(colon + 1), value);
      continue;
    }
    auto* c = view->findById(name);
    if (c && c->isInput() && c->enabled && c->acceptValue(value)) changed.push_back(c);
  }
  // Change handlers run after every value is taken, so each one sees the event's other values too.
  for (auto* c : changed) c->changed();

  // A change event only carries values; there is nothing to fire.
  if (event.control.empty() || event.event == "change") return;
  auto* target = view->findById(event.control);
  if (!target) return;  // the control went away meanwhile (a closed tab)
  if (event.event == "upload") {
    // An upload event arrived without a stored file.
    if (!event.upload) throw UserError(texts().uploadFailed);
    return storeUpload(*target, *event.upload);
  }
  target->fire(event.event, event.arg);
}

void Session::storeUpload(Control& control, const Event::Upload& upload) {
  auto* up = dynamic_cast<FileUpload*>(&control);
  std::error_code ec;
  // An upload for a control that is not an enabled FileUpload is dropped without a message.
  if (!up || !up->enabled) return (void)std::filesystem::remove(upload.file, ec);
  if (upload.size > up->maxBytes) {
    std::filesystem::remove(upload.file, ec);
    throw UserError(fileTooLarge(up->maxBytes));
  }
  if (up->accepts && !up->accepts(upload.file)) {
    std::filesystem::remove(upload.file, ec);
    throw UserError(up->refusedText);
  }
  // The browser's name is only reported, never used as a path: keep its last segment.
  std::string original = upload.fileName;
  // Everything through the last slash or backslash is dropped: "C:\dir\a.pdf" becomes "a.pdf".
  if (auto slash = original.find_last_of("/\\"); slash != std::string::npos) original.erase(0, slash + 1);
  std::string ext;
  if (auto dot = original.rfind('.'); dot != std::string::npos) {
    for (char c : original.substr(dot + 1))
      if (std::isalnum(static_cast<unsigned char>(c)) && ext.size() < 8) ext += c;
  }
  auto stored = cacheDir_ / ("upload-" + std::to_string(++uploads_) + (ext.empty() ? "" : "." + ext));
  std::filesystem::rename(upload.file, stored, ec);
  // A failed move is reported to the user as a failed upload.
  if (ec) throw std::runtime_error(texts().uploadFailed);
  if (up->onCompleted) up->onCompleted(stored, original);
}

void Session::finishEvent() {
  // Closed forms are freed once their handlers have returned; their close event runs first.
  for (size_t i = 0; i < stack_.size();) {
    if (stack_[i]->closed()) {
      auto form = std::move(stack_[i]);
      // The local variable keeps the form alive while onClose runs. The index is not advanced,
      // since the next form has moved into this slot.
      stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(i));
      if (form->onClose) form->onClose();
    } else {
      ++i;
    }
  }
  created_.clear();  // forms created but never shown
  // The page replaced by setPage is freed only here, after the handler that replaced it has
  // returned.
  retiredPage_.reset();
  if (page_) page_->afterEvent();
  for (auto& f : stack_) f->afterEvent();
}

std::string Session::render() const {
  std::string out;
  out.reserve(16384);
  render(out);
  return out;
}

std::string Session::renderPage() {
  // A full page resets the baseline: later answers are compared with this render.
  sent_ = {};
  // While log lives, the parts that render marks with PartLog::open/close are recorded into sent_.
  PartLog log(sent_);
  render(sent_.html);
  ++renders_;
  return sent_.html;
}

std::string Session::renderAnswer(std::string_view version) {
  Rendered now;
  now.html.reserve(sent_.html.size() + 1024);
  {
    // The scope ends the log before the two renders are compared.
    PartLog log(now);
    render(now.html);
  }
  // Changes alone are sent only if there was a previous render and the browser's version matches
  // it; otherwise the whole render is sent.
  const bool held = !sent_.html.empty() && version == this->version();
  auto answer = held ? changes(sent_, now) : whole(now);
  sent_ = std::move(now);
  ++renders_;
  return answer;
}

void Session::render(std::string& out) const {
  if (page_) page_->renderElement(out);
  for (auto* f : forms()) f->renderElement(out);
  if (auto* d = dialog()) {
    // Each top-level part is marked with its id and offsets, so that renderAnswer can compare it
    // with the same part of the previous render.
    PartLog::open("tv-msg", out.size());
    out += "<div class=\"tv-overlay tv-message\" id=\"tv-msg\"><div class=\"tv-dialog\"";
    out +=
        " role=\"alertdialog\" aria-modal=\"true\" aria-labelledby=\"tv-dialog-text\"><div "
        "class=\"tv-dialog-body\">";
    out += d->error ? "<p id=\"tv-dialog-text\" class=\"tv-error\">" : "<p id=\"tv-dialog-text\">";
    if (!d->subject.empty()) out += "<strong>" + escape(d->subject) + "</strong><br>";
    // Markup text is inserted as it is; plain text is escaped.
    out += (d->markup ? d->text : escape(d->text)) + "</p>";
    if (d->kind == Dialog::Prompt) {
      out += "<input type=\"text\" class=\"form-control\" name=\"_prompt\" id=\"tv-prompt\" data-v autofocus";
      attr(out, "value", d->input);
      if (d->maxChars > 0) attr(out, "maxlength", std::to_string(d->maxChars));
      out += " aria-labelledby=\"tv-dialog-text\">";
    }
    out += "</div><div class=\"tv-dialog-buttons\">";
    if (d->kind == Dialog::Message) {
      out +=
          "<button type=\"button\" class=\"btn btn-primary\" data-ctl=\"_dialog\" data-event=\"answer\" "
          "data-arg=\"yes\" data-escape autofocus>" +
          escape(texts().ok) + "</button>";
    } else {
      out +=
          "<button type=\"button\" class=\"btn btn-primary\" data-ctl=\"_dialog\" data-event=\"answer\" "
          "data-arg=\"yes\"";
      // A confirm focuses Yes; a prompt keeps its focus on the input field.
      out += d->kind == Dialog::Confirm ? " autofocus>" : ">";
      // A markup prompt offers OK and Cancel instead of Yes and No.
      out += escape(d->markup ? texts().ok : texts().yes) + "</button>";
      out +=
          "<button type=\"button\" class=\"btn btn-secondary\" data-ctl=\"_dialog\" data-event=\"answer\" "
          "data-arg=\"no\" data-escape>" +
          escape(d->markup ? texts().cancel : texts().no) + "</button>";
    }
    out += "</div></div></div>";
    PartLog::close(out.size());
  }
  // The polite live region is always on the page, so that a text put into it is read out.
  PartLog::open("tv-live", out.size());
  out += "<div id=\"tv-live\" class=\"visually-hidden\" role=\"status\" aria-live=\"polite\">" +
         escape(announcement_) + "</div>";
  PartLog::close(out.size());
  // The marker is rendered only in the answer to the event that called download.
  if (!download_.empty()) {
    PartLog::open("tv-download", out.size());
    out += "<span hidden id=\"tv-download\"";
    attr(out, "data-url", download_);
    attr(out, "data-n", std::to_string(downloads_));
    out += "></span>";
    PartLog::close(out.size());
  }
}

}  // namespace web
