// The exam report screen and its templates on a real database: the screen's settings and messages
// headless, the PDFs read back as a reader of the file would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/report/PdfProbe.hpp"
#include "platform/base/Dates.hpp"
#include "platform/web/Session.hpp"
#include "reports/RaporGoster.hpp"
#include "reports/Rapor_Sinav.hpp"
#include "session/MainModule.hpp"
#include "support/ReportFixture.hpp"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Period 2 (the latest) has exams 1, 2 and 4, period 1 exam 3. Ahmet sits on the commissions of
// exams 1 and 2 and invigilates exam 4; his duties cross the end of October. Fırat has no duty.
constexpr const char* kMerkez =
    "UPDATE SabitBilgiler SET OkulAdi = 'Kadıköy Mesleki Eğitim Merkezi', Mudur = 'Nur Aksoy', "
    "MudBasYrd = 'Okan Tekin';"
    "INSERT INTO Alanlar VALUES (1, 'Bilişim Teknolojileri'), (2, 'Makine Teknolojisi');"
    "INSERT INTO Dallar VALUES (1, 1, 'Yazılım Geliştirme'), (2, 2, 'Bilgisayarlı Makine İmalatı');"
    "INSERT INTO Dersler VALUES (1, 1, 'Programlama'), (2, 2, 'Torna Tezgahı');"
    "INSERT INTO Donemler VALUES (1, '2023-HAZİRAN'), (2, '2023-EKİM');"
    "INSERT INTO Ogretmenler VALUES (1, '', 'Ahmet Kaya', 1, 0), (2, '', 'Zeynep Işık', 2, 0),"
    " (3, '', 'Can Öztürk', 1, 0), (4, '', 'Deniz Ulu', 1, 0), (5, '', 'Ece Şen', 1, 0),"
    " (6, '', 'Fırat Boş', 1, 0);"
    "INSERT INTO Sinavlar (Sinav_id, Meslek_id, Alan_id, Dal_id, Ders_id, SinavSekli_id, OgrenciSayisi,"
    " KomisyonTarihi, SinavTarihi, Donem_id) VALUES"
    " (1, 1, 1, 1, 1, 1, 12, '28.10.2023 09:00', '30.10.2023 10:00', 2),"
    " (2, 2, 2, 2, 2, 2, 3, '03.11.2023 14:00', '03.11.2023 15:30', 2),"
    " (3, 1, 1, 1, 1, 1, 5, '01.06.2023 09:00', '05.06.2023 09:30', 1),"
    " (4, 1, 1, 1, 1, 2, 7, '29.10.2023 09:00', '31.10.2023 10:00', 2);"
    "INSERT INTO SinavGorevlileri (Sinav_id, Ogretmen_id, Gorev_id) VALUES"
    " (1, 1, 2), (1, 2, 2), (1, 3, 1), (1, 4, 3), (2, 1, 2), (2, 5, 2), (4, 3, 2), (4, 1, 1), (3, 3, 2);"
    "INSERT INTO DenklikOgrenci (id, Donem_id, AdiSoyadi, BabaAdi, TcNo, Meslek_id, Dal_id) VALUES"
    " (1, 2, 'Aday Bir', 'Baba Bir', '11111111110', 1, 1), (2, 2, 'Aday İki', 'Baba İki', '22222222220',"
    " 2, 2), (3, 1, 'Başka Dönem', 'Baba Üç', '33333333330', 1, 1), (4, 2, 'Aday Dört', 'Baba Dört',"
    " '44444444440', 1, 1)";

// Fixture for the exam report screen: the constructor loads the shared school data, basla() starts
// the session and builds the screen, and yazdir() then presses one of its buttons, so basla() must
// run before yazdir() or anything that uses frame.
class RaporSinav : public ReportFixture {
 protected:
  RaporSinav() { db.run(kMerkez); }
  // Drops the screen in the destructor body, so it goes before the base fixture's own teardown
  // runs.
  ~RaporSinav() override { frame.reset(); }

