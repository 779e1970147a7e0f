#pragma once
// The real host for tests of the whole program: the server module on a free port with the login
// page as first page, browsers told apart by their client address (the test is a trusted proxy),
// events posted over HTTP as the page posts them, in the words of the screen driver (fire, click,
// values by control name, messages), and a look at each session's objects.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/ServerModule.hpp"
#include "platform/web/Session.hpp"
#include "session/AccountsStore.hpp"
#include "shell/Main.hpp"
#include "shell/giris.hpp"
#include "support/TestDatabase.hpp"

struct Browser {
  std::string address;
  mutable std::string sid;  // session cookie, renewed by the server at login
};

class TestHost {
 public:
  explicit TestHost(std::string announcementsUrl = {}) {
    home = std::filesystem::temp_directory_path() /
           ("tuvek-shell-" + std::to_string(::getpid()) + "-" + std::to_string(++instances()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "files");
    settings = TestDatabase::shared().settings();
    settings.home = home;
    settings.accounts = home / "private" / "accounts.json";
    settings.announcementsUrl = std::move(announcementsUrl);
    settings.trustedProxies = {"127.0.0.1"};
    std::filesystem::create_directories(settings.accounts.parent_path());
    for (int attempt = 0;; ++attempt) {
      settings.port = 20000 + static_cast<int>((::getpid() * 13 + attempt * 101 + instances() * 7) % 30000);
      server = std::make_unique<TUniServerModule>(settings);
      RegisterLoginPage(server->server().sessions(), settings);
      try {
        server->Start();
        break;
      } catch (const std::exception&) {
        if (attempt > 30) throw;
      }
    }
  }
  ~TestHost() {
    server.reset();
    std::filesystem::remove_all(home);
  }

  void writeStore(const std::string& text) const {
    std::ofstream(settings.accounts, std::ios::binary) << text;
  }
  void writeStore(const AccountsStore& store) const { store.write(settings.accounts); }
  AccountsStore readStore() const { return AccountsStore::read(settings.accounts); }

  httplib::Client client(const Browser& b) const {
    httplib::Client c("127.0.0.1", settings.port);
    c.set_read_timeout(30, 0);
    httplib::Headers h{{"X-Forwarded-For", b.address}};
    if (!b.sid.empty()) h.emplace("Cookie", "sid=" + b.sid);
    c.set_default_headers(h);
    return c;
  }

  // A browser's first request: a new session on the login page.
  Browser open(const std::string& address) {
    Browser b{address, {}};
    auto res = client(b).Get("/");
    EXPECT_TRUE(res && res->status == 200);
    if (!res) return b;
    const auto cookie = res->get_header_value("Set-Cookie");
    const auto start = cookie.find("sid=") + 4;
    b.sid = cookie.substr(start, cookie.find(';') - start);
    return b;
  }

  std::shared_ptr<web::Session> session(const Browser& b) { return server->server().sessions().find(b.sid); }

  // Posts an event on the control named `control` of the open view with input values by control
  // name. Returns the address the browser is sent to ("" when it stays on the page).
  std::string fire(const Browser& b, const std::string& control, const std::string& event,
                   const std::string& arg = {}, const std::map<std::string, std::string>& values = {}) {
    httplib::Params params;
    if (auto s = session(b)) {
      std::lock_guard lock(s->mutex());
      if (!control.empty()) {
        auto* c = s->findControl(control);
        EXPECT_NE(c, nullptr) << control;
        if (!c) return {};
        params.emplace("_c", c->id());
      }
      for (auto& [name, value] : values) {
        auto* c = s->findControl(name);
        EXPECT_NE(c, nullptr) << name;
        if (c) params.emplace(c->id(), value);
      }
    }
    params.emplace("_e", event);
    params.emplace("_a", arg);
    auto c = client(b);
    auto res = c.Post("/event", httplib::Headers{{"HX-Request", "true"}}, params);
    EXPECT_TRUE(res && res->status == 200);
    if (res) {
      const auto cookie = res->get_header_value("Set-Cookie");
      if (cookie.starts_with("sid=")) b.sid = cookie.substr(4, cookie.find(';') - 4);
    }
    return res ? res->get_header_value("HX-Redirect") : std::string("no answer");
  }

  std::string click(const Browser& b, const std::string& control,
                    const std::map<std::string, std::string>& values = {}) {
    return fire(b, control, "click", {}, values);
  }

  // The texts of the dialogs waiting in the session, each answered (`yes` or no).
  std::vector<std::string> messages(const Browser& b, bool yes = true) {
    std::vector<std::string> out;
    auto s = session(b);
    if (!s) return out;
    std::lock_guard lock(s->mutex());
    while (auto* d = s->dialog()) {
      out.push_back(d->text);
      s->answer(yes);
    }
    return out;
  }

  bool loginPost(const Browser& b, const std::string& user, const std::string& password) {
    click(b, "UniButton1", {{"txtKullanici", user}, {"txtSifre", password}});
    return mainPage(b) != nullptr;
  }

  TMainForm* mainPage(const Browser& b) {
    auto s = session(b);
    if (!s) return nullptr;
    std::lock_guard lock(s->mutex());
    return dynamic_cast<TMainForm*>(s->page());
  }

  // A main-menu node by item name, as the browser addresses it.
  std::string node(const Browser& b, const std::string& name) {
    auto* m = mainPage(b);
    EXPECT_NE(m, nullptr);
    auto* n = m ? m->UniTreeMenu1.node(name) : nullptr;
    EXPECT_NE(n, nullptr) << name;
    return n ? n->id : std::string{};
  }

  static int& instances() {
    static int n = 0;
    return n;
  }

  std::filesystem::path home;
  Settings settings;
  std::unique_ptr<TUniServerModule> server;
};

// Two accounts of a small centre.
inline AccountsStore sampleStore() {
  return AccountsStore{"Yeşilvadi MEM",
                       {{"Ali", passwordDigest("Şifre1")}, {"veli", passwordDigest("gizli")}}};
}
