// The equivalence report screen and its five forms on a real database: each button's statement
// run through the report runner, the PDFs read back as a reader of the file would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/report/PdfProbe.hpp"
#include "platform/web/Session.hpp"
#include "reports/RaporGoster.hpp"
#include "reports/Rapor_Denklik.hpp"
#include "session/MainModule.hpp"
#include "support/ReportFixture.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

// Period 2 holds the candidates of every result code worth telling apart: Ayşe (journeyman,
// result 3), Bora (journeyman, result 1 with the skill flag), Ceren (master, 4 with the flag),
// Deniz (a bare older key 1), Emre (a bare 2), Fulya (not yet numbered). Gül is of period 1.
constexpr const char* kMerkez =
    "INSERT INTO Alanlar VALUES (1, 'Bilişim Teknolojileri');"
    "INSERT INTO Dallar VALUES (1, 1, 'Web Programcılığı'), (2, 1, 'Bilgisayar Teknik Servisi');"
    "INSERT INTO Donemler VALUES (1, '2025-KASIM'), (2, '2026-MART');"
    "UPDATE SabitBilgiler SET OkulAdi = 'Kadıköy Mesleki Eğitim Merkezi', il = 'İstanbul', ilce = 'Merkez', "
    "Mudur = 'Nur Aksoy', MudBasYrd = 'Can Eren', MudYrd1 = 'Ali Başkan', MudYrd2 = 'Berk Yılmaz', "
    "MudYrd3 = 'Cem Kaya', MudYrd4 = '', MudYrd5 = '', MudYrd6 = '', MudYrd7 = '', MudYrd8 = '', "
    "MudYrd9 = '';"
    "INSERT INTO DenklikOgrenci (id, Donem_id, TcNo, AdiSoyadi, AnaAdi, BabaAdi, DogumTarihi, Mezuniyet_id, "
    "Durum_id, KayitTarihi, Kapsam_id, Meslek_id, Alan_id, Dal_id, DenklikNo, ToplamBelgeSuresi) VALUES "
    "(1, 2, '11111111110', 'Ayşe Kalfa', 'Fatma', 'Ali', '05.04.1990', 4, 3000, '01.09.2025', 1, 1, 1, 1, 7, "
    "'5 yıl'),"
    "(2, 2, '22222222220', 'Bora Beceri', 'Gül', 'Veli', '06.05.1991', 2, 1001, '02.09.2025', 1, 1, 1, 2, 3, "
    "''),"
    "(3, 2, '33333333330', 'Ceren Usta', 'Naz', 'Ege', '07.06.1985', 5, 4991, '03.09.2025', 2, 2, 1, 1, 5, "
    "'9 yıl'),"
    "(4, 2, '44444444440', 'Deniz Eski', '', '', '', 0, 1, '04.09.2025', 0, 1, 1, 2, 9, ''),"
    "(5, 2, '55555555550', 'Emre Doğrudan', '', '', '', 0, 2, '05.09.2025', 0, 1, 1, 2, 11, ''),"
    "(6, 2, '66666666660', 'Fulya Yeni', '', '', '', 0, 990, '06.09.2025', 0, 2, 1, 1, 0, ''),"
    "(7, 1, '77777777770', 'Gül Önceki', '', '', '', 0, 4990, '07.09.2024', 0, 2, 1, 1, 1, '');"
    "INSERT INTO Belgeler (Ogrenci_id, BelgeCesidi_id, VerenKurum, Tarih, Sayi, Aciklamalar) VALUES "
    "(1, 1, 'SGK Kadıköy', '01.02.2020', 'A-1', '4 yıl hizmet'),"
    "(1, 3, 'Kadıköy Meslek Lisesi', '15.06.2010', 'D-2', 'Elektrik'),"
    "(3, 7, 'Halk Eğitim Merkezi', '10.10.2015', 'K-3', 'Kalfalık')";

class RaporDenklik : public ReportFixture {
 protected:
  RaporDenklik() {
    fs::create_directories(home / "files" / "resimler");
    fs::copy_file(sourceDir() / "files/resimler/bos.jpg", home / "files/resimler/bos.jpg");
    db.run(kMerkez);
  }