  // The session starts after the data is in place: its data module reads it on opening.
  TFrmRapor_Sinav& basla() {
    start();
    frame = std::make_unique<TFrmRapor_Sinav>(ctx());
    // Called by hand because this screen sits in no tab here; it is what sets the period and the
    // two dates to their defaults, which ScreenPresetsThePeriod... checks.
    frame->UniFrameReady();
    return *frame;
  }

  // Runs a button and returns the PDF its viewer shows, closing the viewer.
  fs::path yazdir(void (TFrmRapor_Sinav::*click)()) {
    // Counts the open forms first, so that exactly one new window after the click marks a printed
    // document.
    const auto before = session->forms().size();
    (frame.get()->*click)();
    // A dialog means the button refused or found nothing; the streamed text is built only when the
    // check fails, so a null dialog is never read here.
    EXPECT_EQ(session->dialog(), nullptr) << session->dialog()->text;
    // No new window gives an empty path, which the callers' ASSERT_FALSE or page counts then fail
    // on.
    if (session->forms().size() != before + 1) return {};
    EXPECT_NE(viewer(), nullptr);
    if (!viewer()) return {};
    // The path is kept as a value before close(), and it must be the file the viewer's frame
    // points at through the session cache.
    const auto pdf = viewer()->sonuc.dosya;
    EXPECT_EQ(session->cacheUrl(pdf), viewer()->UniURLFrame1.url);
    // Closing returns the form count to where it stood, so the next yazdir() in the same test
    // counts from the same base.
    viewer()->close();
    return pdf;
  }

  // Owned by the fixture and null until basla() runs.
  std::unique_ptr<TFrmRapor_Sinav> frame;
};

// Collapses each run of spaces to one, so column padding in the extracted text does not break
// matches: "Ahmet   Kaya" becomes "Ahmet Kaya".
std::string squeezed(const std::string& text) { return std::regex_replace(text, std::regex(" +"), " "); }

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  // Counts matches that do not overlap, since the search resumes after the whole match: "aaaa"
  // holds "aa" twice, not three times.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The printed line holding `marker`, with runs of spaces squeezed to one ("" when none holds it).
std::string lineWith(const std::string& text, const std::string& marker) {
  // Only the first line holding the marker is returned; later lines with it are ignored.
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(marker) != std::string::npos)
      return std::regex_replace(squeezed(line), std::regex("^ | $"), "");
  return {};
}

std::vector<std::string> pagesOf(const fs::path& pdf) {
  std::vector<std::string> out;
  // Pages are numbered from 1, so out[0] holds page 1.
  for (int p = 1; p <= pdfprobe::pages(pdf); ++p) out.push_back(pdfprobe::pageText(pdf, p));
  return out;
}

