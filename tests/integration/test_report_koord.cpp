// The workplace and coordinator report screen and its forms on a real database: the buttons'
// checks, and each form run through the report runner, read back as a reader of the PDF would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/report/PdfProbe.hpp"
#include "platform/web/Session.hpp"
#include "reports/RaporGoster.hpp"
#include "reports/Rapor_Koord.hpp"
#include "session/MainModule.hpp"
#include "support/ReportFixture.hpp"

namespace fs = std::filesystem;

namespace {

// Selin coordinates Banu, Can (flagged absent) and Cem (two branches) at Beta, Ece at Alfa and Fatma at Gama;
// Ahmet has Dilek at Alfa; Deniz at Alfa has no coordinator (0). Hiç has never had a student.
constexpr const char* kMerkez =
    "UPDATE SabitBilgiler SET OkulAdi = 'Kadıköy MEM', KoordMudYrd = 'Oya Yardımcı', Mudur = 'Nur Aksoy';"
    "INSERT INTO Alanlar VALUES (1, 'Bilişim Teknolojileri');"
    "INSERT INTO Dallar VALUES (1, 1, 'Web Programcılığı'), (2, 1, 'Muhasebe');"
    "INSERT INTO Ogretmenler (Ogretmen_id, AdiSoyadi) VALUES (1, 'Selin Koç'), (2, 'Ahmet Er');"
    "INSERT INTO Isletmeler (Isletme_id, IsletmeAdi, Adresi, IsletmeTel) VALUES "
    "(1, 'Beta Ltd.', 'Moda Cad. 5', '0212 111 11 11'), (2, 'Alfa A.Ş.', 'Bağdat Cad. 9', '0216 222 22 22'), "
    "(3, 'Gama Ltd.', '', ''), (4, 'Hiç Öğrencisiz', '', '');"
    "INSERT INTO MepOgrenci (id, TcNo, AdiSoyadi, KayitTarihi, OkulNo, Devamsiz, Isletme_id, KoordOgr_id, "
    "Dal_id, arsiv) VALUES "
    "(1, '11111111110', 'Can Ak', '2024-12-31', 11, 1, 1, 1, 1, 0),"
    "(2, '22222222220', 'Banu Er', '2023-09-04', 12, 0, 1, 1, 2, 0),"
    "(3, '33333333330', 'Ece Su', '2025-01-01', 13, 0, 2, 1, 1, 0),"
    "(4, '44444444440', 'Arşiv Kişi', '2023-09-04', 14, 0, 3, 1, 1, 1),"
    "(5, '55555555550', 'Deniz Koordsuz', '2023-09-04', 15, 0, 2, 0, 1, 0),"
    "(6, '66666666660', 'Dilek Yılmaz', '2023-09-04', 16, 0, 2, 2, 2, 0),"
    "(7, '77777777770', 'Fatma Gül', '2023-09-04', 17, 0, 3, 1, 1, 0),"
    "(8, '88888888880', 'Cem Ay', '2023-09-04', 18, 0, 1, 1, 1, 0)";

// Seeds every test with the shared school data before the test body runs and fixes the term at
// 2025-2026. Helpers then run one form against that data and read back what a PDF reader would
// see.
class RaporKoord : public ReportFixture {
 protected:
  RaporKoord() {
    // The data must be in place before any screen or run reads it. A test that adds rows does so
    // on top of this set.
    db.run(kMerkez);
    // The term is set after start(), on the object it returns. The grade sheet case expects it to
    // print as "Öğretim Yılı 2025-2026".
    start().Global_EgtOgr_Donem = "2025-2026";
  }

  // A run as the screen asks for it: the driver of the template's name over every teacher, unless
  // `ayarla` changes the request.
  TRaporCalistirici::Sonuc calistir(const std::string& rapor,
                                    const std::function<void(ReportRequest&)>& ayarla = {}) {
    // The request names the form and has no parameters. The driver carries the same name and
    // default arguments, so no teacher is set and the run covers everyone. `ayarla` may set the
    // teacher or replace `data` with a query of its own.
    ReportRequest istek{rapor, {}, DriverCall{rapor, {}}};
    if (ayarla) ayarla(istek);
    // The run day is fixed at 15 September 2025. This puts EYLÜL on the attendance chart. It also
    // sets the grade sheet cut-off at 1 January 2025, which leaves out Ece (registered on that
    // day) and keeps Can (31 December 2024).
    return run(istek, std::chrono::year_month_day{std::chrono::year{2025}, std::chrono::September,
                                                  std::chrono::day{15}});
  }

