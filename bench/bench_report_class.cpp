// The class list of a 1,000-student class on a large centre: the whole report run (the screen's
// statement opened as the report query, the SinifListesi template prepared, the PDF written)
// against the same statement through bare Connector/C plus a bare cairo PDF of the same rows of
// text (one pango layout, five cells a row, a new page when the sheet is full).
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_report_class [RUNS]
//
// Goal: median report run at most twice the bare run. Before measuring, class 1 is made to hold
// exactly 1,000 listed students (its others move to class 2). See bench/README.md.
#include <cairo-pdf.h>
#include <mysql.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "Measure.hpp"
#include "platform/base/Dates.hpp"
#include "reports/RaporCalistirici.hpp"
#include "reports/Rapor_Cesitli.hpp"
#include "session/MainModule.hpp"
#include "session/Settings.hpp"

namespace {

using namespace bench;

namespace fs = std::filesystem;

constexpr int kClassSize = 1000;
constexpr double kPt = 72.0 / 25.4;  // points per millimetre

class Bare {
 public:
  explicit Bare(const Settings& s) : handle_(mysql_init(nullptr)) {
    if (!handle_) die("mysql_init failed");
    mysql_options(handle_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(handle_, s.dbHost.c_str(), s.dbUser.c_str(), s.dbPassword.c_str(),
                            s.dbName.c_str(), s.dbPort, s.dbSocket.empty() ? nullptr : s.dbSocket.c_str(),
                            CLIENT_MULTI_STATEMENTS))
      die(std::string("connect: ") + mysql_error(handle_));
  }
  ~Bare() { mysql_close(handle_); }
  Bare(const Bare&) = delete;
  Bare& operator=(const Bare&) = delete;

  void execute(const std::string& sql) {
    if (mysql_real_query(handle_, sql.data(), sql.size()) != 0) die(sql + ": " + mysql_error(handle_));
    do {
      if (MYSQL_RES* r = mysql_store_result(handle_)) mysql_free_result(r);
    } while (mysql_next_result(handle_) == 0);
  }

  std::string scalar(const std::string& sql) {
    const auto rows = query(sql);
    return rows.empty() ? std::string() : rows[0][0];
  }

  std::vector<std::vector<std::string>> query(const std::string& sql) {
    if (mysql_real_query(handle_, sql.data(), sql.size()) != 0) die(sql + ": " + mysql_error(handle_));
    MYSQL_RES* res = mysql_store_result(handle_);
    if (!res) die(sql + ": no result");
    const unsigned columns = mysql_num_fields(res);
    std::vector<std::vector<std::string>> rows;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
      const unsigned long* lengths = mysql_fetch_lengths(res);
      auto& out = rows.emplace_back();
      for (unsigned i = 0; i < columns; ++i) out.emplace_back(row[i] ? row[i] : "", row[i] ? lengths[i] : 0);
    }
    mysql_free_result(res);
    return rows;
  }

 private:
  MYSQL* handle_;
};

// The same statement, then its rows as text cells on A4 pages: what any class list costs at least.
std::size_t barePdf(Bare& bare, const std::string& statement, const fs::path& file) {
  const auto rows = bare.query(statement);
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 210 * kPt, 297 * kPt);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Liberation Sans 10");
  pango_layout_set_font_description(layout, font);
  // Row number, school number, name, field, branch: the template's columns.
  constexpr double x[] = {10, 24, 44, 110, 155};
  constexpr int column[] = {-1, 1, 0, 3, 4};
  std::size_t pages = 1;
  double y = 10;
  int line = 0;
  for (const auto& row : rows) {
    if (y + 6 > 287) {
      cairo_show_page(cr);
      ++pages;
      y = 10;
    }
    ++line;
    for (int c = 0; c < 5; ++c) {
      const std::string text = column[c] < 0 ? std::to_string(line) : row[column[c]];
      pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
      cairo_move_to(cr, x[c] * kPt, (y + 1) * kPt);
      pango_cairo_show_layout(cr, layout);
    }
    y += 6;
  }
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) die("cairo failed");
  cairo_surface_destroy(surface);
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  Settings settings = Settings::fromEnvironment(argv[0]);
  const auto home = fs::temp_directory_path() / ("tuvek-bench-class-" + std::to_string(getpid()));
  fs::create_directories(home / "cache");
  settings.home = home;  // no start-up script waiting
  const auto templates = fs::path(TUVEK_SOURCE_DIR) / "src/reports/templates";

  data::Connection baglanti(settings.connection());
  const auto statement = TFrmRapor_Cesitli::SinifListesiSorgusu(baglanti, 1, base::localToday());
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
    TRaporCalistirici r(session, templates);
    r.Rapor = "SinifListesi";
    r.sorgu = statement;
    const auto sonuc = r.Calistir(home / "cache");
    auto t1 = Clock::now();
    const auto bareFile = home / "cache" / "bare.pdf";
    barePages = barePdf(bare, statement, bareFile);
    auto t2 = Clock::now();
    modulePages = sonuc.sayfaSayisi;
    moduleBytes = fs::file_size(sonuc.dosya);
    bareBytes = fs::file_size(bareFile);
    if (!sonuc.sablonHatalari.empty()) die("template fault: " + sonuc.sablonHatalari.front());
    fs::remove(sonuc.dosya);
    fs::remove(bareFile);
    if (i >= 0) {
      module.push_back(ms(t1 - t0));
      plain.push_back(ms(t2 - t1));
    }
  }
  fs::remove_all(home);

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
