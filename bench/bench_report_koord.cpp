// The attendance charts (mode 6, AylikDevamsizlik, "Doldur" ticked) and term grade sheets (mode 8,
// NotFisi) of every coordinator teacher on a large centre, one sheet per (coordinator, workplace)
// pair, each through the report runner to the finished PDF. Beside each, interleaved run by run in
// the same process, the bare minimum for the same output: the same driving and pass statements
// through bare Connector/C (every row read), then a cairo PDF drawing the same cells and texts.
// Before timing, one child process per mode makes one report run and reads its peak resident
// memory (VmHWM), the document being held whole until the single export. A third run each round
// reports its pages to a progress counter as the session's long work does (web::Progress), and the
// session module such a run opens for itself is timed alone.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_report_koord [RUNS]
//
// Goals: each mode's median at most 2 × its bare median; each run under 300 MB at its peak; the run
// with progress at most 1.05 × the run without. The program exits with 2 when a goal is missed.
// See bench/README.md.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ReportBench.hpp"
#include "platform/base/Dates.hpp"
#include "platform/data/Statement.hpp"
#include "platform/web/Work.hpp"
#include "reports/RaporCalistirici.hpp"
#include "session/MainModule.hpp"
#include "session/Settings.hpp"

namespace {

using namespace bench;
namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// The driver's statements (src/reports/drivers/KoordIsletmeFormu.cpp), every teacher; the last
// pass of each report run is compared with the bare side's, so a change there stops the benchmark.
constexpr const char* kPairs =
    "SELECT KoordOgr_id,Isletme_id, COUNT(Isletme_id) AS Isletme FROM MepOgrenci WHERE arsiv=0 "
    "GROUP BY KoordOgr_id,Isletme_id ORDER BY KoordOgr_id";
constexpr const char* kPairsBefore =
    "SELECT KoordOgr_id,Isletme_id, COUNT(Isletme_id) AS Isletme FROM MepOgrenci WHERE arsiv=0 AND "
    "KayitTarihi < ? GROUP BY KoordOgr_id,Isletme_id ORDER BY KoordOgr_id";
constexpr const char* kAttendance =
    "SELECT a.AdiSoyadi,a.OkulNo,a.Devamsiz,b.AdiSoyadi AS KoordOgr, c.IsletmeAdi,c.IsletmeTel "
    "FROM MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN "
    "Isletmeler AS c ON a.Isletme_id=c.Isletme_id WHERE a.arsiv=0 AND a.KoordOgr_id=? AND "
    "a.Isletme_id=? "
    "ORDER BY a.AdiSoyadi";
constexpr const char* kGrades =
    "SELECT a.AdiSoyadi,a.OkulNo,b.AdiSoyadi AS KoordOgr, "
    "c.IsletmeAdi,c.Adresi,c.IsletmeTel,d.DalAdi, ? AS "
    "Donem FROM MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT "
    "JOIN Isletmeler AS c ON a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON a.Dal_id=d.Dal_id "
    "LEFT JOIN EgtOgrDonem AS e ON a.Egt_id=e.Egt_id WHERE a.arsiv=0 AND a.KoordOgr_id=? AND "
    "a.KayitTarihi < ? AND a.Isletme_id=?";
constexpr const char* kFixed = "SELECT OkulAdi, KoordMudYrd, Mudur FROM SabitBilgiler";

// How a bare text is drawn: its size in points, bold, centred, turned to read upwards.
struct Look {
  double size = 8;
  bool bold = false;
  bool centre = false;
  bool vertical = false;
};

// A bare cairo PDF of framed cells and texts, in millimetres from the sheet's 10 mm margin. Frames
// are gathered and stroked once a sheet; one pango layout draws every text, on one line unless the
// text is longer than its box.
class Sheets {
 public:
  Sheets(const fs::path& file, double width, double height)
      : surface_(cairo_pdf_surface_create(file.c_str(), width * kPt, height * kPt)),
        cr_(cairo_create(surface_)),
        layout_(pango_cairo_create_layout(cr_)) {
    cairo_set_line_width(cr_, 0.2 * kPt);
  }
  ~Sheets() {
    for (auto& [key, font] : fonts_) pango_font_description_free(font);
    g_object_unref(layout_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  Sheets(const Sheets&) = delete;
  Sheets& operator=(const Sheets&) = delete;

  void grey(double x, double y, double w, double h) {
    cairo_set_source_rgb(cr_, 216 / 255.0, 216 / 255.0, 216 / 255.0);
    cairo_rectangle(cr_, (10 + x) * kPt, (top_ + y) * kPt, w * kPt, h * kPt);
    cairo_fill(cr_);
    cairo_set_source_rgb(cr_, 0, 0, 0);
  }
  void frame(double x, double y, double w, double h) { frames_.push_back({x, top_ + y, w, h}); }
  void text(double x, double y, double w, double h, const std::string& text, Look look = {}) {
    if (text.empty()) return;
    auto& font = fonts_[{look.size, look.bold}];
    if (!font) {
      font = pango_font_description_from_string("Liberation Sans");
      pango_font_description_set_size(font, static_cast<int>(look.size * PANGO_SCALE));
      if (look.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    }
    pango_layout_set_font_description(layout_, font);
    // One line unless the text is longer than its box.
    const double length = (look.vertical ? h : w) - 1;
    pango_layout_set_width(layout_, -1);
    pango_layout_set_text(layout_, text.c_str(), static_cast<int>(text.size()));
    int tw = 0, th = 0;
    pango_layout_get_size(layout_, &tw, &th);
    if (tw / static_cast<double>(PANGO_SCALE) / kPt > length) {
      pango_layout_set_width(layout_, static_cast<int>(length * kPt * PANGO_SCALE));
      pango_layout_get_size(layout_, &tw, &th);
    }
    const double extent = tw / static_cast<double>(PANGO_SCALE) / kPt;
    const double depth = th / static_cast<double>(PANGO_SCALE) / kPt;
    const double along = 0.5 + (look.centre ? std::max(0.0, (length - extent) / 2) : 0);
    cairo_save(cr_);
    if (look.vertical) {
      cairo_translate(cr_, (10 + x + (w - depth) / 2) * kPt, (top_ + y + h - along) * kPt);
      cairo_rotate(cr_, -M_PI / 2);
      cairo_move_to(cr_, 0, 0);
    } else {
      cairo_move_to(cr_, (10 + x + along) * kPt, (top_ + y + (h - depth) / 2) * kPt);
    }
    pango_cairo_show_layout(cr_, layout_);
    cairo_restore(cr_);
  }
  void cell(double x, double y, double w, double h, const std::string& t, Look look = {}) {
    frame(x, y, w, h);
    text(x, y, w, h, t, look);
  }

  // Moves the drawing origin down by `height` mm within the sheet.
  void down(double height) { top_ += height; }
  double used() const { return top_ - 10; }
  void newSheet() {
    strokeFrames();
    cairo_show_page(cr_);
    top_ = 10;
    ++sheets_;
  }
  std::size_t finish() {
    strokeFrames();
    cairo_surface_finish(surface_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) die("cairo failed");
    return sheets_;
  }

 private:
  void strokeFrames() {
    for (const auto& f : frames_) cairo_rectangle(cr_, (10 + f.x) * kPt, f.y * kPt, f.w * kPt, f.h * kPt);
    cairo_stroke(cr_);
    frames_.clear();
  }

  struct Box {
    double x, y, w, h;
  };
  cairo_surface_t* surface_;
  cairo_t* cr_;
  PangoLayout* layout_;
  std::map<std::pair<double, bool>, PangoFontDescription*> fonts_;
  std::vector<Box> frames_;
  double top_ = 10;
  std::size_t sheets_ = 1;
};

// A pass of rows on sheets as the templates flow them: the page header on each sheet, rows below
// it, the closing band after the last row (on a new sheet when it does not fit).
void flowPass(Sheets& s, bool first, double usable, double headerHeight, double rowHeight,
              double footerHeight, const Rows& rows, const std::function<void()>& header,
              const std::function<void(const std::vector<std::string>&)>& row,
              const std::function<void()>& footer) {
  if (!first) s.newSheet();
  header();
  s.down(headerHeight);
  for (const auto& r : rows) {
    if (s.used() + rowHeight > usable + 0.001) {
      s.newSheet();
      header();
      s.down(headerHeight);
    }
    row(r);
    s.down(rowHeight);
  }
  if (s.used() + footerHeight > usable + 0.001) {
    s.newSheet();
    header();
    s.down(headerHeight);
  }
  footer();
}

constexpr const char* kMonths[] = {"OCAK",   "ŞUBAT",   "MART",  "NİSAN", "MAYIS", "HAZİRAN",
                                   "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM",  "KASIM", "ARALIK"};

struct Calendar {
  std::string month;
  bool grey[31];
  bool weekday[31];  // Monday to Friday within the month
};

Calendar calendarOf(std::chrono::year_month_day today) {
  using namespace std::chrono;
  Calendar c;
  c.month = kMonths[static_cast<unsigned>(today.month()) - 1];
  const unsigned last =
      static_cast<unsigned>(year_month_day_last(today.year(), month_day_last(today.month())).day());
  for (unsigned n = 1; n <= 31; ++n) {
    const unsigned wd = n <= last ? weekday(sys_days(today.year() / today.month() / day(n))).c_encoding() : 0;
    c.grey[n - 1] = wd == 0 || wd == 6;
    c.weekday[n - 1] = !c.grey[n - 1];
  }
  return c;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs pairsOf(const Rows& rows) {
  Pairs pairs;
  for (const auto& r : rows) pairs.emplace_back(r[0], r[1]);
  return pairs;
}

// Mode 6 bare: the pairs, each pair's rows, the charts with the calendar of `today`, "Doldur" 1.
std::size_t bareAttendance(Bare& bare, data::Connection& c, std::chrono::year_month_day today,
                           const fs::path& file, std::string& last) {
  const auto fixed = bare.query(kFixed);
  const auto pairs = pairsOf(bare.query(kPairs));
  const Calendar cal = calendarOf(today);
  const Look caption{7, true, true, false}, vertical{7, true, true, true}, day{6, false, true, false};
  Sheets s(file, 210, 297);
  bool first = true;
  for (const auto& [koord, isletme] : pairs) {
    last = data::bind(c, kAttendance, {data::Param::key(koord), data::Param::key(isletme)});
    const auto rows = bare.query(last);
    if (rows.empty()) continue;
    const auto& head = rows.front();
    auto header = [&] {
      s.text(0, 0, 190, 5, "İŞLETMELERDE MESLEK EĞİTİMİ GÖREN ÖĞRENCİLERİN", {10, true, true, false});
      s.text(0, 5, 190, 5, "AYLIK DEVAM-DEVAMSIZLIK BİLDİRİM ÇİZELGESİ", {10, true, true, false});
      s.cell(0, 11, 70, 5, "Okul / Kurumun Adı", caption);
      s.cell(70, 11, 70, 5, "İşletmenin", caption);
      s.cell(140, 11, 50, 5, "Ait Olduğu Ay", caption);
      s.cell(0, 16, 70, 12, fixed[0][0], {8, false, true, false});
      s.cell(70, 16, 70, 6, "Adı: " + head[4]);
      s.cell(140, 16, 50, 6, cal.month, {8, true, true, false});
      s.cell(70, 22, 70, 6, "Tel: " + head[5]);
      s.cell(140, 22, 25, 6, "Belg. Düz. Tarihi", caption);
      s.cell(165, 22, 25, 6, "___/___/20__", {8, false, true, false});
      s.cell(0, 28, 190, 6, "Koord. Öğr.: " + head[3]);
      s.cell(0, 36, 46, 6, "ÖĞRENCİNİN", caption);
      s.cell(0, 42, 12, 12, "Okul No", caption);
      s.cell(12, 42, 34, 12, "Adı SOYADI", caption);
      s.cell(46, 36, 5, 18, "Günler", vertical);
      for (int n = 0; n < 31; ++n) {
        if (cal.grey[n]) s.grey(51 + n * 3.6, 36, 3.6, 18);
        s.cell(51 + n * 3.6, 36, 3.6, 18, std::to_string(n + 1), {6, true, true, false});
      }
      s.cell(162.6, 36, 27.4, 6, "Toplam", caption);
      s.cell(162.6, 42, 13.7, 12, "Özürlü", vertical);
      s.cell(176.3, 42, 13.7, 12, "Özürsüz", vertical);
    };
    auto row = [&](const std::vector<std::string>& r) {
      s.cell(0, 0, 12, 10, r[1], {8, false, true, false});
      s.cell(12, 0, 34, 10, r[0], {7.5, false, false, false});
      s.cell(46, 0, 5, 5, "S", day);
      s.cell(46, 5, 5, 5, "Ö", day);
      const char* letter = r[2] == "1" ? "D" : "X";
      for (int n = 0; n < 31; ++n)
        for (double y : {0.0, 5.0}) {
          if (cal.grey[n]) s.grey(51 + n * 3.6, y, 3.6, 5);
          s.cell(51 + n * 3.6, y, 3.6, 5, cal.weekday[n] ? letter : "", day);
        }
      for (double x : {162.6, 176.3})
        for (double y : {0.0, 5.0}) s.frame(x, y, 13.7, 5);
    };
    auto footer = [&] {
      const Look bold{8, true, true, false}, centred{8, false, true, false}, small{7.5, false, false, false};
      s.text(0, 3, 90, 5, "İŞLETME YETKİLİSİ", bold);
      s.text(0, 8, 90, 5, "___/___/20__", centred);
      s.text(0, 13, 90, 5, "Adı SOYADI", centred);
      s.text(0, 18, 90, 5, "Kaşe - İmza", centred);
      s.text(100, 3, 90, 5, "İNCELENDİ", bold);
      s.text(100, 8, 90, 5, "___/___/20__", centred);
      s.text(100, 13, 90, 5, "Koordinatör Müdür Yardımcısı", centred);
      s.text(0, 26, 190, 8,
             "Bu çizelge, işletme tarafından tutulacak, öğrencinin işletmede bulunması gereken günlere ait "
             "devamsızlık durumları ilgili sütunda yanda gösterilen uygun sembolle belirlenecektir.",
             small);
      s.text(0, 34, 190, 5,
             "(İ), (H), (R )sembolleri ile gösterilen devamsılıklarn toplamı özürlü devamsızlık sütununa "
             "yazılacaktır.",
             small);
      s.text(0, 41, 90, 5, "Devamlılığın Gösterileceği Semboller", {8, true, false, false});
      s.text(0, 46, 90, 4.5, "X : İşletmede");
      s.text(0, 50.5, 90, 4.5, "S : Sabah");
      s.text(0, 55, 90, 4.5, "Ö : Öğle");
      s.text(100, 41, 90, 5, "Devamsızlığın Gösterileceği Semboller", {8, true, false, false});
      s.text(100, 46, 90, 4.5, "İ : İzinli");
      s.text(100, 50.5, 90, 4.5, "H : Hasta Sevkli");
      s.text(100, 55, 90, 4.5, "R : Raporlu");
      s.text(100, 59.5, 90, 4.5, "D : Özürsüz Devamsız");
    };
    flowPass(s, first, 277, 54, 10, 66, rows, header, row, footer);
    first = false;
  }
  return s.finish();
}

// Mode 8 bare: the pairs registered before 1 January, each pair's rows, the landscape sheets.
std::size_t bareGrades(Bare& bare, data::Connection& c, const std::string& yearStart,
                       const std::string& donem, const fs::path& file, std::string& last) {
  const auto fixed = bare.query(kFixed);
  const auto pairs = pairsOf(bare.query(data::bind(c, kPairsBefore, {yearStart})));
  const Look label{8, true, false, false}, caption{7, true, true, false}, vertical{6.5, true, true, true},
      sign{8, false, true, false}, signBold{8, true, true, false};
  Sheets s(file, 297, 210);
  bool first = true;
  for (const auto& [koord, isletme] : pairs) {
    last = data::bind(c, kGrades, {donem, data::Param::key(koord), yearStart, data::Param::key(isletme)});
    const auto rows = bare.query(last);
    if (rows.empty()) continue;
    const auto& head = rows.front();
    auto header = [&] {
      s.text(217, 0, 60, 5, "İME-DÖNEM NOTU", {9, true, false, false});
      s.text(0, 5, 277, 6, "İŞLETMELERDE MESLEK EĞİTİMİ GÖREN ÖĞRENCİLERE AİT DÖNEM NOT FİŞİ",
             {11, true, true, false});
      s.cell(0, 13, 30, 6, "Okulun Adı", label);
      s.cell(30, 13, 108.5, 6, fixed[0][0]);
      s.cell(138.5, 13, 30, 6, "Öğretim Yılı", label);
      s.cell(168.5, 13, 108.5, 6, head[7]);
      s.cell(0, 19, 30, 6, "İşletmenin Adı", label);
      s.cell(30, 19, 108.5, 6, head[3]);
      s.cell(138.5, 19, 30, 6, "Dönemi", label);
      s.frame(168.5, 19, 108.5, 6);
      s.frame(171, 20.25, 3.5, 3.5);
      s.text(176, 19, 30, 6, "Birinci Dönem");
      s.frame(210, 20.25, 3.5, 3.5);
      s.text(215, 19, 30, 6, "İkinci Dönem");
      s.cell(0, 25, 30, 6, "Telefonu", label);
      s.cell(30, 25, 108.5, 6, head[5]);
      s.cell(138.5, 25, 30, 6, "Dersin Adı", label);
      s.cell(168.5, 25, 108.5, 6, "İşletmelerde Beceri Eğitimi");
      s.cell(0, 31, 30, 6, "E-posta", label);
      s.frame(30, 31, 108.5, 6);
      s.cell(0, 40, 113, 8, "Öğrencilerin", caption);
      s.cell(0, 48, 8, 32, "Okul No", vertical);
      s.cell(8, 48, 55, 32, "Adı Soyadı", caption);
      s.cell(63, 48, 50, 32, "Alanı/Dalı", caption);
      s.cell(113, 40, 96, 8, "İşletmede Verilen Puanlar", caption);
      const char* groups[] = {"Temrin", "İş-Hizmet", "Proje", "Deney"};
      for (int g = 0; g < 4; ++g) {
        s.cell(113 + g * 24, 48, 24, 8, groups[g], caption);
        for (int k = 0; k < 3; ++k) s.frame(113 + g * 24 + k * 8, 56, 8, 24);
      }
      s.cell(209, 40, 24, 8, "Okulda Verilen Puanlar", caption);
      s.cell(209, 48, 16, 32, "Telafi Eğitimi Puanları (*)", vertical);
      s.cell(225, 48, 8, 32, "Beceri Yarışması Puanı (*)", vertical);
      s.cell(233, 40, 44, 8, "Dönem Başarısı", caption);
      s.cell(233, 48, 12, 32, "Dönem Puanları Ortalaması", vertical);
      s.cell(245, 48, 32, 6, "Dönem Notu", caption);
      s.cell(245, 54, 10, 26, "Rakam İle", vertical);
      s.cell(255, 54, 22, 26, "Yazı İle", caption);
    };
    auto row = [&](const std::vector<std::string>& r) {
      s.cell(0, 0, 8, 7, r[1], {7, false, true, false});
      s.cell(8, 0, 55, 7, r[0]);
      s.cell(63, 0, 50, 7, r[6], {7, false, false, false});
      for (int k = 0; k < 15; ++k) s.frame(113 + k * 8, 0, 8, 7);
      s.frame(233, 0, 12, 7);
      s.frame(245, 0, 10, 7);
      s.frame(255, 0, 22, 7);
    };
    auto footer = [&] {
      const char* titles[] = {"Usta Öğretici / Eğitici Personel", "İşletme Yetkilisi",
                              "Koordinatör Müdür Yardımcısı", "Okul Müdürü"};
      const std::string names[] = {"", "", fixed[0][1], fixed[0][2]};
      for (int b = 0; b < 4; ++b) {
        const double x = b * 69.25;
        s.frame(x, 3, 69.25, 28);
        s.text(x, 4, 69.25, 6, titles[b], signBold);
        s.text(x, 12, 69.25, 6, names[b], sign);
        s.text(x, 22, 69.25, 6, "İmza", sign);
      }
      s.text(0, 33, 277, 5, "AÇIKLAMALAR", {8, true, false, false});
      s.text(0, 38, 277, 8,
             "1- Bu çizelge, Mesleki ve Teknik Eğitim Yönetmeliğinin 82. maddesine göre işletme yetkilisi "
             "tarafından doldurulacak ve dönem sona ermeden beş (5) gün önce kapalı zarf içinde okul "
             "müdürlüğüne teslim edilecektir.");
      s.text(0, 47, 277, 5,
             "2- (*) İşaretli bölümler okul müdürlüğünce doldurulacak ve puan ortalaması alınarak dönem notu "
             "belirlenecektir.");
    };
    flowPass(s, first, 190, 80, 7, 58, rows, header, row, footer);
    first = false;
  }
  return s.finish();
}

struct Mode {
  int tur;
  const char* rapor;
  bool doldur;
  std::vector<double> report{}, bare{}, progress{}, module{};
  std::vector<double> reportCpu{}, progressCpu{}, callback{};  // CPU time of the two runs; in the callback
  std::size_t pairs = 0, reportPages = 0, barePages = 0;
  std::uintmax_t reportBytes = 0, bareBytes = 0;
  double startPeak = 0, peak = 0;
};

// The process's CPU time: steadier than the wall clock on a shared machine.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// With `progress`, `inside` sums the wall time spent in the page callback.
TRaporCalistirici::Sonuc runReport(TUniMainModule& session, const fs::path& templates, const fs::path& cache,
                                   const Mode& m, std::string* last = nullptr, web::Progress* progress = nullptr,
                                   double* inside = nullptr) {
  TRaporCalistirici r(session, templates);
  ReportRequest request{m.rapor, {}, DriverCall{m.rapor, {}}};
  if (m.doldur) request.parameters["Doldur"] = true;
  // As the report's long work counts its pages (reports/RaporGoster.cpp).
  const auto count = [progress, inside](std::size_t pages, std::size_t estimate) {
    const auto t = Clock::now();
    progress->total(estimate);
    progress->done(pages);
    *inside += ms(Clock::now() - t);
  };
  auto sonuc = checked(progress ? r.Calistir(request, cache, count) : r.Calistir(request, cache), m.rapor);
  if (last) *last = session.dm.Rapor.sql();  // the last pass's statement, its values bound
  return sonuc;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  ReportHome home(argv[0], "koord");
  const auto& settings = home.settings;
  const auto templates = ReportHome::templates();
  const auto cache = home.cache();

  std::vector<Mode> modes = {{6, "AylikDevamsizlik", true}, {8, "NotFisi", false}};

  // The peak of one run alone: a child process per mode, before this one holds anything.
  for (auto& m : modes) {
    int out[2];
    if (pipe(out) != 0) die("pipe failed");
    const pid_t child = fork();
    if (child < 0) die("fork failed");
    if (child == 0) {
      close(out[0]);
      TUniMainModule session(settings);
      double peaks[2] = {peakMb(), 0};
      fs::remove(runReport(session, templates, cache, m).dosya);
      peaks[1] = peakMb();
      if (write(out[1], peaks, sizeof peaks) != sizeof peaks) _exit(1);
      _exit(0);
    }
    close(out[1]);
    double peaks[2] = {0, 0};
    const bool got = read(out[0], peaks, sizeof peaks) == sizeof peaks;
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      die(std::string(m.rapor) + ": peak run failed");
    m.startPeak = peaks[0];
    m.peak = peaks[1];
  }

  TUniMainModule session(settings);
  data::Connection baglanti(settings.connection());
  Bare bare(settings);
  const auto today = base::localToday();
  const std::string yearStart = std::to_string(static_cast<int>(today.year())) + "-01-01";
  const auto bareFile = cache / "bare.pdf";
  auto runBare = [&](const Mode& m, std::string& last) {
    return m.tur == 6 ? bareAttendance(bare, baglanti, today, bareFile, last)
                      : bareGrades(bare, baglanti, yearStart, session.Global_EgtOgr_Donem, bareFile, last);
  };
  for (auto& m : modes)
    m.pairs = (m.tur == 6 ? bare.query(kPairs) : bare.query(data::bind(baglanti, kPairsBefore, {yearStart})))
                  .size();
  // A round of warm-up (each run takes seconds) that also holds the last pass of both sides equal,
  // then the interleaved runs.
  for (int i = -1; i < runs; ++i) {
    for (auto& m : modes) {
      std::string reportLast, bareLast;
      const auto c0 = cpuMs();
      const auto t0 = Clock::now();
      const auto sonuc = runReport(session, templates, cache, m, &reportLast);
      const auto t1 = Clock::now();
      const auto c1 = cpuMs();
      m.barePages = runBare(m, bareLast);
      const auto t2 = Clock::now();
      if (reportLast != bareLast)
        die(std::string(m.rapor) + ": the driver's statements differ from the benchmark's");
      std::stop_source never;
      web::Progress progress(never.get_token());
      double inside = 0;
      const auto c2 = cpuMs();
      const auto t2p = Clock::now();
      const auto withProgress = runReport(session, templates, cache, m, nullptr, &progress, &inside);
      const auto t3 = Clock::now();
      const auto c3 = cpuMs();
      fs::remove(withProgress.dosya);
      if (progress.doneCount() != sonuc.sayfaSayisi || progress.totalCount() != sonuc.sayfaSayisi)
        die(std::string(m.rapor) + ": the progress did not end at the document's pages");
      const auto t4 = Clock::now();
      { TUniMainModule own(settings); }
      const auto t5 = Clock::now();
      m.reportPages = sonuc.sayfaSayisi;
      m.reportBytes = fs::file_size(sonuc.dosya);
      m.bareBytes = fs::file_size(bareFile);
      fs::remove(sonuc.dosya);
      fs::remove(bareFile);
      if (i >= 0) {
        m.report.push_back(ms(t1 - t0));
        m.bare.push_back(ms(t2 - t1));
        m.progress.push_back(ms(t3 - t2p));
        m.reportCpu.push_back(c1 - c0);
        m.progressCpu.push_back(c3 - c2);
        m.callback.push_back(inside);
        m.module.push_back(ms(t5 - t4));
      }
    }
  }

  bool met = true;
  std::printf("%d runs each; times in ms\n", runs);
  for (const auto& m : modes) {
    const Stats r = stats(m.report), b = stats(m.bare), p = stats(m.progress), o = stats(m.module),
                rc = stats(m.reportCpu), pc = stats(m.progressCpu), cb = stats(m.callback);
    // The goal is judged on CPU time, which the machine's other work stretches far less than the
    // wall clock; both are printed.
    const double ratio = r.median / b.median, progressRatio = pc.median / rc.median;
    const bool timeMet = ratio <= 2.0, peakMet = m.peak < 300.0, progressMet = progressRatio <= 1.05;
    met = met && timeMet && peakMet && progressMet;
    std::printf("mode %d %s: %zu pairs; report %zu pages, %.1f MB; bare %zu pages, %.1f MB\n", m.tur, m.rapor,
                m.pairs, m.reportPages, m.reportBytes / 1048576.0, m.barePages, m.bareBytes / 1048576.0);
    std::printf("  report run %10.1f %10.1f %10.1f   (median, min, max)\n", r.median, r.min, r.max);
    std::printf("  bare       %10.1f %10.1f %10.1f\n", b.median, b.min, b.max);
    std::printf("  ratio of medians %.2f (goal <= 2.00) %s\n", ratio, timeMet ? "met" : "MISSED");
    std::printf("  with progress %10.1f %10.1f %10.1f   wall ratio to the run without %.3f\n", p.median,
                p.min, p.max, p.median / r.median);
    std::printf("  CPU time: run %.1f, with progress %.1f, ratio %.3f (goal <= 1.05) %s\n", rc.median,
                pc.median, progressRatio, progressMet ? "met" : "MISSED");
    std::printf("  in the page callback %.3f ms (median of the runs; %.4f %% of the run)\n", cb.median,
                100 * cb.median / p.median);
    std::printf("  own session module of a run %8.1f %10.1f %10.1f   (%.1f %% of the run)\n", o.median, o.min,
                o.max, 100 * o.median / r.median);
    std::printf(
        "  peak resident memory %.1f MB after session start, %.1f MB after the run (goal < 300 MB) %s\n",
        m.startPeak, m.peak, peakMet ? "met" : "MISSED");
  }
  return met ? 0 : 2;
}
