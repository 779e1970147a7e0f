// The bulk import from a workbook in both modes, against the demo centre.
#include <gmock/gmock.h>
#include <xlsxwriter.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "common/DenklikDurumu.hpp"
#include "equivalence/Denklik_islemleri.hpp"
#include "import/TopluOgrenciEkle.hpp"
#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/Texts.hpp"
#include "students/Ogrenci_islemleri.hpp"
#include "test_ogrenci_support.hpp"

namespace fs = std::filesystem;

namespace {

using Satir = std::vector<std::string>;  // columns B to G

// A workbook as the centre gets it: three heading rows, then one person a row from row 4. With
// `excelGibi` the national ID is a number and the date a date cell, as a spreadsheet program
// stores what is typed into it.
std::string kitap(const std::vector<Satir>& satirlar, bool excelGibi = false) {
  const auto file = fs::temp_directory_path() / ("toplu-" + std::to_string(::getpid()) + ".xlsx");
  lxw_workbook* wb = workbook_new(file.c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  // One date format is shared by every date cell, and only values in column F get it, and only
  // when `excelGibi` is set.
  lxw_format* tarih = workbook_add_format(wb);
  format_set_num_format(tarih, "mm/dd/yy");
  // Row 1 holds a title and row 3 the column headings, while row 2 stays empty, so the people
  // start on the fourth row, after the three heading rows.
  worksheet_write_string(ws, 0, 0, "E-TUVEK ÖĞRENCİ LİSTESİ", nullptr);
  const char* basliklar[] = {"Sıra",         "Okul No", "T.C. Kimlik No", "Adı Soyadı", "Program",
                             "Kayıt Tarihi", "Dal"};
  for (lxw_col_t c = 0; c < 7; ++c) worksheet_write_string(ws, 2, c, basliklar[c], nullptr);
  // Person i goes to zero-based row i+3, which is the sheet's row i+4, with the sequence number
  // i+1 in column A; the first person therefore sits in row 4.
  for (std::size_t i = 0; i < satirlar.size(); ++i) {
    const auto r = static_cast<lxw_row_t>(i + 3);
    worksheet_write_number(ws, r, 0, static_cast<double>(i + 1), nullptr);
    // Index c of a Satir goes to column c+1: 0 is the school number in B, 1 the national ID in C,
    // 2 the name in D, 3 the programme in E, 4 the date in F and 5 the branch in G.
    for (lxw_col_t c = 0; c < satirlar[i].size(); ++c) {
      const auto& v = satirlar[i][c];
      // An empty value leaves its cell absent rather than holding an empty string, so an all-blank
      // Satir gives a row with nothing but its number in A.
      if (v.empty()) continue;
      // Only the national ID column becomes a number, and only when it is all digits; a school
      // number such as "0042" stays text.
      if (excelGibi && c == 1 && base::digitsOnly(v)) {
        worksheet_write_number(ws, r, c + 1, std::stod(v), nullptr);
      } else if (const auto gun = base::parseDay(v); excelGibi && c == 4 && gun) {
        // The parts come from what parseDay read, so a value it cannot read falls through to the
        // plain string cell below.
        lxw_datetime t{static_cast<int>(gun->year()),
                       static_cast<int>(unsigned(gun->month())),
                       static_cast<int>(unsigned(gun->day())),
                       0,
                       0,
                       0};
        worksheet_write_datetime(ws, r, c + 1, &t, tarih);
      } else {
        worksheet_write_string(ws, r, c + 1, v.c_str(), nullptr);
      }
    }
  }
  // workbook_close writes the file; a failure is marked on the test, but the function still reads
  // back whatever bytes were written.
  EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
  // The bytes are returned so each test can upload them under a name of its own choosing, as a
  // browser would send them.
  std::ifstream in(file, std::ios::binary);
  std::stringstream icerik;
  icerik << in.rdbuf();
  fs::remove(file);
  return icerik.str();
}

// `tur` picks the mode: the tests below use 1 for the student import and 2 for the equivalence
// import, and the modal form becomes the driver's top form.
TFrmTopluOgrenciEkle& ac(Driver& d, int tur) {
  auto& f = d.newForm<TFrmTopluOgrenciEkle>(tur);
  f.showModal();
  return f;
}

// Returns null once the form has closed, which the tests use to see that a successful save closed
// it.
TFrmTopluOgrenciEkle* form(Driver& d) { return d.topForm<TFrmTopluOgrenciEkle>(); }

void kaydet(Driver& d, const std::string& donem = {}) {
  // KayitOnay is the confirmation box, always sent set here. A period is sent only when one is
  // given, so a call without `donem` leaves the period unchosen.
  Driver::Values v{{"KayitOnay", "1"}};
  if (!donem.empty()) v["UniDBLookupComboBox1"] = donem;
  d.click("UniButton1", v);
}

// Nothing of an upload is left: not in the session's cache, not beside the program.
void izYok(Driver& d) {
  // While an upload is read it is kept in the session's cache under an "upload-" prefix; none may
  // remain after any upload, good or refused.
  for (const auto& e : fs::directory_iterator(d.session().cacheDir()))
    EXPECT_FALSE(e.path().filename().string().starts_with("upload-")) << e.path();
  // Only directories may exist under files, so an upload named like "../../files/x.xlsx" that
  // landed there would show up as a file.
  for (const auto& e : fs::recursive_directory_iterator(d.home() / "files"))
    EXPECT_TRUE(e.is_directory()) << e.path();
}

// The count comes back as text and is compared as text before and after, or turned into a number
// with stoi where a sum is checked.
std::string sayi(const std::string& tablo) { return sql1("SELECT COUNT(*) FROM " + tablo); }

}  // namespace

// The counter beside a list tells the rows the list holds after every change: a save, an import,
// a delete, an archive, a period chosen; the page shows the same.
TEST(ListeSayaci, FollowsEveryChangeOfTheList) {
  // The label must read the heading followed by the grid's current row count, and the page must
  // show exactly that text between two tags.
  const auto sayacDogru = [](Driver& e, const std::string& baslik) {
    const auto& g = e.control<web::Grid>("UniDBGrid1");
    const auto metin = baslik + std::to_string(g.source->rowCount());
    EXPECT_EQ(e.control<web::RowCounter>("UniLabel1").text(), metin);
    EXPECT_NE(e.html().find(">" + metin + "<"), std::string::npos) << metin;
  };
  // Searches column 2 for the name and returns the row index as text, ready to append to an
  // action's "column:row" argument; it returns "-1" when the name is absent.
  const auto satir = [](Driver& e, const std::string& adi) {
    auto& g = e.control<web::Grid>("UniDBGrid1");
    for (int r = 0; r < g.source->rowCount(); ++r)
      if (g.row(r).text(2) == adi) return std::to_string(r);
    return std::string("-1");
  };

  Driver e(demo().settings());
  e.open<TFrmOgrenci_islemleri>();
  // Kept so the test can check that at least three rows were added: one saved by hand and two
  // imported.
  const auto basta = e.control<web::Grid>("UniDBGrid1").source->rowCount();
  sayacDogru(e, "Öğrenci Sayısı: ");
  // UniButton1 opens the single-student form, and UniButton2 opens the bulk import used further
  // down.
  e.click("UniButton1");
  e.click("OgrenciKaydet", ogrenciDegerleri(gecerliTc(tekSayi()), "Sayaç KAYDEDİLEN"));
  ASSERT_EQ(e.dialogText(), "");
  sayacDogru(e, "Öğrenci Sayısı: ");
  e.click("UniButton2");
  e.upload("UniFileUploadButton1", "sayac.xlsx",
           kitap({{"1", gecerliTc(tekSayi()), "Sayaç BİR", "Mesleki Eğitim", "01.09.2024", "Kuaförlük"},
                  {"2", gecerliTc(tekSayi()), "Sayaç İKİ", "Mesleki Eğitim", "01.09.2024", "Kuaförlük"}}));
  kaydet(e);
  ASSERT_EQ(e.message(), "Kayıtlar başarıyla eklenmiştir.");
  sayacDogru(e, "Öğrenci Sayısı: ");
  EXPECT_GE(e.control<web::Grid>("UniDBGrid1").source->rowCount(), basta + 3);
  // Action 1 on a row deletes it after a yes; action 2 archives it, and that answer carries
  // today's date as the archive date.
  e.fire("UniDBGrid1", "action", "1:" + satir(e, "Sayaç BİR"));
  e.answer(true);
  sayacDogru(e, "Öğrenci Sayısı: ");
  e.fire("UniDBGrid1", "action", "2:" + satir(e, "Sayaç İKİ"));
  e.answer(true, base::todayText());
  ASSERT_EQ(e.message(), "Sayaç İKİ arşive gönderildi.");
  sayacDogru(e, "Öğrenci Sayısı: ");
  // An archived student leaves the list.
  EXPECT_EQ(satir(e, "Sayaç İKİ"), "-1");

  // The same checks run on the equivalence list, whose counter has its own heading; the candidate
  // is imported into the session's current period, so it appears in that list.
  e.open<TFrmDenklik_islemleri>();
  sayacDogru(e, "Kayıt Sayısı: ");
  e.click("UniButton3");
  e.upload("UniFileUploadButton1", "sayac.xlsx",
           kitap({{"", gecerliTc(tekSayi()), "Sayaç ADAY", "", "", "Kuaförlük"}}));
  kaydet(e, e.context().mainModule().Global_Denklik_id);
  ASSERT_EQ(e.message(), "Kayıtlar başarıyla eklenmiştir.");
  sayacDogru(e, "Kayıt Sayısı: ");
  EXPECT_NE(satir(e, "Sayaç ADAY"), "-1");
  e.fire("UniDBGrid1", "action", "1:" + satir(e, "Sayaç ADAY"));
  e.answer(true);
  sayacDogru(e, "Kayıt Sayısı: ");
  // An event carrying only a DenklikDonemi value switches the list's period, and the counter must
  // follow the new row count.
  e.fire("", "", {}, {{"DenklikDonemi", "1"}});
  sayacDogru(e, "Kayıt Sayısı: ");
}

TEST(TopluOgrenci, StudentModeStoresEachColumnAsTheStatementDoes) {
  const auto tc1 = gecerliTc(tekSayi()), tc2 = gecerliTc(tekSayi());
  Driver e(demo().settings());
  e.open<TFrmOgrenci_islemleri>();
  e.click("UniButton2");
  ASSERT_NE(form(e), nullptr);
  auto& f = *form(e);
  EXPECT_EQ(f.caption, "Toplu Öğrenci Ekle");
  // In student mode the period choice is hidden.
  EXPECT_FALSE(f.UniDBLookupComboBox1->visible);
  // Names match whatever their letter case, the Turkish way; numbers and dates as the program stores them.
  e.upload("UniFileUploadButton1", "liste.xlsx",
           kitap({{"17", tc1, "Ayşe IŞIK", "MESLEKİ EĞİTİM", "01.09.2024", "WEB PROGRAMCILIĞI"},
                  {"", "", "", "", "", ""},
                  {"0042", tc2, "İsmail Çınar", "ustalık telafi", "1.2.2025", "bilgisayar teknik servisi"}},
                 true));
  // Empty dialog text means the workbook was read without any message.
  EXPECT_EQ(e.dialogText(), "");
  izYok(e);
  // Each row under its number in the workbook (the blank row 5 is left out), every column read
  // as typed.
  const std::vector<std::vector<std::string>> grid = {
      {"4", "17", tc1, "Ayşe IŞIK", "MESLEKİ EĞİTİM", "01.09.2024", "WEB PROGRAMCILIĞI"},
      {"6", "0042", tc2, "İsmail Çınar", "ustalık telafi", "1.2.2025", "bilgisayar teknik servisi"}};
  // Grid column 0 holds the workbook row number, followed by columns B to G as typed: "0042" keeps
  // its zeros and lowercase names stay lowercase.
  EXPECT_EQ(f.UniStringGrid1->cells, grid);
  const auto html = e.html();
  for (const char* parca :
       {"<th scope=\"col\" style=\"text-align:center;color:navy;\">Satır</th>",
        "<th scope=\"col\" style=\"text-align:center;\">Öğr. No</th>", "<th scope=\"col\">Program</th>",
        "<th scope=\"col\" style=\"text-align:center;\">Kayıt Tarihi</th>", "<th scope=\"col\">Dal</th>",
        "style=\"text-align:center;color:navy;\">6</td>", "<td>ustalık telafi</td>",
        "<td>bilgisayar teknik servisi</td>"})
    EXPECT_NE(html.find(parca), std::string::npos) << parca;

  // A click without the confirmation box is refused; kaydet then sends the click with the box set.
  e.click("UniButton1");
  EXPECT_EQ(e.message(), "Lütfen Kaydetme Onay Kutucuğunu İşaretleyiniz!");
  kaydet(e);
  EXPECT_EQ(e.message(), "Kayıtlar başarıyla eklenmiştir.");
  // A successful save closes the form.
  EXPECT_EQ(form(e), nullptr);

  // ORDER BY TcNo='tc2' sorts false before true, so tc1's row comes first and tc2's row second.
  const auto r = demo().run(
      "SELECT TcNo,AdiSoyadi,AnaAdi,BabaAdi,DogumTarihi,Cinsiyeti,Telefon,Adres,Mezuniyet_id,BelgeTuru_id,"
      "BelgeTarihi,KayitTarihi,Alan_id,Dal_id,Isletme_id,Usta_id,VeliAdi,VeliTelefon,VeliTC,OkulNo,Sinifi,"
      "Egt_id,KoordOgr_id,arsiv,arsiv_tarihi,Prg_id,Sig_Baslangic,Sig_Bitis,IBAN,Devamsiz,id FROM MepOgrenci "
      "WHERE TcNo IN ('" +
      tc1 + "','" + tc2 + "') ORDER BY TcNo='" + tc2 + "'");
  ASSERT_EQ(r.rows.size(), 2u);
  // Leaves out the last column, id, which differs on every run; a NULL reads as "NULL", while an
  // empty string stays empty.
  const auto satir = [&](std::size_t i) {
    std::vector<std::string> v;
    for (std::size_t c = 0; c + 1 < r.columns.size(); ++c) v.push_back(r.rows[i][c].value_or("NULL"));
    return v;
  };
  // Columns the workbook does not carry, AnaAdi through BelgeTarihi, get fixed values: "-" for
  // texts, 01.01.1900 for dates, "0" for the telephone, Mezuniyet_id 3 and BelgeTuru_id 1.
  const std::vector<std::string> sabit1 = {"-", "-", "01.01.1900", "-", "0", "-", "3", "1", "01.01.1900"};
  auto beklenen = std::vector<std::string>{tc1, "Ayşe IŞIK"};
  beklenen.insert(beklenen.end(), sabit1.begin(), sabit1.end());
  // From KayitTarihi on: the date stored as 2024-09-01, Alan_id 1 and Dal_id 2 for the matched
  // branch, "17" as the school number, arsiv 0 with an empty archive date, Prg_id 1 and IBAN "TR".
  beklenen.insert(beklenen.end(), {"2024-09-01", "1", "2", "0", "0", "-", "-", "-", "17", "0", "0", "0", "0",
                                   "", "1", "01.01.1900", "01.01.1900", "TR", "0"});
  EXPECT_EQ(satir(0), beklenen);
  // Index 11 is KayitTarihi: the date cell typed as 1.2.2025 is stored as 2025-02-01, so the day
  // comes before the month.
  EXPECT_EQ(satir(1)[11], "2025-02-01");
  // Index 19 is OkulNo: "0042" is stored as 42.
  EXPECT_EQ(satir(1)[19], "42");
  // Index 25 is Prg_id: the lowercase "ustalık telafi" still matches programme 5.
  EXPECT_EQ(satir(1)[25], "5");
  EXPECT_TRUE(e.dm().OgrenciListesi.locate("TcNo", tc1));  // the list shows them at once

  // The registration form opens the imported student with no year and no class chosen.
  auto& kayit = yeniForm(e, 2, std::stoi(*r.rows[0][r.rows[0].size() - 1]));
  // The registration form was opened in mode 2 on the id from the query's last column, and the
  // name shows exactly as imported.
  EXPECT_EQ(kayit.Adi->text, "Ayşe IŞIK");
  EXPECT_EQ(kayit.EgtOgrYili->displayText(), "");
  EXPECT_EQ(kayit.Sinifi->displayText(), "");
  // The branch shows its stored name and spelling, not the way it was typed in the workbook.
  EXPECT_EQ(kayit.Dali->displayText(), "Web Programcılığı");
  // The placeholder birth date is refused until the real one is given.
  e.click("OgrenciKaydet", {{"EgtOgrYili", "4"}, {"Sinifi", "1"}});
  EXPECT_EQ(e.message(), "Doğum tarihi geçerli değil.");
}

TEST(TopluOgrenci, EquivalenceModeStoresCandidatesOfTheChosenPeriod) {
  const auto tc = gecerliTc(tekSayi());
  Driver e(demo().settings());
  auto& f = ac(e, 2);
  // In equivalence mode the period choice and its label are shown, with nothing chosen yet.
  EXPECT_TRUE(f.UniDBLookupComboBox1->visible);
  EXPECT_TRUE(f.UniLabel1->visible);
  EXPECT_EQ(f.UniDBLookupComboBox1->keyValue, "");
  ASSERT_GT(f.UniDBLookupComboBox1->source->rowCount(), 1);
  // Row 0 of the period list is the latest period.
  EXPECT_EQ(f.UniDBLookupComboBox1->source->text(0, 0), sql1("SELECT MAX(Donem_id) FROM Donemler"));
  // Programme, school number and date are not read in this mode.
  e.upload("UniFileUploadButton1", "denklik.xlsx", kitap({{"", tc, "Fatma Yılmaz", "", "", "Aşçılık"}}));
  // The grid still puts the row number in column 0 and shows the unread columns as empty cells.
  const std::vector<std::vector<std::string>> grid = {{"4", "", tc, "Fatma Yılmaz", "", "", "Aşçılık"}};
  EXPECT_EQ(f.UniStringGrid1->cells, grid);
  const auto html = e.html();
  // These headings are left out of the page in this mode.
  for (const char* gizli : {"Öğr. No", "Program", "Kayıt Tarihi"})
    EXPECT_EQ(html.find(std::string(">") + gizli + "</th>"), std::string::npos) << gizli;
  kaydet(e);
  EXPECT_EQ(e.message(), "Lütfen Denklik Dönemi seçiniz!");
  // The same button, now with period 2 chosen.
  kaydet(e, "2");
  EXPECT_EQ(e.message(), "Kayıtlar başarıyla eklenmiştir.");
  EXPECT_EQ(form(e), nullptr);
  const auto r = demo().run(
      "SELECT "
      "Donem_id,TcNo,AdiSoyadi,AnaAdi,BabaAdi,DogumTarihi,Cinsiyeti,Telefon,Adres,Mezuniyet_id,Durum_id,"
      "BelgeTuru_id,BelgeTarihi,KayitTarihi,Kapsam_id,Meslek_id,Alan_id,Dal_id,DenklikYili,DenklikNo,"
      "ToplamBelgeSuresi,arsiv,arsiv_tarihi FROM DenklikOgrenci WHERE TcNo='" +
      tc + "'");
  ASSERT_EQ(r.rows.size(), 1u);
  std::vector<std::string> v;
  // The values come in the order of the SELECT, with NULL as "NULL".
  for (const auto& c : r.rows[0].values()) v.push_back(c.value_or("NULL"));
  // Fixed values fill the rest: Durum_id 1, Kapsam_id and Meslek_id 1, Alan_id 6 and Dal_id 10 for
  // Aşçılık, DenklikYili 1900, KayitTarihi written as "1900-1-1", and a total duration of "0 YIL 0
  // AY".
  EXPECT_EQ(v, (std::vector<std::string>{
                   "2",          tc,  "Fatma Yılmaz", "-",        "-", "01.01.1900", "-", "0",  "-",    "3",
                   "1",          "1", "01.01.1900",   "1900-1-1", "1", "1",          "6", "10", "1900", "0",
                   "0 YIL 0 AY", "0", "01.01.1900"}));
  EXPECT_EQ(DurumCoz(std::stoll(v[10])), (DenklikDurumu{1, false}));  // result 1, skill-exam box clear
}

// Every faulty row is named in one message; nothing is stored and the rows stay for correcting.
TEST(TopluOgrenci, RowFaultsAreRefusedTogether) {
  // Three fresh IDs: one already stored as active, one stored as archived, and one used twice in
  // the workbook.
  const auto kayitli = gecerliTc(tekSayi()), arsivde = gecerliTc(tekSayi()), cift = gecerliTc(tekSayi());
  demo().run("INSERT INTO MepOgrenci (TcNo, AdiSoyadi, arsiv) VALUES ('" + kayitli + "','Var Olan',0),('" +
             arsivde + "','Arşivdeki',1)");
  // Builds a row with every column valid except, possibly, the ID and the name.
  const auto tamam = [](const std::string& tc, const std::string& ad = "Ad SOYAD") {
    return Satir{"5", tc, ad, "Mesleki Eğitim", "01.09.2024", "Aşçılık"};
  };
  struct Durum {
    Satir satir;
    std::string neden;
  };
  // Eleven rows in workbook order; only the first use of the repeated ID is free of faults, which
  // leaves ten reasons.
  const std::vector<Durum> durumlar = {
      {tamam("12345678901"), "T.C. Kimlik No geçersiz (\"12345678901\")"},
      {tamam(cift), ""},
      {tamam(cift), "T.C. Kimlik No dosyada tekrarlanıyor (Satır 5)"},
      {tamam(kayitli), "T.C. Kimlik No zaten kayıtlı"},
      {tamam(arsivde), "T.C. Kimlik No arşivde kayıtlı"},
      {tamam(gecerliTc(tekSayi()), ""), "Adı Soyadı boş"},
      {{"5", gecerliTc(tekSayi()), "A B", "Mesleki Eğitim", "01.09.2024", "Aşçılık "},
       "Dal bulunamadı (\"Aşçılık \")"},
      {{"5", gecerliTc(tekSayi()), "A B", "Mesleki", "01.09.2024", "Aşçılık"},
       "Program bulunamadı (\"Mesleki\")"},
      {{"12a", gecerliTc(tekSayi()), "A B", "Mesleki Eğitim", "01.09.2024", "Aşçılık"},
       "Okul No yalnızca rakamlardan oluşmalıdır (\"12a\")"},
      {{"", gecerliTc(tekSayi()), "A B", "Mesleki Eğitim", "01.09.2024", "Aşçılık"},
       "Okul No yalnızca rakamlardan oluşmalıdır (\"\")"},
      {{"5", gecerliTc(tekSayi()), "A B", "Mesleki Eğitim", "31.02.2024", "Aşçılık"},
       "Kayıt Tarihi geçersiz (\"31.02.2024\")"},
  };
  std::vector<Satir> satirlar;
  std::vector<std::string> hatalar;
  // A row's number is taken after it is pushed: the first gives 1 + 3, "Satır 4", which is the
  // sheet row kitap gives it.
  for (const auto& d : durumlar) {
    satirlar.push_back(d.satir);
    if (!d.neden.empty()) hatalar.push_back("Satır " + std::to_string(satirlar.size() + 3) + ": " + d.neden);
  }
  // Past twenty faulty rows the rest are counted.
  for (int i = 0; i < 15; ++i) {
    // Fifteen more rows with ID "1" raise the faults to 25, so the message lists 20 of them and
    // ends with "… ve 5 satır daha".
    satirlar.push_back(tamam("1"));
    hatalar.push_back("Satır " + std::to_string(satirlar.size() + 3) + ": T.C. Kimlik No geçersiz (\"1\")");
  }
  std::string beklenen = "Kayıt yapılmadı. Hatalı satırlar:";
  for (std::size_t i = 0; i < 20; ++i) beklenen += "\n" + hatalar[i];
  beklenen += "\n… ve " + std::to_string(hatalar.size() - 20) + " satır daha";

  Driver e(demo().settings());
  auto& f = ac(e, 1);
  e.upload("UniFileUploadButton1", "hatali.xlsx", kitap(satirlar));
  // Taken after the upload, so only the save itself is compared.
  const auto once = sayi("MepOgrenci");
  kaydet(e);
  EXPECT_EQ(e.message(), beklenen);
  EXPECT_EQ(sayi("MepOgrenci"), once);
  // The form stays open with all 26 rows for correcting.
  EXPECT_EQ(form(e), &f);
  EXPECT_EQ(f.UniStringGrid1->cells.size(), satirlar.size());
}

TEST(TopluOgrenci, TheSameWorkbookTwiceIsRefusedTheSecondTime) {
  const auto tc = gecerliTc(tekSayi());
  // The same workbook bytes are uploaded in both rounds.
  const auto dosya = kitap({{"", tc, "Tekrar Gelen", "", "", "Kuaförlük"}});
  Driver e(demo().settings());
  for (int kez = 0; kez < 2; ++kez) {
    ac(e, 2);
    e.upload("UniFileUploadButton1", "ayni.xlsx", dosya);
    // Period 3 both times, so the second round's row meets the candidate stored by the first.
    kaydet(e, "3");
    EXPECT_EQ(e.message(), kez == 0
                               ? std::string("Kayıtlar başarıyla eklenmiştir.")
                               : "Kayıt yapılmadı. Hatalı satırlar:\nSatır 4: T.C. Kimlik No zaten kayıtlı");
    // After a refusal the form stays open, so it is closed before the next round opens a new one;
    // after a success form(e) is already null.
    if (form(e)) form(e)->close(), e.fire("", "");
  }
  // Only the first round's candidate is stored.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE TcNo='" + tc + "'"), "1");
}

// Whatever the upload, the session's copy goes and nothing lands beside the program; a refused
// file leaves the rows read before.
TEST(TopluOgrenci, BadUploadsAreRefusedAndLeaveNothing) {
  Driver e(demo().settings());
  auto& f = ac(e, 1);
  const auto tc = gecerliTc(tekSayi());
  // The name points outside the session's cache; the content is still read, and izYok then shows
  // that nothing was written under files.
  e.upload("UniFileUploadButton1", "../../files/x.xlsx",
           kitap({{"1", tc, "Önceki Satır", "Mesleki Eğitim", "01.09.2024", "Servis"}}));
  EXPECT_EQ(e.dialogText(), "");
  // This single row must survive every refused upload below.
  ASSERT_EQ(f.UniStringGrid1->cells.size(), 1u);
  izYok(e);

  const std::string okunamadi = "Dosya okunamadı. Lütfen .xlsx biçiminde bir Excel dosyası seçiniz.";
  // 10001 rows is one more than the limit; the limit message comes first, even though every ID
  // here is invalid.
  std::vector<Satir> cok(10001, Satir{"1", "12345678901", "Çok Satır", "", "", ""});
  // Content that is not a workbook shares one message; workbooks with no data rows, or with no
  // usable ID and name, get the layout message; and one byte over workbookMaxBytes gets the size
  // message.
  const std::vector<std::pair<std::string, std::string>> durumlar = {
      {"Ad;Soyad\nAli;Veli\n", okunamadi},
      {"%PDF-1.4\n%%EOF\n", okunamadi},
      {"", okunamadi},
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(2000, '\0'), okunamadi},
      {std::string("PK\x05\x06", 4) + std::string(18, '\0'), okunamadi},  // an empty zip
      {kitap({{"1", "", "Adı Var", "", "", ""}, {"2", "123", "Numarası Kısa", "", "", ""}}),
       "Dosyanın düzeni uygun değil: ilk üç satır başlık, 4. satırdan itibaren C sütununda T.C. Kimlik No, D "
       "sütununda Adı Soyadı olmalıdır."},
      {kitap({}),
       "Dosyanın düzeni uygun değil: ilk üç satır başlık, 4. satırdan itibaren C sütununda T.C. Kimlik "
       "No, D sütununda Adı Soyadı olmalıdır."},
      {kitap(cok), "Dosyada en fazla 10000 satır olabilir."},
      {std::string(e.context().settings().workbookMaxBytes + 1, 'x'),
       web::fileTooLarge(e.context().settings().workbookMaxBytes)},
  };
  // Nothing below may add a student.
  const auto once = sayi("MepOgrenci");
  for (const auto& [icerik, mesaj] : durumlar) {
    // Every refused upload reuses the name that points outside the cache.
    e.upload("UniFileUploadButton1", "../../files/x.xlsx", icerik);
    EXPECT_EQ(e.message(), mesaj);
    // The rows read before stay in place.
    EXPECT_EQ(f.UniStringGrid1->cells.size(), 1u) << mesaj;
    izYok(e);
  }
  EXPECT_EQ(sayi("MepOgrenci"), once);

