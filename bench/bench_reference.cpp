// Reference-data requests on a large centre, each served as the server serves it (the event under
// the session's lock, then the render of the page) and compared in the same loop with the
// statements and refreshes it rests on, run bare on the same session's data module:
//  - "İŞLETME ATA" with 1,000 students ticked: the ids, one UPDATE, both lists refreshed, the
//    message, the render; bare: the same UPDATE and refreshes;
//  - deleting an education year of about 1,000 students (delete, typed "EVET", answer); bare: the
//    same transaction of two DELETEs and the refreshes. The year is restored between rounds,
//    outside the timing.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_reference [RUNS]
//
// Goals: each request at most 1.5 × its bare work. See bench/README.md for the large centre.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Measure.hpp"
#include "ScreenHost.hpp"
#include "platform/data/Statement.hpp"
#include "reference/BilgiGirisi.hpp"
#include "reference/BlgGrsDonemler.hpp"
#include "reference/TopluIslemler.hpp"

namespace {

using namespace bench;

constexpr double goal = 1.5;

bool report(const char* what, const char* bare, const std::vector<double>& screen,
            const std::vector<double>& work) {
  const auto s = stats(screen), w = stats(work);
  const double ratio = s.median / w.median;
  std::printf("%-36s %9.2f %9.2f  %-30s %6.2f  %s\n", what, s.median, w.median, bare, ratio,
              ratio <= goal ? "met" : "MISSED");
  return ratio <= goal;
}

// The request that ends in the screen's message, which is then closed outside the timing.
std::string messageOf(Host& host, const web::Event& ev, double& elapsed) {
  const auto t0 = Clock::now();
  host.serve(ev);
  elapsed += ms(Clock::now() - t0);
  auto* d = host.session().dialog();
  if (!d) die("request " + ev.event + " showed no message");
  std::string text = d->text;
  host.serve(event("_dialog", "answer", "yes"));
  return text;
}

TFrmTopluIslemler& openBulk(Host& host) {
  host.request(
      event(host.id("UniTreeMenu1"), "click", host.main().UniTreeMenu1.node("MenuTopluIslemler")->id));
  auto* f =
      dynamic_cast<TFrmTopluIslemler*>(host.main().UniPageControl1.activePage()->children().front().get());
  if (!f) die("the bulk screen did not open");
  return *f;
}

TFrmBlgGrsDonemler& openPeriods(Host& host) {
  host.request(
      event(host.id("UniTreeMenu1"), "click", host.main().UniTreeMenu1.node("MenuGenelBilgiler")->id));
  auto* hub =
      dynamic_cast<TFrmBilgiGirisi*>(host.main().UniPageControl1.activePage()->children().front().get());
  if (!hub || !hub->Donemler) die("the reference hub did not open");
  host.request(event(hub->UniPageControl1.id(), "select", hub->Syf_DonemBilgileri.id()));
  return *hub->Donemler;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  Settings settings = screenSettings(argv[0], "reference");

  bool allMet = true;
  {
    Host host(settings);
    Tdm& dm = host.data();
    std::printf("large centre: %zu students in the list; %d runs each side, medians in ms\n",
                dm.OgrenciListesi.recordCount(), runs);
    std::printf("%-36s %9s %9s  %-30s %6s\n", "screen request", "screen", "bare", "bare work", "ratio");

    // 1,000 of the listed students ticked, as clicks in the grid leave them.
    auto& bulk = openBulk(host);
    const int ticked = std::min(1000, bulk.UniDBGrid1.source->rowCount());
    for (int r = 0; r < ticked; ++r)
      bulk.UniDBGrid1.tick(r * bulk.UniDBGrid1.source->rowCount() / ticked, true);
    std::vector<data::Param> ids;
    std::string inList;
    for (const auto& row : bulk.UniDBGrid1.tickedRows()) {
      inList += inList.empty() ? "?" : ",?";
      ids.push_back(data::Param::key(row.text(0)));
    }
    const std::string button = bulk.UniButton3.id(), lookup = bulk.IsletmeListesi.id();
    std::vector<double> screen, bare;
    for (int i = -3; i < runs; ++i) {
      // Each side gives the rows a workplace they do not have yet.
      const std::string key = std::to_string(i % 2 ? 1 : 2), other = i % 2 ? "2" : "1";
      double t = 0;
      const auto text = messageOf(host, event(button, "click", {}, {{lookup, key}}), t);
      if (text.find("İşletme olarak") == std::string::npos) die("unexpected message: " + text);
      auto values = ids;
      values.insert(values.begin(), data::Param::key(other));
      const auto t0 = Clock::now();
      dm.genel.exec("UPDATE MepOgrenci SET Isletme_id=? WHERE id IN (" + inList + ")", values);
      dm.genel.close();
      dm.OgrenciListesi.refresh();
      dm.DenklikListesi.refresh();
      const double b = ms(Clock::now() - t0);
      if (i >= 0) {
        screen.push_back(t);
        bare.push_back(b);
      }
    }
    std::printf("(%zu students ticked)\n", ids.size());
    allMet &= report("İŞLETME ATA, 1,000 ticked", "UPDATE + 2 refreshes", screen, bare);

    // The education year with the most students, kept aside to be restored after each round.
    const std::string year = *dm.genel.scalar(
        "SELECT Egt_id FROM MepOgrenci GROUP BY Egt_id ORDER BY COUNT(*) DESC, Egt_id LIMIT 1");
    const std::string students = *dm.genel.scalar("SELECT COUNT(*) FROM MepOgrenci WHERE Egt_id=?", {year});
    const std::string name = *dm.genel.scalar("SELECT Donem FROM EgtOgrDonem WHERE Egt_id=?", {year});
    dm.genel.exec(
        "DROP TABLE IF EXISTS bench_yil; CREATE TABLE bench_yil AS SELECT * FROM MepOgrenci WHERE Egt_id=?",
        {year});
    const auto restore = [&] {
      dm.genel.exec("INSERT INTO MepOgrenci SELECT * FROM bench_yil; INSERT INTO EgtOgrDonem VALUES (?,?)",
                    {year, name});
      dm.genel.close();
      dm.Tbl_EgtOgrYili.refresh();
    };
    auto& periods = openPeriods(host);
    const auto rowOf = [&] {
      auto& g = periods.GrdEgtOgrDonem;
      for (int r = 0; r < g.source->rowCount(); ++r)
        if (g.row(r).text(0) == year) return r;
      die("the year is not listed");
    };
    screen.clear();
    bare.clear();
    for (int i = -3; i < runs; ++i) {
      double t = 0;
      host.request(event(periods.GrdEgtOgrDonem.id(), "click", std::to_string(rowOf())));
      auto t0 = Clock::now();
      host.serve(event(periods.DbNavEgtOgrDonem.id(), "click", "1"));
      t += ms(Clock::now() - t0);
      const auto text = messageOf(host, event("_dialog", "answer", "yes", {{"_prompt", "EVET"}}), t);
      if (text != name + " Eğitim-Öğretim yılı ve bu yıla kayıtlı tüm öğrenciler silinmiştir.") die(text);
      restore();
      t0 = Clock::now();
      {
        data::Transaction tx(dm.baglanti);
        dm.genel.exec("DELETE FROM EgtOgrDonem WHERE Egt_id=?", {year});
        dm.genel.exec("DELETE FROM MepOgrenci WHERE Egt_id=?", {year});
        tx.commit();
      }
      dm.genel.close();
      dm.Tbl_EgtOgrYili.refresh();
      dm.OgrenciListesi.refresh();
      dm.Arsiv_Ogrenci.refresh();
      const double b = ms(Clock::now() - t0);
      restore();
      if (i >= 0) {
        screen.push_back(t);
        bare.push_back(b);
      }
    }
    std::printf("(education year %s, %s students)\n", name.c_str(), students.c_str());
    allMet &= report("education year deleted", "transaction + 3 refreshes", screen, bare);
    dm.genel.exec("DROP TABLE bench_yil");
  }
  std::filesystem::remove_all(settings.home);
  return allMet ? 0 : 2;
}