  // std::get throws if `data` no longer holds a DriverCall. Use it only on requests that still
  // carry a driver, not after `data` is swapped for a list query.
  static DriverArgs& args(ReportRequest& istek) { return std::get<DriverCall>(istek.data).args; }
};

// Splits on newlines. A final newline adds no empty last element, and a last line without one is
// still kept.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The PDF text output pads columns with runs of spaces, and this collapses each run to one so
// expected rows can be written with single spaces. For example "S.No   T.C." becomes "S.No T.C.".
// Newlines are kept.
std::string squeezed(const std::string& text) { return std::regex_replace(text, std::regex(" +"), " "); }

// Where each text first stands in `text`; npos when missing.
std::vector<std::size_t> positions(const std::string& text, const std::vector<std::string>& what) {
  std::vector<std::size_t> out;
  // Only the first occurrence counts, so a text repeated later on the page is matched at its
  // earliest place.
  for (const auto& w : what) out.push_back(text.find(w));
  return out;
}

// Succeeds only if every text is found and none stands before the previous one; equal positions
// pass. For example {5, 9, 9} passes, while {9, 5} and {5, npos} fail.
bool inOrder(const std::vector<std::size_t>& at) {
  for (std::size_t i = 0; i < at.size(); ++i)
    if (at[i] == std::string::npos || (i > 0 && at[i] < at[i - 1])) return false;
  return true;
}

TEST_F(RaporKoord, EachFormPrintsItsTextsOnA4WithEmbeddedFontsAndNoFaults) {
  // Each case gives the page count and whether the page is landscape. `metinler` must appear in
  // the given order and `yok` must not appear anywhere.
  const struct {
    const char* ad;
    const char* rapor;
    std::function<void(ReportRequest&)> ayarla;
    int sayfa;
    bool yatay;
    std::vector<std::string> metinler;  // in this order
    std::vector<std::string> yok;
  } cases[] = {
      {"one workplace",
       "IsletmeListesi",
       [](ReportRequest& r) { r.data = TFrmRapor_Koord::IsletmeListesiSorgusu(1); },
       1,
       false,
       {"İŞLETME ÖĞRENCİ LİSTESİ", "İşletme Adı: Beta Ltd.", "S.No", "T.C. Kimlik No", "Adı SOYADI", "Dalı",
        "Kayıt Tarihi", "Koord. Öğretmen", "1 22222222220 Banu Er Muhasebe 04.09.2023 Selin Koç",
        "2 11111111110 Can Ak Web Programcılığı 31.12.2024 Selin Koç",
        "3 88888888880 Cem Ay Web Programcılığı 04.09.2023 Selin Koç"},
       {"Ece Su"}},
      {"every workplace, also one without active students",
       "IsletmeListesi",
       {},
       4,
       false,
       {"İŞLETME ÖĞRENCİ LİSTESİ", "Alfa A.Ş.", "Beta Ltd.", "Fatma Gül"},
       {"Arşiv Kişi"}},
      {"one teacher, by workplace and name",
       "KoordListesi",
       [](ReportRequest& r) { r.data = TFrmRapor_Koord::KoordListesiSorgusu(1); },
       1,
       false,
       {"KOORDİNATÖR ÖĞRETMEN SORUMLU ÖĞRENCİ LİSTESİ", "Koordinatör Öğretmen: Selin Koç", "S. No",
        "T.C. Kimlik No", "Adı SOYADI", "Kayıt Tarihi", "İşletmesi", "İşletme: Alfa A.Ş.",
        "1 33333333330 Ece Su 01.01.2025 Alfa A.Ş.", "İşletme: Beta Ltd.",
        "2 22222222220 Banu Er 04.09.2023 Beta Ltd.", "3 11111111110 Can Ak 31.12.2024 Beta Ltd.",
        "4 88888888880 Cem Ay 04.09.2023 Beta Ltd.", "İşletme: Gama Ltd.",
        "5 77777777770 Fatma Gül 04.09.2023 Gama Ltd."},
       {"Arşiv Kişi", "Dilek"}},
      // The students without a coordinator make a list of their own, under an empty name.
      {"every teacher",
       "KoordListesi",
       {},
       3,
       false,
       {"Deniz Koordsuz", "Koordinatör Öğretmen: Ahmet Er", "Dilek Yılmaz", "Koordinatör Öğretmen: Selin Koç",
        "Ece Su", "İşletme: Beta Ltd.", "Banu Er", "İşletme: Gama Ltd.", "Fatma Gül"},
       {"Arşiv Kişi"}},
      // A teacher with three workplaces gets three of each form.
      {"daily duty forms",
       "GunlukGorev",
       [](ReportRequest& r) { args(r).teacher = 1; },
       3,
       false,
       {"İŞLETMELERDE MESLEK EĞİTİMİ GÜNLÜK REHBERLİK GÖREV FORMU", "İşletmenin Adı : Beta Ltd.",
        "İzlemede Sorumlu Olduğu Öğrenci Sayısı : 3", "Meslek Alan Dalı :", "Görev Tarihi : ___/___/20__",
        "Aylık Rehberlik Formuna Göre:",
        "İşletmede öğrenim gören öğrencilerin eğitimini olumsuz yönde etkileyen hususlar (varsa yazınız):",
        "Belirlenen aksaklıklarla ilgili yapılan rehberlik ve alınan önlemler:",
        "Aylık rehberlik formunda belirtilmesinde yarar görülen hususlar:",
        "İşletme Eğitim Yetkilisi Koordinatör Öğretmen Koordinatör Müdür Yardımcısı", "Selin Koç",
        "Oya Yardımcı", "Açıklamalar:", "- Bu form koordinatör öğretmen tarafından",
        "Aylık Rehberlik Formu’nun doldurulmasında", "İşletmenin Adı : Alfa A.Ş.",
        "İşletmenin Adı : Gama Ltd."},
       {"Dilek"}},
      {"monthly guidance reports",
       "AylikRehberlik",
       [](ReportRequest& r) {
         // Teacher 1 is Selin, so the run gives three reports, one per workplace. Ahmet's Dilek
         // must not appear.
         args(r).teacher = 1;
         r.parameters["Doldur"] = true;
       },
       3,
       false,
       {"İŞLETMELERDE MESLEK EĞİTİMİ KOORDİNATÖRLERİNİN İŞLETMEYE YAPACAĞI", "AYLIK REHBERLİK RAPOR FORMU",
        "Kadıköy MEM MÜDÜRLÜĞÜNE", "Okul/Kurumumuz", "alan/dalı öğrencilerinin",
        "Bilgilerinizi ve gereğini arz ederim.", "İşletmenin Adı ve Adresi", "İşletme Eğitim Yetkilisi",
        "GÖREV TARİHLERİ", "Beta Ltd.", "Selin Koç",
        "Koordinatörün Rehberlik Yaptığı Konular Değerlendirme ve Öneriler",
        "A. Meslekî ve Teknik Eğitim Yönetmeliği ile ilgili konular:",
        "B. Eğitici Personelle ilgili konular:", "C. İşletme ile ilgili konular:",
        "D. Açıklanması gereken diğer hususlar:", "Alfa A.Ş.", "Gama Ltd."},
       {"Dilek"}},
      {"monthly attendance charts of every teacher",
       "AylikDevamsizlik",
       [](ReportRequest& r) { r.parameters["Doldur"] = true; },
       5,
       false,
       {"İŞLETMELERDE MESLEK EĞİTİMİ GÖREN ÖĞRENCİLERİN",
        "AYLIK DEVAM-DEVAMSIZLIK BİLDİRİM ÇİZELGESİ",
        "Okul / Kurumun Adı İşletmenin Ait Olduğu Ay",
        "Adı: Alfa A.Ş.",
        "EYLÜL",
        "Tel: 0216 222 22 22",
        "Belg. Düz. Tarihi ___/___/20__",
        "Koord. Öğr.:",
        "ÖĞRENCİNİN",
        "Toplam",
        "Okul No",
        "Adı SOYADI",
        "Deniz Koordsuz",
        "İŞLETME YETKİLİSİ İNCELENDİ",
        "Adı SOYADI Koordinatör Müdür Yardımcısı",
        "Kaşe - İmza",
        "Bu çizelge, işletme tarafından tutulacak,",
        "(İ), (H), (R) sembolleri ile gösterilen devamsızlıkların toplamı özürlü devamsızlık sütununa "
        "yazılacaktır.",
        "Devamlılığın Gösterileceği Semboller Devamsızlığın Gösterileceği Semboller",
        "X : İşletmede İ : İzinli",
        "S : Sabah H : Hasta Sevkli",
        "Ö : Öğle R : Raporlu",
        "D : Özürsüz Devamsız",
        "Koord. Öğr.: Ahmet Er",
        "Dilek Yılmaz"},
       {"Arşiv Kişi"}},
      // Only students registered before 1 January of the run's year: Alfa's Ece (1 January) has none.
      {"term grade sheets",
       "NotFisi",
       [](ReportRequest& r) { args(r).teacher = 1; },
       2,
       true,
       {"İME-DÖNEM NOTU", "İŞLETMELERDE MESLEK EĞİTİMİ GÖREN ÖĞRENCİLERE AİT DÖNEM NOT FİŞİ",
        "Okulun Adı Kadıköy MEM Öğretim Yılı 2025-2026",
        "İşletmenin Adı Beta Ltd. Dönemi Birinci Dönem İkinci Dönem",
        "Telefonu 0212 111 11 11 Dersin Adı İşletmelerde Beceri Eğitimi", "E-posta", "Öğrencilerin",
        "İşletmede Verilen Puanlar", "Temrin İş-Hizmet Proje Deney", "Adı Soyadı", "Alanı/Dalı",
        "Can Ak Web Programcılığı",
        "Usta Öğretici / Eğitici Personel İşletme Yetkilisi Koordinatör Müdür Yardımcısı Okul Müdürü",
        "Oya Yardımcı Nur Aksoy", "AÇIKLAMALAR", "1- Bu çizelge, Mesleki ve Teknik Eğitim Yönetmeliğinin",
        "2- (*) İşaretli bölümler okul müdürlüğünce doldurulacak", "Gama Ltd.", "Fatma Gül"},
       {"Ece Su", "Alfa A.Ş."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ad);
    const auto sonuc = calistir(c.rapor, c.ayarla);
    // Template errors are printed so a failing case shows which field broke.
    EXPECT_TRUE(sonuc.sablonHatalari.empty()) << ::testing::PrintToString(sonuc.sablonHatalari);
    // ASSERT leaves the whole test, not just this case, so later cases go unchecked once a file is
    // missing.
    ASSERT_FALSE(sonuc.dosya.empty());
    EXPECT_EQ(pdfprobe::pages(sonuc.dosya), c.sayfa);
    const auto info = pdfprobe::info(sonuc.dosya);
    // Every page must be unrotated. Orientation is checked through the media size instead.
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page rot: +0\n)"))) << info;
    // A4 in points is 595.276 x 841.89. Landscape swaps the two numbers.
    EXPECT_NE(info.find(c.yatay ? "841.89 x 595.276 pts (A4)" : "595.276 x 841.89 pts (A4)"),
              std::string::npos)
        << info;
    const auto fonts = pdfprobe::fonts(sonuc.dosya);
    EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(Liberation)"))) << fonts;
    // In pdffonts output a row reads emb, sub, uni, then the object number and generation. A "no"
    // directly before two yes/no columns and two numbers therefore marks a font that is not
    // embedded.
    EXPECT_FALSE(std::regex_search(fonts, std::regex(R"(\n[^\n]* no +(yes|no) +(yes|no) +\d+ +\d+\n)")))
        << "not embedded: " << fonts;
    EXPECT_EQ(pdfprobe::structureFaults(sonuc.dosya), "");
    const auto text = squeezed(pdfprobe::text(sonuc.dosya));
    // The squeezed text is compared, so each expected row is written with single spaces.
    EXPECT_TRUE(inOrder(positions(text, c.metinler))) << text;
    for (const auto& y : c.yok) EXPECT_EQ(text.find(y), std::string::npos) << y;
  }
}

// Three students of Beta in two branches: the form counts all three, with the first row's branch.
TEST_F(RaporKoord, DailyDutyFormCountsThePairsStudentsOverEveryBranch) {
  // No teacher is given, so every coordinator and workplace pair gets one form.
  const auto pdf = calistir("GunlukGorev").dosya;
  ASSERT_EQ(pdfprobe::pages(pdf), 5);  // (0, Alfa), (1, Beta), (1, Alfa), (1, Gama), (2, Alfa)
  int beta = 0;
  for (int page = 1; page <= 5; ++page) {
    const auto text = squeezed(pdfprobe::pageText(pdf, page));
    // Only pages for Beta are counted. Beta has students only under Selin, so exactly one page
    // should match.
    if (text.find("İşletmenin Adı : Beta Ltd.") == std::string::npos) continue;
    ++beta;
    // The trailing newline keeps "3" from also matching a count such as 30.
    EXPECT_NE(text.find("İzlemede Sorumlu Olduğu Öğrenci Sayısı : 3\n"), std::string::npos) << text;
  }
  EXPECT_EQ(beta, 1);
}

// Ahmet (teacher 2) has one pair, Dilek at Alfa in Muhasebe. The eighteen stock answers must fill
// the answer column when Doldur is set and be absent when it is not.
TEST_F(RaporKoord, GuidanceReportCarriesTheEighteenAnswersOnlyWhenFilled) {
  const std::vector<std::string> answers{
      "Gelişim Tablosu var. Uygulanıyor. Rotasyona göre eğitim yaptırılıyor.",
      "Öğrencilerin çalışmaları planlanmış.",
      "Devamsızlık günlük olarak takip ediliyor.",
      "Mesleki çalışmalar puanla değerlendiriliyor.",
      "Öğrencilere iş dosyası tutturuluyor.",
      "Aylık ücret ödeniyor.",
      "Meslek eğitimi, çalışma saatlerinde yapılıyor.",
      "Yeterli bilgi veriliyor ve gerekli tedbirler alınıyor.",
      "Öğrenciler işletmenin kurallarına uyuyor.",
      "Telafi eğitimine ihtiyaç yoktur.",
      "Usta öğreticilik belgesi var.",
      "Öğrenci grubu sayısı yönetmeliğe uygundur.",
      "3308 Sayılı Kanun hakkında bilgi verildi. Staj dosyaları hakkında bilgi verildi.",
      "Uyum kursuna ihtiyaç yoktur.",
      "Yıllık çalışma takvimine uygundur.",
      "Gerekli tedbirler alınıyor.",
      "Gelişim tablosu işletmeye verildi.",
      "Gelişim tablosu uygulanıyor."};
  // Both settings run on the same data. Only the answer column may differ between them.
  for (const bool doldur : {true, false}) {
    SCOPED_TRACE(doldur);
    const auto sonuc = calistir("AylikRehberlik", [&](ReportRequest& r) {
      args(r).teacher = 2;
      r.parameters["Doldur"] = doldur;
    });
    EXPECT_TRUE(sonuc.sablonHatalari.empty()) << ::testing::PrintToString(sonuc.sablonHatalari);
    const auto text = pdfprobe::text(sonuc.dosya);
    // The workplace, address, coordinator and branch print whether or not the form is filled.
    for (const char* pair : {"Ahmet Er", "Alfa A.Ş.", "Bağdat Cad. 9", "Muhasebe"})
      EXPECT_NE(text.find(pair), std::string::npos) << pair;
    // The answer column alone (from 120 mm, 80 mm wide), its lines joined: answers wrap.
    const auto sutun = std::regex_replace(
        pdfprobe::run("pdftotext -r 72 -x 340 -y 0 -W 227 -H 842 " + pdfprobe::quoted(sonuc.dosya) + " -"),
        std::regex(R"(\s+)"), " ");
    // Each answer must be found exactly when Doldur is on.
    for (const auto& answer : answers) EXPECT_EQ(sutun.find(answer) != std::string::npos, doldur) << answer;
    // The column caption prints in both settings, which shows the crop hit the right column.
    EXPECT_NE(sutun.find("Değerlendirme ve Öneriler"), std::string::npos) << sutun;
  }
}

// The attendance chart's calendar for the month of the run's day: grey captions and cells on
// weekends and after the month's end; with Doldur, X on weekdays and D in the flagged student's row.
TEST_F(RaporKoord, AttendanceChartFollowsTheMonthOfTheRunsDay) {
  using namespace std::chrono;
  // Each case gives the run day and the expected month caption. Day numbers 1 to 31 are marked
  // grey when they fall on a weekend or past the month's end.
  const struct {
    year_month_day gun;
    const char* ay;
    std::set<int> gri;  // weekends and days past the month's end
  } cases[] = {
      {2025y / September / 15, "EYLÜL", {6, 7, 13, 14, 20, 21, 27, 28, 31}},
      {2027y / February / 10, "ŞUBAT", {6, 7, 13, 14, 20, 21, 27, 28, 29, 30, 31}},
      {2026y / January / 5, "OCAK", {3, 4, 10, 11, 17, 18, 24, 25, 31}},
  };
  constexpr int dpi = 150;
  for (const auto& c : cases)
    for (const bool doldur : {true, false}) {
      SCOPED_TRACE(std::string(c.ay) + (doldur ? " Doldur 1" : " Doldur 0"));
      // Built directly rather than through calistir, because the run day changes per case. Teacher
      // 1 gives Selin's three workplaces.
      const auto sonuc = run(
          {"AylikDevamsizlik", {{"Doldur", doldur}}, DriverCall{"AylikDevamsizlik", {.teacher = 1}}}, c.gun);
      EXPECT_TRUE(sonuc.sablonHatalari.empty()) << ::testing::PrintToString(sonuc.sablonHatalari);
      ASSERT_EQ(pdfprobe::pages(sonuc.dosya), 3);  // Beta, Alfa, Gama
      // Page 1 is Beta, whose three students fill the letter check below.
      const auto text = pdfprobe::pageText(sonuc.dosya, 1);
      ASSERT_NE(text.find("Adı: Beta Ltd."), std::string::npos) << text;
      EXPECT_NE(text.find(c.ay), std::string::npos);
      EXPECT_NE(squeezed(text).find("Tel: 0212 111 11 11"), std::string::npos);

      // Letters per student: each line of cells belongs to the nearest line with a name.
      const auto all = lines(text);
      // These are Beta's students in name order. Can is the one flagged absent.
      const std::vector<std::string> names{"Banu Er", "Can Ak", "Cem Ay"};
      std::vector<std::size_t> at;
      for (const auto& name : names)
        for (std::size_t i = 0; i < all.size(); ++i)
          if (all[i].find(name) != std::string::npos) at.push_back(i);
      // Exactly three hits means each name stands on a single line.
      ASSERT_EQ(at.size(), 3u) << text;
      EXPECT_TRUE(at[0] < at[1] && at[1] < at[2]);
      std::map<std::string, std::pair<int, int>> harfler;  // name: X and D
      // Counts X or D only as a token of its own. The lookahead does not consume the following
      // space, so in "X X" both letters count.
      const std::regex letter(R"((^|\s)([XD])(?=\s|$))");
      // The scan runs from two lines above the first name to two lines below the last. The guard
      // stops the start index from wrapping below zero.
      for (std::size_t i = at[0] > 2 ? at[0] - 2 : 0; i < all.size() && i <= at[2] + 2; ++i) {
        std::size_t nearest = 0;
        for (std::size_t k = 1; k < 3; ++k)
          if (std::max(i, at[k]) - std::min(i, at[k]) < std::max(i, at[nearest]) - std::min(i, at[nearest]))
            nearest = k;
        for (std::sregex_iterator m(all[i].begin(), all[i].end(), letter), end; m != end; ++m)
          ((*m)[2] == "X" ? harfler[names[nearest]].first : harfler[names[nearest]].second)++;
      }
      // Every day that is not grey has two cells, each holding one letter. For September this is 2
      // × (31 − 9) = 44.
      const int haftaIci = 2 * (31 - static_cast<int>(c.gri.size()));  // two cells a day
      const int x = doldur ? haftaIci : 0;
      // Banu and Cem get X in every weekday cell. Can, flagged absent, gets D there instead.
      // Without Doldur there are no letters.
      EXPECT_EQ(harfler["Banu Er"], std::make_pair(x, 0));
      EXPECT_EQ(harfler["Can Ak"], std::make_pair(0, x));
      EXPECT_EQ(harfler["Cem Ay"], std::make_pair(x, 0));

      // Grey (216) or white at the corner of each day's caption and of both cells of the first row.
      const auto raster = pdfprobe::render(sonuc.dosya, 1, dpi);
      for (int gun = 1; gun <= 31; ++gun) {
        // Positions are in mm. The left edge is 10, the first day column starts 51 later, and each
        // day is 3.6 wide, plus 0.6 to sample inside the cell. Day 6 is therefore at 79.6 mm.
        const double x0 = 10 + 51 + (gun - 1) * 3.6 + 0.6;
        // 216 is the grey fill and 255 is white. The tolerance of 3 absorbs antialiasing.
        const int beklenen = c.gri.count(gun) ? 216 : 255;
        // The samples are the day caption row and the two cell rows of the first student.
        for (const double y : {10 + 36 + 0.7, 10 + 54 + 0.7, 10 + 59 + 0.7}) {
          const auto rgb = raster.at(x0, y, dpi);
          EXPECT_NEAR(rgb[0], beklenen, 3) << "day " << gun << " at " << y << " mm";
          // Equal red and blue means a neutral grey or white, not a colour.
          EXPECT_EQ(rgb[0], rgb[2]) << "day " << gun;
        }
      }
    }
}

// A pair with more students than a page holds: the header with the month and the grey weekend
// captions stand on every page of the chart.
TEST_F(RaporKoord, AttendanceChartRepeatsHeaderAndCalendarOnEveryPage) {
  // Adds thirty students to Hiç under Ahmet, numbered 100 to 129, which is more than one chart
  // page holds. Columns not listed take their defaults.
  for (int i = 0; i < 30; ++i)
    db.run(
        "INSERT INTO MepOgrenci (TcNo, AdiSoyadi, OkulNo, Isletme_id, KoordOgr_id, Dal_id) VALUES ('', "
        "'Öğr " +
        std::to_string(100 + i) + "', " + std::to_string(100 + i) + ", 4, 2, 1)");
  // Ahmet's pairs are now Alfa (Dilek) and Hiç, and the run day stays in September 2025.
  const auto sonuc = calistir("AylikDevamsizlik", [](ReportRequest& r) {
    args(r).teacher = 2;
    r.parameters["Doldur"] = true;
  });
  EXPECT_TRUE(sonuc.sablonHatalari.empty()) << ::testing::PrintToString(sonuc.sablonHatalari);
  ASSERT_EQ(pdfprobe::pages(sonuc.dosya), 3);  // Alfa, then Hiç over two pages
  constexpr int dpi = 100;
  for (const int page : {2, 3}) {
    SCOPED_TRACE(page);
    const auto text = pdfprobe::pageText(sonuc.dosya, page);
    EXPECT_NE(text.find("AYLIK DEVAM-DEVAMSIZLIK BİLDİRİM ÇİZELGESİ"), std::string::npos);
    EXPECT_NE(text.find("EYLÜL"), std::string::npos);
    EXPECT_NE(text.find("Hiç Öğrencisiz"), std::string::npos);
    const auto raster = pdfprobe::render(sonuc.dosya, page, dpi);
    // The same geometry as the calendar test. Day 6 is at 10 + 51 + 5 × 3.6 + 0.6 = 79.6 mm.
    EXPECT_NEAR(raster.at(10 + 51 + 5 * 3.6 + 0.6, 10 + 36 + 0.7, dpi)[0], 216, 3);  // the 6th, Saturday
    EXPECT_NEAR(raster.at(10 + 51 + 0.6, 10 + 36 + 0.7, dpi)[0], 255, 3);            // the 1st, Monday
  }
  const auto all = pdfprobe::text(sonuc.dosya);
  // The first and last of the added students both print, so the page break drops neither end of
  // the list.
  EXPECT_NE(all.find("Öğr 100"), std::string::npos);
  EXPECT_NE(all.find("Öğr 129"), std::string::npos);
}

TEST_F(RaporKoord, EveryWorkplaceGetsItsOwnPageInNameOrder) {
  // With no workplace chosen, pages follow workplace names: Alfa, Beta, Gama, Hiç.
  const auto pdf = calistir("IsletmeListesi").dosya;
  EXPECT_NE(squeezed(pdfprobe::pageText(pdf, 1)).find("İşletme Adı: Alfa A.Ş."), std::string::npos);
  EXPECT_NE(squeezed(pdfprobe::pageText(pdf, 2)).find("İşletme Adı: Beta Ltd."), std::string::npos);
  const auto gama = squeezed(pdfprobe::pageText(pdf, 3));
  EXPECT_NE(gama.find("Fatma Gül"), std::string::npos);
  EXPECT_EQ(gama.find("Arşiv Kişi"), std::string::npos);
  const auto hic = pdfprobe::pageText(pdf, 4);  // no student: title and captions only
  EXPECT_NE(hic.find("İŞLETME ÖĞRENCİ LİSTESİ"), std::string::npos);
  EXPECT_NE(hic.find("Koord. Öğretmen"), std::string::npos);
  // Only the captions print, so no coordinator name appears on Hiç's page.
  EXPECT_EQ(hic.find("Selin Koç"), std::string::npos);
}

TEST_F(RaporKoord, TicksDisableTheListsAndEveryButtonAsksForItsChoice) {
  // The screen is built on the fixture's session and main module.
  TFrmRapor_Koord frame(ScreenContext(*session, *mm));
  EXPECT_FALSE(frame.IsletmeTumu.checked);
  EXPECT_FALSE(frame.OgretmenTumu.checked);
  EXPECT_GT(frame.IsletmeListesi.listRows, 0);
  // onClick reads `checked`, so the tick is set before each call. Checking disables its list and
  // unchecking enables it again.
  for (auto [tick, list] : {std::pair{&frame.IsletmeTumu, &frame.IsletmeListesi},
                            std::pair{&frame.OgretmenTumu, &frame.OgretmenListesi}}) {
    EXPECT_TRUE(list->enabled);
    tick->checked = true;
    tick->onClick();
    EXPECT_FALSE(list->enabled);
    tick->checked = false;
    tick->onClick();
    EXPECT_TRUE(list->enabled);
  }
  // The lists offer the workplaces of every student and the coordinators of active ones.
  std::string html;
  frame.OgretmenListesi.render(html);
  EXPECT_NE(html.find("Selin Koç"), std::string::npos);
  // The rendered list carries a size attribute of 10.
  EXPECT_NE(html.find("size=\"10\""), std::string::npos);

  // Nothing chosen, or a key that is not one of the lists' own: a message, nothing printed.
  for (const char* key : {"", "1 OR 1=1", "-1"}) {
    SCOPED_TRACE(key);
    frame.IsletmeListesi.keyValue = key;
    frame.OgretmenListesi.keyValue = key;
    // Button 1 prints the workplace list and checks the workplace choice. The other five check the
    // teacher choice.
    frame.UniButton1Click();
    ASSERT_NE(session->dialog(), nullptr);
    EXPECT_EQ(session->dialog()->text, "Lütfen İşletme Seçiniz.");
    // Each dialog is answered before the next click, so every message checked belongs to its own
    // button.
    session->answer(true);
    for (auto click : {&TFrmRapor_Koord::UniButton3Click, &TFrmRapor_Koord::UniButton2Click,
                       &TFrmRapor_Koord::UniButton5Click, &TFrmRapor_Koord::UniButton6Click,
                       &TFrmRapor_Koord::UniButton4Click}) {
      (frame.*click)();
      ASSERT_NE(session->dialog(), nullptr);
      EXPECT_EQ(session->dialog()->text, "Lütfen Öğretmen Seçiniz.");
      session->answer(true);
    }
  }
  // No viewer was opened and no PDF reached the cache.
  EXPECT_TRUE(session->forms().empty());
  EXPECT_TRUE(cachedPdfs().empty());

  // A chosen workplace prints its list in the viewer.
  frame.IsletmeListesi.keyValue = "2";
  frame.UniButton1Click();
  ASSERT_EQ(session->forms().size(), 1u);
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(viewer()->istek.report, "IsletmeListesi");
  ASSERT_EQ(cachedPdfs().size(), 1u);
  EXPECT_NE(pdfprobe::text(cachedPdfs()[0]).find("Dilek Yılmaz"), std::string::npos);
  // The viewer is closed so the next form count starts from zero again.
  viewer()->close();

  // "Tüm Öğretmenler" needs no choice.
  frame.OgretmenListesi.keyValue.clear();
  frame.OgretmenTumu.checked = true;
  // With the tick set, button 3 runs the coordinator list over every teacher. An empty key is not
  // rejected here.
  frame.UniButton3Click();
  ASSERT_EQ(session->forms().size(), 1u);
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(std::get<DriverCall>(viewer()->istek.data).driver, "KoordListesi");
  // The cache keeps the earlier PDF, so it now holds two.
  EXPECT_EQ(cachedPdfs().size(), 2u);
  session->forms().back()->close();

  // "Aylık Formu Doldur" fills the guidance reports of every teacher.
  frame.AylikFormDoldur.checked = true;
  // OgretmenTumu is still ticked, so the guidance reports run for every teacher and the teacher
  // argument stays unset.
  frame.UniButton4Click();
  ASSERT_EQ(session->forms().size(), 1u);
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(viewer()->istek.report, "AylikRehberlik");
  EXPECT_FALSE(std::get<DriverCall>(viewer()->istek.data).args.teacher);
  ASSERT_EQ(cachedPdfs().size(), 3u);
  // Of the cached files, only guidance reports must carry a filled answer. The other forms are
  // skipped.
  for (const auto& e : fs::directory_iterator(home / "cache")) {
    if (pdfprobe::text(e.path()).find("AYLIK REHBERLİK RAPOR FORMU") != std::string::npos) {
      EXPECT_NE(pdfprobe::text(e.path()).find("Aylık ücret ödeniyor."), std::string::npos);
    }
  }
  // After all these runs, the report data set on the main module must be left closed.
  EXPECT_FALSE(mm->dm.Rapor.active());
}

}  // namespace
