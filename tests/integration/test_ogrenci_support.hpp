#pragma once
// Screens of the student subsystem driven as the browser drives them: a web::Session over the
// session's own data module on the demo centre, events and input values posted by control name,
// dialogs read and answered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/Session.hpp"
#include "session/ScreenContext.hpp"
#include "students/YeniOgrenciKayit.hpp"
#include "support/TestDatabase.hpp"
#include "support/TestEnvironment.hpp"

// The demo centre, loaded once for the test program.
inline TestDatabase& demo() {
  static TestDatabase& db = []() -> TestDatabase& {
    auto& d = TestDatabase::shared();
    d.load((sourceDir() / "db/demo.sql").string());
    return d;
  }();
  return db;
}

// A valid national ID number made from a seed (different seeds, different numbers).
inline std::string gecerliTc(unsigned seed) {
  std::string d = "1" + std::to_string(10000000 + seed % 90000000);  // 9 digits, the first not 0
  int odd = 0, even = 0;
  for (int i = 0; i < 9; ++i) (i % 2 == 0 ? odd : even) += d[i] - '0';
  int d10 = ((7 * odd - even) % 10 + 10) % 10;
  if (7 * odd - even < 0) return gecerliTc(seed + 1);
  d += static_cast<char>('0' + d10);
  int sum = 0;
  for (char c : d) sum += c - '0';
  d += static_cast<char>('0' + sum % 10);
  return d;
}

inline unsigned tekSayi() {
  static std::atomic<unsigned> n{static_cast<unsigned>(::getpid() % 1000) * 1000};
  return ++n;
}

class Ekran {
 public:
  Ekran() {
    settings = demo().settings();
    home = std::filesystem::temp_directory_path() /
           ("tuvek-students-" + std::to_string(::getpid()) + "-" + std::to_string(tekSayi()));
    std::filesystem::create_directories(home / "files" / "resimler");
    settings.home = home;
    mm = std::make_unique<TUniMainModule>(settings);
    dm = &mm->dm;
    session = std::make_unique<web::Session>("test", "127.0.0.1", home / "temp" / "s");
  }
  ~Ekran() {
    session.reset();
    mm.reset();
    std::filesystem::remove_all(home);
  }

  template <class F>
  F& sayfa() {
    auto f = std::make_unique<F>(ctx());
    F& ref = *f;
    session->setPage(std::move(f));
    return ref;
  }

  web::Control& c(const std::string& name) {
    auto* found = session->findControl(name);
    if (!found) throw std::logic_error("no control " + name);
    return *found;
  }
  template <class T>
  T& c(const std::string& name) {
    return dynamic_cast<T&>(c(name));
  }

  // An event on a control with the given input values (by control name), as the page posts it.
  void olay(const std::string& control, const std::string& event, const std::string& arg = {},
            const std::map<std::string, std::string>& values = {}) {
    web::Event e;
    for (auto& [name, value] : values) e.values.emplace_back(c(name).id(), value);
    if (!control.empty()) e.control = c(control).id();
    e.event = event;
    e.arg = arg;
    session->handle(e);
  }
  void tikla(const std::string& button, const std::map<std::string, std::string>& values = {}) {
    olay(button, "click", {}, values);
  }
  void yukle(const std::string& control, const std::string& content, const std::string& fileName) {
    web::Event e;
    e.control = c(control).id();
    e.event = "upload";
    e.upload = web::Event::Upload{content, fileName};
    session->handle(e);
  }

  // The text of the open dialog ("" for none); answering it closes it.
  std::string diyalog() const { return session->dialog() ? session->dialog()->text : std::string(); }
  std::string mesaj() {
    auto t = diyalog();
    session->answer(true);
    return t;
  }
  void cevap(bool yes, const std::string& input = {}) {
    web::Event e;
    e.control = "_dialog";
    e.event = "answer";
    e.arg = yes ? "yes" : "no";
    if (session->dialog() && session->dialog()->kind == web::Dialog::Prompt)
      e.values.emplace_back("_prompt", input);
    session->handle(e);
  }

  TFrmYeniOgrenciKayit* form() {
    auto forms = session->forms();
    return forms.empty() ? nullptr : dynamic_cast<TFrmYeniOgrenciKayit*>(forms.back());
  }
  // A new registration form shown as the list shows it.
  TFrmYeniOgrenciKayit& yeniForm(int mode = 1, int id = 0) {
    auto& f = session->newForm<TFrmYeniOgrenciKayit>(ctx());
    f.mode = mode;
    f.id = id;
    f.showModal();
    return f;
  }

  std::string sql1(const std::string& q) { return demo().scalar(q); }

  Settings settings;
  std::filesystem::path home;
  std::unique_ptr<TUniMainModule> mm;
  Tdm* dm = nullptr;
  std::unique_ptr<web::Session> session;
  ScreenContext ctx() { return ScreenContext(*session, *mm); }
};

// The values of a complete new student; tests change what they look at.
inline std::map<std::string, std::string> ogrenciDegerleri(const std::string& tc, const std::string& adi) {
  return {{"TcNo", tc},
          {"Adi", adi},
          {"DTarihi", "05/04/2008"},
          {"Mezuniyet", "1"},
          {"ProgramTurleri", "1"},
          {"EgtOgrYili", "4"},
          {"Alani", "1"},
          {"Dali", "1"},
          {"Sinifi", "1"}};
}