// Runs every exam template straight through run() rather than through the screen, with a fixed
// print date, and checks page count, paper orientation, font embedding, PDF structure and expected
// texts.
TEST_F(RaporSinav, EachTemplatePrintsItsTextsOnA4WithEmbeddedFontsAndNoFaults) {
  basla();
  // yatay marks landscape paper, sayfa the expected page count, metinler texts that must appear in
  // the squeezed text.
  const struct {
    const char* rapor;
    bool yatay;
    int sayfa;
    std::vector<std::string> metinler;
  } cases[] = {
      {"SinavListesi",
       true,
       1,
       {"T.C.",
        "Kadıköy Mesleki Eğitim Merkezi",
        "2023-EKİM Dönemi Kalfalık - Ustalık Sınav Programı",
        "S.No",
        "Komisyon Tar.",
        "ve Saati",
        "Sınav Tarihi",
        "Alan",
        "Dalı",
        "Dersi",
        "Türü",
        "Şekli",
        "Öğr.",
        "Say",
        "Komisyon Görevlileri",
        "Gözcüler",
        "Alan: Bilişim Teknolojileri",
        "Alan: Makine Teknolojisi",
        "28.10.2023 09:00",
        "30.10.2023 10:00",
        "Teknolojileri",
        "Geliştirme",
        "Programlama",
        "Kalfalık",
        "Yazılı",
        "12",
        "İmalatı",
        "Torna",
        "Ustalık",
        "Uygulama",
        "Düzenleyen",
        "Okan Tekin",
        "Müdür Yardımcısı",
        "Onaylayan",
        "Nur Aksoy",
        "Okul Müdürü",
        "15.03.2024",
        "1/1"}},  // pdftotext closes up the spaces of "1 / 1"
      {"OgretmenElProgrami",
       false,
       5,
       {"T.C.", "Sayı: ", "Konu: Sınavlardaki Göreviniz Hk.",
        "Sayın; Bilişim Teknolojileri Öğretmenimiz Ahmet Kaya,",
        "2023-EKİM dönemi sınavlarında görevli bulunduğunuz günler aşağıda", "30 (otuz) dakika", "Nur Aksoy",
        "Okul Müdürü", "Aslını Aldım: ___/___/______", "S.N", "DALI", "DERSİ", "Türü", "Şekli", "Göreviniz",
        "Diğer", "Üyeleri", "Oda Tem.", "Gözcü"}},
      {"OgretmenGorevSayilari",
       false,
       1,
       {"Kadıköy Mesleki Eğitim Merkezi", "2023-EKİM Dönemi Öğretmen Görev Sayıları", "S.No", "Adı Soyadı",
        "Alanı", "Komisyon", "Sayısı", "Gözcü", "TOPLAM", "Makine Teknolojisi", "15.03.2024",
        "İncelenmiştir.", "Komisyon Başkanı"}},
      {"ImzaCizelgesi",
       false,
       1,
       {"Kadıköy Mesleki Eğitim Merkezi 2023-EKİM Dönemi Kalfalık-Ustalık Sınav Programı",
        "Sınav Görevlileri İmza Cetveli", "Tarih : 28.10.2023", "S.N.", "Adı Soyadı", "Görevi", "Saati",
        "Geldiği", "Ders", "İmza", "Düşünceler", "Ahmet Kaya", "Komisyon", "09:00", "Programlama",
        "İncelenmiştir.", "Komisyon Başkanı"}},
      {"AdayImzaCizelgesi",
       false,
       2,
       {"Kadıköy Mesleki Eğitim Merkezi",
        "ADAY İMZA ÇİZELGESİ",
        "Sınav Tarihi ve Saati : 30.10.2023 10:00",
        "Dalı / Dersin Adı : Yazılım Geliştirme",
        "Dönemi / Seviyesi : 2023-EKİM / Kalfalık",
        "SINAVA GİREN ADAYIN",
        "S.NO",
        "ADI SOYADI",
        "BABA ADI",
        "K.KAĞ.SAY.",
        "İMZASI",
        "AÇIKLAMALAR",
        "Aday Bir",
        "Baba Bir",
        "Aday İki",
        "(……..) nolu salonda sınava giren aday sayısı (………)………….………………..……….kişidir.",
        "Sınav Kom. Bşk.",
        "Nur Aksoy",
        "Okul/Kurum Müdürü",
        "Üye"}},
      {"SinavSonucTutanagi",
       false,
       2,
       {"TC.",
        "MİLLİ EĞİTİM BAKANLIĞI",
        "MESLEKİ VE TEKNİK EĞİTİM GENEL MÜDÜRLÜĞÜ",
        "(Kalfalık/Ustalık Beceri Sınavı Sonuç Tutanağı)",
        "Yazılım Geliştirme Meslek Dalı",
        "Sınav Tarihi : 30.10.2023 10:00",
        "Sınav Dönemi : 2023-EKİM",
        "Sınav Süresi :",
        "Beceri Sınav Merkezi :",
        "ADAY BİLGİLERİ",
        "VERİLEN PUANLAR VE ORTALAMASI*",
        "SIRA",
        "NO",
        "ADAYIN ADI SOYADI",
        "SINAV PUANI",
        "RAKAMLA",
        "YAZIYLA",
        "**BAŞARILI/",
        "BAŞARISIZ",
        "Aday Dört",
        "DEĞERLENDİRİCİ ADI SOYADI İMZASI",
        "Adı SOYADI",
        "İmzası",
        "1. Değerlendirici",
        "3. Değerlendirici",
        "*En az 2 Değerlendirici olması gerekir.",
        "toplam 50 puan ve üzeri alanlar BAŞARILI sayılırlar."}},
      {"SinavTutanagi",
       false,
       2,
       {"SINAV TUTANAĞI",
        "EK-1",
        "SINAV DÖNEMİ : 2023-EKİM",
        "SINAV SEVİYESİ : Kalfalık",
        "SINAV TARİHİ : 30.10.2023 10:00",
        "MESLEK DALI : Yazılım Geliştirme",
        "DERSİN ADI : Programlama",
        "SINAV HAZIRLIĞI",
        "Sınav Komisyonunun Toplandığı Saat 28.10.2023 09:00",
        "Soruların ve Cevap Anahtarının Hazırlanarak",
        "Sınava Başlama Durumuna Gelindiği Saat",
        "1- Sınav Komisyonu, Okul/Kurum Müdürünün başkanlığında",
        "2- Sınav soruları ve cevap anahtarı",
        "SINAV;",
        "BAŞLAMA, KATILMA VE SINAV BİLGİLERİ",
        "Sınavın Başladığı Saat",
        "Sınava Katılmayan Öğrenci Sayısı",
        "Sınavda Kullanılan Kağıt Sayısı",
        "Sınavın Sona Erdiği Saat",
        "DEĞERLENDİRME",
        "Değerlendirmenin Yapıldığı Tarih ve Saat",
        "Başarısız Öğrenci Sayısı",
        "1-Sınav Kağıtlarının Değerlendirilmesi Tamamlanmıştır.",
        "2-Sınav Evrakları Komisyon Huzurunda Okul/Kurum Müdürlüğüne Teslim Edilmiştir.",
        "Sınav Kom. Bşk.",
        "Üye",
        "Zeynep Işık",
        "Torna Tezgahı"}},
      {"AdayNotCizelgesi",
       false,
       2,
       {"SINAV NOT ÇİZELGESİ",
        "Dersin Adı : Kalfalık Yazılım Geliştirme",
        "Programlama",
        "Sınav Tarihi / Saati : 30.10.2023 10:00",
        "SINAVA GİREN ADAYIN",
        "S.No",
        "Mesleği",
        "T.C. Kimlik",
        "Numarası",
        "Adı Soyadı",
        "Sınav Notu",
        "Rakamla",
        "Yazıyla",
        "Düşünceler",
        "11111111110",
        "44444444440",
        "....../....../............",
        "Komisyon Başkanı",
        "Merkez Müdürü",
        "Üye"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rapor);
    const std::string rapor = c.rapor;
    // One request shape serves the driver-fed templates: exams 1 and 2, period 2, a single day
    // from 28 October, with the commission flag set.
    ReportRequest istek{
        rapor,
        {},
        DriverCall{
            rapor,
            {.ids = {1, 2}, .period = 2, .firstDay = 2023y / October / 28, .days = 1, .commission = true}}};
    // These two templates read a query instead of the driver, so their data is swapped for the
    // screen's own statement for period 2; the duty counts also need the period name as a
    // parameter for their title.
    if (rapor == "SinavListesi") istek.data = TFrmRapor_Sinav::SinavListesiSorgusu(2);
    if (rapor == "OgretmenGorevSayilari") {
      istek.data = TFrmRapor_Sinav::GorevSayilariSorgusu(2);
      istek.parameters["Donem"] = "2023-EKİM";
    }
    // The print date is fixed at 15 March 2024, which is where the "15.03.2024" expected in
    // several templates comes from.
    const auto sonuc = run(istek, year_month_day{year{2024}, March, day{15}});
    EXPECT_TRUE(sonuc.sablonHatalari.empty()) << ::testing::PrintToString(sonuc.sablonHatalari);
    ASSERT_FALSE(sonuc.dosya.empty());
    EXPECT_EQ(pdfprobe::pages(sonuc.dosya), c.sayfa);
    const auto info = pdfprobe::info(sonuc.dosya);
    // A4 is 595.276 by 841.89 points; the landscape list has the two sides swapped and its line
    // carries no "(A4)" tag.
    EXPECT_NE(info.find(c.yatay ? "841.89 x 595.276 pts" : "595.276 x 841.89 pts (A4)"), std::string::npos)
        << info;
    const auto fonts = pdfprobe::fonts(sonuc.dosya);
    // Any " no " in the font listing fails the embedded-fonts check named by the test.
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
    EXPECT_EQ(pdfprobe::structureFaults(sonuc.dosya), "");
    // Squeezed once here, so every expected text is written with single spaces.
    const auto text = squeezed(pdfprobe::text(sonuc.dosya));
    for (const auto& metin : c.metinler) EXPECT_NE(text.find(metin), std::string::npos) << metin;
  }
}

// Ahmet's letter: his duties by date across the month end, the other commission members beside a
// commission duty and nothing beside the invigilation.
TEST_F(RaporSinav, DutyLettersListTheDutiesInDateOrder) {
  basla();
  frame->Donem.keyValue = "2";
  // Period 2 gives Ahmet three duties: commission on exam 1 (28.10), invigilation on exam 4
  // (29.10) and commission on exam 2 (03.11).
  const auto pdf = yazdir(&TFrmRapor_Sinav::UniButton10Click);
  ASSERT_FALSE(pdf.empty());
  std::string ahmet;
  for (const auto& page : pagesOf(pdf))
    if (page.find("Öğretmenimiz Ahmet Kaya") != std::string::npos) ahmet = page;
  ASSERT_FALSE(ahmet.empty());
  const auto ekim28 = ahmet.find("28.10.2023 09:00"), ekim29 = ahmet.find("29.10.2023 09:00"),
             kasim3 = ahmet.find("03.11.2023 14:00");
  // Only the last date is asserted found; if either earlier date is missing, one of the two
  // EXPECT_LT checks fails, because npos is larger than any position.
  ASSERT_NE(kasim3, std::string::npos) << ahmet;
  EXPECT_LT(ekim28, ekim29);
  EXPECT_LT(ekim29, kasim3);
  EXPECT_NE(lineWith(ahmet, "28.10.2023").find("Zeynep Işık"), std::string::npos) << ahmet;
  // Can sits on exam 4's commission, but Ahmet only invigilates it, so that line lists no other
  // members.
  EXPECT_EQ(lineWith(ahmet, "29.10.2023").find("Can Öztürk"), std::string::npos) << ahmet;  // invigilator
  EXPECT_NE(lineWith(ahmet, "03.11.2023").find("Ece Şen"), std::string::npos);
  // One mention means Ahmet appears in the salutation but never among the other members of his own
  // commissions.
  EXPECT_EQ(countOf(ahmet, "Ahmet Kaya"), 1);  // not among the other members
  // Fırat has no duty in any period, so he gets no letter at all.
  EXPECT_EQ(pdfprobe::text(pdf).find("Fırat Boş"), std::string::npos);
}

TEST_F(RaporSinav, DutyCountsPerTeacher) {
  basla();
  frame->Donem.keyValue = "2";
  // Duty codes as the data reads them: 2 counts as commission, 1 as invigilator, and any other
  // code counts only in the total.
  const auto text = pdfprobe::text(yazdir(&TFrmRapor_Sinav::UniButton11Click));
  EXPECT_NE(text.find("2023-EKİM Dönemi Öğretmen Görev Sayıları"), std::string::npos) << text;
  const std::pair<const char*, const char*> cases[] = {
      {"Ahmet Kaya", "2 1 3"}, {"Can Öztürk", "1 1 2"}, {"Deniz Ulu", "0 0 1"}, {"Zeynep Işık", "1 0 1"}};
  for (const auto& [ad, sayilar] : cases) {
    const auto line = lineWith(text, ad);
    ASSERT_GE(line.size(), 5u) << ad;
    // The last five characters of the squeezed line are the three one-digit counts with their two
    // spaces.
    EXPECT_EQ(line.substr(line.size() - 5), sayilar) << line;
  }
  EXPECT_EQ(text.find("Fırat Boş"), std::string::npos);
  // By field: a heading for each field before its teachers.
  EXPECT_EQ(countOf(text, "Alanı: "), 2) << text;
  const auto bilisim = text.find("Alanı: Bilişim Teknolojileri"),
             makine = text.find("Alanı: Makine Teknolojisi");
  EXPECT_LT(bilisim, text.find("Ahmet Kaya"));
  // Ece belongs to field 1, so she prints before the second heading.
  EXPECT_LT(text.find("Ece Şen"), makine);
  EXPECT_LT(makine, text.find("Zeynep Işık"));
}

// Whichever picker holds the later day, the sheets run from the earlier one, a day each; a day
// without duties prints its headings and, in the title, the chosen period.
TEST_F(RaporSinav, SignatureSheetsRunFromTheEarlierDate) {
  basla();
  for (const auto& [ilk, son] :
       {std::pair{"27.10.2023", "29.10.2023"}, std::pair{"29.10.2023", "27.10.2023"}}) {
    SCOPED_TRACE(ilk);
    frame->UniDateTimePicker1.setText(ilk);
    frame->UniDateTimePicker2.setText(son);
    const auto pages = pagesOf(yazdir(&TFrmRapor_Sinav::UniButton12Click));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].find("Tarih : 27.10.2023"), std::string::npos);
    EXPECT_EQ(lineWith(pages[0], "Sınav Programı"),
              "Kadıköy Mesleki Eğitim Merkezi 2023-EKİM Dönemi Kalfalık-Ustalık Sınav Programı");
    EXPECT_NE(pages[0].find("Düşünceler"), std::string::npos);
    // No exam has its commission on 27 October, so the first page keeps its headings and lists no
    // exam.
    EXPECT_EQ(pages[0].find("Programlama"), std::string::npos);
    EXPECT_NE(pages[1].find("Tarih : 28.10.2023"), std::string::npos);
    for (const char* ad : {"Ahmet Kaya", "Zeynep Işık", "Deniz Ulu"})
      EXPECT_NE(pages[1].find(ad), std::string::npos) << ad;
    // The commission sheet follows the commission date and leaves out invigilators: exam 1's staff
    // with codes 2 and 3 print on 28 October, but Can (code 1) does not.
    EXPECT_EQ(pages[1].find("Can Öztürk"), std::string::npos);  // invigilator
    EXPECT_NE(pages[2].find("Tarih : 29.10.2023"), std::string::npos);
    // Can's commission duty on exam 4 lands on 29 October, that exam's commission day, at 09:00.
    EXPECT_NE(lineWith(pages[2], "Can Öztürk").find("Komisyon 09:00"), std::string::npos) << pages[2];
  }
  // Another period chosen: the empty day names it, a day with exams keeps the period of its exams.
  frame->Donem.keyValue = "1";
  frame->UniDateTimePicker1.setText("27.10.2023");
  frame->UniDateTimePicker2.setText("28.10.2023");
  const auto pages = pagesOf(yazdir(&TFrmRapor_Sinav::UniButton12Click));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(lineWith(pages[0], "Sınav Programı").find(" 2023-HAZİRAN Dönemi"), std::string::npos) << pages[0];
  EXPECT_NE(lineWith(pages[1], "Sınav Programı").find(" 2023-EKİM Dönemi"), std::string::npos) << pages[1];
  frame->UniDateTimePicker1.setText("30.10.2023");
  frame->UniDateTimePicker2.setText("30.10.2023");
  // The invigilator sheet goes by exam date: exam 1 is held on 30.10 at 10:00, so Can is listed as
  // invigilator; Ahmet's invigilation is on exam 4, held on 31.10, so he is absent.
  const auto gozcu = pdfprobe::text(yazdir(&TFrmRapor_Sinav::UniButton13Click));
  EXPECT_NE(lineWith(gozcu, "Can Öztürk").find("Gözcü 10:00"), std::string::npos) << gozcu;
  EXPECT_EQ(gozcu.find("Ahmet Kaya"), std::string::npos);
}