  // One form through the runner, asked for as its button asks for it.
  TRaporCalistirici::Sonuc calistir(const std::string& rapor, std::vector<long long> ek3Ids = {3, 1, 2},
                                    bool seviye = false) {
    ReportRequest istek{rapor, {}, {}};
    if (rapor == "Denklik_Ek2") {
      istek.data = TFrmRapor_Denklik::Ek2Sorgusu(2, seviye);
    } else if (rapor == "Denklik_Ek3") {
      istek.data = DriverCall{"Denklik_Ek3", {.ids = std::move(ek3Ids)}};
      istek.parameters["Tarih"] = "14.12.2026";
    } else if (rapor == "DenklikDefteri") {
      istek.data = TFrmRapor_Denklik::DefterSorgusu(2);
      istek.parameters["BelgeTarihi"] = "14.12.2026";
    } else if (rapor == "DalBasvuruSayilari") {
      istek.data = TFrmRapor_Denklik::DalSayilariSorgusu(2);
    } else {
      istek.data = TFrmRapor_Denklik::KayitZarfiSorgusu(1);
      istek.parameters["resim"] = TFrmRapor_Denklik::KayitZarfiResmi(home, "11111111110").string();
    }
    return run(istek, std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::December,
                                                  std::chrono::day{14}});
  }
};

std::string squeezed(const std::string& text) {
  return std::regex_replace(std::regex_replace(text, std::regex(" +"), " "), std::regex("\n "), "\n");
}

// The printed line holding `marker`, runs of spaces squeezed ("" when none holds it).
std::string lineWith(const std::string& text, const std::string& marker) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(marker) != std::string::npos)
      return std::regex_replace(std::regex_replace(line, std::regex(" +"), " "), std::regex("^[ \f]|[ ]$"),
                                "");
  return {};
}

