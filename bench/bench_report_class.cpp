// The class list of a 1,000-student class on a large centre: the whole report run (the screen's
// statement opened as the report query, the SinifListesi template prepared, the PDF written)
// against the same statement through bare Connector/C plus a bare cairo PDF of the same rows of
// text (one pango layout, five cells a row, a new page when the sheet is full).
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_report_class [RUNS]
//
// Goal: median report run at most twice the bare run. Before measuring, class 1 is made to hold
// exactly 1,000 listed students (its others move to class 2). See bench/README.md.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ReportBench.hpp"
#include "platform/base/Dates.hpp"
#include "reports/RaporCalistirici.hpp"
#include "reports/Rapor_Cesitli.hpp"
#include "session/MainModule.hpp"

namespace {

using namespace bench;

namespace fs = std::filesystem;

constexpr int kClassSize = 1000;

// The same statement, then its rows as text cells on A4 pages: what any class list costs at least.
std::size_t barePdf(Bare& bare, const std::string& statement, const fs::path& file) {
  const auto rows = bare.query(statement);
  TextPdf pdf(file, false, "Liberation Sans 10");
  // Row number, school number, name, field, branch: the template's columns.
  constexpr double x[] = {10, 24, 44, 110, 155};
  constexpr int column[] = {-1, 1, 0, 3, 4};
  std::size_t pages = 1;
  double y = 10;
  int line = 0;
  for (const auto& row : rows) {
    if (y + 6 > 287) {
      pdf.newPage();
      ++pages;
      y = 10;
    }
    ++line;
    for (int c = 0; c < 5; ++c) pdf.text(x[c], y + 1, column[c] < 0 ? std::to_string(line) : row[column[c]]);
    y += 6;
  }
  pdf.finish();
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const ReportHome home(argv[0], "class");
  const auto& settings = home.settings;

  data::Connection baglanti(settings.connection());
  const auto request =
      ReportRequest{"SinifListesi", {}, TFrmRapor_Cesitli::SinifListesiSorgusu(1, base::localToday())};
  const auto& typed = std::get<ReportStatement>(request.data);
  const auto statement = data::bind(baglanti, typed.sql, typed.params);
  Bare bare(settings);
  {
    const auto where =
        statement.substr(statement.find(" WHERE "), statement.find(" ORDER BY") - statement.find(" WHERE "));
    const auto listed = "SELECT COUNT(*) FROM MepOgrenci AS a" + where;
    if (bare.scalar(listed) != std::to_string(kClassSize)) {
      auto cutOff = where.substr(where.find("a.KayitTarihi"));
      cutOff = cutOff.substr(0, cutOff.find(" AND a.Sinifi"));
      bare.execute(
          "UPDATE MepOgrenci SET Sinifi=2 WHERE Sinifi=1; UPDATE MepOgrenci AS a SET a.Sinifi=1 WHERE "
          "a.arsiv=0 AND " +
          cutOff + " ORDER BY a.id LIMIT " + std::to_string(kClassSize));
      if (bare.scalar(listed) != std::to_string(kClassSize)) die("the centre has too few active students");
      std::printf("class 1 now lists %d students\n", kClassSize);
    }
  }

  TUniMainModule session(settings);
  std::vector<double> module, plain;
  std::size_t modulePages = 0, barePages = 0;
  std::uintmax_t moduleBytes = 0, bareBytes = 0;
  for (int i = -3; i < runs; ++i) {  // three rounds of warm-up, then interleaved measured runs
    auto t0 = Clock::now();
    TRaporCalistirici r(session, ReportHome::templates());
    const auto sonuc = checked(r.Calistir(request, home.cache()), request.report);
    auto t1 = Clock::now();
    const auto bareFile = home.cache() / "bare.pdf";
    barePages = barePdf(bare, statement, bareFile);
    auto t2 = Clock::now();
    modulePages = sonuc.sayfaSayisi;
    moduleBytes = fs::file_size(sonuc.dosya);
    bareBytes = fs::file_size(bareFile);
    fs::remove(sonuc.dosya);
    fs::remove(bareFile);
    if (i >= 0) {
      module.push_back(ms(t1 - t0));
      plain.push_back(ms(t2 - t1));
    }
  }

  const Stats m = stats(module), b = stats(plain);
  const double ratio = m.median / b.median;
  std::printf("class list of %d students: report %zu pages, %.0f KB; bare %zu pages, %.0f KB\n", kClassSize,
              modulePages, moduleBytes / 1024.0, barePages, bareBytes / 1024.0);
  std::printf("%d runs each     median      min      max (ms)\n", runs);
  std::printf("report run     %8.2f %8.2f %8.2f\n", m.median, m.min, m.max);
  std::printf("bare query+PDF %8.2f %8.2f %8.2f\n", b.median, b.min, b.max);
  std::printf("ratio of medians: %.2f (goal <= 2.00) %s\n", ratio, ratio <= 2.0 ? "met" : "MISSED");
  return 0;
}
