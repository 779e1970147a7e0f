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
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ReportBench.hpp"
#include "reports/RaporCalistirici.hpp"
#include "reports/Rapor_Ogrenci.hpp"
#include "session/MainModule.hpp"

namespace {

using namespace bench;
namespace fs = std::filesystem;

// The statement, then the pages' texts on A4 sheets, one layout a page.
void barePdf(Bare& bare, const std::string& statement, const std::vector<std::string>& pages,
             const fs::path& file) {
  if (bare.query(statement).empty()) die("the statement found no student");
  TextPdf pdf(file, false, "Liberation Sans 7");
  for (const auto& text : pages) {
    pdf.text(10, 10, text);
    pdf.newPage();
  }
  pdf.finish();
}

std::size_t heapInUse() {
  const auto m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct Form {
  const char* rapor;
  ReportStatement (*sorgu)(long long);
  ReportStatement statement;
  std::string bound;  // the statement with its value, for the bare run
  std::vector<std::string> pages;
  std::vector<double> module, plain;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const ReportHome home(argv[0], "forms");
  const auto& settings = home.settings;

  Bare bare(settings);
  const auto found = bare.query(
      "SELECT id FROM MepOgrenci WHERE arsiv=0 AND Isletme_id>0 AND Usta_id>0 AND Sinifi>0 ORDER BY id LIMIT "
      "1");
  if (found.empty()) die("the centre has no student with workplace, master and class");
  const long long id = std::stoll(found[0][0]);

  TUniMainModule session(settings);
  auto& baglanti = session.dm.baglanti;
  std::vector<Form> forms = {
      {"CirakFormu", TFrmRapor_Ogrenci::KayitFormuSorgusu, {}, {}, {}, {}, {}},
      {"UstaFormu", TFrmRapor_Ogrenci::KayitFormuSorgusu, {}, {}, {}, {}, {}},
      {"Sozlesme", TFrmRapor_Ogrenci::SozlesmeSorgusu, {}, {}, {}, {}, {}},
      {"BasvuruZarfi", TFrmRapor_Ogrenci::SozlesmeSorgusu, {}, {}, {}, {}, {}},
      {"AskerlikEkC2", TFrmRapor_Ogrenci::AskerlikSorgusu, {}, {}, {}, {}, {}},
      {"IsGuvenligiTutanagi", TFrmRapor_Ogrenci::IsGuvenligiSorgusu, {}, {}, {}, {}, {}}};
  auto runForm = [&](const Form& f) {
    TRaporCalistirici r(session, ReportHome::templates());
    return checked(r.Calistir({f.rapor, {}, f.statement}, home.cache()), f.rapor);
  };
  for (auto& f : forms) {
    f.statement = f.sorgu(id);
    f.bound = data::bind(baglanti, f.statement.sql, f.statement.params);
    const auto sonuc = runForm(f);
    f.pages = pageTexts(sonuc.dosya);
    fs::remove(sonuc.dosya);
  }

  const auto bareFile = home.cache() / "bare.pdf";
  for (int i = -3; i < runs; ++i) {  // three rounds of warm-up, then interleaved measured runs
    for (auto& f : forms) {
      const auto t0 = Clock::now();
      const auto sonuc = runForm(f);
      const auto t1 = Clock::now();
      barePdf(bare, f.bound, f.pages, bareFile);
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
  return 0;
}