// The printed words of a page with their left and top edges in millimetres from the paper's corner.
struct Wort {
  std::string text;
  double x = 0, y = 0;
};
std::vector<Wort> words(const fs::path& pdf, int page) {
  std::vector<Wort> out;
  const auto html = pdfprobe::run("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                  std::to_string(page) + " " + pdfprobe::quoted(pdf) + " -");
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    out.push_back({(*it)[3], std::stod((*it)[1]) * 25.4 / 72, std::stod((*it)[2]) * 25.4 / 72});
  return out;
}

// The left edges of the words `text`, top to bottom.
std::vector<double> columnsOf(const std::vector<Wort>& all, const std::string& text) {
  std::vector<double> out;
  for (const auto& w : all)
    if (w.text == text) out.push_back(w.x);
  return out;
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST_F(RaporDenklik, EachFormPrintsItsTextsOnA4WithEmbeddedFontsAndNoFaults) {
  start();
  const struct {
    const char* rapor;
    int sayfa;
    bool yatay;
    std::vector<std::string> metinler;
  } cases[] = {
      {"Denklik_Ek3",
       3,
       false,
       {"EK-3",
        "T.C.",
        "İstanbul VALİLİĞİ",
        "MİLLİ EĞİTİM MÜDÜRLÜĞÜ",
        "BAŞVURU SONUÇ BELGESİ",
        "Belge Tarihi : 14.12.2026",
        "Belge Sayısı : 5",
        "BAŞVURU SAHİBİNİN BİLGİLERİ",
        "Ceren Usta",
        "33333333330",
        "Bilişim Teknolojileri",
        "DEĞERLENDİRMEYE ALINAN BELGELER",
        "(Diploma/kurs belgesi/",
        "Belgeyi Veren Kurum",
        "Belgenin Tarih ve Sayısı",
        "(Süresi, alan / dalı vb.)",
        "Halk Eğitim Merkezi",
        "10.10.2015 / K-3",
        "Önceki Öğrenmelerin Tanınması ve Denklik Komisyonu",
        "BAŞVURU SONUCU",
        "(İlgili alana X işareti koyunuz)",
        "Aynı Alanda 2. Ustalık",
        "Düzenleyen Okul/Kurum Müdür Yrd.",
        "Can Eren",
        "Düzenleyen Okul/Kurum Müdürü",
        "Nur Aksoy",
        "İmzası: ……………………………………",
        "Uygundur.",
        "Ali Başkan",
        "Komisyon Başkanı",
        "İmza / Mühür"}},
      {"Denklik_Ek2",
       1,
       true,
       {"EK-2", "BAŞVURU DEĞERLENDİRME LİSTESİ", "SINAV DÖNEMİ : 2026-MART", "Başvuru Sahibinin",
        "Başvuru Yapılan", "Başvuru Seviyesi", "(Başvuruyu alan okul /", "kurum tarafından doldurulacaktır.",
        "İlgili alana X işareti koyunuz)", "Başvuru Sonucu", "(Komisyon Tarafından", "Kabul", "Ret",
        "(Başvuru sonucu ret", "T.C. Kimlik No", "Emre Doğrudan", "Bilgisayar Teknik Servisi", "Ali Başkan",
        "Komisyon Başkanı"}},
      {"DenklikDefteri",
       1,
       true,
       {"BELGE DENKLİK DEFTERİ", "Sayfa No: ..............", "Gelen Evrakın", "Tarih ve Sayısı",
        "Değerlendirmeye", "Alınan Belgeler", "Denklik Belge", "Tarihi ve Numarası", "Belgenin Kişiye",
        "Kazandırdığı Haklar", "Meslek Dalı", "Açıklamalar", "(Toplam Süre)", "14.12.2026 - 7",
        "Kadıköy Mesleki Eğitim Merkezi", "Müdür Yardımcısı"}},
      {"DalBasvuruSayilari",
       1,
       false,
       {"DALLARA GÖRE BAŞVURU SAYILARI", "14.12.2026", "SIRA NO", "DAL", "USTALIK", "KALFALIK",
        "Web Programcılığı", "Bilgisayar Teknik Servisi", "TOPLAM"}},
      {"DenklikKayitZarfi",
       1,
       true,
       {"Kadıköy Mesleki Eğitim Merkezi",
        "KALFALIK / USTALIK İMTİHANLARI BAŞVURU ZARFI",
        "KALFALIK İMT",
        "KALFALIK BELGE NO",
        "USTALIK İMT",
        "USTALIK BELGE NO",
        "T.C. KİMLİK NO",
        "11111111110",
        "ADI SOYADI",
        "Ayşe Kalfa",
        "BABA / ANA ADI",
        "Ali / Fatma",
        "DOĞUM TARİHİ",
        "05.04.1990",
        "MESLEK DALI",
        "Web Programcılığı",
        "İLGİLİ MADDE",
        "Madde 1 - Mesleğinde",
        "ÖĞRENİM DURUMU",
        "Lise"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rapor);
    const auto sonuc = calistir(c.rapor);
    EXPECT_TRUE(sonuc.sablonHatalari.empty()) << ::testing::PrintToString(sonuc.sablonHatalari);
    ASSERT_FALSE(sonuc.dosya.empty());
    EXPECT_EQ(pdfprobe::pages(sonuc.dosya), c.sayfa);
    const auto info = pdfprobe::info(sonuc.dosya);
    EXPECT_NE(info.find(c.yatay ? "841.89 x 595.276 pts (A4)" : "595.276 x 841.89 pts (A4)"),
              std::string::npos)
        << info;
    std::istringstream fonts(pdfprobe::fonts(sonuc.dosya));
    int embedded = 0;
    std::string line;
    for (int i = 0; std::getline(fonts, line); ++i)
      if (i >= 2) {
        EXPECT_NE(line.find(" yes "), std::string::npos) << "not embedded: " << line;
        ++embedded;
      }
    EXPECT_GT(embedded, 0);
    EXPECT_EQ(pdfprobe::structureFaults(sonuc.dosya), "");
    const auto text = squeezed(pdfprobe::text(sonuc.dosya));
    for (const auto& metin : c.metinler) EXPECT_NE(text.find(metin), std::string::npos) << metin;
  }
}

// The result code decoded alike in both annexes and the register: the thousands with the flag from
// 990 up, a smaller value a bare key without the flag.
TEST_F(RaporDenklik, ResultCodesMarkTheLevelCellsResultBoxesAndRights) {
  start();
  // Annex 2 by number: Bora 3, Ceren 5, Ayşe 7, Deniz 9, Emre 11; Fulya (0) and Gül (period 1) never.
  const auto ek2 = pdfprobe::text(calistir("Denklik_Ek2").dosya);
  EXPECT_EQ(lineWith(ek2, "Ayşe Kalfa"),
            "7 Ayşe Kalfa 11111111110 Bilişim Teknolojileri Web Programcılığı X X");  // result 3: both
  EXPECT_EQ(lineWith(ek2, "Deniz Eski"),
            "9 Deniz Eski 44444444440 Bilişim Teknolojileri Bilgisayar Teknik Servisi X");
  EXPECT_EQ(lineWith(ek2, "Emre Doğrudan"),
            "11 Emre Doğrudan 55555555550 Bilişim Teknolojileri Bilgisayar Teknik Servisi X");
  EXPECT_EQ(countOf(ek2, "X") - countOf(ek2, "X işareti"), 6);
  // Kalfalık is the column from 177 to 199 mm, Ustalık from 199 to 221 mm: Bora's (Beceri) stands in
  // the first, Ceren's in the second.
  const auto ek2Sozcukleri = words(calistir("Denklik_Ek2").dosya, 1);
  const auto beceri = columnsOf(ek2Sozcukleri, "(Beceri)");
  ASSERT_EQ(beceri.size(), 2u);
  EXPECT_TRUE(beceri[0] > 177 && beceri[0] < 199) << beceri[0];
  EXPECT_TRUE(beceri[1] > 199 && beceri[1] < 221) << beceri[1];
  EXPECT_EQ(countOf(ek2, "(Beceri)"), 2);  // Bora's and Ceren's only: a bare 1 has no flag
  EXPECT_EQ(ek2.find("Fulya"), std::string::npos);
  EXPECT_EQ(ek2.find("Gül Önceki"), std::string::npos);
  std::vector<std::size_t> sira;
  for (const auto* ad : {"Bora", "Ceren", "Ayşe", "Deniz", "Emre"}) sira.push_back(ek2.find(ad));
  EXPECT_TRUE(std::is_sorted(sira.begin(), sira.end()));
  // By level: by the decoded result, so the bare 1 and 2 come before 3000 and 4991.
  const auto seviye = pdfprobe::text(calistir("Denklik_Ek2", {}, true).dosya);
  sira.clear();
  for (const auto* ad : {"Deniz", "Bora", "Emre", "Ayşe", "Ceren"}) sira.push_back(seviye.find(ad));
  EXPECT_TRUE(std::is_sorted(sira.begin(), sira.end())) << seviye;

  // Annex 3: the X in the result's box (1 to 6 from the left), "(Beceri)" only with the flag.
  const struct {
    long long id;
    std::size_t kutu;
    bool beceri;
  } ek3[] = {{1, 3, false}, {2, 1, true}, {3, 4, true}, {4, 1, false}, {5, 2, false}};
  for (const auto& c : ek3) {
    SCOPED_TRACE(c.id);
    const auto pdf = calistir("Denklik_Ek3", {c.id}).dosya;
    const auto text = pdfprobe::text(pdf);
    EXPECT_EQ(countOf(text, "X") - countOf(text, "X işareti"), 1) << text;
    EXPECT_EQ(countOf(text, "(Beceri)"), c.beceri ? 1 : 0);
    // The result boxes are 31.6 mm wide side by side from the margin (10 mm); the X is the lowest.
    const auto x = columnsOf(words(pdf, 1), "X");
    ASSERT_FALSE(x.empty());
    EXPECT_EQ(static_cast<std::size_t>((x.back() - 10) / 31.6) + 1, c.kutu) << x.back();
  }

  // Register: the rights of the decoded result, also for a bare key; the kinds of the documents.
  const auto defter = pdfprobe::text(calistir("DenklikDefteri").dosya);
  EXPECT_NE(lineWith(defter, "Ceren Usta")
                .find("14.12.2026 - 5 Ustalık sınavlarına girmesi Web Programcılığı 9 yıl"),
            std::string::npos)
      << defter;
  EXPECT_NE(lineWith(defter, "Emre Doğrudan").find("14.12.2026 - 11"), std::string::npos) << defter;
  EXPECT_EQ(countOf(defter, "Doğrudan kalfalık belgesi"), 1);  // Emre's bare 2
  EXPECT_NE(lineWith(defter, "Ayşe Kalfa").find("SGK Hizmet Dökümü,Diploma"), std::string::npos) << defter;
  std::vector<std::size_t> adlar;
  for (const auto* ad : {"Ayşe", "Bora", "Ceren", "Deniz", "Emre"}) adlar.push_back(defter.find(ad));
  EXPECT_TRUE(std::is_sorted(adlar.begin(), adlar.end()));
  EXPECT_EQ(defter.find("Fulya"), std::string::npos);
}

TEST_F(RaporDenklik, AuthorityLineCommissionAndCounts) {
  // "Merkez" in any case gives the province's governorship, another district its own.
  for (const auto& [ilce, satir] :
       {std::pair{"Merkez", "İstanbul VALİLİĞİ"}, std::pair{"merkez", "İstanbul VALİLİĞİ"},
        std::pair{"Kadıköy", "Kadıköy KAYMAKAMLIĞI"}}) {
    SCOPED_TRACE(ilce);
    db.run(std::string("UPDATE SabitBilgiler SET ilce = '") + ilce + "'");
    start();
    const auto text = pdfprobe::text(calistir("Denklik_Ek3", {1}).dosya);
    EXPECT_NE(text.find(satir), std::string::npos) << text;
    EXPECT_EQ(countOf(text, "VALİLİĞİ") + countOf(text, "KAYMAKAMLIĞI"), 1);
  }
  // A commission of three: "Üye" under the second and third names only.
  const auto ek2 = pdfprobe::text(calistir("Denklik_Ek2").dosya);
  EXPECT_EQ(countOf(ek2, "Üye"), 2);
  EXPECT_EQ(lineWith(ek2, "Ali Başkan"), "Ali Başkan Berk Yılmaz Cem Kaya");
  EXPECT_EQ(lineWith(ek2, "Komisyon Başkanı"), "Komisyon Başkanı Üye Üye");

  // Counts: every candidate of the period, numbered or not; totals over all branches.
  const auto sayilar = pdfprobe::text(calistir("DalBasvuruSayilari").dosya);
  EXPECT_EQ(lineWith(sayilar, "Web Programcılığı"), "1 Web Programcılığı 2 1");
  EXPECT_EQ(lineWith(sayilar, "Bilgisayar Teknik Servisi"), "2 Bilgisayar Teknik Servisi 0 3");
  EXPECT_EQ(lineWith(sayilar, "TOPLAM"), "TOPLAM 2 4");
}

TEST_F(RaporDenklik, ResultDocumentsFollowTheTicksWithTheirOwnDocuments) {
  start();
  const auto pdf = calistir("Denklik_Ek3", {3, 1, 2}).dosya;
  ASSERT_EQ(pdfprobe::pages(pdf), 3);
  const auto ceren = pdfprobe::pageText(pdf, 1), ayse = pdfprobe::pageText(pdf, 2),
             bora = pdfprobe::pageText(pdf, 3);
  EXPECT_NE(ceren.find("Ceren Usta"), std::string::npos);
  EXPECT_NE(ceren.find("Halk Eğitim Merkezi"), std::string::npos);
  EXPECT_EQ(ceren.find("SGK Kadıköy"), std::string::npos);
  EXPECT_NE(ayse.find("Ayşe Kalfa"), std::string::npos);
  EXPECT_NE(ayse.find("SGK Kadıköy"), std::string::npos);
  EXPECT_NE(ayse.find("Kadıköy Meslek Lisesi"), std::string::npos);
  EXPECT_EQ(ayse.find("Halk Eğitim"), std::string::npos);
  // No documents: the captions over an empty table.
  EXPECT_NE(bora.find("Bora Beceri"), std::string::npos);
  EXPECT_NE(bora.find("Belgeyi Veren Kurum"), std::string::npos);
  for (const auto* belge : {"SGK Kadıköy", "Halk Eğitim", "Meslek Lisesi"})
    EXPECT_EQ(bora.find(belge), std::string::npos);
  // A candidate deleted since the list was loaded gets no page.
  db.run("DELETE FROM DenklikOgrenci WHERE id = 1");
  EXPECT_EQ(pdfprobe::pages(calistir("Denklik_Ek3", {3, 1, 2}).dosya), 2);
}

TEST_F(RaporDenklik, EnvelopePrintsThePhotoOfAnElevenDigitNumberElseTheBlank) {
  start();
  const auto klasor = home / "files" / "resimler";
  fs::copy_file(sourceDir() / "src/reports/templates/amblem.png", home / "foto.png");
  // A real JPEG photo of Ayşe: the blank placeholder copied under her number suffices.
  fs::copy_file(klasor / "bos.jpg", klasor / "11111111110.jpg");
  fs::create_directories(home / "files");
  fs::copy_file(klasor / "bos.jpg", home / "files" / "gizli.jpg");
  EXPECT_EQ(TFrmRapor_Denklik::KayitZarfiResmi(home, "11111111110"), klasor / "11111111110.jpg");
  for (const auto* tc : {"22222222220", "", "1111111111", "111111111100", "../gizli", "../../files/gizli",
                         "/etc/passwd", "1111111111a"}) {
    SCOPED_TRACE(tc);
    EXPECT_EQ(TFrmRapor_Denklik::KayitZarfiResmi(home, tc), klasor / "bos.jpg");
  }
  // The envelope shows two pictures: the emblem and the photo (or the blank).
  const auto images = [](const fs::path& pdf) {
    std::istringstream in(pdfprobe::run("pdfimages -list " + pdfprobe::quoted(pdf)));
    int n = 0;
    for (std::string line; std::getline(in, line);)
      if (std::regex_search(line, std::regex(R"(^\s*1\s+\d+\s+image)"))) ++n;
    return n;
  };
  EXPECT_EQ(images(calistir("DenklikKayitZarfi").dosya), 2);
  fs::remove(klasor / "11111111110.jpg");
  EXPECT_EQ(images(calistir("DenklikKayitZarfi").dosya), 2);  // the blank in its place
  // The level line that is not the candidate's stays empty.
  const auto text = pdfprobe::text(calistir("DenklikKayitZarfi").dosya);
  EXPECT_EQ(lineWith(text, "KALFALIK İMT "), "KALFALIK İMT : 2026-MART KALFALIK BELGE NO :");
  EXPECT_EQ(lineWith(text, "USTALIK İMT "), "USTALIK İMT : USTALIK BELGE NO :");
}

TEST_F(RaporDenklik, ButtonsPrintWhatTheyAreGivenAndSayWhatIsMissing) {
  start();
  TFrmRapor_Denklik frame(ctx());
  frame.UniFrameReady();
  EXPECT_FALSE(frame.BelgeTarihi.empty());
  EXPECT_EQ(frame.SiralamaTuru.text, "Denklik No");
  const std::vector<std::string> captions{frame.UniButton5.caption, frame.UniButton6.caption,
                                          frame.UniButton7.caption, frame.UniButton8.caption,
                                          frame.UniButton1.caption};
  EXPECT_EQ(captions,
            (std::vector<std::string>{"BAŞVURU DEĞERLENDİRME LİSTESİ (EK-2)", "BAŞVURU SONUÇ BELGESİ (EK-3)",
                                      "DENKLİK DEFTERİ", "DALLARA GÖRE BAŞVURU SAYILARI", "KAYIT ZARFI"}));
  auto mesaj = [&](void (TFrmRapor_Denklik::*click)(), const char* text) {
    (frame.*click)();
    ASSERT_NE(session->dialog(), nullptr) << text;
    EXPECT_EQ(session->dialog()->text, text);
    session->answer(true);
  };
  auto yazdi = [&](void (TFrmRapor_Denklik::*click)(), const char* rapor) {
    const auto once = cachedPdfs().size();
    (frame.*click)();
    EXPECT_EQ(session->dialog(), nullptr);
    ASSERT_EQ(session->forms().size(), 1u) << rapor;
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->istek.report, rapor);
    EXPECT_EQ(cachedPdfs().size(), once + 1);
    viewer()->close();
  };

  // Nothing ticked: no result document. Ticks in the list's order, whatever the order of ticking.
  mesaj(&TFrmRapor_Denklik::UniButton6Click, "Lütfen aday seçimi yapınız!");
  frame.UniDBGrid2.fire("tick", "4:1");  // by name: Emre
  frame.UniDBGrid2.fire("tick", "0:1");  // Ayşe
  // The document date prints as the picker holds it, like every other date on the page.
  frame.BelgeTarihi.setText("14.12.2026");
  auto once = cachedPdfs();
  frame.UniButton6Click();
  ASSERT_EQ(session->forms().size(), 1u);
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(std::get<DriverCall>(viewer()->istek.data).args.ids, (std::vector<long long>{1, 5}));
  const auto ek3 = newPdf(once);
  EXPECT_EQ(pdfprobe::pages(ek3), 2);
  EXPECT_NE(pdfprobe::pageText(ek3, 1).find("Ayşe Kalfa"), std::string::npos);
  EXPECT_NE(pdfprobe::pageText(ek3, 2).find("Emre Doğrudan"), std::string::npos);
  EXPECT_NE(squeezed(pdfprobe::pageText(ek3, 1)).find("Belge Tarihi : 14.12.2026"), std::string::npos);
  viewer()->close();

  // The tick of the heading ticks every candidate of the list, which is not paged.
  frame.UniDBGrid2.fire("tick", "all:1");
  EXPECT_EQ(frame.UniDBGrid2.tickedRows().size(), 6u);
  frame.UniDBGrid2.fire("tick", "all:0");
  EXPECT_TRUE(frame.UniDBGrid2.tickedRows().empty());

  // The envelope of the current row.
  frame.UniDBGrid2.fire("click", "2");  // Ceren
  once = cachedPdfs();
  frame.UniButton1Click();
  ASSERT_EQ(session->forms().size(), 1u);
  EXPECT_NE(pdfprobe::text(newPdf(once)).find("Ceren Usta"), std::string::npos);
  session->forms().back()->close();

  yazdi(&TFrmRapor_Denklik::UniButton5Click, "Denklik_Ek2");
  once = cachedPdfs();
  yazdi(&TFrmRapor_Denklik::UniButton7Click, "DenklikDefteri");
  EXPECT_NE(lineWith(pdfprobe::text(newPdf(once)), "Ayşe Kalfa").find("14.12.2026 - 7"), std::string::npos);
  yazdi(&TFrmRapor_Denklik::UniButton8Click, "DalBasvuruSayilari");
  const auto yazilan = cachedPdfs().size();

  // No document date: neither the result documents nor the register.
  frame.UniDBGrid2.fire("tick", "1:1");
  frame.BelgeTarihi.setText("");
  EXPECT_EQ(frame.BelgeTarihi.text(), "30.12.1899");
  mesaj(&TFrmRapor_Denklik::UniButton6Click, "Lütfen tarih seçiniz.");
  mesaj(&TFrmRapor_Denklik::UniButton7Click, "Lütfen tarih seçiniz.");

  // No period (no candidate yet): no period-wide report; an empty list: no envelope.
  mm->Global_Denklik_id.clear();
  mesaj(&TFrmRapor_Denklik::UniButton5Click, "Lütfen Dönem Seçiniz.");
  mesaj(&TFrmRapor_Denklik::UniButton7Click, "Lütfen Dönem Seçiniz.");
  mesaj(&TFrmRapor_Denklik::UniButton8Click, "Lütfen Dönem Seçiniz.");
  mm->dm.DenklikListesi.filterContains("AdiSoyadi", "Kimse");
  mesaj(&TFrmRapor_Denklik::UniButton1Click, "Lütfen aday seçimi yapınız!");
  EXPECT_TRUE(session->forms().empty());
  EXPECT_EQ(cachedPdfs().size(), yazilan);
  EXPECT_FALSE(mm->dm.Rapor.active());
}

TEST_F(RaporDenklik, APeriodWithoutCandidatesPrintsHeadingsOverEmptyTables) {
  db.run("DELETE FROM DenklikOgrenci WHERE Donem_id = 2");
  start();
  for (const auto* rapor : {"Denklik_Ek2", "DenklikDefteri", "DalBasvuruSayilari"}) {
    SCOPED_TRACE(rapor);
    const auto sonuc = calistir(rapor);
    EXPECT_TRUE(sonuc.sablonHatalari.empty()) << ::testing::PrintToString(sonuc.sablonHatalari);
    EXPECT_EQ(pdfprobe::pages(sonuc.dosya), 1);
    const auto text = pdfprobe::text(sonuc.dosya);
    EXPECT_EQ(text.find("Gül Önceki"), std::string::npos);
  }
  EXPECT_EQ(lineWith(pdfprobe::text(calistir("DalBasvuruSayilari").dosya), "TOPLAM"), "TOPLAM 0 0");
}

}  // namespace
