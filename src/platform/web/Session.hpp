#pragma once
// One browser session: its application object, its page, the stack of modal forms, pending
// dialogs and its file-cache folder. Events run one after another under the session's lock.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/web/Answer.hpp"
#include "platform/web/Clock.hpp"
#include "platform/web/Html.hpp"
#include "platform/web/View.hpp"
#include "platform/web/Work.hpp"

namespace web {

// What the host attaches to a session (its session and data modules); freed with the session.
struct SessionObject {
  virtual ~SessionObject() = default;
};

// What the user of a session may do, set by the application once the user is known. A session
// without one may do everything (the login page).
class Rights {
 public:
  virtual ~Rights() = default;
  // Runs as each event begins: a change of the user's rights applies from the next event on.
  virtual void refresh() {}
  // Whether the user holds `right`; "" is the default right, what controls that declare none need.
  virtual bool holds(std::string_view right) const = 0;
  // An event refused for a missing right, before the user is told: the application records it.
  virtual void refused(const Control&, std::string_view /*event*/) {}
};

// The event whose handler is running: what a dialog or form it opens acts for. The control is
// named by its id, looked up again when needed: it may be gone by then.
struct Acting {
  std::string control, event, arg;
};

struct Dialog {
  enum Kind { Message, Confirm, Prompt } kind = Message;
  std::string text;
  std::string input;         // the prompt's field
  std::size_t maxChars = 0;  // the prompt's limit in characters; 0: none
  bool error = false;
  bool markup = false;  // text is program markup (Markup), shown unescaped, with OK and Cancel
  std::string subject;  // what the markup is about (a record's name), shown first and escaped
  std::function<void()> yes, no;
  std::function<void(const std::string&)> yesText;
  Acting from;  // the event that asked: an answer needs what it needed, as rights are then
};

// One browser request: the event and the values of the inputs of the open view.
struct Event {
  std::string control;  // element id of the control ("" for no event, only values)
  std::string event;
  std::string arg;
  std::vector<std::pair<std::string, std::string>> values;
  struct Upload {
    std::filesystem::path file;  // the received content, in the session's cache
    std::string fileName;        // as the browser names it
    uintmax_t size = 0;
  };
  std::optional<Upload> upload;  // for event "upload" of a file-upload control
};

class Session {
 public:
  Session(std::string id, std::string address, std::filesystem::path cacheDir);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& id() const { return id_; }
  const std::string& address() const { return address_; }
  std::mutex& mutex() { return mutex_; }

  void attach(std::unique_ptr<SessionObject> object) { objects_.push_back(std::move(object)); }
  template <class T>
  T* object() const {
    for (auto& o : objects_)
      if (auto* t = dynamic_cast<T*>(o.get())) return t;
    return nullptr;
  }

  // The session's page (login, later the main page).
  void setPage(std::unique_ptr<View> page);
  View* page() const { return page_.get(); }

  // A modal form: created afresh, configured by the caller, then shown with showModal(). The
  // form is made of this session and the arguments, or of the arguments alone when they carry
  // the session (an application's screen context).
  template <class F, class... Args>
  F& newForm(Args&&... args) {
    std::unique_ptr<F> f;
    if constexpr (std::is_constructible_v<F, Session&, Args&&...>)
      f = std::make_unique<F>(*this, std::forward<Args>(args)...);
    else
      f = std::make_unique<F>(std::forward<Args>(args)...);
    F& ref = *f;
    created_.push_back(std::move(f));
    return ref;
  }
  void showModal(Form& form);
  std::vector<Form*> forms() const;  // shown and open, bottom to top

  void showMessage(std::string text, bool error = false);
  void confirm(std::string text, std::function<void()> yes, std::function<void()> no = {});
  // A longer answer than maxChars (when given) is refused with textTooLong, not passed on.
  void prompt(std::string text, std::string initial, std::function<void(const std::string&)> yes,
              std::size_t maxChars = 0);
  // A prompt whose message is the program's own markup, answered with OK or Cancel; `ok` gets the
  // text as typed.
  // `subject` (a record's name) is plain text shown above the markup.
  void promptMarkup(const Markup& message, std::function<void(const std::string&)> ok,
                    std::string subject = {});
  const Dialog* dialog() const { return dialogs_.empty() ? nullptr : &dialogs_.front(); }
  void answer(bool yes, const std::string& input = {});

