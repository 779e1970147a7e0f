#pragma once
// A logged-in session of the real server module for screen benchmarks, requests served as the
// server serves them (the event under the session's lock, then the page rendered), and the
// interleaved measurement of a screen request against the dataset operation it rests on.
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Measure.hpp"
#include "host/ServerModule.hpp"
#include "platform/web/Session.hpp"
#include "shell/Main.hpp"
#include "session/MainModule.hpp"
#include "session/Settings.hpp"

namespace bench {

// A session made by the real server module (session module, data module), logged in to the main
// page as the login page leaves it.
class Host {
 public:
  explicit Host(Settings s) : settings_(std::move(s)), server_(settings_) {
    server_.Start();
    httplib::Client client("127.0.0.1", server_.server().port());
    auto res = client.Get("/");
    if (!res || res->status != 200) die("the server did not open a session");
    const std::string cookie = res->get_header_value("Set-Cookie");
    const auto at = cookie.find("sid="), end = cookie.find(';');
    if (at == std::string::npos) die("no session cookie");
    session_ = server_.server().sessions().find(cookie.substr(at + 4, end - at - 4));
    if (!session_) die("session not found");
    std::lock_guard lock(session_->mutex());
    AttachMainModule(*session_, settings_);
    auto page = std::make_unique<TMainForm>(ScreenContext::of(*session_));
    main_ = page.get();
    session_->loggedIn = true;
    session_->setPage(std::move(page));
  }
  ~Host() {
    session_.reset();
    server_.Stop();
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  web::Session& session() { return *session_; }
  TMainForm& main() { return *main_; }
  Tdm& data() { return ScreenContext::of(*session_).dm(); }

  std::string id(const std::string& control) {
    auto* c = session_->findControl(control);
    if (!c) die("no control " + control);
    return c->id();
  }

  // One request: the event, then the page as the browser receives it.
  std::string serve(const web::Event& ev) {
    std::lock_guard lock(session_->mutex());
    session_->handle(ev);
    return session_->render();
  }
  // The same for a request that must not end in a message box.
  std::string request(const web::Event& ev) {
    std::string page = serve(ev);
    if (auto* d = session_->dialog()) die("request " + ev.event + " answered: " + d->text);
    return page;
  }

 private:
  Settings settings_;  // the server module keeps a reference
  TUniServerModule server_;
  std::shared_ptr<web::Session> session_;
  TMainForm* main_ = nullptr;
};

inline web::Event event(std::string control, std::string name, std::string arg = {},
                        std::vector<std::pair<std::string, std::string>> values = {}) {
  web::Event e;
  e.control = std::move(control);
  e.event = std::move(name);
  e.arg = std::move(arg);
  e.values = std::move(values);
  return e;
}

// The environment's settings for a benchmark of the screens: its own program folder under the
// temporary folder, any free port, no announcements.
inline Settings screenSettings(const char* argv0, const std::string& name) {
  Settings settings = Settings::fromEnvironment(argv0);
  settings.home =
      std::filesystem::temp_directory_path() / ("tuvek-bench-" + name + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(settings.home / "files");
  settings.port = 0;
  settings.announcementsUrl.clear();
  return settings;
}

struct Pair {
  std::vector<double> screen, dataset;
};

// Three rounds of warm-up, then `runs` rounds, each `before` untimed, the screen's request,
// `between` untimed, then the dataset operation alone.
inline Pair interleave(int runs, const std::function<void()>& screen, const std::function<void()>& dataset,
                       const std::function<void()>& between = {}, const std::function<void()>& before = {}) {
  Pair p;
  for (int i = -3; i < runs; ++i) {
    if (before) before();
    const auto t0 = Clock::now();
    screen();
    const auto t1 = Clock::now();
    if (between) between();
    const auto t2 = Clock::now();
    dataset();
    const auto t3 = Clock::now();
    if (i >= 0) {
      p.screen.push_back(ms(t1 - t0));
      p.dataset.push_back(ms(t3 - t2));
    }
  }
  return p;
}

// One line of the table: the medians, their ratio and whether it is within `goal`.
inline bool report(const char* what, const char* operation, const Pair& p, double goal) {
  const double s = median(p.screen), d = median(p.dataset), ratio = s / d;
  std::printf("%-34s %9.2f %9.2f  %-28s %6.2f  %s\n", what, s, d, operation, ratio,
              ratio <= goal ? "met" : "MISSED");
  return ratio <= goal;
}

}  // namespace bench
