// The exam form on a large centre, ten of whose exams are moved to one date-time T. Each request is
// served as the server serves it: the event through the session under its lock, then the render of
// the page. Two requests, each measured against what it rests on, in the same loop:
//  - choosing T as the exam's date-time (the busy-teacher filter and the render of both check
//    lists) against the busy lookup alone: its statement on a connection of its own and a walk of
//    the teacher list;
//  - saving a new exam with four ticks against its statements run bare (transaction, guard, the two
//    INSERTs) plus the refresh of the exam list.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_exams [RUNS]
//
// Goals: the date-time change at most 3 × the lookup; the save at most 2 × its statements.
// See bench/README.md for loading the large centre first. The exams it saves are deleted again.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Measure.hpp"
#include "ScreenHost.hpp"
#include "exams/YeniSinav.hpp"
#include "host/ServerModule.hpp"
#include "platform/data/Statement.hpp"
#include "platform/web/Session.hpp"
#include "shell/Main.hpp"
#include "session/MainModule.hpp"
#include "session/Settings.hpp"

namespace {

using namespace bench;

using Values = std::vector<std::pair<std::string, std::string>>;

bool report(const char* what, const char* operation, const std::vector<double>& screen,
            const std::vector<double>& bare, double goal) {
  const double s = median(screen), b = median(bare), ratio = s / b;
  std::printf("%-36s %9.2f %9.2f  %-36s %6.2f  %s\n", what, s, b, operation, ratio,
              ratio <= goal ? "met" : "MISSED");
  return ratio <= goal;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  Settings settings = screenSettings(argv[0], "exams");

  data::Connection bare(settings.connection());
  bare.open();
  const std::string t = "15.01.2030 10:00", tFree = "15.01.2030 08:00", tBrowser = "15/01/2030 10:00";
  // Ten exams at T, given their times back at the end; the exams saved here go again then too.
  const auto oldTimes = bare.run("SELECT Sinav_id, SinavTarihi FROM Sinavlar ORDER BY Sinav_id LIMIT 10");
  bare.run("UPDATE Sinavlar SET SinavTarihi=\"" + t + "\" ORDER BY Sinav_id LIMIT 10");
  const auto lastExam = bare.run("SELECT MAX(Sinav_id) FROM Sinavlar").rows[0][0].value_or("0");
  const std::string period(bare.run("SELECT MAX(Donem_id) FROM Sinavlar").rows[0][0].value_or("0"));

  bool allMet = true;
  {
    Host host(settings);
    auto& teachers = host.data().OgretmenListesi;
    auto* node = host.main().UniTreeMenu1.node("MenuSinav");
    web::Event open = event(host.id("UniTreeMenu1"), "click");
    open.arg = node->id;
    host.request(open);
    const std::string newButton = host.id("UniButton1");
    host.request(event(newButton, "click"));
    auto* form = dynamic_cast<TFrmYeniSinav*>(host.session().forms().back());
    if (!form) die("the exam form did not open");
    const std::string picker = form->SinTarihi->id();

    // The busy-teacher filter.
    std::vector<double> change, lookup;
    std::size_t left = 0, pageBytes = 0;
    for (int i = -3; i < runs; ++i) {
      const auto t0 = Clock::now();
      pageBytes = host.request(event(picker, "change", {}, {{picker, tBrowser}})).size();
      const auto t1 = Clock::now();
      left = form->KomisyonId.size();
      host.request(event(picker, "change", {}, {{picker, tFree}}));
      const auto t2 = Clock::now();
      const auto busy =
          bare.run(data::bind(bare,
                              "SELECT DISTINCT Ogretmen_id FROM SinavGorevlileri WHERE Sinav_id IN "
                              "(SELECT Sinav_id FROM Sinavlar WHERE SinavTarihi=? AND Sinav_id<>?)",
                              {t, 0}));
      std::unordered_set<std::string> set;
      for (const auto& r : busy.rows) set.insert(std::string(r[0].value_or("")));
      std::size_t free = 0;
      for (std::size_t r = 0; r < teachers.recordCount(); ++r)
        if (!set.count(teachers.valueAt(r, 0).value_or("")) && teachers.valueAt(r, 1)) ++free;
      const auto t3 = Clock::now();
      if (free != left)
        die("the form left " + std::to_string(left) + " teachers, the lookup " + std::to_string(free));
      if (i >= 0) {
        change.push_back(ms(t1 - t0));
        lookup.push_back(ms(t3 - t2));
      }
    }
    std::printf("large centre: %zu teachers, %zu left at T; %d runs each side, medians in ms\n",
                teachers.recordCount(), left, runs);
    std::printf("%-36s %9s %9s  %-36s %6s\n", "screen request", "screen", "bare", "bare operation", "ratio");
    allMet &= report("exam date-time changed to T", "busy lookup + teacher list walk", change, lookup, 3.0);

    // Saving: each run a new form, filled outside the measured time; its own date-time per run.
    auto& list = host.data().SinavListesi;
    std::vector<double> save, statements;
    for (int i = -3; i < runs; ++i) {
      const auto pad = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
      const std::string day = pad((i + 3) % 28 + 1), hour = pad(8 + (i + 3) / 28);
      const std::string when = day + "/02/2030 " + hour + ":00", whenBare = day + ".03.2030 " + hour + ":00";
      host.request(event(newButton, "click"));
      form = dynamic_cast<TFrmYeniSinav*>(host.session().forms().back());
      const std::string kaydet = form->UniButton1->id();
      host.request(event(form->SinTarihi->id(), "change", {}, {{form->SinTarihi->id(), when}}));
      const auto id = [&](web::Control* c) { return c->id(); };
      Values values = {{id(form->Donem), period},  {id(form->Seviye), "1"}, {id(form->Alan), "1"},
                       {id(form->Dal), "1"},       {id(form->Ders), "1"},   {id(form->Sekil), "1"},
                       {id(form->OgrSayisi), "20"}};
      for (const auto* l : {form->KomisyonAd, form->GozetmenAd})
        for (int k : {0, 1})
          values.emplace_back(l->id() + ":" + std::to_string(k + (l == form->GozetmenAd) * 2), "1");
      const auto t0 = Clock::now();
      host.request(event(kaydet, "click", {}, values));
      const auto t1 = Clock::now();
      if (!host.session().forms().empty()) die("the exam form stayed open after saving");

      const auto t2 = Clock::now();
      {
        data::Transaction tx(bare);
        const std::string kontrol = period + "-1-1-" + whenBare;
        bare.run(data::bind(bare, "SELECT Sinav_id FROM Sinavlar WHERE Kontrol=?", {kontrol}));
        bare.run(data::bind(bare, "INSERT INTO Sinavlar VALUES (NULL, ?, ?, ?, ?,?,?,?,?,?,?)",
                            {1, 1, 1, 1, 1, 20, whenBare, whenBare, data::Param::key(period), kontrol}));
        const auto exam = static_cast<long long>(bare.insertId());
        // The same four teachers as the form ticked.
        std::vector<data::Param> staff;
        for (auto [teacher, duty] : {std::pair{0, 2}, {1, 2}, {2, 1}, {3, 1}})
          staff.insert(
              staff.end(),
              {exam, std::stoll(teachers.valueAt(static_cast<std::size_t>(teacher), 0).value_or("0")), duty});
        bare.run(data::bind(
            bare, "INSERT INTO SinavGorevlileri VALUES (NULL,?,?,?),(NULL,?,?,?),(NULL,?,?,?),(NULL,?,?,?)",
            staff));
        tx.commit();
      }
      const auto rows = bare.run(list.sql());
      const auto t3 = Clock::now();
      // The list as the form left it, and the exam saved bare since.
      if (rows.rows.size() != list.recordCount() + 1) die("the exam list and its statement disagree");
      if (i >= 0) {
        save.push_back(ms(t1 - t0));
        statements.push_back(ms(t3 - t2));
      }
    }
    allMet &= report("new exam saved, 4 ticks", "transaction, guard, 2 INSERTs, list", save, statements, 2.0);
    std::printf("page rendered with both lists: %zu bytes\n", pageBytes);
  }
  const auto saved = data::Param::key(lastExam);
  bare.run(data::bind(bare, "DELETE FROM SinavGorevlileri WHERE Sinav_id>?", {saved}));
  bare.run(data::bind(bare, "DELETE FROM Sinavlar WHERE Sinav_id>?", {saved}));
  for (const auto& r : oldTimes.rows)
    bare.run(data::bind(bare, "UPDATE Sinavlar SET SinavTarihi=? WHERE Sinav_id=?",
                        {r[1].value_or(""), data::Param::key(r[0].value_or("0"))}));
  std::filesystem::remove_all(settings.home);
  return allMet ? 0 : 2;
}
