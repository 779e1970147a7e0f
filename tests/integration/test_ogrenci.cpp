// The student list and the registration form against the demo centre.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "import/TopluOgrenciEkle.hpp"
#include "platform/base/Dates.hpp"
#include "platform/data/Collation.hpp"
#include "platform/sheet/Workbook.hpp"
#include "platform/web/Grid.hpp"
#include "students/Ogrenci_islemleri.hpp"
#include "test_ogrenci_support.hpp"

namespace {

// Adds a student straight into the table, as another session or the bulk import would.
std::string ekle(const std::string& tc, const std::string& adi, const std::string& rest = {}) {
  // Columns and values are joined as text. Sig_Bitis joins both lists only when rest is given, so
  // ekle(tc, "X", "30.12.2199") writes that end date while ekle(tc, "X") leaves the column out.
  // The other links are fixed: business, master and coordinator 0; field, branch and programme 1;
  // education year 4; class 1; graduation 1.
  demo().run(
      "INSERT INTO MepOgrenci (TcNo, AdiSoyadi, DogumTarihi, Isletme_id, Usta_id, KoordOgr_id, Alan_id, "
      "Dal_id, Prg_id, Egt_id, Sinifi, Mezuniyet_id" +
      std::string(rest.empty() ? "" : ", Sig_Bitis") + ") VALUES ('" + tc + "', '" + adi +
      "', '01.01.2007', 0, 0, 0, 1, 1, 1, 4, 1, 1" + (rest.empty() ? "" : ", '" + rest + "'") + ")");
  // The largest id is taken as the id of the row just inserted and is returned as text, ready to
  // be appended to later SQL.
  return demo().scalar("SELECT MAX(id) FROM MepOgrenci");
}

// Searches the grid's current rows for the name in column 2. It returns -1 when the name is
// absent, which the tests use to show that a row left the list.
int satirBul(web::Grid& g, const std::string& adi) {
  for (int r = 0; r < g.source->rowCount(); ++r)
    if (g.row(r).text(2) == adi) return r;
  return -1;
}

// A student whose business, master and coordinator ids are 0 must still be listed, with columns 8
// to 10 shown as empty text instead of the row being dropped.
TEST(OgrenciListesi, ListsZeroLinksEmptyAndSetsTheCounter) {
  const auto tc = gecerliTc(tekSayi());
  ekle(tc, "Sıfır Bağlantılı ÖĞRENCİ");
  Driver e(demo().settings());
  e.open<TFrmOgrenci_islemleri>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  const int r = satirBul(g, "Sıfır Bağlantılı ÖĞRENCİ");
  ASSERT_GE(r, 0);
  const auto row = g.row(r);
  EXPECT_EQ(row.text(1), tc);
  for (size_t col : {8, 9, 10}) EXPECT_EQ(row.text(col), "") << col;
  EXPECT_EQ(row.text(6), "Bilişim Teknolojileri");

  // The counter must equal the number of students not archived, counted straight from the table.
  EXPECT_EQ(e.control<web::RowCounter>("UniLabel1").text(),
            "Öğrenci Sayısı: " + sql1("SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0"));
}

TEST(OgrenciListesi, ArchiveWithTypedDateReachesTheArchiveAndCountsTheListAgain) {
  const auto tc = gecerliTc(tekSayi());
  const auto id = ekle(tc, "Arşivlenecek KİŞİ");
  Driver e(demo().settings());
  e.open<TFrmOgrenci_islemleri>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  const auto sayac = [&] { return e.control<web::RowCounter>("UniLabel1").text(); };
  // Both counts are taken before the archive step, so the list and the archive dataset can each be
  // checked to move by exactly one.
  const auto once = g.source->rowCount();
  const auto arsivOnce = e.dm().Arsiv_Ogrenci.recordCount();

  // No: nothing happens.
  e.fire("UniDBGrid1", "action", "2:" + std::to_string(satirBul(g, "Arşivlenecek KİŞİ")));
  ASSERT_NE(e.session().dialog(), nullptr);
  EXPECT_EQ(e.session().dialog()->kind, web::Dialog::Prompt);
  EXPECT_EQ(e.session().dialog()->input, base::todayText());
  e.answer(false);
  EXPECT_EQ(sql1("SELECT arsiv FROM MepOgrenci WHERE id=" + id), "0");

  e.fire("UniDBGrid1", "action", "2:" + std::to_string(satirBul(g, "Arşivlenecek KİŞİ")));
  EXPECT_EQ(
      e.dialogText(),
      "Arşivlenecek KİŞİ adlı öğrenciyi arşive göndermek istediğinizden emin misiniz? Arşive gönderecekseniz "
      "arşiv tarihini kontrol ediniz.");
  // A date containing quotes and a backslash must be stored character for character as typed.
  e.answer(true, "1\"5.0'3.20\\26");
  EXPECT_EQ(e.message(), "Arşivlenecek KİŞİ arşive gönderildi.");
  EXPECT_EQ(sql1("SELECT arsiv_tarihi FROM MepOgrenci WHERE id=" + id), "1\"5.0'3.20\\26");
  EXPECT_EQ(satirBul(g, "Arşivlenecek KİŞİ"), -1);
  // The archived student appears in the archive dataset, while the list and the counter both drop
  // by one.
  EXPECT_EQ(e.dm().Arsiv_Ogrenci.recordCount(), arsivOnce + 1);
  EXPECT_TRUE(e.dm().Arsiv_Ogrenci.locate("AdiSoyadi", "Arşivlenecek KİŞİ"));
  EXPECT_EQ(g.source->rowCount(), once - 1);
  EXPECT_EQ(sayac(), "Öğrenci Sayısı: " + std::to_string(once - 1));
}

TEST(OgrenciListesi, DeleteAsksThenRemovesWithoutAMessage) {
  const auto id = ekle(gecerliTc(tekSayi()), "Silinecek KİŞİ");
  Driver e(demo().settings());
  e.open<TFrmOgrenci_islemleri>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  const auto once = g.source->rowCount();
  // Action 1 deletes. After confirmation no dialog remains, and the row leaves the table, the list
  // and the counter.
  e.fire("UniDBGrid1", "action", "1:" + std::to_string(satirBul(g, "Silinecek KİŞİ")));
  EXPECT_EQ(e.dialogText(), "Silinecek KİŞİ adlı öğrenciyi silmek istediğinizden emin misiniz?");
  e.answer(true);
  EXPECT_EQ(e.session().dialog(), nullptr);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci WHERE id=" + id), "0");
  EXPECT_EQ(satirBul(g, "Silinecek KİŞİ"), -1);
  EXPECT_EQ(e.control<web::RowCounter>("UniLabel1").text(), "Öğrenci Sayısı: " + std::to_string(once - 1));
}

TEST(OgrenciListesi, NameFilterFindsAnywhereWithApostropheAndSortTwiceReverses) {
  // The doubled quote is SQL escaping, so the stored name has a single apostrophe.
  ekle(gecerliTc(tekSayi()), "Mary O''Neil");
  Driver e(demo().settings());
  e.open<TFrmOgrenci_islemleri>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  const int hepsi = g.source->rowCount();
  // The filter matches the typed text anywhere in the name and is case sensitive: "O'Ne" finds one
  // row, while "o'ne" finds none.
  e.fire("AraAdiSoyadi", "keyup", {}, {{"AraAdiSoyadi", "O'Ne"}});
  ASSERT_EQ(g.source->rowCount(), 1);
  EXPECT_EQ(g.row(0).text(2), "Mary O'Neil");
  e.fire("AraAdiSoyadi", "keyup", {}, {{"AraAdiSoyadi", "o'ne"}});  // letter case counts
  EXPECT_EQ(g.source->rowCount(), 0);
  // "an" must match several rows for the sort checks below to mean anything.
  e.fire("AraAdiSoyadi", "keyup", {}, {{"AraAdiSoyadi", "an"}});
  const int an = g.source->rowCount();
  EXPECT_GT(an, 1);
  for (int r = 0; r < an; ++r) EXPECT_NE(g.row(r).text(2).find("an"), std::string::npos);

  // Sorting keeps the filter; the second sort of a column reverses the order.
  e.fire("UniDBGrid1", "sort", "AlanAdi");
  EXPECT_EQ(e.dm().OgrenciListesi.sortOrder()->field, "AlanAdi");
  EXPECT_FALSE(e.dm().OgrenciListesi.sortOrder()->descending);
  std::vector<std::string> asc;
  for (int r = 0; r < an; ++r) asc.push_back(g.row(r).text(6));
  EXPECT_TRUE(std::is_sorted(asc.begin(), asc.end()));
  e.fire("UniDBGrid1", "sort", "AlanAdi");
  EXPECT_TRUE(e.dm().OgrenciListesi.sortOrder()->descending);
  ASSERT_EQ(g.source->rowCount(), an);
  std::vector<std::string> des;
  for (int r = 0; r < an; ++r) des.push_back(g.row(r).text(6));
  EXPECT_TRUE(std::is_sorted(des.rbegin(), des.rend()));

  // Clearing the box brings back every row counted at the start.
  e.fire("AraAdiSoyadi", "keyup", {}, {{"AraAdiSoyadi", ""}});
  EXPECT_EQ(g.source->rowCount(), hepsi);
}

TEST(OgrenciListesi, ReopenedTabKeepsFilterAndSortAndTypingKeepsTheOrder) {
  Driver e(demo().settings());
  e.open<TFrmOgrenci_islemleri>();
  // Filtering on "e" and then sorting AlanAdi twice leaves a descending order before the tab is
  // opened again.
  e.fire("AraAdiSoyadi", "keyup", {}, {{"AraAdiSoyadi", "e"}});
  e.fire("UniDBGrid1", "sort", "AlanAdi");
  e.fire("UniDBGrid1", "sort", "AlanAdi");
  const int suzulen = e.dm().OgrenciListesi.recordCount();
  // Descending by field name, every name holding the typed text.
  const auto kontrol = [&](const std::string& yazilan) {
    auto& g = e.control<web::Grid>("UniDBGrid1");
    for (int r = 0; r < g.source->rowCount(); ++r) {
      EXPECT_NE(g.row(r).text(2).find(yazilan), std::string::npos) << r;
      if (r > 0) {
        EXPECT_GE(data::compareText(g.row(r - 1).text(6), g.row(r).text(6)), 0) << r;
      }
    }
  };

  // The new frame must read back the box text, the sort and the row count from the dataset it
  // shares with the first frame.
  e.open<TFrmOgrenci_islemleri>();  // the tab opened again: a new frame on the same dataset
  auto& g = e.control<web::Grid>("UniDBGrid1");
  EXPECT_EQ(e.control<web::Edit>("AraAdiSoyadi").text, "e");
  ASSERT_TRUE(g.source->sortOrder());
  EXPECT_EQ(g.source->sortOrder()->field, "AlanAdi");
  EXPECT_FALSE(g.source->sortOrder()->ascending);
  EXPECT_EQ(g.source->rowCount(), suzulen);
  kontrol("e");

  // A new filter keeps the descending sort.
  e.fire("AraAdiSoyadi", "keyup", {}, {{"AraAdiSoyadi", "a"}});
  EXPECT_GT(g.source->rowCount(), 1);
  kontrol("a");
}

TEST(OgrenciListesi, ExcelExportHasTitlesAndTheRowsAsShown) {
  Driver e(demo().settings());
  e.open<TFrmOgrenci_islemleri>();
  // The export must follow the filter and the descending name sort that are applied to the grid at
  // this point.
  e.fire("AraAdiSoyadi", "keyup", {}, {{"AraAdiSoyadi", "e"}});
  e.fire("UniDBGrid1", "sort", "AdiSoyadi");
  e.fire("UniDBGrid1", "sort", "AdiSoyadi");
  auto& g = e.control<web::Grid>("UniDBGrid1");
  e.click("UniButton3");
  const auto url = e.session().pendingDownload();
  ASSERT_NE(url.find("download=Ogrenci_Listesi.xlsx"), std::string::npos) << url;
  // Skips the URL's seven-character path prefix and stops at '?' to get the file name inside the
  // session's cache directory.
  const auto file = e.session().cacheDir() / url.substr(7, url.find('?') - 7);
  const auto rows = sheet::readFirstSheet(file);
  // The sheet has two rows more than the grid: a title row and a header row.
  ASSERT_EQ(rows.size(), static_cast<size_t>(g.source->rowCount()) + 2);
  EXPECT_EQ(rows[0][0], "Öğrenci Listesi");
  EXPECT_EQ(rows[1], (std::vector<std::string>{"T.C. NO", "ADI SOYADI", "D.TARİHİ", "TELEFON", "PROGRAM",
                                               "ALAN", "DAL", "İŞLETME", "USTA ÖĞRETİCİ", "KOORD. ÖĞR."}));
  // Sheet column 0 holds the national id from grid column 1, and sheet column 1 holds the name
  // from grid column 2. Grid column 0, the record id, has no sheet column.
  for (int r = 0; r < g.source->rowCount(); ++r) {
    EXPECT_EQ(rows[static_cast<size_t>(r) + 2][1], g.row(r).text(2));
    EXPECT_EQ(rows[static_cast<size_t>(r) + 2][0], g.row(r).text(1));
  }
}

TEST(OgrenciListesi, EditOpensTheFormByActionAndDoubleClickAndBulkImportInStudentMode) {
  Driver e(demo().settings());
  e.open<TFrmOgrenci_islemleri>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  const auto row = g.row(0);
  // A double click on row 0 opens the form in mode 2 for the id in grid column 0, captioned with
  // the student's name.
  e.fire("UniDBGrid1", "dblclick", "0");
  ASSERT_NE(ogrenciFormu(e), nullptr);
  EXPECT_EQ(ogrenciFormu(e)->mode, 2);
  EXPECT_EQ(ogrenciFormu(e)->id, row.integer(0));
  EXPECT_EQ(ogrenciFormu(e)->caption, "Düzenle - " + row.text(2));
  ogrenciFormu(e)->close();
  // An empty event follows each close, before the next form is opened from the list.
  e.fire("", "");
  // Action 0 on row 0 opens the same edit form.
  e.fire("UniDBGrid1", "action", "0:0");
  ASSERT_NE(ogrenciFormu(e), nullptr);
  EXPECT_EQ(ogrenciFormu(e)->id, row.integer(0));
  ogrenciFormu(e)->close();
  e.fire("", "");
  // UniButton1 opens mode 1, a blank registration. UniButton2 opens the bulk import with tur 1 and
  // its lookup hidden.
  e.click("UniButton1");
  ASSERT_NE(ogrenciFormu(e), nullptr);
  EXPECT_EQ(ogrenciFormu(e)->mode, 1);
  EXPECT_EQ(ogrenciFormu(e)->caption, "Yeni Öğrenci Kayıt");
  ogrenciFormu(e)->close();
  e.fire("", "");
  e.click("UniButton2");
  auto* toplu = e.topForm<TFrmTopluOgrenciEkle>();
  ASSERT_NE(toplu, nullptr);
  EXPECT_EQ(toplu->tur, 1);
  EXPECT_FALSE(toplu->UniDBLookupComboBox1->visible);
}

TEST(OgrenciFormu, NewStudentStoredWithDefaultsAndEmptyInsuranceEndShownEmptyAgain) {
  Driver e(demo().settings());
  e.open<TFrmOgrenci_islemleri>();
  e.click("UniButton1");
  auto& f = *ogrenciFormu(e);
  // The birth date starts empty, the registration date shows today, the insurance end is empty,
  // gender is Erkek and the IBAN holds only the TR prefix.
  EXPECT_TRUE(f.DTarihi->empty());  // a required date left alone never becomes today
  EXPECT_EQ(f.KayitTarihi->text(), base::todayText());
  EXPECT_TRUE(f.Sig_Bitis->empty());
  EXPECT_EQ(f.Cinsiyeti->text, "Erkek");
  EXPECT_EQ(f.OgrIBAN->text, "TR");
  const auto tc = gecerliTc(tekSayi());
  auto v = ogrenciDegerleri(tc, "Yeni ÖĞRENCİ Bir");
  // The IBAN and school number are left blank and the registration date is typed as dd/mm/yyyy, to
  // see what the save writes instead.
  v["OgrIBAN"] = "  ";
  v["OkulNo"] = "";
  v["KayitTarihi"] = "01/09/2025";
  e.click("OgrenciKaydet", v);
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(ogrenciFormu(e), nullptr);
  const auto id = sql1("SELECT id FROM MepOgrenci WHERE TcNo='" + tc + "'");
  auto r = demo().run(
      "SELECT Sig_Bitis, OkulNo, IBAN, Isletme_id, Usta_id, KoordOgr_id, BelgeTuru_id, arsiv, "
      "arsiv_tarihi, DogumTarihi, KayitTarihi, Cinsiyeti, Devamsiz FROM MepOgrenci WHERE id=" +
      id);
  ASSERT_EQ(r.rows.size(), 1u);
  std::vector<std::string> got;
  // NULL columns become the text NULL, so a stored null shows up differently from an empty string.
  for (auto& c : r.rows[0].values()) got.push_back(c.value_or("NULL"));
  // In the stored row, the empty insurance end becomes 30.12.2199, the blank school number 0 and
  // the blank IBAN TR. Unset links are 0, the student is not archived and has an empty archive
  // date, and the registration date is stored as 2025-09-01.
  EXPECT_EQ(got, (std::vector<std::string>{"30.12.2199", "0", "TR", "0", "0", "0", "0", "0", "", "05.04.2008",
                                           "2025-09-01", "Erkek", "0"}));
  EXPECT_TRUE(e.dm().OgrenciListesi.locate("AdiSoyadi", "Yeni ÖĞRENCİ Bir"));

  // Editing shows the end date empty again and the stored dates.
  auto& g = yeniForm(e, 2, std::stoi(id));
  EXPECT_TRUE(g.Sig_Bitis->empty());
  EXPECT_EQ(g.KayitTarihi->text(), "01.09.2025");
  EXPECT_EQ(g.DTarihi->text(), "05.04.2008");
  EXPECT_EQ(g.Isletmesi->keyValue, "0");
  EXPECT_EQ(g.OkulNo->text, "0");
  EXPECT_EQ(g.caption, "Düzenle - Yeni ÖĞRENCİ Bir");
}

TEST(OgrenciFormu, BirthDateIsRequiredAndMakesTheStudentThirteenToAHundredOnTheRegistrationDay) {
  Driver e(demo().settings());
  auto& f = yeniForm(e);
  const auto tc = gecerliTc(tekSayi());
  auto v = ogrenciDegerleri(tc, "Doğum TARİHLİ");
  // Without a birth date, the save is refused as a missing required field and the box turns red.
  v.erase("DTarihi");
  e.click("OgrenciKaydet", v);
  EXPECT_EQ(e.message(), "Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.");
  EXPECT_EQ(f.DTarihi->color, "#FF0000");
  // Checked against the registration day, today when that is blank.
  for (auto [dogum, kayit] : {std::pair{"02/09/2012", "01/09/2025"},
                              {"31/08/1924", "01/09/2025"},
                              {"01/01/1900", "01/09/2025"},
                              {"01/01/2099", ""}}) {
    v["DTarihi"] = dogum;
    v["KayitTarihi"] = kayit;
    e.click("OgrenciKaydet", v);
    EXPECT_EQ(e.message(), "Doğum tarihi geçerli değil.") << dogum;
    EXPECT_EQ(f.DTarihi->color, "#FF0000") << dogum;
    EXPECT_EQ(ogrenciFormu(e), &f);
  }
  // None of the refused tries stored a row.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci WHERE TcNo='" + tc + "'"), "0");
  // Born 01/09/2012 is exactly 13 on 01/09/2025, the lower bound, and is accepted.
  v["DTarihi"] = "01/09/2012";
  v["KayitTarihi"] = "01/09/2025";
  e.click("OgrenciKaydet", v);
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(sql1("SELECT DogumTarihi FROM MepOgrenci WHERE TcNo='" + tc + "'"), "01.09.2012");
}

TEST(OgrenciFormu, ImportedStudentWithoutClassOrYearPassesInEditAndKeepsZero) {
  const auto tc = gecerliTc(tekSayi());
  // Written straight into the table with class, education year and school number set to 0.
  demo().run(
      "INSERT INTO MepOgrenci (TcNo, AdiSoyadi, DogumTarihi, Alan_id, Dal_id, Prg_id, Mezuniyet_id, Egt_id, "
      "Sinifi, OkulNo) VALUES ('" +
      tc + "', 'Aktarılmış KİŞİ', '02.02.2008', 2, 3, 1, 1, 0, 0, 0)");
  const auto id = demo().scalar("SELECT id FROM MepOgrenci WHERE TcNo='" + tc + "'");
  Driver e(demo().settings());
  auto& f = yeniForm(e, 2, std::stoi(id));
  // The lookups keep 0 instead of choosing a value, and the branch lookup is filled with the
  // branches of the stored field.
  EXPECT_EQ(f.Sinifi->keyValue, "0");
  EXPECT_EQ(f.EgtOgrYili->keyValue, "0");
  EXPECT_EQ(f.Dali->keyValue, "3");
  EXPECT_GT(e.dm().Tbl_Dallar.recordCount(), 0u);  // the branches of the stored field
  // Only the phone and a blank school number are sent. The save passes even though class and year
  // are 0; both stay 0, and the blank number becomes 0.
  e.click("OgrenciKaydet", {{"Telefon", "0555 111 22 33"}, {"OkulNo", " "}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(ogrenciFormu(e), nullptr);
  auto r = demo().run("SELECT Sinifi, Egt_id, Telefon, OkulNo FROM MepOgrenci WHERE id=" + id);
  EXPECT_EQ(r.rows[0][0], "0");
  EXPECT_EQ(r.rows[0][1], "0");
  EXPECT_EQ(r.rows[0][2], "0555 111 22 33");
  EXPECT_EQ(r.rows[0][3], "0");
}

TEST(OgrenciFormu, DuplicateNationalIdRefusedInNewAndEditMode) {
  const auto aktif = gecerliTc(tekSayi()), arsivde = gecerliTc(tekSayi());
  const auto aktifId = ekle(aktif, "Aktif KİŞİ");
  // The first student gets education year 3, whose year name appears in the active message. The
  // second student is archived, which brings its own message naming its id.
  demo().run("UPDATE MepOgrenci SET Egt_id=3 WHERE id=" + aktifId);
  const auto arsivId = ekle(arsivde, "Arşivdeki KİŞİ");
  demo().run("UPDATE MepOgrenci SET arsiv=1 WHERE id=" + arsivId);
  const auto aktifMesaj =
      "Bu TC Kimlik Numaralı öğrenci \"2024-2025\" Eğitim-Öğretim yılında zaten kayıtlı! Arşiv No:" + aktifId;
  const auto arsivMesaj = "Bu TC Kimlik Numaralı öğrenci arşivinizde kayıtlı! Arşiv No:" + arsivId;
  Driver e(demo().settings());
  const auto once = sql1("SELECT COUNT(*) FROM MepOgrenci");
  yeniForm(e);
  // A new record with the active student's number is refused with the active message, and the
  // typed name stays in the open form.
  e.click("OgrenciKaydet", ogrenciDegerleri(aktif, "İkinci Kayıt"));
  EXPECT_EQ(e.message(), aktifMesaj);
  ASSERT_NE(ogrenciFormu(e), nullptr);
  EXPECT_EQ(ogrenciFormu(e)->Adi->text, "İkinci Kayıt");
  // Changing only the number to the archived student's brings the archive message. After both
  // refusals the row count is unchanged.
  e.click("OgrenciKaydet", {{"TcNo", arsivde}});
  EXPECT_EQ(e.message(), arsivMesaj);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci"), once);
  ogrenciFormu(e)->close();
  e.fire("", "");

  // Editing another student to a taken number is refused the same way; its own number is kept.
  const auto kendi = gecerliTc(tekSayi());
  const auto baska = ekle(kendi, "Başka KİŞİ");
  yeniForm(e, 2, std::stoi(baska));
  // In edit mode, taking either used number is refused, and the student's stored number stays as
  // it was.
  for (const auto& [tc, mesaj] : {std::pair{aktif, aktifMesaj}, std::pair{arsivde, arsivMesaj}}) {
    e.click("OgrenciKaydet", {{"TcNo", tc}});
    EXPECT_EQ(e.message(), mesaj);
    ASSERT_NE(ogrenciFormu(e), nullptr);
    EXPECT_EQ(sql1("SELECT TcNo FROM MepOgrenci WHERE id=" + baska), kendi);
  }
  // Saving with its own number is not a duplicate and closes the form, and the active number still
  // appears only once.
  e.click("OgrenciKaydet", {{"TcNo", kendi}, {"Adi", "Başka Kişi Düzeltildi"}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(ogrenciFormu(e), nullptr);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci WHERE TcNo='" + aktif + "'"), "1");
}

TEST(OgrenciFormu, TwoSessionsSavingOneNewNumberAtOnceStoreItOnce) {
  Driver a(demo().settings()), b(demo().settings());
  // Five rounds, each with a fresh number that two sessions with open forms save from two threads
  // at once.
  for (int i = 0; i < 5; ++i) {
    const auto tc = gecerliTc(tekSayi());
    yeniForm(a);
    yeniForm(b);
    auto kaydet = [&tc](Driver& d) { d.click("OgrenciKaydet", ogrenciDegerleri(tc, "Yarışan KİŞİ")); };
    std::thread ta(kaydet, std::ref(a)), tb(kaydet, std::ref(b));
    ta.join();
    tb.join();
    // Exactly one row is stored, and exactly one form has closed.
    EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci WHERE TcNo='" + tc + "'"), "1");
    // One form closed after its save; the other stayed open with the duplicate message.
    EXPECT_EQ((ogrenciFormu(a) == nullptr) + (ogrenciFormu(b) == nullptr), 1);
    // The form that stays open must show a duplicate message. It is then closed with an empty
    // event so the next round starts clean.
    for (Driver* d : {&a, &b}) {
      if (auto* f = ogrenciFormu(*d)) {
        const auto mesaj = d->message();
        EXPECT_TRUE(mesaj.starts_with("Bu TC Kimlik Numaralı öğrenci")) << mesaj;
        f->close();
        d->fire("", "");
      }
    }
  }
}

TEST(OgrenciFormu, AChosenGraduationGivesTheCreamBackButAClearedClassStaysRed) {
  // The red marks of a refused save, as the registration forms' typed suite sees them.
  Driver e(demo().settings());
  auto& f = yeniForm(e);
  // A blank name and no graduation make the save refuse and mark fields red.
  auto v = ogrenciDegerleri("12345678901", "  ");
  v.erase("Mezuniyet");
  e.click("OgrenciKaydet", v);
  e.message();
  EXPECT_EQ(f.Mezuniyet->color, "#FF0000");
  // Choosing graduation 2 while clearing the class turns the graduation box back to the cream
  // colour at once.
  e.fire("", "", {}, {{"Mezuniyet", "2"}, {"Sinifi", ""}});
  EXPECT_EQ(f.Mezuniyet->color, "#FFF8F0");
  // The next save marks the empty class red, and giving it a value afterwards leaves it red.
  e.click("OgrenciKaydet");
  e.message();
  EXPECT_EQ(f.Sinifi->color, "#FF0000");
  e.fire("", "", {}, {{"Sinifi", "2"}});
  EXPECT_EQ(f.Sinifi->color, "#FF0000");
}

TEST(OgrenciFormu, RefusedStatementKeepsTheFormOpenWithTheDefaultsShown) {
  // The trigger makes every insert fail with a SQL error, so the save reaches the database and is
  // rejected there.
  demo().run(
      "CREATE TRIGGER ret_ogrenci BEFORE INSERT ON MepOgrenci FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kayıt reddedildi'");
  Driver e(demo().settings());
  auto& f = yeniForm(e);
  auto v = ogrenciDegerleri(gecerliTc(tekSayi()), "Reddedilen KİŞİ");
  v["OkulNo"] = "";
  e.click("OgrenciKaydet", v);
  // Dropped right after the click, before any assertion can end the test and leave the trigger
  // behind for later tests.
  demo().run("DROP TRIGGER ret_ogrenci");
  // The refusal is reported and the form stays open, showing the defaults the save filled in:
  // lookups 0, school number 0 and insurance end 30.12.2199.
  EXPECT_EQ(e.message(), "Kayıt yapılamadı: veritabanı işlemi reddetti.");
  ASSERT_EQ(ogrenciFormu(e), &f);
  EXPECT_EQ(f.Isletmesi->keyValue, "0");
  EXPECT_EQ(f.KoordOgr->keyValue, "0");
  EXPECT_EQ(f.BelgeTuru->keyValue, "0");
  EXPECT_EQ(f.OkulNo->text, "0");
  EXPECT_EQ(f.Sig_Bitis->text(), "30.12.2199");
  // A typed school number that is no number never reaches the statement.
  e.click("OgrenciKaydet", {{"OkulNo", "1 OR 1=1"}});
  EXPECT_EQ(e.message(), "Okul No yalnızca rakamlardan oluşmalıdır.");
  EXPECT_EQ(ogrenciFormu(e), &f);
}

// A small picture in the given format ("jpeg", "png"), with a transparent corner for PNG.
std::string resim(const char* tur) {
  // Four by three RGBA pixels are filled with one colour. Byte 3 is the first pixel's alpha, so
  // setting it to zero makes that corner transparent.
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 4, 3);
  gdk_pixbuf_fill(p, 0x2060A0FF);
  gdk_pixbuf_get_pixels(p)[3] = 0;
  gchar* buf = nullptr;
  gsize len = 0;
  // Encodes the picture in the given format. The GLib buffer is copied into the string and then
  // freed, and the pixbuf is released.
  gdk_pixbuf_save_to_buffer(p, &buf, &len, tur, nullptr, nullptr);
  std::string out(buf, len);
  g_free(buf);
  g_object_unref(p);
  return out;
}

// Reads the whole file as bytes; binary mode keeps the image data unchanged.
std::string oku(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(OgrenciFormu, APhotoNeedsANationalIdIsAPictureAndTakesItsPlaceOnlyWithTheSave) {
  Driver e(demo().settings());
  auto& f = yeniForm(e);
  EXPECT_EQ(f.UniImage1->url, "");
  const auto klasor = e.home() / "files" / "resimler";
  // Counts the entries in a directory. The error_code form yields 0 when the folder does not exist
  // yet.
  const auto dosyalar = [](const std::filesystem::path& p) {
    std::error_code ec;
    return std::distance(std::filesystem::directory_iterator(p, ec), {});
  };
  // The button waits for a valid number; an upload sent all the same is dropped.
  EXPECT_FALSE(f.UniFileUploadButton1->enabled);
  // Five digits are not a valid number, so the button stays disabled and shows a hint.
  e.type("TcNo", "12345");
  EXPECT_FALSE(f.UniFileUploadButton1->enabled);
  EXPECT_EQ(f.UniFileUploadButton1->hint, "T.C. Kimlik Numarasını girdikten sonra yükleyiniz.");
  const auto onbellek = dosyalar(e.session().cacheDir());
  // An upload sent anyway adds nothing to the session cache.
  e.upload("UniFileUploadButton1", "resim.jpg", resim("jpeg"));
  EXPECT_EQ(dosyalar(e.session().cacheDir()), onbellek);
  const auto tc = gecerliTc(tekSayi());
  e.type("TcNo", tc);
  EXPECT_TRUE(f.UniFileUploadButton1->enabled);
  // A quick-add panel disables it with the rest of the form.
  e.fire("Sinifi", "trigger", "0");
  EXPECT_FALSE(f.UniFileUploadButton1->enabled);
  e.click("SinifVazgec");
  EXPECT_TRUE(f.UniFileUploadButton1->enabled);
  // JPEG and PNG, whatever their names, wait re-encoded in the session, shown from there.
  for (auto [ad, icerik] : {std::pair{"C:\\fotolar\\vesikalık.jpg", resim("jpeg")},
                            {"foto.PNG", resim("png")},
                            {"foto", resim("png")}}) {
    e.upload("UniFileUploadButton1", ad, icerik);
    EXPECT_EQ(e.message(), "Fotoğraf başarıyla yüklenmiştir.") << ad;
    EXPECT_EQ(f.UniImage1->url.rfind("/cache/", 0), 0u) << ad;
    EXPECT_EQ(dosyalar(e.session().cacheDir()), onbellek + 1) << ad;  // the latest only
  }
  const auto bekleyen = f.UniImage1->url;
  // Anything else is refused by its content, and the waiting photo stays.
  for (auto [ad, icerik] : {std::pair{"foto.jpg", std::string("<svg onload=alert(1)>")},
                            {"foto.html", std::string("<script>fetch('/')</script>")},
                            {"foto.jpg", resim("jpeg").substr(0, 40)},
                            {"foto.png", "\x89PNG\r\n\x1A\n broken"}}) {
    e.upload("UniFileUploadButton1", ad, icerik);
    EXPECT_EQ(e.message(), "Yalnızca JPEG veya PNG fotoğraf yüklenebilir.") << ad;
    EXPECT_EQ(f.UniImage1->url, bekleyen) << ad;
  }
  // Nothing reaches the photos folder before a save.
  EXPECT_EQ(dosyalar(klasor), 0);
  // A refused save stores nothing; the saved student gets the photo under his number.
  e.click("OgrenciKaydet", {{"TcNo", tc}});
  EXPECT_EQ(e.message(), "Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.");
  EXPECT_EQ(dosyalar(klasor), 0);
  e.click("OgrenciKaydet", ogrenciDegerleri(tc, "Fotoğraflı ÖĞRENCİ"));
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(ogrenciFormu(e), nullptr);
  // The saved file is named after the national id and starts with the JPEG start bytes, even
  // though the last upload was a PNG. The cache is back to its starting count.
  EXPECT_EQ(oku(klasor / (tc + ".jpg")).substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_EQ(dosyalar(klasor), 1);
  EXPECT_EQ(dosyalar(e.session().cacheDir()), onbellek);

  // A form closed without saving leaves nothing, and the photo stored stays as it was.
  const auto kayitli = oku(klasor / (tc + ".jpg"));
  auto& g = yeniForm(e, 2, std::stoi(sql1("SELECT id FROM MepOgrenci WHERE TcNo='" + tc + "'")));
  EXPECT_TRUE(g.UniFileUploadButton1->enabled);
  EXPECT_EQ(g.UniImage1->url.rfind("/resimler/" + tc + ".jpg", 0), 0u);
  e.upload("UniFileUploadButton1", "yeni.png", resim("png"));
  e.message();
  g.close();
  e.fire("", "");
  EXPECT_EQ(oku(klasor / (tc + ".jpg")), kayitli);
  EXPECT_EQ(dosyalar(e.session().cacheDir()), onbellek);
}

}  // namespace

// The form's binding table: every column of a full record reaches its control, and saving the
// record unchanged writes every column back as it was.