TEST_F(RaporSinav, ScreenPresetsThePeriodAndChoosingOneSwitchesTheSessionsLists) {
  auto& f = basla();
  EXPECT_EQ(f.Donem.keyValue, "2");
  EXPECT_EQ(f.Donem.displayText(), "2023-EKİM");
  EXPECT_EQ(f.UniDateTimePicker1.text(), base::todayText());
  EXPECT_EQ(f.UniDateTimePicker2.text(), base::todayText());
  const std::vector<std::string> captions{f.UniButton9.caption,  f.UniButton10.caption, f.UniButton11.caption,
                                          f.UniButton12.caption, f.UniButton13.caption, f.UniButton4.caption,
                                          f.UniButton1.caption,  f.UniButton2.caption,  f.UniButton3.caption};
  EXPECT_EQ(captions,
            (std::vector<std::string>{"SINAV LİSTESİ", "ÖĞRETMEN EL PROGRAMLARI", "ÖĞRETMEN GÖREV SAYILARI",
                                      "KOMİSYON İMZA ÇİZELGESİ", "GÖZCÜ İMZA ÇİZELGESİ", "NOT ÇİZELGESİ",
                                      "ADAY İMZA ÇİZELGESİ", "SINAV SONUÇ TUTANAĞI", "SINAV TUTANAĞI"}));
  // Period 2 holds exams 1, 2 and 4.
  EXPECT_EQ(f.UniDBGrid1.source->rowCount(), 3);

  f.Donem.keyValue = "1";
  // Setting the key does not call the change handler, so it is called here by hand.
  f.DonemChange();
  EXPECT_EQ(f.UniDBGrid1.source->rowCount(), 1);
  // Exam 3 is the only exam in period 1.
  EXPECT_EQ(f.UniDBGrid1.row(0).text(0), "3");
  EXPECT_EQ(mm->dm.DenklikListesi.recordCount(), 1u);
  EXPECT_EQ(mm->dm.DenklikListesi.fieldByName("AdiSoyadi").asString(), "Başka Dönem");
  // After the switch the two session globals differ: the equivalence one reads the chosen period's
  // key, while the exam one reads 2.
  EXPECT_EQ(mm->Global_Denklik_id, "1");
  EXPECT_EQ(mm->Global_Sinav_id, "2");
  // The exam list prints from the newly chosen period, so none of period 2's October dates appear.
  const auto liste = pdfprobe::text(yazdir(&TFrmRapor_Sinav::UniButton9Click));
  EXPECT_NE(liste.find("2023-HAZİRAN Dönemi"), std::string::npos);
  EXPECT_NE(liste.find("01.06.2023 09:00"), std::string::npos);
  EXPECT_EQ(liste.find("28.10.2023"), std::string::npos);
}

