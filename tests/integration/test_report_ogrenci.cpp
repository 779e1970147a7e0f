// The student report screen and its six forms on a real database: each button's statement run
// through the report runner, the PDFs read back as a reader of the file would.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/report/PdfProbe.hpp"
#include "platform/web/Session.hpp"
#include "reports/RaporGoster.hpp"
#include "reports/Rapor_Ogrenci.hpp"
#include "session/MainModule.hpp"
#include "support/ReportFixture.hpp"

namespace fs = std::filesystem;

namespace {

// Ayşe has everything, with four different phones; Zeki has no workplace, master, class or
// registration date.
constexpr const char* kMerkez =
    "INSERT INTO Alanlar VALUES (1, 'Bilişim Teknolojileri');"
    "INSERT INTO Dallar VALUES (1, 1, 'Web Programcılığı');"
    "INSERT INTO EgtOgrDonem VALUES (1, '2023-2024');"
    "INSERT INTO Siniflar VALUES (1, 10, 'A');"
    "INSERT INTO Ogretmenler (Ogretmen_id, AdiSoyadi) VALUES (1, 'Selin Koç');"
    "INSERT INTO Isletmeler VALUES (1, 'Örnek Yazılım Ltd.', 'Moda Cad. No:5 Kadıköy', '0212 444 44 44', "
    "'Hakan Yıldız', '22222222222', 'Özel', '1234567890', '3456789', 'TR11 0006 4000 0011 2345 6789 01');"
    "INSERT INTO UstaOgreticiler VALUES (1, 'Murat Usta', '33333333333', '0555 333 33 33', 12);"
    "INSERT INTO MepOgrenci (id, TcNo, AdiSoyadi, AnaAdi, BabaAdi, DogumTarihi, Cinsiyeti, Telefon, Adres, "
    "Mezuniyet_id, KayitTarihi, Alan_id, Dal_id, Isletme_id, Usta_id, VeliAdi, VeliTelefon, VeliTC, OkulNo, "
    "Sinifi, Egt_id, KoordOgr_id, IBAN) VALUES (1, '11111111110', 'Ayşe Demir', 'Fatma', 'Ali', "
    "'05.04.2008', "
    "'Kız', '0555 111 11 11', 'Çiçek Sok. 3 Üsküdar', 2, '2023-09-04', 1, 1, 1, 1, 'Ali Demir', "
    "'0555 222 22 22', '44444444444', 123, 1, 1, 1, 'TR99 0001 0002 0003 0004 0005 06');"
    "INSERT INTO MepOgrenci (id, TcNo, AdiSoyadi, BabaAdi, OkulNo) VALUES (2, '55555555550', 'Zeki Boş', "
    "'Veli', 77)";

// Fixture for the student forms: the constructor seeds kMerkez, and each test calls start()
// itself, after any extra UPDATE it needs, before running a form.
class RaporOgrenci : public ReportFixture {
 protected:
  // The rows go in during construction, before any test body calls start(), so both students are
  // in place when a test starts its session.
  RaporOgrenci() { db.run(kMerkez); }

  // One form over one student through the runner, asked for as its button asks for it.
  TRaporCalistirici::Sonuc calistir(const std::string& rapor, long long id) {
    // Picks the statement the way the buttons do. CirakFormu and UstaFormu share the registration
    // query, Sozlesme and BasvuruZarfi share the contract query, and AskerlikEkC2 has its own.
    // Every other name, IsGuvenligiTutanagi included, gets the safety query, so a misspelt form
    // name is not caught here. It fails only where the runner rejects the template.
    const auto sorgu =
        rapor == "CirakFormu" || rapor == "UstaFormu"    ? TFrmRapor_Ogrenci::KayitFormuSorgusu(id)
        : rapor == "Sozlesme" || rapor == "BasvuruZarfi" ? TFrmRapor_Ogrenci::SozlesmeSorgusu(id)
        : rapor == "AskerlikEkC2"                        ? TFrmRapor_Ogrenci::AskerlikSorgusu(id)
                                                         : TFrmRapor_Ogrenci::IsGuvenligiSorgusu(id);
    // The run day is fixed at 7 March 2024. The military form is expected to print it as
    // "07.03.2024", so changing this date changes that expectation too.
    return run({rapor, {}, sorgu},
               std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::March, std::chrono::day{7}});
  }
};

