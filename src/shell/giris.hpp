#pragma once
// The login page, first page of every session: user name and password against the accounts
// store, each user name in one session at a time.
#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/SessionList.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

// Failed logins by client address: after a few within the window, each further attempt waits,
// longer with every failure.
class LoginThrottle {
 public:
  explicit LoginThrottle(const Settings& settings) : settings_(settings) {}
  // How long an attempt from the address must wait before it is checked; zero when it may go on.
  // Asked again once the wait has passed, it answers zero for that attempt.
  std::chrono::milliseconds delay(const std::string& address);
  void failed(const std::string& address);
  void succeeded(const std::string& address);

 private:
  struct Failures {
    int count = 0;
    std::chrono::steady_clock::time_point first;
    std::chrono::steady_clock::time_point admitted;  // when the waiting attempt goes on
  };
  Settings settings_;
  std::mutex mutex_;
  std::map<std::string, Failures> failures_;
};

class TUniLoginForm1 : public web::Frame {
 public:
  // Before login a session has no screen context: the page needs only the settings. The session
  // module and with it the database come with a successful login.
  TUniLoginForm1(web::Session& session, web::SessionList& sessions, Settings settings,
                 std::shared_ptr<LoginThrottle> throttle = {});

  web::Panel& SolPanel;
  web::Image& UniImage1;
  web::Label& UniLabel1;
  web::Edit& txtKullanici;
  web::Label& UniLabel2;
  web::Edit& txtSifre;
  web::Button& UniButton1;

  // "GİRİŞ": checks the account (the attempt of an address with many failures is postponed by its
  // wait and answered after it), then under the session list's lock refuses a user name already in
  // a session and claims it; then attaches the session module, renews the session id and shows the
  // main page.
  void UniButton1Click();

 private:
  // The account check: on a match returns the institution name ("kradi"). A missing or broken
  // store throws, so that nothing is marked.
  std::optional<std::string> online_kontrol(const std::string& kullanici, const std::string& sifre) const;
  // An entry of the audit trail for an attempt that did not log in (the name as typed, never the
  // password).
  void girisiYaz(const char* islem, const std::string& ozet) const;

  web::SessionList& sessions_;
  Settings settings_;
  std::shared_ptr<LoginThrottle> throttle_;
};

// First start: creates the accounts store with one administrator and a random password printed
// once on `out`; nothing when a store exists. Returns the program's exit code.
int CreateAccountsStore(const Settings& settings, const std::string& institution, std::ostream& out);