// The grid shows period 2's exams while the chooser stands on period 1, as after the equivalence
// list screen reloaded the exams: each exam's candidates come from its own period.
TEST_F(RaporSinav, PerExamDocumentsTakeEachExamsOwnPeriodAndSkipDeletedExams) {
  auto& f = basla();
  f.Donem.keyValue = "1";
  // The grid still holds period 2's rows in the order 1, 2, 4, so rows 0 and 1 are exams 1 and 2.
  f.UniDBGrid1.tick(0, true);                         // exam 1
  f.UniDBGrid1.tick(1, true);                         // exam 2
  db.run("DELETE FROM DenklikOgrenci WHERE id = 2");  // exam 2 has no candidate left
  // One page for each ticked exam. Exam 1 shows period 2's candidates Aday Bir and Aday Dört, and
  // not period 1's Başka Dönem, even though the chooser stands on period 1.
  auto pages = pagesOf(yazdir(&TFrmRapor_Sinav::UniButton1Click));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("Aday Bir"), std::string::npos);
  EXPECT_NE(pages[0].find("Aday Dört"), std::string::npos);
  EXPECT_EQ(pages[0].find("Başka Dönem"), std::string::npos);
  EXPECT_NE(pages[1].find("Bilgisayarlı Makine İmalatı"), std::string::npos);
  EXPECT_NE(pages[1].find("AÇIKLAMALAR"), std::string::npos);  // headings, no rows
  EXPECT_EQ(pages[1].find("Aday"), std::string::npos);

  // Five staff on exam 1: four names in each of its three signature rows; two on exam 2.
  db.run("INSERT INTO SinavGorevlileri (Sinav_id, Ogretmen_id, Gorev_id) VALUES (1, 5, 1)");
  pages = pagesOf(yazdir(&TFrmRapor_Sinav::UniButton3Click));
  ASSERT_EQ(pages.size(), 2u);
  int isimler = 0;
  for (const char* ad : {"Ahmet Kaya", "Zeynep Işık", "Can Öztürk", "Deniz Ulu", "Ece Şen"})
    isimler += countOf(pages[0], ad);
  EXPECT_EQ(isimler, 12);
  EXPECT_EQ(countOf(pages[1], "Ahmet Kaya") + countOf(pages[1], "Ece Şen"), 6);
  EXPECT_EQ(countOf(pages[1], "Üye"), 12);

  // Exam 2 deleted since it was ticked: no page of its own, and alone no document at all.
  db.run("DELETE FROM Sinavlar WHERE Sinav_id = 2");
  // Exams 1 and 2 are still ticked, but the deleted exam 2 gets no page, so only one page remains.
  EXPECT_EQ(pagesOf(yazdir(&TFrmRapor_Sinav::UniButton4Click)).size(), 1u);
  f.UniDBGrid1.tick(0, false);
  // With exam 1 unticked, only the deleted exam is left, so the button gives the no-record message
  // and opens no window.
  f.UniButton2Click();
  ASSERT_NE(session->dialog(), nullptr);
  EXPECT_EQ(session->dialog()->text, "Yazdırılacak kayıt bulunamadı.");
  session->answer(true);
  EXPECT_TRUE(session->forms().empty());
}