  // A new workbook replaces the rows; one without a row to store is said so.
  e.upload("UniFileUploadButton1", "yeni.xlsx",
           kitap({{"1", gecerliTc(tekSayi()), "Yeni Bir", "", "", ""},
                  {"2", gecerliTc(tekSayi()), "Yeni İki", "", "", ""}}));
  // A good workbook replaces the single earlier row with its own two.
  ASSERT_EQ(f.UniStringGrid1->cells.size(), 2u);
  // Column 3 of a grid row is the name, because column 0 holds the row number.
  EXPECT_EQ(f.UniStringGrid1->cells[1][3], "Yeni İki");
  // A newly opened form has no rows, so its save reports that there is nothing to store.
  auto& g = ac(e, 1);
  kaydet(e);
  EXPECT_EQ(e.message(), "Aktarılacak kayıt bulunamadı.");
  EXPECT_TRUE(g.UniStringGrid1->cells.empty());
}

// With empty tables the fixed programme list and the installation's branch file stand in.
TEST(TopluOgrenci, EmptyTablesUseTheFixedProgrammesAndTheBranchFile) {
  // Kept aside and put back: the other tests of this program may share the database.
  demo().run(
      "CREATE TEMPORARY TABLE dal_yedek AS SELECT * FROM Dallar; CREATE TEMPORARY TABLE prg_yedek AS SELECT "
      "* "
      "FROM ProgramTurleri; DELETE FROM ProgramTurleri; DELETE FROM Dallar");
  Driver e(demo().settings());
  // The branch file lives under the installation's files/assets, and the test creates it there.
  fs::create_directories(e.home() / "files" / "assets");
  // Entries on the first line are name=field,branch separated by "|"; two of the names differ only
  // in letter case.
  std::ofstream(e.home() / "files" / "assets" / "DalListesi.txt")
      << "DalListesi=Kaynakçılık=7,12|KAYNAKÇILIK=9,99|Aşçılık=6,10\r\nikinci=satır=1,1\n";
  ac(e, 1);
  const auto usta = gecerliTc(tekSayi());
  // The lowercase "kaynakçılık" matches both entries when case is ignored, and programme "Ustalık
  // Telafi" comes from the fixed list.
  const Satir ustaSatiri{"1", usta, "Usta Aday", "Ustalık Telafi", "01.09.2024", "kaynakçılık"};
  e.upload("UniFileUploadButton1", "bos.xlsx",
           kitap({ustaSatiri,
                  {"2", gecerliTc(tekSayi()), "Çırak Aday", "Mesleki Eğitim", "01.09.2024", "ikinci"}}));
  // The save fails on the second row, so "ikinci", taken from the file's second line, is not a
  // branch.
  kaydet(e);
  // Only the first line is the list; both programmes are in the fixed one.
  EXPECT_EQ(e.message(), "Kayıt yapılmadı. Hatalı satırlar:\nSatır 5: Dal bulunamadı (\"ikinci\")");
  // Uploaded again with only the valid row.
  e.upload("UniFileUploadButton1", "bos.xlsx", kitap({ustaSatiri}));
  kaydet(e);
  // The check below expects Prg_id 5 and 7,12, the values of the first matching entry.
  EXPECT_EQ(e.message(), "Kayıtlar başarıyla eklenmiştir.");
  // The first entry of a name wins.
  EXPECT_EQ(sql1("SELECT CONCAT(Prg_id,' ',Alan_id,',',Dal_id) FROM MepOgrenci WHERE TcNo='" + usta + "'"),
            "5 7,12");
  // Puts both tables back from the temporary copies, then drops the copies.
  demo().run(
      "INSERT INTO Dallar SELECT * FROM dal_yedek; INSERT INTO ProgramTurleri SELECT * FROM prg_yedek; DROP "
      "TEMPORARY TABLE dal_yedek, prg_yedek");
}