// Splits the text on '\n' with getline, so a trailing newline adds no empty last element. Form
// feeds stay inside the lines, and lastLine strips them.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The printed line holding `marker`, with runs of spaces squeezed to one ("" when none holds it).
std::string lineWith(const std::string& text, const std::string& marker) {
  // Only the first line holding the marker counts. Runs of spaces are squeezed to one, then a
  // single leading or trailing space is removed. For example, "  CEP TELEFONU    0555 333 33 33 "
  // becomes "CEP TELEFONU 0555 333 33 33".
  for (const auto& line : lines(text))
    if (line.find(marker) != std::string::npos)
      return std::regex_replace(std::regex_replace(line, std::regex(" +"), " "), std::regex("^ | $"), "");
  // With no match the empty string comes back, so an EXPECT_EQ against expected text fails
  // visibly, and a find on it gives npos.
  return {};
}

// Counts non-overlapping occurrences, because each search resumes after the end of the previous
// match. "aa" in "aaaa" counts 2, not 3.
int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The last printed line of a page, trimmed.
std::string lastLine(const std::string& page) {
  // Drops trailing lines made only of spaces and form feeds, then trims leading spaces and form
  // feeds and trailing spaces from the last remaining line. A page whose text ends "   4\n\f"
  // yields "4".
  auto all = lines(page);
  while (!all.empty() && all.back().find_first_not_of(" \f") == std::string::npos) all.pop_back();
  // A page with nothing printed gives the empty string, which matches no page number.
  if (all.empty()) return {};
  return std::regex_replace(all.back(), std::regex("^[ \f]+| +$"), "");
}

