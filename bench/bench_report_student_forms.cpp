// The six student forms of one student with workplace and master on a large centre, each through
// its button's path (the screen's statement opened as the report query, the template prepared,
// the PDF written), against the bare minimum for the same output in the same run, interleaved: the
// same statement through bare Connector/C plus a cairo PDF of the same pages of text (one pango
// layout a page, its text what pdftotext reads from the form). Then 200 contract runs in a row,
// with the heap in use (mallinfo2) before and after.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_report_student_forms [RUNS]
//
// Goals: each form's median at most 2 × its bare median; the 200 contracts leave the heap within
// 1 MB of where it was. See bench/README.md.
#include <cairo-pdf.h>
#include <malloc.h>
#include <mysql.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Measure.hpp"
#include "reports/RaporCalistirici.hpp"
#include "reports/Rapor_Ogrenci.hpp"
#include "session/MainModule.hpp"
#include "session/Settings.hpp"

namespace {

using namespace bench;
namespace fs = std::filesystem;

constexpr double kPt = 72.0 / 25.4;  // points per millimetre

class Bare {
 public:
  explicit Bare(const Settings& s) : handle_(mysql_init(nullptr)) {
    if (!handle_) die("mysql_init failed");
    mysql_options(handle_, MYSQL_SET_CHARSET_NAME, "utf8");
    if (!mysql_real_connect(handle_, s.dbHost.c_str(), s.dbUser.c_str(), s.dbPassword.c_str(),
                            s.dbName.c_str(), s.dbPort, s.dbSocket.empty() ? nullptr : s.dbSocket.c_str(), 0))
      die(std::string("connect: ") + mysql_error(handle_));
  }
  ~Bare() { mysql_close(handle_); }
  Bare(const Bare&) = delete;
  Bare& operator=(const Bare&) = delete;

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

std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) die("cannot run " + command);
  std::string out;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
    out.append(buffer.data(), n);
  return out;
}

// The text of each page of a PDF, as pdftotext -layout reads it.
std::vector<std::string> pageTexts(const fs::path& pdf) {
  std::vector<std::string> pages;
  const auto all = run("pdftotext -layout '" + pdf.string() + "' -");
  std::size_t from = 0;
  for (auto at = all.find('\f'); at != std::string::npos; from = at + 1, at = all.find('\f', from))
    pages.push_back(all.substr(from, at - from));
  return pages;
}

// The statement, then the pages' texts on A4 sheets, one layout a page.
void barePdf(Bare& bare, const std::string& statement, const std::vector<std::string>& pages,
             const fs::path& file) {
  if (bare.query(statement).empty()) die("the statement found no student");
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 210 * kPt, 297 * kPt);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Liberation Sans 7");
  pango_layout_set_font_description(layout, font);
  for (const auto& text : pages) {
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    cairo_move_to(cr, 10 * kPt, 10 * kPt);
    pango_cairo_show_layout(cr, layout);
    cairo_show_page(cr);
  }
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) die("cairo failed");
  cairo_surface_destroy(surface);
}

std::size_t heapInUse() {
  const auto m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct Form {
  const char* rapor;
  std::string (*sorgu)(data::Connection&, long long);
  std::string statement;
  std::vector<std::string> pages;
  std::vector<double> module, plain;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  Settings settings = Settings::fromEnvironment(argv[0]);
  const auto home = fs::temp_directory_path() / ("tuvek-bench-forms-" + std::to_string(getpid()));
  fs::create_directories(home / "cache");
  settings.home = home;  // no start-up script waiting
  const auto templates = fs::path(TUVEK_SOURCE_DIR) / "src/reports/templates";

  Bare bare(settings);
  const auto found = bare.query(
      "SELECT id FROM MepOgrenci WHERE arsiv=0 AND Isletme_id>0 AND Usta_id>0 AND Sinifi>0 ORDER BY id LIMIT "
      "1");
  if (found.empty()) die("the centre has no student with workplace, master and class");
  const long long id = std::stoll(found[0][0]);

  TUniMainModule session(settings);
  auto& baglanti = session.dm.baglanti;
  std::vector<Form> forms = {{"CirakFormu", TFrmRapor_Ogrenci::KayitFormuSorgusu, {}, {}, {}, {}},
                             {"UstaFormu", TFrmRapor_Ogrenci::KayitFormuSorgusu, {}, {}, {}, {}},
                             {"Sozlesme", TFrmRapor_Ogrenci::SozlesmeSorgusu, {}, {}, {}, {}},
                             {"BasvuruZarfi", TFrmRapor_Ogrenci::SozlesmeSorgusu, {}, {}, {}, {}},
                             {"AskerlikEkC2", TFrmRapor_Ogrenci::AskerlikSorgusu, {}, {}, {}, {}},
                             {"IsGuvenligiTutanagi", TFrmRapor_Ogrenci::IsGuvenligiSorgusu, {}, {}, {}, {}}};
  auto runForm = [&](const Form& f) {
    TRaporCalistirici r(session, templates);
    r.Rapor = f.rapor;
    r.sorgu = f.statement;
    auto sonuc = r.Calistir(home / "cache");
    if (!sonuc.sablonHatalari.empty()) die(std::string(f.rapor) + ": " + sonuc.sablonHatalari.front());
    return sonuc;
  };
  for (auto& f : forms) {
    f.statement = f.sorgu(baglanti, id);
    const auto sonuc = runForm(f);
    f.pages = pageTexts(sonuc.dosya);
    fs::remove(sonuc.dosya);
  }

  const auto bareFile = home / "cache" / "bare.pdf";
  for (int i = -3; i < runs; ++i) {  // three rounds of warm-up, then interleaved measured runs
    for (auto& f : forms) {
      const auto t0 = Clock::now();
      const auto sonuc = runForm(f);
      const auto t1 = Clock::now();
      barePdf(bare, f.statement, f.pages, bareFile);
      const auto t2 = Clock::now();
      fs::remove(sonuc.dosya);
      fs::remove(bareFile);
      if (i >= 0) {
        f.module.push_back(ms(t1 - t0));
        f.plain.push_back(ms(t2 - t1));
      }
    }
  }

  std::printf("student %lld, %d runs each   pages  report median   min     max   bare median  ratio\n", id,
              runs);
  bool met = true;
  for (const auto& f : forms) {
    const Stats m = stats(f.module), b = stats(f.plain);
    const double ratio = m.median / b.median;
    met = met && ratio <= 2.0;
    std::printf("%-22s %5zu %11.2f %8.2f %8.2f %10.2f %7.2f\n", f.rapor, f.pages.size(), m.median, m.min,
                m.max, b.median, ratio);
  }
  std::printf("every form within 2 x its bare run: %s\n", met ? "met" : "MISSED");

  // 200 contracts in a row: what a run leaves behind stays on the heap.
  malloc_trim(0);
  const auto before = heapInUse();
  for (int i = 0; i < 200; ++i) fs::remove(runForm(forms[2]).dosya);
  malloc_trim(0);
  const auto after = heapInUse();
  const double grown = (static_cast<double>(after) - static_cast<double>(before)) / (1024.0 * 1024.0);
  std::printf("heap after 200 contracts: %+.3f MB (goal within 1 MB) %s\n", grown,
              grown <= 1.0 ? "met" : "MISSED");
  fs::remove_all(home);
  return 0;
}