// A list of branch names longer than any joined text would have held keeps every id whole.
TEST(TopluOgrenci, BranchesPastALongListKeepTheirIds) {
  // 400 long names under Alan_id 3, all in one statement.
  std::string ekle = "INSERT INTO Dallar (Alan_id, DalAdi) VALUES ";
  for (int i = 0; i < 400; ++i)
    ekle += (i ? "," : "") + std::string("(3,'Uzun Adlı Bir Dal Numara ") + std::to_string(i) + "')";
  demo().run(ekle);
  // The branch the test looks for is inserted last, after the long list.
  demo().run("INSERT INTO Dallar (Alan_id, DalAdi) VALUES (3, 'En Sondaki Dal')");
  const auto dal = sql1("SELECT Dal_id FROM Dallar WHERE DalAdi='En Sondaki Dal'");
  // Each name's length plus 8, summed over the table, must exceed 10000; otherwise the list is too
  // short to test this, and the test stops.
  ASSERT_GT(std::stoi(sql1("SELECT SUM(LENGTH(DalAdi)+8) FROM Dallar")), 10000);
  const auto tc = gecerliTc(tekSayi());
  Driver e(demo().settings());
  ac(e, 1);
  e.upload("UniFileUploadButton1", "uzun.xlsx",
           kitap({{"1", tc, "Son Dalın Öğrencisi", "Mesleki Eğitim", "01.09.2024", "en sondaki dal"}}));
  // Matched in lowercase; the stored Dal_id must equal the last branch's full id.
  kaydet(e);
  EXPECT_EQ(e.message(), "Kayıtlar başarıyla eklenmiştir.");
  EXPECT_EQ(sql1("SELECT CONCAT(Alan_id,',',Dal_id) FROM MepOgrenci WHERE TcNo='" + tc + "'"), "3," + dal);
}