// The school name and principal are set before start(), so the envelope, military form and safety
// minutes can print them.
TEST_F(RaporOgrenci, EachFormPrintsItsTextsOnA4PortraitWithEmbeddedFontsAndNoFaults) {
  db.run("UPDATE SabitBilgiler SET OkulAdi = 'Kadıköy Mesleki Eğitim Merkezi', Mudur = 'Nur Aksoy'");
  start();
  // Each case gives a form, its page count, and texts that must appear in it. Expected strings use
  // single spaces because the extracted text has its space runs squeezed before searching.
  const struct {
    const char* rapor;
    int sayfa;
    std::vector<std::string> metinler;
  } cases[] = {
      {"CirakFormu",
       1,
       {"ÇIRAK ÖĞRENCİ",
        "YENİ KAYIT FORMU",
        "Web Programcılığı",
        "123",
        "Ortaokul",
        "ÇIRAK ADI SOYADI",
        "Ayşe Demir",
        "11111111110",
        "05.04.2008",
        "VELİ ADRESİ:",
        "Çiçek Sok. 3 Üsküdar",
        "44444444444",
        "Moda Cad. No:5 Kadıköy",
        "Örnek Yazılım Ltd.",
        "(Kaşe)",
        "3456789",
        "1234567890",
        "................................... BANKASI",
        "TR99 0001 0002 0003 0004 0005 06",
        "Hakan Yıldız",
        "22222222222",
        "Murat Usta",
        "33333333333",
        "İŞYERİ SGK'LI PER.SAY.",
        "12",
        "“ASKERLİKLE İLİŞİĞİ YOKTUR”",
        "EN SON VERGİ LEVHASI ASLI VE FOTOKOPİSİ",
        "Veli Ad SOYADI",
        "Sisteme Aktarıldı Parafı"}},
      {"UstaFormu",
       1,
       {"USTALIK ÖĞRENCİ", "YENİ KAYIT", "KAYIT YENİLEME FORMU", "KALFA ADI SOYADI", "BABA ADI", "Ali",
        "KALFALIK BELGESİNİN", "MERKEZ", "..../..../.......... / ..................", "İKAMET ADRESİ:",
        "KALFALIK BELGESİ VE NÜFUS CÜZDANI ASILLARI VE FOTOKOPİLERİ", "Kalfa Ad SOYADI", "Murat Usta"}},
      {"BasvuruZarfi",
       1,
       {"T.C.", "Kadıköy Mesleki Eğitim Merkezi", "Çırak Öğrenci Eğitimi",
        "18 Yaş Üstü Çırak Öğrenci Eğitimi", "BAŞVURU ZARFI", "Kütük Numarası", "Arşiv No",
        "Kalfalık Belge No", "10-A", "04.09.2023", "Sözleşme Yenileme", "Çırak Öğrenci Kayıt Kabul Şartı",
        "Tamam Eksik", "5'er adet posta pulu ve mektup zarfı", "Fatma", "Kız",
        "Öğrenci Velisinin veya Vasisinin", "0555 222 22 22", "İmza"}},
      {"AskerlikEkC2",
       1,
       {"HİZMETE ÖZEL", "EK- C2", "ÖĞRENCİ DURUM BELGESİ", "NÜFUS KAYDINA GÖRE KİMLİĞİ", "ASKERLİK ŞÛB.",
        "Kadıköy Mesleki Eğitim Merkezi", "8 DÖNEM (*)", "12 DÖNEM", "X VARDIR", "YOKTUR", "X SINIF GEÇME",
        "04.09.2023", "ÖĞRETİM YILI", "SINIF VEYA SÖMESTR (DÖNEM)", "ÖĞRENCİLİK HAKKI VARDIR.", "07.03.2024",
        "(İmza / Mühür)", "Nur Aksoy", "Kurum Müdürü"}},
      {"IsGuvenligiTutanagi",
       2,
       {"İŞ GÜVENLİĞİ TALİMATI VE TUTANAĞI", "ÖĞRENCİNİN", "10-A / 123",
        "Bilişim Teknolojileri / Web Programcılığı", "ÖZEL ŞARTLAR",
        "1) Yukarıda bilgileri yazılı Ayşe Demir 'nin Bilişim Teknolojileri Alanı/Bölümü", "04.09.2023",
        "EĞİTİMİ VEREN YETKİLİNİN", "Selin Koç", "OKUL MÜDÜRÜ", "Nur Aksoy"}},
      {"Sozlesme",
       6,
       {"MİLLÎ EĞİTİM BAKANLIĞI",
        "İŞLETMELERDE MESLEKİ EĞİTİM / TAMAMLAYICI EĞİTİM / STAJ SÖZLEŞMESİ",
        "Kayıtlı Olduğu Okul/Kurum Adı",
        "10-A",
        "İME Başlama Tarihi",
        "04.09.2023",
        "ÖĞRENCİ İBAN NO : TR99 0001 0002 0003 0004 0005 06",
        "Koordinatör Müdür Yardımcısı",
        "ADI : Örnek Yazılım Ltd.",
        "Hakan Yıldız",
        "Murat Usta",
        "33333333333",
        "Özel",
        "SGK İŞ YERİ SİCİL NO. / BAĞ-KUR NO:",
        "TR11 0006 4000 0011 2345 6789 01",
        "(18 Yaşından Büyükse Kendisi)",
        "GENEL HÜKÜMLER",
        "Dayanak",
        "İş Kazası ve Meslek Hastalığı Hâli",
        "SGK Primlerinin Ödenmesi",
        "Okul / Kurumların Görev ve Sorumlulukları",
        "Saklanma Süresi",
        "Tarih: ___/___/20__",
        "İmza-Mühür-Kaşe"}},
  };
  // Every case runs for student 1, Ayşe, the row with all fields filled.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rapor);
    const auto sonuc = calistir(c.rapor, 1);
    EXPECT_TRUE(sonuc.sablonHatalari.empty()) << ::testing::PrintToString(sonuc.sablonHatalari);
    // An ASSERT inside the loop ends the whole test, not just this case, so a missing file stops
    // the checks of the later forms.
    ASSERT_FALSE(sonuc.dosya.empty());
    EXPECT_EQ(pdfprobe::pages(sonuc.dosya), c.sayfa);
    const auto info = pdfprobe::info(sonuc.dosya);
    // 595.276 by 841.89 points is A4. Requiring rotation 0 as well means portrait must come from
    // the page size, not from a rotated landscape page.
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page rot: +0\n)"))) << info;
    // The loop skips the first two lines of the font listing and requires at least one more. Each
    // later line must contain " yes ", which this test reads as the font being embedded.
    const auto fonts = lines(pdfprobe::fonts(sonuc.dosya));
    ASSERT_GT(fonts.size(), 2u);
    for (std::size_t i = 2; i < fonts.size(); ++i)
      EXPECT_NE(fonts[i].find(" yes "), std::string::npos) << "not embedded: " << fonts[i];
    EXPECT_EQ(pdfprobe::structureFaults(sonuc.dosya), "");
    // Spaces are squeezed here as well, so texts that the layout spreads with wide gaps still
    // match their single-spaced expectations.
    const auto text = std::regex_replace(pdfprobe::text(sonuc.dosya), std::regex(" +"), " ");
    for (const auto& metin : c.metinler) EXPECT_NE(text.find(metin), std::string::npos) << metin;
  }
}

