/*
 * Drives a web session the way the browser's request cycle does. Values set by control name are
 * queued, then sent with the next event. Each event is handled under the session's mutex, and
 * dialogs are read and answered through the session. One constructor lets a factory fill the
 * session. The other builds the application's session module on a private home folder. The
 * destructor drops the session, then the module, then deletes that folder.
 */
#include "support/Driver.hpp"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

#include "host/ServerModule.hpp"

namespace {
// Long work (a report, an import) ends within the event that starts it, as screens' tests expect;
// a test of the progress panel sets a shorter time.
constexpr auto kForeground = std::chrono::hours(1);

// The process id and a per-process atomic counter keep ids apart across drivers in one process and
// across parallel test processes, e.g. "driver-4242-1", then "driver-4242-2".
std::string uniqueId() {
  static std::atomic<int> counter{0};
  return "driver-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}
}  // namespace

Driver::Driver(const web::SessionFactory& factory, std::string address) {
  const auto id = uniqueId();
  home_ = std::filesystem::temp_directory_path() / "tuvek-driver" / id;
  session_ = std::make_shared<web::Session>(id, std::move(address), home_ / "cache");
  session_->workForeground = kForeground;
  // The guard holds the session's mutex until the constructor ends, so the factory fills the
  // session and `used` is set under one lock.
  std::lock_guard lock(session_->mutex());
  factory(*session_);
  session_->used = true;
}

Driver::Driver(Settings settings) {
  SetHostTexts();  // the application's screens speak as the program does
  const auto id = uniqueId();
  home_ = std::filesystem::temp_directory_path() / "tuvek-driver" / id;
  std::filesystem::create_directories(home_ / "files" / "resimler");
  settings.home = home_;
  module_ = std::make_unique<TUniMainModule>(settings);
  session_ = std::make_shared<web::Session>(id, "127.0.0.1", home_ / "cache");
  session_->workForeground = kForeground;
  session_->used = true;
}

// The session goes first because screens it holds were built with a context on the module. The
// error code keeps a failed removal from throwing out of the destructor.
Driver::~Driver() {
  session_.reset();
  module_.reset();
  std::error_code ec;
  std::filesystem::remove_all(home_, ec);
}

ScreenContext Driver::context() {
  // A driver built from a factory has no module, so context(), dm(), open() and newForm() all
  // throw here.
  if (!module_) throw std::logic_error("this driver's session has no session module");
  return ScreenContext(*session_, *module_);
}

web::Control& Driver::control(const std::string& name) {
  auto* c = session_->findControl(name);
  if (!c) throw std::logic_error("no control " + name + " in the open view");
  return *c;
}

// Only the first colon splits: "grid:field" becomes the id of "grid" followed by ":field".
std::string Driver::inputName(const std::string& name) {
  const auto colon = name.find(':');
  if (colon == std::string::npos) return control(name).id();
  return control(name.substr(0, colon)).id() + name.substr(colon);
}

// Queued values keep their order and duplicates; the name is resolved now, against the view open
// at this moment.
void Driver::set(const std::string& name, std::string value) {
  values_.emplace_back(inputName(name), std::move(value));
}

// The exchange empties the queue, so queued values go with this event only. Per-call values follow
// them in the map's name order.
void Driver::handle(web::Event& ev, const Values& values) {
  ev.values = std::exchange(values_, {});
  for (const auto& [name, value] : values) ev.values.emplace_back(inputName(name), value);
  std::lock_guard lock(session_->mutex());
  session_->handle(ev);
}

void Driver::fire(const std::string& name, const std::string& event, const std::string& arg,
                  const Values& values) {
  web::Event ev;
  // The message box and the long work's panel are the session's own, not controls of a view.
  if (!name.empty()) ev.control = name == "_dialog" || name == "_work" ? name : control(name).id();
  ev.event = event;
  ev.arg = arg;
  handle(ev, values);
}

// Raw values go as given and bypass the queue, so anything queued by set() waits for the next
// event.
void Driver::fire(const web::Control& c, const std::string& event, const std::string& arg, RawValues values) {
  web::Event ev;
  ev.control = c.id();
  ev.event = event;
  ev.arg = arg;
  ev.values = std::move(values);
  std::lock_guard lock(session_->mutex());
  session_->handle(ev);
}

void Driver::type(const std::string& name, std::string text) {
  set(name, std::move(text));
  fire(name, "keyup");
}

void Driver::choose(const std::string& name, std::string value) {
  set(name, std::move(value));
  fire(name, "change");
}

void Driver::upload(const std::string& name, std::string fileName, std::string content) {
  web::Event ev;
  ev.control = control(name).id();
  ev.event = "upload";
  // As the server leaves it: the content received into the session's cache.
  const auto file = session_->cacheDir() / "incoming-driver";
  std::ofstream(file, std::ios::binary) << content;
  // The size is taken from `content`, which was only read, not moved.
  ev.upload = web::Event::Upload{file, std::move(fileName), content.size()};
  handle(ev, {});
}

void Driver::gridAction(const std::string& grid, int button, int row) {
  // Button 2 on row 5 posts the arg "2:5".
  fire(grid, "action", std::to_string(button) + ":" + std::to_string(row));
}

void Driver::answer(bool yes, const std::string& input) {
  web::Event ev;
  ev.control = "_dialog";
  ev.event = "answer";
  ev.arg = yes ? "yes" : "no";
  // The prompt is queued under its raw name, not resolved through inputName, and is sent even when
  // empty.
  values_.emplace_back("_prompt", input);
  handle(ev, {});
}

// The text is read before answering, so it comes back even though the dialog closes. Without a
// dialog the result is "" and nothing is answered.
std::string Driver::message() {
  auto t = dialogText();
  std::lock_guard lock(session_->mutex());
  if (dialog()) session_->answer(true);
  return t;
}

// The first matching kind wins; any other control falls back to value().
std::string Driver::text(const std::string& name) {
  auto& c = control(name);
  if (auto* l = dynamic_cast<web::Label*>(&c)) return l->caption;
  if (auto* b = dynamic_cast<web::Button*>(&c)) return b->caption;
  if (auto* d = dynamic_cast<web::DatePicker*>(&c)) return d->text();
  if (auto* l = dynamic_cast<web::LookupCombo*>(&c)) return l->keyValue;
  return c.value();
}

std::vector<std::string> Driver::forms() const {
  std::vector<std::string> out;
  for (auto* f : session_->forms()) out.push_back(f->caption);
  return out;
}

std::vector<std::string> Driver::tabs(const std::string& pageControl) {
  std::vector<std::string> out;
  for (auto* t : control<web::PageControl>(pageControl).tabs()) out.push_back(t->caption);
  return out;
}

// Gives "" when the page control has no active page.
std::string Driver::activeTab(const std::string& pageControl) {
  auto* t = control<web::PageControl>(pageControl).activePage();
  return t ? t->caption : std::string{};
}
