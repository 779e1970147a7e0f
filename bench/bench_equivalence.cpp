// The equivalence list on a large centre. Each request is served as the server serves it: the
// event through the session under its lock, then the render of the page. Opening the tab, a period
// change, a name-filter key-up and opening a candidate's documents are each compared with the bare
// dataset operations they rest on (refresh; the two reopenings of the list and the exam list;
// filterContains; the documents' open), run alone on the same datasets in the same loop.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_equivalence [RUNS]
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_equivalence export [RUNS]   (centre at scale 10)
//
// Goals: each request at most 2 × its dataset operations; the Excel export of one period at most
// 1.5 × sheet::writeList of the same rows. See bench/README.md for loading the large centre first.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreenHost.hpp"
#include "common/GridExcel.hpp"
#include "platform/sheet/Workbook.hpp"
#include "platform/web/Grid.hpp"

using namespace bench;

namespace {

// The statement a dataset was last opened with, run again as a fresh open.
void reopen(data::Dataset& ds, const std::string& sql) {
  ds.close();
  ds.setSql(sql);
  ds.open();
}

std::string periodOf(Host& host, int nth) {
  auto& donemler = host.data().Tbl_DenklikDonemleri;  // newest first
  if (donemler.recordCount() < static_cast<std::size_t>(nth)) die("the centre has too few periods");
  return *donemler.valueAt(static_cast<std::size_t>(nth - 1), 0);
}

bool screens(Host& host, int runs) {
  auto& liste = host.data().DenklikListesi;
  auto& sinavlar = host.data().SinavListesi;
  auto& belgeler = host.data().Belgeler;
  const std::string menu = host.id("UniTreeMenu1"), pages = host.id("UniPageControl1");
  const std::string menuNode = host.main().UniTreeMenu1.node("MenuDenklik")->id;
  bool allMet = true;

  const auto openTab = [&] { host.request(event(menu, "click", menuNode)); };
  const auto closeTab = [&] {
    host.request(event(pages, "close", host.main().UniPageControl1.activePage()->id()));
  };
  const auto refresh = [&] { liste.refresh(); };
  std::printf("%-34s %9s %9s  %-28s %6s\n", "screen request", "screen", "dataset", "dataset operation",
              "ratio");
  allMet &=
      report("open the tab (ready + render)", "refresh", interleave(runs, openTab, refresh, closeTab), 2.0);

  // Two periods in turn, so that every request is a change.
  openTab();
  const std::string selector = host.id("DenklikDonemi"), box = host.id("AraAdiSoyadi"),
                    grid = host.id("UniDBGrid1");
  const std::string periods[] = {periodOf(host, 1), periodOf(host, 2)};
  std::string listSql[2], examSql[2];
  for (int i : {0, 1}) {
    host.request(event("", "", {}, {{selector, periods[i]}}));
    listSql[i] = liste.sql();
    examSql[i] = sinavlar.sql();
  }
  int turn = 0, bareTurn = 0;
  const auto change = [&] { host.request(event("", "", {}, {{selector, periods[turn++ % 2]}})); };
  const auto bareChange = [&] {
    reopen(liste, listSql[bareTurn % 2]);
    reopen(sinavlar, examSql[bareTurn++ % 2]);
  };
  allMet &= report("period change", "two reopenings", interleave(runs, change, bareChange), 2.0);
  const std::size_t listed = liste.recordCount();

  const auto keyUp = [&] { host.request(event(box, "keyup", {}, {{box, "Ay"}})); };
  const auto bareFilter = [&] { liste.filterContains("AdiSoyadi", "Ay"); };
  allMet &= report("name filter key-up \"Ay\"", "filterContains", interleave(runs, keyUp, bareFilter), 2.0);
  const std::size_t filtered = liste.recordCount();
  host.request(event(box, "keyup", {}, {{box, ""}}));

  // The documents of the first row; the form is closed again outside the measured time.
  const auto openDocuments = [&] { host.request(event(grid, "action", "3:0")); };
  const auto closeForm = [&] {
    auto forms = host.session().forms();
    if (forms.empty()) die("the documents form did not open");
    host.request(event(forms.back()->id(), "close"));
  };
  openDocuments();
  const std::string documentsSql = belgeler.sql();
  closeForm();
  const auto bareDocuments = [&] { reopen(belgeler, documentsSql); };
  allMet &=
      report("open \"Belgeler\"", "open", interleave(runs, openDocuments, bareDocuments, closeForm), 2.0);
  std::printf("rows: %zu listed in the period, %zu after the key-up, %zu documents\n", listed, filtered,
              belgeler.recordCount());
  return allMet;
}

bool exportPeriod(Host& host, int runs) {
  const std::string menu = host.id("UniTreeMenu1");
  host.request(event(menu, "click", host.main().UniTreeMenu1.node("MenuDenklik")->id));
  host.request(event("", "", {}, {{host.id("DenklikDonemi"), periodOf(host, 1)}}));
  const std::string button = host.id("UniButton2");
  auto& grid = dynamic_cast<web::Grid&>(*host.session().findControl("UniDBGrid1"));
  const auto rows = GridIcerigi(grid);
  const auto bare = host.session().cacheDir() / "bare.xlsx";
  const auto clean = [&] {
    for (const auto& f : std::filesystem::directory_iterator(host.session().cacheDir()))
      if (f.path().extension() == ".xlsx") std::filesystem::remove(f.path());
  };
  const auto exportRequest = [&] {
    host.request(event(button, "click"));
    if (host.session().pendingDownload().empty()) die("the export offered no download");
  };
  const auto bareWrite = [&] { sheet::writeList(bare, "Denklik Listesi", rows.basliklar, rows.satirlar); };
  std::printf("%-34s %9s %9s  %-28s %6s\n", "screen request", "screen", "bare", "operation", "ratio");
  const bool met = report("Excel export of one period", "sheet::writeList",
                          interleave(runs, exportRequest, bareWrite, clean), 1.5);
  std::printf("rows exported: %zu\n", rows.satirlar.size());
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  const bool exporting = argc > 1 && std::string(argv[1]) == "export";
  const int at = exporting ? 2 : 1;
  const int runs = argc > at ? std::max(1, std::atoi(argv[at])) : 20;
  Settings settings = screenSettings(argv[0], "equivalence");
  bool met = false;
  {
    Host host(settings);
    std::printf("large centre: %zu candidates listed at start; %d runs each side, medians in ms\n",
                host.data().DenklikListesi.recordCount(), runs);
    met = exporting ? exportPeriod(host, runs) : screens(host, runs);
  }
  std::filesystem::remove_all(settings.home);
  return met ? 0 : 2;
}