// Student, guardian, workplace and master phones differ; each stands in its own box, and the
// second Telefon of the result (the master's) only in the master block.
TEST_F(RaporOgrenci, EachPhonePrintsInItsOwnBox) {
  // All four of Ayşe's phones differ, so any phone printed in the wrong box shows up as a mismatch
  // or a second occurrence.
  start();
  for (const char* rapor : {"CirakFormu", "UstaFormu"}) {
    SCOPED_TRACE(rapor);
    const auto text = pdfprobe::text(calistir(rapor, 1).dosya);
    // The student's own phone line has a different caption on each form: ÇIRAK on the apprentice
    // form, KALFA on the mastership form.
    const auto ogrenci =
        lineWith(text, rapor == std::string("CirakFormu") ? "ÇIRAK CEP TEL." : "KALFA CEP TEL.");
    EXPECT_NE(ogrenci.find("0555 111 11 11"), std::string::npos) << ogrenci;
    EXPECT_EQ(ogrenci.find("0555 333 33 33"), std::string::npos) << ogrenci;
    // The "CEP TELEFONU" line holds the workplace phone, then the master's. The exact match fixes
    // both their order and that nothing else shares the line.
    EXPECT_EQ(lineWith(text, "CEP TELEFONU"), "CEP TELEFONU 0212 444 44 44 CEP TELEFONU 0555 333 33 33");
    // Exactly one occurrence of each shows that the master's and the student's phones are never
    // repeated into another block.
    EXPECT_EQ(countOf(text, "0555 333 33 33"), 1);
    EXPECT_EQ(countOf(text, "0555 111 11 11"), 1);
  }
  // Only the apprentice form's guardian line is checked for the guardian's phone.
  const auto cirak = pdfprobe::text(calistir("CirakFormu", 1).dosya);
  EXPECT_NE(lineWith(cirak, "VELİ CEP TEL.").find("0555 222 22 22"), std::string::npos);
  // On the contract's first page, the "Telefonu" line carries the student's phone, and the
  // master's phone appears nowhere on that page.
  const auto sozlesme = pdfprobe::pageText(calistir("Sozlesme", 1).dosya, 1);
  EXPECT_NE(lineWith(sozlesme, "Telefonu").find("0555 111 11 11"), std::string::npos);
  EXPECT_EQ(sozlesme.find("0555 333 33 33"), std::string::npos);
}