  // The cache folder of this session, removed with it; files in it are served to it only.
  const std::filesystem::path& cacheDir() const { return cacheDir_; }
  std::string cacheUrl(const std::filesystem::path& file) const;
  void download(const std::filesystem::path& file, const std::string& name);
  const std::string& pendingDownload() const { return download_; }  // URL offered by the last event
  // A short text assistive technology reads out politely ("saved"), for the answer of this event.
  void announce(std::string text) { announcement_ = std::move(text); }

  // What the user may do (Control::permits asks it); the server refuses any other event.
  void setRights(std::unique_ptr<Rights> rights) { rights_ = std::move(rights); }
  bool holds(std::string_view right) const { return !rights_ || rights_->holds(right); }

  // Logged in: pictures and documents are served. Set by the login.
  std::atomic<bool> loggedIn{false};
  // Gives the session a new id after the current request (a login), so that an id known before
  // it is worth nothing after.
  void renewId() { renewId_ = true; }
  bool takeIdRenewal() { return std::exchange(renewId_, false); }
  // Ends the session after the current request (logout).
  void terminate() { terminated_ = true; }
  bool terminated() const { return terminated_; }
  // Answers the current event later: the server runs it again, with the same values, once `wait`
  // has passed. Meanwhile no worker is held and the session's other requests wait their turn.
  void postpone(std::chrono::milliseconds wait) { postponed_ = wait; }
  std::chrono::milliseconds takePostponement() { return std::exchange(postponed_, {}); }

  // Long work (Work.hpp) on a thread of the session's own: at most one at a time (another is
  // refused with texts().workBusy). The event that starts it waits for it up to workForeground;
  // work that takes longer shows its progress panel, and the browser follows it (the server's
  // /progress) until it ends, then sends the event that runs its result. Work of a view (`owner`)
  // is stopped when that view closes.
  void startWork(std::string title, std::string unit, Work::Run run, const View* owner = nullptr);
  std::chrono::milliseconds workForeground{1000};
  // The running work as the progress requests see it, outside the session's lock.
  struct WorkState {
    bool ended = false;
    std::size_t done = 0, total = 0;
    std::string count, left;  // the texts of the panel
  };
  std::optional<WorkState> workState() const;

  // The request cycle: values, change events, the event, exceptions to a message box.
  void handle(const Event& event);
  std::string render() const;  // the content of the page's #app element
  // The content as a page load gets it; the browser then holds this render.
  std::string renderPage();
  // An event's answer to a browser that holds the render `version`: the elements changed since
  // then, or the whole content for a browser holding another (a lost answer, a second window).
  std::string renderAnswer(std::string_view version);
  // The render the browser holds after the last page or answer.
  std::string version() const { return std::to_string(renders_); }

  // Control by layout name in what the user sees: the top form, else the page.
  Control* findControl(std::string_view name) const;
  // Control by element id in the page and every open form.
  Control* findById(std::string_view id) const;

  // Kept by the session list.
  TimePoint created = web::now();
  void touch() { lastUse_ = web::now().time_since_epoch().count(); }
  std::chrono::steady_clock::duration idle() const {
    return web::now().time_since_epoch() - std::chrono::steady_clock::duration(lastUse_.load());
  }
  std::atomic<bool> used{false};  // a request after the first page: not a shadow session
  std::string userName;           // guarded by the session list's lock

 private:
  void dispatch(const Event& event);
  // Refuses an event the user may not send: recorded, told, nothing of it done.
  void refuse(Control& control, std::string_view event);
  void storeUpload(Control& control, const Event::Upload& upload);
  void finishEvent();
  void render(std::string& out) const;
  void renderWork(std::string& out) const;
  void workEvent(const std::string& what);
  void endWork(bool stop);

  std::string id_, address_;
  std::filesystem::path cacheDir_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<SessionObject>> objects_;
  std::unique_ptr<Rights> rights_;
  Acting acting_;
  std::unique_ptr<View> page_, retiredPage_;
  std::vector<std::unique_ptr<Form>> created_, stack_;
  std::vector<Dialog> dialogs_;
  std::string download_;
  std::string announcement_;
  unsigned downloads_ = 0;  // tells one offer of a download from the next of the same file
  Rendered sent_;           // what the browser holds
  unsigned long renders_ = 0;
  bool terminated_ = false;
  bool renewId_ = false;
  std::chrono::milliseconds postponed_{};
  std::unique_ptr<Work> work_;  // changed under workMutex_ as well, read by workState()
  mutable std::mutex workMutex_;
  friend class SessionList;  // renews the id
  unsigned uploads_ = 0;
  std::atomic<std::chrono::steady_clock::duration::rep> lastUse_{created.time_since_epoch().count()};
};

}  // namespace web
