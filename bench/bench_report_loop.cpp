// Loop mode 3 on a large centre: the student list of every workplace (2,000 at scale 1), one pass
// and one sheet each, appended into one document and exported once. Reports the time of each run
// and the process's peak resident memory (VmHWM) before the first run and after the last.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_report_loop [RUNS]
//
// Goals: a run under 5 s; the process under 100 MB at its peak. The template is the workplace list
// fixture of the tests (tests/fixtures/report/IsletmeOgrencileri.xml). See bench/README.md.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Measure.hpp"
#include "reports/RaporCalistirici.hpp"
#include "session/MainModule.hpp"
#include "session/Settings.hpp"

namespace {

using namespace bench;

namespace fs = std::filesystem;

// Peak resident set of this process so far, in MB.
double peakMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  Settings settings = Settings::fromEnvironment(argv[0]);
  const auto home = fs::temp_directory_path() / ("tuvek-bench-loop-" + std::to_string(getpid()));
  fs::create_directories(home / "cache");
  settings.home = home;  // no start-up script waiting
  const auto templates = fs::path(TUVEK_SOURCE_DIR) / "tests/fixtures/report";

  TUniMainModule session(settings);
  const auto workplaces = session.dm.Tbl_Isletmeler.recordCount();
  const double startPeak = peakMb();

  std::vector<double> seconds;
  std::size_t pages = 0;
  std::uintmax_t bytes = 0;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    TRaporCalistirici r(session, templates);
    const auto sonuc =
        r.Calistir({"IsletmeOgrencileri", {}, DriverCall{"IsletmeListesi", {}}}, home / "cache");
    seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    pages = sonuc.sayfaSayisi;
    bytes = fs::file_size(sonuc.dosya);
    if (!sonuc.sablonHatalari.empty()) {
      std::fprintf(stderr, "template fault: %s\n", sonuc.sablonHatalari.front().c_str());
      return 1;
    }
    fs::remove(sonuc.dosya);
  }
  fs::remove_all(home);

  const double peak = peakMb();
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  std::printf("mode 3 over %zu workplaces: %zu pages, %.1f MB of PDF\n", workplaces, pages,
              bytes / (1024.0 * 1024.0));
  std::printf("%d runs: median %.2f s, min %.2f s, max %.2f s (goal < 5 s) %s\n", runs, median,
              seconds.front(), seconds.back(), seconds.back() < 5.0 ? "met" : "MISSED");
  std::printf(
      "peak resident memory: %.1f MB after session start, %.1f MB after the runs (goal < 100 MB) %s\n",
      startPeak, peak, peak < 100.0 ? "met" : "MISSED");
  return 0;
}