// Zeki has no workplace, master, class or registration date. The page counts must equal Ayşe's, so
// the missing joins leave empty boxes instead of dropping or adding pages.
TEST_F(RaporOgrenci, AStudentWithoutWorkplaceMasterAndClassPrintsEmptyBoxesOnTheSamePages) {
  start();
  const std::pair<const char*, int> cases[] = {{"CirakFormu", 1},          {"UstaFormu", 1},
                                               {"BasvuruZarfi", 1},        {"AskerlikEkC2", 1},
                                               {"IsGuvenligiTutanagi", 2}, {"Sozlesme", 6}};
  for (const auto& [rapor, sayfa] : cases) {
    SCOPED_TRACE(rapor);
    const auto sonuc = calistir(rapor, 2);
    EXPECT_TRUE(sonuc.sablonHatalari.empty()) << ::testing::PrintToString(sonuc.sablonHatalari);
    EXPECT_EQ(pdfprobe::pages(sonuc.dosya), sayfa);
    const auto text = pdfprobe::text(sonuc.dosya);
    EXPECT_NE(text.find("Zeki Boş"), std::string::npos);
    // "10-A" and the workplace name may not appear, so nothing from student 1 leaks into student
    // 2's forms.
    EXPECT_EQ(text.find("10-A"), std::string::npos);
    EXPECT_EQ(text.find("Örnek Yazılım"), std::string::npos);
  }
  const auto sozlesme = pdfprobe::text(calistir("Sozlesme", 2).dosya);
  // With no class, the line holds only the two captions and the father's name.
  EXPECT_EQ(lineWith(sozlesme, "Sınıfı / Şubesi"), "Baba Adı Veli Sınıfı / Şubesi");
  EXPECT_EQ(lineWith(sozlesme, "ADI :"), "ADI :");
  // The safety minutes print class, " / ", then school number. An empty class leaves "/ 77" after
  // the caption, where Ayşe gets "10-A / 123".
  EXPECT_EQ(lineWith(pdfprobe::text(calistir("IsGuvenligiTutanagi", 2).dosya), "Sınıfı / No"),
            "Sınıfı / No / 77");
  // Both phone boxes are empty, so only their captions remain on the line.
  EXPECT_EQ(lineWith(pdfprobe::text(calistir("CirakFormu", 2).dosya), "CEP TELEFONU"),
            "CEP TELEFONU CEP TELEFONU");
}

// Article 8's two blanks: half and three tenths of the net minimum wage, or dotted when none.
TEST_F(RaporOgrenci, ContractWageBlanksAndPageLayout) {
  const struct {
    const char* ucret;
    const char* yari;
    const char* onda3;
  } cases[] = {{"1000", "500", "300"}, {"22104.67", "11052,335", "6631,401"}, {"0", nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ucret);
    db.run(std::string("UPDATE SabitBilgiler SET AsgariUcret = ") + c.ucret);
    start();
    const auto pdf = calistir("Sozlesme", 1).dosya;
    const auto sayfa3 = pdfprobe::pageText(pdf, 3);
    if (c.yari) {
      EXPECT_NE(sayfa3.find(std::string("(.......... ") + c.yari + " ..........) TL’dir."), std::string::npos)
          << sayfa3;
      EXPECT_NE(sayfa3.find(std::string("(.......... ") + c.onda3 + " ..........) TL’dir."),
                std::string::npos);
      EXPECT_EQ(countOf(sayfa3, "(...............................................)"), 0);
    } else {
      EXPECT_EQ(
          countOf(sayfa3, "Ücret, başlangıçta (...............................................) TL’dir."), 2)
          << sayfa3;
    }
  }
  const auto pdf = calistir("Sozlesme", 1).dosya;
  const auto text = pdfprobe::text(pdf);
  EXPECT_EQ(countOf(text, "Eğitime Devam Edemeyen Öğrenciler"), 1);
  EXPECT_EQ(countOf(text, "MADDE 13-"), 1);
  EXPECT_NE(text.find("salgın hastalık"), std::string::npos);  // the long wording
  for (int page = 1; page <= 6; ++page) {
    const auto last = lastLine(pdfprobe::pageText(pdf, page));
    if (page == 4) {
      EXPECT_FALSE(std::regex_match(last, std::regex(R"(\d+)"))) << last;
    } else {
      EXPECT_EQ(last, std::to_string(page));
    }
  }
}

// The pledges by their numbers at the start of a printed line: 1 to 17, then 18 to 33.
TEST_F(RaporOgrenci, SafetyPledgesRunInOrderOverTheTwoPages) {
  start();
  const auto pdf = calistir("IsGuvenligiTutanagi", 1).dosya;
  for (const auto& [page, first, last] : {std::tuple{1, 1, 17}, std::tuple{2, 18, 33}}) {
    std::vector<int> numbers, expected;
    const auto text = pdfprobe::pageText(pdf, page);
    const std::regex pledge(R"(^\s*(\d+)\) )");
    for (const auto& line : lines(text))
      if (std::smatch m; std::regex_search(line, m, pledge)) numbers.push_back(std::stoi(m[1]));
    for (int n = first; n <= last; ++n) expected.push_back(n);
    EXPECT_EQ(numbers, expected) << text;
  }
}