TEST_F(RaporSinav, MissingInputGivesItsMessageAndNoFile) {
  auto& f = basla();
  const auto mesaj = [&](void (TFrmRapor_Sinav::*click)(), const std::string& text) {
    (f.*click)();
    ASSERT_NE(session->dialog(), nullptr) << text;
    EXPECT_EQ(session->dialog()->text, text);
    session->answer(true);
  };
  // The three period-wide reports each refuse an empty period.
  f.Donem.keyValue = "";
  for (auto click : {&TFrmRapor_Sinav::UniButton9Click, &TFrmRapor_Sinav::UniButton10Click,
                     &TFrmRapor_Sinav::UniButton11Click})
    mesaj(click, "Lütfen Dönem Seçiniz.");
  // An empty picker counts as no date chosen, and so does the second picker.
  f.UniDateTimePicker2.setText("");  // reads 30.12.1899
  mesaj(&TFrmRapor_Sinav::UniButton12Click, "Lütfen tarih seçiniz.");
  // Picker 2 is filled again, so the invigilator sheet's message comes from the empty first picker
  // alone.
  f.UniDateTimePicker2.setText("01.11.2023");
  f.UniDateTimePicker1.setText("");
  mesaj(&TFrmRapor_Sinav::UniButton13Click, "Lütfen tarih seçiniz.");
  // Nothing is ticked in the grid yet, so each per-exam button asks for an exam choice.
  for (auto click : {&TFrmRapor_Sinav::UniButton1Click, &TFrmRapor_Sinav::UniButton2Click,
                     &TFrmRapor_Sinav::UniButton3Click, &TFrmRapor_Sinav::UniButton4Click})
    mesaj(click, "Lütfen sınav seçimi yapınız!");
  // After all the refusals, no window is open, the cache holds no PDF and the report dataset is
  // closed.
  EXPECT_TRUE(session->forms().empty());
  EXPECT_TRUE(cachedPdfs().empty());
  EXPECT_FALSE(mm->dm.Rapor.active());
}

}  // namespace
