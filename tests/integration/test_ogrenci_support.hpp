#pragma once
// Screens of the student subsystem driven as the browser drives them, on the demo centre.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "session/ScreenContext.hpp"
#include "students/YeniOgrenciKayit.hpp"
#include "support/Driver.hpp"
#include "support/FormTest.hpp"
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
  // No valid number has a negative difference; one far from every seed in use keeps numbers distinct.
  if (7 * odd - even < 0) return gecerliTc(seed + 50000000);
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

// A new registration form shown as the list shows it.
inline TFrmYeniOgrenciKayit& yeniForm(Driver& d, int mode = 1, int id = 0) {
  return formuAc<TFrmYeniOgrenciKayit>(d, mode, id);
}
inline TFrmYeniOgrenciKayit* ogrenciFormu(Driver& d) { return d.topForm<TFrmYeniOgrenciKayit>(); }

inline std::string sql1(const std::string& q) { return demo().scalar(q); }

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
