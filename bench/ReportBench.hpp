#pragma once
// What the report benchmarks share: a program folder of their own, the bare Connector/C side,
// a plain cairo/pango PDF of text, the text of each page of a PDF, and the process's peak memory.
#include <cairo-pdf.h>
#include <mysql.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Measure.hpp"
#include "reports/RaporCalistirici.hpp"
#include "session/Settings.hpp"

namespace bench {

constexpr double kPt = 72.0 / 25.4;  // points per millimetre

// The environment's settings with a program folder of its own under the temporary folder (no
// start-up script waiting there) holding the folder the PDFs are written into; removed at the end.
class ReportHome {
 public:
  ReportHome(const char* argv0, const std::string& name) : settings(Settings::fromEnvironment(argv0)) {
    settings.home =
        std::filesystem::temp_directory_path() / ("tuvek-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(cache());
  }
  ~ReportHome() { std::filesystem::remove_all(settings.home); }
  ReportHome(const ReportHome&) = delete;
  ReportHome& operator=(const ReportHome&) = delete;

  std::filesystem::path cache() const { return settings.home / "cache"; }
  static std::filesystem::path templates() {
    return std::filesystem::path(TUVEK_SOURCE_DIR) / "src/reports/templates";
  }

  Settings settings;  // the session module keeps a copy
};

// A finished run's PDF; a template fault ends the benchmark.
inline TRaporCalistirici::Sonuc checked(TRaporCalistirici::Sonuc sonuc, const std::string& rapor) {
  if (!sonuc.sablonHatalari.empty()) die(rapor + ": " + sonuc.sablonHatalari.front());
  if (sonuc.dosya.empty()) die(rapor + ": nothing was printed");
  return sonuc;
}

// The same server through bare Connector/C: every result stored and every row read.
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

  // Statements separated by semicolons, their results thrown away.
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

// A PDF of plain text on A4 sheets: one pango layout, moved and refilled for every text.
class TextPdf {
 public:
  TextPdf(const std::filesystem::path& file, bool landscape, const char* font)
      : surface_(cairo_pdf_surface_create(file.c_str(), (landscape ? 297 : 210) * kPt,
                                          (landscape ? 210 : 297) * kPt)),
        cr_(cairo_create(surface_)),
        layout_(pango_cairo_create_layout(cr_)),
        font_(pango_font_description_from_string(font)) {
    pango_layout_set_font_description(layout_, font_);
  }
  ~TextPdf() {
    pango_font_description_free(font_);
    g_object_unref(layout_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  TextPdf(const TextPdf&) = delete;
  TextPdf& operator=(const TextPdf&) = delete;

  void text(double xMm, double yMm, std::string_view text) {
    pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
    cairo_move_to(cr_, xMm * kPt, yMm * kPt);
    pango_cairo_show_layout(cr_, layout_);
  }
  void newPage() { cairo_show_page(cr_); }
  // Writes the last page (unless nothing was drawn since newPage) and closes the file.
  void finish() {
    cairo_surface_finish(surface_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) die("cairo failed");
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  PangoLayout* layout_;
  PangoFontDescription* font_;
};

inline std::string output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) die("cannot run " + command);
  std::string out;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
    out.append(buffer.data(), n);
  return out;
}

// The text of each page of a PDF, as pdftotext -layout reads it.
inline std::vector<std::string> pageTexts(const std::filesystem::path& pdf) {
  std::vector<std::string> pages;
  const auto all = output("pdftotext -layout '" + pdf.string() + "' -");
  std::size_t from = 0;
  for (auto at = all.find('\f'); at != std::string::npos; from = at + 1, at = all.find('\f', from))
    pages.push_back(all.substr(from, at - from));
  return pages;
}

// Peak resident set of this process so far, in MB.
inline double peakMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

}  // namespace bench