// One refused row of thousands leaves the table as it was.
TEST(TopluOgrenci, ARefusalByTheDatabaseStoresNothing) {
  // The trigger refuses only the 3000th row, in the middle of the save, after earlier rows of the
  // same save have gone in.
  demo().run(
      "CREATE TRIGGER toplu_red BEFORE INSERT ON MepOgrenci FOR EACH ROW IF NEW.AdiSoyadi = 'Öğrenci 3000' "
      "THEN "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'satır reddedildi'; END IF");
  std::vector<Satir> satirlar;
  // Each row takes its ID from a seed of 500000 + 7i, so every row has its own seed.
  for (int i = 1; i <= 5000; ++i)
    satirlar.push_back({std::to_string(i), gecerliTc(500000 + static_cast<unsigned>(i) * 7),
                        "Öğrenci " + std::to_string(i), "Mesleki Eğitim", "01.09.2024", "Servis"});
  Driver e(demo().settings());
  auto& f = ac(e, 1);
  // Built with `excelGibi`, so the ID cells are numbers.
  e.upload("UniFileUploadButton1", "bes-bin.xlsx", kitap(satirlar, true));
  ASSERT_EQ(f.UniStringGrid1->cells.size(), 5000u);
  const auto once = sayi("MepOgrenci");
  kaydet(e);
  // The database's refusal gives one message, and every row inserted before it is gone.
  EXPECT_EQ(e.message(), "Kayıt yapılmadı: veritabanı işlemi reddetti.");
  EXPECT_EQ(sayi("MepOgrenci"), once);
  // The form keeps its rows, so the same save can be sent again.
  EXPECT_EQ(form(e), &f);
  demo().run("DROP TRIGGER toplu_red");
  // With the trigger dropped, the very same 5000 rows are all saved.
  kaydet(e);
  EXPECT_EQ(e.message(), "Kayıtlar başarıyla eklenmiştir.");
  EXPECT_EQ(std::stoi(sayi("MepOgrenci")), std::stoi(once) + 5000);
}

// A save that outlasts the session's foreground time goes on beside the session: its progress
// counts the rows stored of all, thousands marked; a second long work is refused meanwhile;
// "Vazgeç" rolls back the rows already inserted, and so does the session's end. The same rows are
// stored whole afterwards: the stopped saves left neither rows nor the lock behind.
TEST(TopluOgrenci, AStoppedSaveLeavesNoRow) {
  struct Yavas {  // each batch of the save waits, so that the test sees it run
    // The destructor resets the delay to none, so it is cleared even if an assertion ends this
    // test early.
    Yavas() { web::Progress::setStepDelay(std::chrono::milliseconds(300)); }
    ~Yavas() { web::Progress::setStepDelay({}); }
  };
  std::vector<Satir> satirlar;
  // Seeds of 900000 + 11i give this test's IDs.
  for (int i = 1; i <= 2500; ++i)
    satirlar.push_back({std::to_string(i), gecerliTc(900000 + static_cast<unsigned>(i) * 11),
                        "Aday " + std::to_string(i), "Mesleki Eğitim", "01.09.2024", "Servis"});
  const auto dosya = kitap(satirlar, true);
  const auto once = sayi("MepOgrenci");
  // Counts only this test's rows, by their "Aday " prefix.
  const auto kayitli = [&] { return sql1("SELECT COUNT(*) FROM MepOgrenci WHERE AdiSoyadi LIKE 'Aday %'"); };
  // Starts the save in the background and waits until two batches of rows are inserted.
  const auto baslat = [&](Driver& d) {
    // A foreground time of zero sends the save to the background at once.
    d.session().workForeground = std::chrono::milliseconds(0);
    kaydet(d);
    std::optional<web::Session::WorkState> durum;
    // Polls at most 1200 times, 25 ms apart, about 30 seconds, and returns the last state seen,
    // which is empty if the save never started.
    for (int i = 0; i < 1200; ++i) {
      if ((durum = d.session().workState()) && durum->done >= 1000) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return durum;
  };
  // Lives until the end of the test, so every save slows down unless the delay is cleared.
  const Yavas yavas;
  {
    Driver e(demo().settings());
    auto& f = ac(e, 1);
    e.upload("UniFileUploadButton1", "iki-bin.xlsx", dosya);
    ASSERT_EQ(f.UniStringGrid1->cells.size(), 2500u);
    const auto durum = baslat(e);
    ASSERT_TRUE(durum && durum->done >= 1000) << "the save did not get under way";
    EXPECT_EQ(durum->total, 2500u);
    // The count uses a dot between thousands; the pattern allows 1.000, 1.500, 2.000 or 2.500 of
    // 2.500 rows, since more rows may have gone in after the poll.
    EXPECT_THAT(durum->count, testing::MatchesRegex("[12]\\.[05]00 / 2\\.500 satır"));
    // The session's panel shows a progress bar with 2500 as its maximum, plus a Vazgeç button.
    const auto panel = e.session().render();
    EXPECT_NE(panel.find("role=\"progressbar\""), std::string::npos);
    EXPECT_NE(panel.find("aria-valuemax=\"2500\""), std::string::npos);
    EXPECT_NE(panel.find(">Vazgeç</button>"), std::string::npos);
    // A second save while the first is running is refused.
    kaydet(e);
    EXPECT_EQ(e.message(), "Başka bir işlem sürüyor: lütfen bitmesini bekleyiniz ya da Vazgeç'e basınız.");

    // The Vazgeç button sends cancel to _work; afterwards no work is running and none of its rows
    // remain.
    e.fire("_work", "click", "cancel");
    EXPECT_FALSE(e.session().workState());
    EXPECT_EQ(kayitli(), "0");
    EXPECT_EQ(sayi("MepOgrenci"), once);
    EXPECT_EQ(form(e), &f);  // the form stays, with its rows, to be saved again

    // The second save starts on the same form and rows, and then the Driver goes out of scope in
    // the middle of it.
    ASSERT_TRUE(baslat(e));
  }  // the session ends in the middle of the second save
  // The end of the session rolled back the second save too.
  EXPECT_EQ(kayitli(), "0");
  EXPECT_EQ(sayi("MepOgrenci"), once);

  // Cleared here while `yavas` still lives, so the final save is not slowed.
  web::Progress::setStepDelay({});
  Driver e(demo().settings());
  ac(e, 1);
  e.upload("UniFileUploadButton1", "iki-bin.xlsx", dosya);
  // A new session with the default foreground time: the success message and all 2500 rows show the
  // lock was released.
  kaydet(e);
  EXPECT_EQ(e.message(), "Kayıtlar başarıyla eklenmiştir.");
  EXPECT_EQ(kayitli(), "2500");
  // Removes this test's rows again.
  demo().run("DELETE FROM MepOgrenci WHERE AdiSoyadi LIKE 'Aday %'");
}
