#include "support/Driver.hpp"

#include <unistd.h>

#include <atomic>
#include <stdexcept>

Driver::Driver(const web::SessionFactory& factory, std::string address) {
  static std::atomic<int> counter{0};
  auto id = "driver-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  session_ = std::make_shared<web::Session>(id, std::move(address),
                                            std::filesystem::temp_directory_path() / "tuvek-driver" / id);
  std::lock_guard lock(session_->mutex());
  factory(*session_);
  session_->used = true;
}

Driver::~Driver() = default;

web::Control& Driver::find(const std::string& name) {
  auto* c = session_->findControl(name);
  if (!c) throw std::logic_error("no control " + name + " in the open view");
  return *c;
}

void Driver::set(const std::string& control, std::string value) {
  values_.emplace_back(find(control).id(), std::move(value));
}

void Driver::fire(const std::string& control, const std::string& event, const std::string& arg) {
  web::Event ev;
  ev.control = control == "_dialog" ? control : find(control).id();
  ev.event = event;
  ev.arg = arg;
  ev.values = std::exchange(values_, {});
  std::lock_guard lock(session_->mutex());
  session_->handle(ev);
}

void Driver::type(const std::string& control, std::string text) {
  set(control, std::move(text));
  fire(control, "keyup");
}

void Driver::choose(const std::string& control, std::string value) {
  set(control, std::move(value));
  fire(control, "change");
}

void Driver::upload(const std::string& control, std::string fileName, std::string content) {
  web::Event ev;
  ev.control = find(control).id();
  ev.event = "upload";
  ev.values = std::exchange(values_, {});
  ev.upload = web::Event::Upload{std::move(content), std::move(fileName)};
  std::lock_guard lock(session_->mutex());
  session_->handle(ev);
}

void Driver::gridAction(const std::string& grid, int button, int row) {
  fire(grid, "action", std::to_string(button) + ":" + std::to_string(row));
}

void Driver::answer(bool yes, const std::string& input) {
  web::Event ev;
  ev.control = "_dialog";
  ev.event = "answer";
  ev.arg = yes ? "yes" : "no";
  ev.values = std::exchange(values_, {});
  ev.values.emplace_back("_prompt", input);
  std::lock_guard lock(session_->mutex());
  session_->handle(ev);
}

std::string Driver::text(const std::string& name) {
  auto& c = find(name);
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

std::string Driver::activeTab(const std::string& pageControl) {
  auto* t = control<web::PageControl>(pageControl).activePage();
  return t ? t->caption : std::string{};
}