// The screen is built directly on the test context. Its six buttons must carry these captions in
// this order, and the student grid pages by 50 rows.
TEST_F(RaporOgrenci, ButtonsPrintTheListsCurrentStudentAndAskForOneWhenThereIsNone) {
  start();
  TFrmRapor_Ogrenci frame(ctx());
  const std::vector<std::string> captions{frame.UniButton1.caption, frame.UniButton2.caption,
                                          frame.UniButton3.caption, frame.UniButton4.caption,
                                          frame.UniButton5.caption, frame.UniButton6.caption};
  EXPECT_EQ(captions,
            (std::vector<std::string>{"ÇIRAK ÖĞRENCİ KAYIT FORMU", "USTALIK KAYIT FORMU", "SÖZLEŞME",
                                      "KAYIT ZARFI", "ASKERLİK EK-C2 BELGESİ", "İŞ GÜVENLİĞİ TUTANAĞI"}));
  EXPECT_EQ(frame.UniDBGrid1.pageSize, 50);

  // Ticking the second row (Zeki, by name order) makes him the student printed.
  frame.UniDBGrid1.fire("tick", "1:1");
  // The click opens exactly one form, the viewer, asking for UstaFormu. It caches one PDF, and the
  // viewer's frame shows that PDF's cache URL, with Zeki printed.
  frame.UniButton2Click();
  ASSERT_EQ(session->forms().size(), 1u);
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(viewer()->istek.report, "UstaFormu");
  ASSERT_EQ(cachedPdfs().size(), 1u);
  EXPECT_EQ(viewer()->UniURLFrame1.url, session->cacheUrl(cachedPdfs()[0]));
  EXPECT_NE(pdfprobe::text(cachedPdfs()[0]).find("Zeki Boş"), std::string::npos);
  viewer()->close();

  // The student list's name filter: only the students it leaves are offered and printed.
  mm->dm.OgrenciListesi.filterContains("AdiSoyadi", "Ayşe");
  ASSERT_EQ(frame.UniDBGrid1.source->rowCount(), 1);
  EXPECT_EQ(frame.UniDBGrid1.row(0).text(1), "Ayşe Demir");
  // The contract button adds a second cached PDF. The loop checks only the six-page file, the
  // contract, because the earlier mastership form has a single page.
  frame.UniButton3Click();
  ASSERT_EQ(cachedPdfs().size(), 2u);
  for (const auto& pdf : cachedPdfs()) {
    if (pdfprobe::pages(pdf) == 6) {
      EXPECT_NE(pdfprobe::text(pdf).find("Ayşe Demir"), std::string::npos);
    }
  }
  // The contract viewer is closed so that forms() starts empty for the checks below.
  session->forms().back()->close();

  // Filtered to nothing: no statement without an id, a message and no window.
  mm->dm.OgrenciListesi.filterContains("AdiSoyadi", "Kimse");
  // With the filter leaving no row, each of the six buttons must show the message and open
  // nothing. Answering the dialog clears it before the next click.
  for (auto click : {&TFrmRapor_Ogrenci::UniButton1Click, &TFrmRapor_Ogrenci::UniButton2Click,
                     &TFrmRapor_Ogrenci::UniButton3Click, &TFrmRapor_Ogrenci::UniButton4Click,
                     &TFrmRapor_Ogrenci::UniButton5Click, &TFrmRapor_Ogrenci::UniButton6Click}) {
    (frame.*click)();
    ASSERT_NE(session->dialog(), nullptr);
    EXPECT_EQ(session->dialog()->text, "Lütfen bir öğrenci seçiniz.");
    session->answer(true);
  }
  // No window, no new PDF, and the report query is not left open: no statement ran without a
  // student id.
  EXPECT_TRUE(session->forms().empty());
  EXPECT_EQ(cachedPdfs().size(), 2u);
  EXPECT_FALSE(mm->dm.Rapor.active());
}

}  // namespace
