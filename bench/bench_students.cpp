// The student list screen on a large centre. Each request is served as the server serves it: the
// event through the session under its lock, then the render of the page. Opening the tab, one
// name-filter key-up and one column sort are each compared with the dataset operation they rest
// on (refresh, setFilter + setFiltered, setIndexName), measured alone on the same dataset in the
// same loop; the Excel export of all rows is measured on its own.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_students [RUNS]
//
// Goals: each screen request at most 3 × its dataset operation; the export under 1 s.
// See bench/README.md for loading the large centre first.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScreenHost.hpp"

using namespace bench;

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  Settings settings = screenSettings(argv[0], "students");

  bool allMet = true;
  {
    Host host(settings);
    auto& liste = host.data().OgrenciListesi;
    const std::string menu = host.id("UniTreeMenu1"), pages = host.id("UniPageControl1");
    const std::string menuNode = host.main().UniTreeMenu1.node("MenuOgrenci")->id;

    // Opening the tab from the menu; the tab is closed again outside the measured time.
    std::size_t pageBytes = 0;
    std::string box, grid;  // element ids in the open tab
    const auto openTab = [&] { pageBytes = host.request(event(menu, "click", menuNode)).size(); };
    const auto findControls = [&] {
      box = host.id("AraAdiSoyadi");
      grid = host.id("UniDBGrid1");
    };
    const auto closeTab = [&] {
      auto* tab = host.main().UniPageControl1.activePage();
      host.request(event(pages, "close", tab->id()));
    };
    const auto clearFilterAndSort = [&] {
      liste.setFiltered(false);
      liste.setFilter("");
      liste.setIndexName("");
    };

    const std::string typed = "Ay", expression = "AdiSoyadi LIKE '%Ay%'";
    const auto keyUp = [&] { host.request(event(box, "keyup", {}, {{box, typed}})); };
    const auto datasetFilter = [&] {
      liste.setFilter(expression);
      liste.setFiltered(true);
    };

    const std::string sortField = "IsletmeAdi";
    bool ascending = false;  // the grid starts ascending on a new column, then toggles
    const auto sort = [&] { host.request(event(grid, "sort", sortField)); };
    const auto datasetSort = [&] {
      ascending = !ascending;
      liste.sortBy(sortField, !ascending);
    };

    std::printf("large centre: %zu students in the list; %d runs each side, medians in ms\n",
                liste.recordCount(), runs);
    std::printf("%-34s %9s %9s  %-28s %6s\n", "screen request", "screen", "dataset", "dataset operation",
                "ratio");

    const auto refresh = [&] { liste.refresh(); };
    const auto opened = interleave(runs, openTab, refresh, closeTab);
    const std::size_t listed = liste.recordCount();
    allMet &= report("open the tab (ready + render)", "refresh", opened, 3.0);

    openTab();
    findControls();
    allMet &= report("name filter key-up \"Ay\"", "setFilter + setFiltered",
                     interleave(runs, keyUp, datasetFilter), 3.0);
    const std::size_t filteredRows = liste.recordCount();

    clearFilterAndSort();
    allMet &= report("column sort IsletmeAdi", "setIndexName", interleave(runs, sort, datasetSort), 3.0);

    // The same requests in the state a working session reaches: a column sorted, a name typed.
    allMet &= report("key-up, a column sorted", "setFilter + setFiltered",
                     interleave(runs, keyUp, datasetFilter), 3.0);
    closeTab();
    allMet &= report("open the tab, sorted and filtered", "refresh",
                     interleave(runs, openTab, refresh, closeTab), 3.0);

    // The export of every row: the button's request, the workbook written to the session's cache.
    openTab();
    clearFilterAndSort();
    const std::string button = host.id("UniButton3");
    std::vector<double> exports;
    std::uintmax_t bytes = 0;
    for (int i = -1; i < runs; ++i) {
      const auto t0 = Clock::now();
      host.request(event(button, "click"));
      const auto t1 = Clock::now();
      if (host.session().pendingDownload().empty()) die("the export offered no download");
      if (i >= 0) exports.push_back(ms(t1 - t0));
      for (const auto& f : std::filesystem::directory_iterator(host.session().cacheDir()))
        if (f.path().extension() == ".xlsx") {
          bytes = f.file_size();
          std::filesystem::remove(f.path());
        }
    }
    const double exportMs = median(exports);
    std::printf("%-34s %9.2f  (goal < 1000 ms) %s; %zu rows, %.0f kB\n", "Excel export of all rows", exportMs,
                exportMs < 1000 ? "met" : "MISSED", liste.recordCount(), bytes / 1024.0);
    allMet &= exportMs < 1000;
    std::printf("rows: %zu listed, %zu after the key-up; page rendered with the tab: %zu bytes\n", listed,
                filteredRows, pageBytes);
  }
  std::filesystem::remove_all(settings.home);
  return allMet ? 0 : 2;
}
