// A class list of many rows: preparing the pages and writing the PDF, separately.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/report/Report.hpp"

namespace {

// Builds six columns per row; every seventh row (i = 0, 7, 14…) gets Devamsiz "1" and the rest
// "0", and school numbers run upward from 1000, so 40 rows give 1000 to 1039.
report::MemorySource rows(int count) {
  std::vector<std::vector<std::string>> data;
  for (int i = 0; i < count; ++i)
    data.push_back({std::to_string(1000 + i), "Öğrenci Adı Soyadı " + std::to_string(i),
                    "Bilişim Teknolojileri", "Yazılım Geliştirme", i % 7 == 0 ? "1" : "0", "10-A"});
  return report::MemorySource({"OkulNo", "AdiSoyadi", "AlanAdi", "DalAdi", "Devamsiz", "SinifAdi"},
                              std::move(data));
}

// Loads the class list template from the source tree and binds the two sources under the dataset
// names it reads.
report::Report classList(report::MemorySource& list, report::MemorySource& centre) {
  report::Report r(report::Template::load(std::filesystem::path(TUVEK_SOURCE_DIR) /
                                          "src/reports/templates/SinifListesi.xml"));
  r.bind("DsSinifListesi", list);
  r.bind("DsSabitBilgiler", centre);
  return r;
}

void PrepareClassList(benchmark::State& state) {
  auto list = rows(static_cast<int>(state.range(0)));
  report::MemorySource centre({"OkulAdi"}, {{"Mesleki Eğitim Merkezi"}});
  auto r = classList(list, centre);
  for (auto _ : state) {
    // The same report is prepared again on each iteration, and its page count is passed on so the
    // work is kept.
    r.prepare();
    benchmark::DoNotOptimize(r.pageCount());
  }
  // Items are rows, so the 1000-row case reports rows per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PrepareClassList)->Arg(40)->Arg(1000)->Unit(benchmark::kMillisecond);

void ExportClassList(benchmark::State& state) {
  auto list = rows(static_cast<int>(state.range(0)));
  report::MemorySource centre({"OkulAdi"}, {{"Mesleki Eğitim Merkezi"}});
  auto r = classList(list, centre);
  // Pages are prepared once before the loop, so only the PDF writing is timed, each iteration
  // overwriting one temporary file.
  r.prepare();
  const auto file = std::filesystem::temp_directory_path() / "tuvek-bench-report.pdf";
  for (auto _ : state) r.exportPdf(file);
  state.counters["pages"] = static_cast<double>(r.pageCount());
  std::filesystem::remove(file);
}
BENCHMARK(ExportClassList)->Arg(40)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
