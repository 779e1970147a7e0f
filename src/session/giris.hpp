#pragma once
// The login page, first page of every session: user name and password against the accounts
// store, each user name in one session at a time.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/SessionList.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TUniLoginForm1 : public web::Frame {
 public:
  // Before login a session has no screen context: the page needs only the settings.
  TUniLoginForm1(web::Session& session, web::SessionList& sessions, Settings settings);

  web::Panel& SolPanel;
  web::Image& UniImage1;
  web::Label& UniLabel1;
  web::Edit& txtKullanici;
  web::Label& UniLabel2;
  web::Edit& txtSifre;
  web::Button& UniButton1;

  // "GİRİŞ": under the session list's lock, refuses a user name already in a session, checks
  // the account, marks the session and shows the main page.
  void UniButton1Click();

 private:
  // The account check: on a match returns the institution name ("kradi"). A missing or broken
  // store throws, so that nothing is marked.
  std::optional<std::string> online_kontrol(const std::string& kullanici, const std::string& sifre) const;

  web::SessionList& sessions_;
  Settings settings_;
};

// First start: creates the accounts store with one administrator and a random password printed
// once on `out`; nothing when a store exists. Returns the program's exit code.
int CreateAccountsStore(const Settings& settings, const std::string& institution, std::ostream& out);
