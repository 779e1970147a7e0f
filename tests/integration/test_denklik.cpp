// The equivalence subsystem on the demo centre: the list by period, the registration form, the
// documents of a candidate and the equivalence archive.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "common/DenklikDurumu.hpp"
#include "equivalence/Arsiv_Denklik.hpp"
#include "equivalence/Belgeler.hpp"
#include "equivalence/Denklik_islemleri.hpp"
#include "equivalence/YeniDenklikKayit.hpp"
#include "platform/base/Dates.hpp"
#include "platform/sheet/Workbook.hpp"
#include "platform/web/Grid.hpp"
#include "import/TopluOgrenciEkle.hpp"
#include "test_ogrenci_support.hpp"

namespace {

// Shown when a required field is empty; RequiredFieldsTurnRedAndStayRed compares against it.
const char* zorunluMesaj = "Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.";

// A text as a literal between single quotes.
std::string sqlMetni(std::string s) {
  // Doubles every apostrophe; after an insert the search restarts at at + 2, past the original and
  // its new twin, so "O'N" becomes "O''N" and the loop moves on instead of doubling the same one
  // forever.
  for (auto at = s.find('\''); at != std::string::npos; at = s.find('\'', at + 2)) s.insert(at, 1, '\'');
  return s;
}

// A candidate written straight into the table, as another session or the bulk import would.
std::string aday(const std::string& adi, int donem, int yil, int no, int arsiv = 0, int durum = 990,
                 const std::string& tc = {}) {
  // Defaults: Durum_id 990 (no result, no skill flag), not archived, and a new valid TC when none
  // is given; an archived row gets the archive date 01.02.2025, an active one an empty date.
  demo().run(
      "INSERT INTO DenklikOgrenci (Donem_id, TcNo, AdiSoyadi, DogumTarihi, Telefon, Alan_id, Dal_id, "
      "Meslek_id, "
      "DenklikYili, DenklikNo, Durum_id, arsiv, arsiv_tarihi, KayitTarihi) VALUES (" +
      std::to_string(donem) + ", '" + (tc.empty() ? gecerliTc(tekSayi()) : tc) + "', '" + sqlMetni(adi) +
      "', '03.04.1990', '0555 111', 1, 1, 1, " + std::to_string(yil) + ", " + std::to_string(no) + ", " +
      std::to_string(durum) + ", " + std::to_string(arsiv) + ", '" + (arsiv ? "01.02.2025" : "") +
      "', '01.09.2025')");
  // The new row's id is read as the largest id, which holds while no other insert comes in
  // between.
  return sql1("SELECT MAX(id) FROM DenklikOgrenci");
}

// Adds a period with the given name and returns its key, found the same way as the largest key.
std::string donem(const std::string& ad) {
  demo().run("INSERT INTO Donemler VALUES (NULL, '" + ad + "')");
  return sql1("SELECT MAX(Donem_id) FROM Donemler");
}

// The period a new session lists: the highest one holding a candidate.
int sonDonem() { return std::stoi(sql1("SELECT MAX(Donem_id) FROM DenklikOgrenci")); }

// Returns the grid row whose third column holds adi, or -1, which tests use to prove a candidate
// has left the list.
int satir(web::Grid& g, const std::string& adi) {
  for (int r = 0; r < g.source->rowCount(); ++r)
    if (g.row(r).text(2) == adi) return r;
  return -1;
}

std::string sayac(Driver& e) { return e.control<web::Label>("UniLabel1").caption; }

// mode and id are set before showModal; tests pass 1 for a new candidate and 2 with an id to edit
// one.
TFrmYeniDenklikKayit& denklikFormu(Driver& d, int mode = 1, int id = 0) {
  auto& f = d.newForm<TFrmYeniDenklikKayit>();
  f.mode = mode;
  f.id = id;
  f.showModal();
  return f;
}

// The values of a complete new candidate; tests change what they look at.
Driver::Values adayDegerleri(const std::string& tc, const std::string& adi) {
  // The birth date is typed as dd/mm/yyyy and period 4 is chosen; the empty DenklikNo is saved as
  // 0.
  return {{"TcNo", tc},   {"Adi", adi},  {"DTarihi", "05/04/1988"}, {"DenklikDonemi", "4"}, {"Meslek", "1"},
          {"Alani", "1"}, {"Dali", "1"}, {"DenklikYili", "2025"},   {"DenklikNo", ""}};
}

// ----------------------------------------------------------------------------------------------
// The list

TEST(DenklikListesi, PeriodChangeReloadsListCounterExamsAndTheSessionPeriod) {
  const auto son = sonDonem();
  // 2991 encodes result 2 with the skill flag and 1 is the bare result 1; the list must show the
  // Durumlar texts for 2 and 1, whichever form was stored.
  const auto sonuc2 = aday("Sonuçlu BECERİLİ", son, 2025, 0, 0, 2991);
  const auto sonuc1 = aday("Toplu EKLENEN", son, 2025, 0, 0, 1);
  Driver e(demo().settings());
  e.open<TFrmDenklik_islemleri>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  EXPECT_EQ(e.text("DenklikDonemi"), std::to_string(son));
  EXPECT_EQ(sayac(e),
            "Kayıt Sayısı: " + sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE arsiv=0 AND Donem_id=" +
                                    std::to_string(son)));
  EXPECT_FALSE(g.columns()[0].visible);
  EXPECT_EQ(g.columns()[2].title, "ADI SOYADI");
  EXPECT_EQ(g.columns()[7].width, 150);
  // The result is joined by its decoded key, whether the form or the bulk import stored it.
  auto& ds = e.dm().DenklikListesi;
  ASSERT_TRUE(ds.locate("id", sonuc2));
  EXPECT_EQ(ds.fieldByName("Durum").asString(), sql1("SELECT Durum FROM Durumlar WHERE Durum_id=2"));
  ASSERT_TRUE(ds.locate("id", sonuc1));
  EXPECT_EQ(ds.fieldByName("Durum").asString(), sql1("SELECT Durum FROM Durumlar WHERE Durum_id=1"));

  // Choosing period 3 reloads the list, the counter and the exams, and records 3 as the session's
  // period.
  e.fire("", "", {}, {{"DenklikDonemi", "3"}});
  EXPECT_EQ(g.source->rowCount(), std::stoi(sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE arsiv=0 AND "
                                                 "Donem_id=3")));
  EXPECT_EQ(sayac(e), "Kayıt Sayısı: " + std::to_string(g.source->rowCount()));
  EXPECT_EQ(e.context().mainModule().Global_Denklik_id, "3");
  EXPECT_EQ(e.dm().SinavListesi.recordCount(),
            std::stoul(sql1("SELECT COUNT(*) FROM Sinavlar WHERE Donem_id=3")));

  // A period without candidates: an empty list, the counter 0 and the exams of that period.
  e.fire("", "", {}, {{"DenklikDonemi", "1"}});
  EXPECT_EQ(g.source->rowCount(), 0);
  EXPECT_EQ(sayac(e), "Kayıt Sayısı: 0");
  EXPECT_EQ(e.dm().SinavListesi.recordCount(),
            std::stoul(sql1("SELECT COUNT(*) FROM Sinavlar WHERE Donem_id=1")));

  // A reopened tab shows the period last chosen in the session.
  e.open<TFrmDenklik_islemleri>();
  // The reopened tab reads the period from the session, 1, not the highest period holding
  // candidates.
  EXPECT_EQ(e.text("DenklikDonemi"), "1");
  EXPECT_EQ(sayac(e), "Kayıt Sayısı: 0");
}

TEST(DenklikListesi, WithoutAnyCandidateNothingIsChosenAndTheCounterIsZero) {
  // A database of its own with no candidate: nothing chosen, counter 0, and no error dialog.
  TestDatabase bos;
  Driver e(bos.settings());
  e.open<TFrmDenklik_islemleri>();
  EXPECT_EQ(e.text("DenklikDonemi"), "");
  EXPECT_EQ(sayac(e), "Kayıt Sayısı: 0");
  EXPECT_EQ(e.dialogText(), "");
}

TEST(DenklikListesi, NameFilterWithAnApostropheAndTheExportReadBack) {
  aday("Ali O'NEİL", sonDonem(), 2025, 0);
  Driver e(demo().settings());
  e.open<TFrmDenklik_islemleri>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  // The filter text keeps its apostrophe and must match exactly the one inserted candidate.
  e.type("AraAdiSoyadi", "O'NE");
  ASSERT_EQ(g.source->rowCount(), 1);
  EXPECT_EQ(g.row(0).text(2), "Ali O'NEİL");
  e.type("AraAdiSoyadi", "");
  const int hepsi = g.source->rowCount();
  EXPECT_GT(hepsi, 1);

  e.click("UniButton2");
  const auto url = e.session().pendingDownload();
  ASSERT_NE(url.find("download=Denklik_Listesi.xlsx"), std::string::npos) << url;
  // The cached file's name is the url from its eighth character up to the ?.
  const auto rows = sheet::readFirstSheet(e.session().cacheDir() / url.substr(7, url.find('?') - 7));
  // A title row and a header row come before one row per listed candidate.
  ASSERT_EQ(rows.size(), static_cast<size_t>(hepsi) + 2);
  EXPECT_EQ(rows[0][0], "Denklik Listesi");
  EXPECT_EQ(rows[1], (std::vector<std::string>{"T.C. NO", "ADI SOYADI", "D.TARİHİ", "TELEFON", "ADRES",
                                               "ALAN", "DAL"}));
  // Row order in the sheet matches the grid, checked through the name column.
  for (int r = 0; r < hepsi; ++r) EXPECT_EQ(rows[static_cast<size_t>(r) + 2][1], g.row(r).text(2));

  e.click("UniButton3");
  auto* toplu = e.topForm<TFrmTopluOgrenciEkle>();
  ASSERT_NE(toplu, nullptr);
  // UniButton3 opens the bulk import with tur 2 and its lookup combo shown.
  EXPECT_EQ(toplu->tur, 2);
  EXPECT_TRUE(toplu->UniDBLookupComboBox1->visible);
}

// Archive with a changed date, restore under the old period with all data, delete for good: the
// documents stay.
TEST(DenklikListesi, ArchiveRestoreAndDeleteMoveTheCandidateBetweenBothLists) {
  const auto id = aday("Arşive GİDEN", sonDonem(), 2025, 0);
  // Address and number are set so that the restore comparison covers more than the defaults.
  demo().run("UPDATE DenklikOgrenci SET Adres='Çarşı Mah.', DenklikNo=77 WHERE id=" + id);
  demo().run("INSERT INTO Belgeler (Ogrenci_id, BelgeCesidi_id, Tarih) VALUES (" + id + ", 3, '01.01.2020')");
  // Every column before archiving, to compare with after the restore.
  const auto once = demo().run("SELECT * FROM DenklikOgrenci WHERE id=" + id).rows[0].values();
  Driver e(demo().settings());
  e.open<TFrmDenklik_islemleri>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  const auto sayi = sayac(e);

  e.fire("UniDBGrid1", "action", "2:" + std::to_string(satir(g, "Arşive GİDEN")));
  ASSERT_NE(e.dialog(), nullptr);
  // The archive dialog proposes today's date; the answer given holds quotes and must be stored
  // exactly as typed.
  EXPECT_EQ(e.dialog()->input, base::todayText());
  EXPECT_EQ(
      e.dialogText(),
      "Arşive GİDEN adlı öğrenciyi arşive göndermek istediğinizden emin misiniz? Arşive gönderecekseniz "
      "arşiv tarihini kontrol ediniz.");
  e.answer(true, "1\"5.0'3.2025");
  EXPECT_EQ(e.message(), "Arşive GİDEN arşive gönderildi.");
  EXPECT_EQ(sql1("SELECT arsiv_tarihi FROM DenklikOgrenci WHERE id=" + id), "1\"5.0'3.2025");
  EXPECT_EQ(satir(g, "Arşive GİDEN"), -1);
  // The counter text stays as it was before the archive.
  EXPECT_EQ(sayac(e), sayi);
  EXPECT_TRUE(e.dm().Arsiv_Denklik.locate("AdiSoyadi", "Arşive GİDEN"));

  e.open<TFrmArsivDenklik>();
  auto& a = e.control<web::Grid>("UniDBGrid1");
  EXPECT_EQ(a.columns()[5].title, "ARŞİV TARİHİ");
  e.type("AraAdiSoyadi", "GİDEN");
  ASSERT_EQ(a.source->rowCount(), 1);
  // Action 1 on the archive grid's first row restores; its dialog proposes 00.00.0000.
  e.fire("UniDBGrid1", "action", "1:0");
  EXPECT_EQ(e.dialog()->input, "00.00.0000");
  e.answer(true, "00.00.0000");
  EXPECT_EQ(e.message(), "Arşive GİDEN asıl kayda gönderildi.");
  auto sonra = demo().run("SELECT * FROM DenklikOgrenci WHERE id=" + id).rows[0].values();
  // Column 23 receives the date answered on restore; once it is set back, every other column, the
  // period included, must equal the snapshot.
  EXPECT_EQ(sonra[23], "00.00.0000");
  sonra[23] = once[23];
  EXPECT_EQ(sonra, once);
  EXPECT_EQ(a.source->rowCount(), 0);
  EXPECT_TRUE(e.dm().DenklikListesi.locate("AdiSoyadi", "Arşive GİDEN"));

  // Deleting from the list asks, and removes the row only.
  e.open<TFrmDenklik_islemleri>();
  auto& l = e.control<web::Grid>("UniDBGrid1");
  // Action 1 on the main list deletes; the first answer is no and the row must remain.
  e.fire("UniDBGrid1", "action", "1:" + std::to_string(satir(l, "Arşive GİDEN")));
  EXPECT_EQ(e.dialogText(), "Arşive GİDEN adlı öğrenciyi silmek istediğinizden emin misiniz?");
  e.answer(false);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE id=" + id), "1");
  e.fire("UniDBGrid1", "action", "1:" + std::to_string(satir(l, "Arşive GİDEN")));
  e.answer(true);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE id=" + id), "0");
  EXPECT_EQ(satir(l, "Arşive GİDEN"), -1);
  // The candidate's document row outlives the candidate.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Belgeler WHERE Ogrenci_id=" + id), "1");
}

TEST(DenklikArsivi, DeleteForGoodKeepsTheDocumentsAndOpeningReloadsOnlyTheList) {
  const auto id = aday("Kalıcı SİLİNEN", 4, 2025, 0, 1);
  demo().run("INSERT INTO Belgeler (Ogrenci_id, BelgeCesidi_id) VALUES (" + id + ", 2)");
  Driver e(demo().settings());
  // Archive count as loaded when the driver started, before the two rows added next.
  const auto arsivde = e.dm().Arsiv_Denklik.recordCount();
  aday("Sonradan ARŞİVLENEN", 4, 2025, 0, 1);
  aday("Sonradan EKLENEN", sonDonem(), 2025, 0);
  e.open<TFrmArsivDenklik>();
  // Opening the archive form leaves the archive dataset as it was, while the main list is reloaded
  // and shows the new active candidate.
  EXPECT_EQ(e.dm().Arsiv_Denklik.recordCount(), arsivde);
  EXPECT_TRUE(e.dm().DenklikListesi.locate("AdiSoyadi", "Sonradan EKLENEN"));
  auto& g = e.control<web::Grid>("UniDBGrid1");
  e.fire("UniDBGrid1", "action", "0:" + std::to_string(satir(g, "Kalıcı SİLİNEN")));
  EXPECT_EQ(e.dialogText(),
            "Kalıcı SİLİNEN adlı öğrenciyi KALICI OLARAK silmek istediğinizden emin misiniz?");
  e.answer(true);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE id=" + id), "0");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Belgeler WHERE Ogrenci_id=" + id), "1");
  EXPECT_EQ(satir(g, "Kalıcı SİLİNEN"), -1);
  EXPECT_GE(satir(g, "Sonradan ARŞİVLENEN"), 0);  // the refresh brings other sessions' archivings
}

// ----------------------------------------------------------------------------------------------
// The registration form

TEST(DenklikDurumu, EncodesAndDecodesResultAndFlagInOneColumn) {
  struct Durum {
    long long kod, sonuc;
    bool beceri;
  };
  // Codes from 990 up are result × 1000 + 990 + flag, e.g. 2991 = 2 × 1000 + 990 + 1; smaller
  // codes such as 1 and 4 decode as the bare result with no flag and are checked one way only.
  for (auto d : {Durum{3991, 3, true}, Durum{990, 0, false}, Durum{2991, 2, true}, Durum{2990, 2, false},
                 Durum{1, 1, false}, Durum{4, 4, false}, Durum{0, 0, false}}) {
    const auto c = DurumCoz(d.kod);
    EXPECT_EQ(c.sonuc, d.sonuc) << d.kod;
    EXPECT_EQ(c.beceri, d.beceri) << d.kod;
    if (d.kod >= 990) {
      EXPECT_EQ(DurumKodla(c), d.kod);
    }
  }
}

TEST(DenklikFormu, ResultAndSkillFlagAreStoredCombinedAndLoadedBack) {
  Driver e(demo().settings());
  struct Durum {
    const char* sonuc;
    bool beceri;
    const char* kod;
  };
  // Saving: result 3 with the flag gives 3991, no result and no flag 990, result 2 without the
  // flag 2990.
  for (auto d : {Durum{"3", true, "3991"}, Durum{"", false, "990"}, Durum{"2", false, "2990"}}) {
    const auto tc = gecerliTc(tekSayi());
    denklikFormu(e);
    auto v = adayDegerleri(tc, "Durum DENEME");
    v["Durumu"] = d.sonuc;
    v["BeceriMi"] = d.beceri ? "1" : "0";
    e.click("UniButton1", v);
    ASSERT_EQ(e.dialogText(), "") << d.kod;
    EXPECT_EQ(e.topForm<TFrmYeniDenklikKayit>(), nullptr);
    EXPECT_EQ(sql1("SELECT Durum_id FROM DenklikOgrenci WHERE TcNo='" + tc + "'"), d.kod);
  }
  // Loading: 2991 shows result 2 checked, the bare code 1 shows result 1 unchecked, and 990 an
  // empty result.
  for (auto d : {Durum{"2", true, "2991"}, Durum{"1", false, "1"}, Durum{"", false, "990"}}) {
    const auto id = aday("Yükleme DENEME", 4, 2025, 0, 0, std::stoi(d.kod));
    auto& f = denklikFormu(e, 2, std::stoi(id));
    EXPECT_EQ(f.Durumu->keyValue, d.sonuc) << d.kod;
    EXPECT_EQ(f.BeceriMi->checked, d.beceri) << d.kod;
    EXPECT_EQ(f.caption, "Düzenle - Yükleme DENEME");
    f.close();
    e.fire("", "");
  }
}

TEST(DenklikFormu, AnUnchangedEditWritesEveryColumnBackAsItWas) {
  const auto id = aday("Değişmeyen ADAY", 3, 2025, 0);
  // Sets non-default values in many columns, among them the combined status 4991 and branch 4, so
  // an edit saved unchanged must write them all back as read.
  demo().run(
      "UPDATE DenklikOgrenci SET AnaAdi='Ayşe', BabaAdi='Veli', Cinsiyeti='Kadın', Adres='Köy', "
      "Mezuniyet_id=2, "
      "Durum_id=4991, BelgeTuru_id=2, BelgeTarihi='02.03.2001', KayitTarihi='04.05.2025', Kapsam_id=3, "
      "Meslek_id=2, Alan_id=2, Dal_id=4, DenklikNo=88, ToplamBelgeSuresi='5 YIL 2 AY' WHERE id=" +
      id);
  const auto once = demo().run("SELECT * FROM DenklikOgrenci WHERE id=" + id).rows[0].values();
  Driver e(demo().settings());
  auto& f = denklikFormu(e, 2, std::stoi(id));
  EXPECT_EQ(f.Dali->displayText(), sql1("SELECT DalAdi FROM Dallar WHERE Dal_id=4"));
  e.click("UniButton1");
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(e.topForm<TFrmYeniDenklikKayit>(), nullptr);
  EXPECT_EQ(demo().run("SELECT * FROM DenklikOgrenci WHERE id=" + id).rows[0].values(), once);
}

TEST(DenklikFormu, PeriodProposesTheNextNumberOfItsYear) {
  // Periods whose names start with 2041 and 2042, plus one with no year.
  const auto mart = donem("2041-MART"), eylul = donem("2041-EYLÜL"), sonraki = donem("2042-MART"),
             yaz = donem("Yaz Dönemi");
  Driver e(demo().settings());
  auto& f = denklikFormu(e);
  // No candidate of 2041 yet.
  e.fire("", "", {}, {{"DenklikDonemi", mart}});
  // No 2041 candidate exists yet, so the proposal is year 2041, number 1, with a notice.
  EXPECT_EQ(e.message(), "2041 yılı için ilk denklik kaydı yapılacaktır.");
  EXPECT_EQ(f.DenklikYili->text, "2041");
  EXPECT_EQ(f.DenklikNo->text, "1");
  // Archived candidates and other periods of the year count; two periods share one sequence.
  aday("Arşivli 2042", std::stoi(mart), 2042, 57, 1);
  aday("Aktif 2042", std::stoi(sonraki), 2042, 12);
  aday("Mart 2041", std::stoi(mart), 2041, 3);
  e.fire("", "", {}, {{"DenklikDonemi", sonraki}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(f.DenklikYili->text, "2042");
  // The largest 2042 number, 57, though archived, plus one gives 58.
  EXPECT_EQ(f.DenklikNo->text, "58");
  e.fire("", "", {}, {{"DenklikDonemi", eylul}});
  // The 2041 September period proposes 3 + 1 = 4, counting the candidate filed under March.
  EXPECT_EQ(f.DenklikNo->text, "4");
  // A name without a year proposes nothing and keeps both fields.
  e.fire("", "", {}, {{"DenklikDonemi", yaz}});
  EXPECT_EQ(e.message(), "Dönem adı yıl ile başlamadığından denklik numarası önerilemedi.");
  // The yearless period leaves the previous 2041 and 4 in place.
  EXPECT_EQ(f.DenklikYili->text, "2041");
  EXPECT_EQ(f.DenklikNo->text, "4");
  f.close();
  e.fire("", "");

  // An edited candidate keeps the number it holds in that year, and is renumbered in another.
  const auto id = aday("Numaralı ADAY", std::stoi(sonraki), 2042, 12);
  auto& g = denklikFormu(e, 2, std::stoi(id));
  e.fire("", "", {}, {{"DenklikDonemi", mart}});
  // Moving the 2042/12 candidate to 2041 renumbers it to 4; moving it back keeps 12 rather than
  // proposing 58.
  EXPECT_EQ(g.DenklikNo->text, "4");
  e.fire("", "", {}, {{"DenklikDonemi", sonraki}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(g.DenklikYili->text, "2042");
  EXPECT_EQ(g.DenklikNo->text, "12");
}

TEST(DenklikFormu, RequiredFieldsTurnRedAndStayRed) {
  Driver e(demo().settings());
  auto& f = denklikFormu(e);
  // Only TcNo is given; the six required inputs and the unchosen period turn red, while the
  // optional AnaAdi stays uncoloured.
  e.click("UniButton1", {{"TcNo", "12345678901"}});
  EXPECT_EQ(e.message(), zorunluMesaj);
  for (web::InputControl* c :
       std::initializer_list<web::InputControl*>{f.TcNo, f.Adi, f.DTarihi, f.Alani, f.Dali, f.Meslek})
    EXPECT_EQ(c->color, web::inputColors().error) << c->name();
  EXPECT_EQ(f.DenklikDonemi->color, web::inputColors().error);  // no period chosen in a new form
  EXPECT_EQ(f.AnaAdi->color, "");
  e.fire("", "", {}, {{"Adi", "Artık DOLU"}});
  // Filling the name by an event does not clear the red, and the form stays open.
  EXPECT_EQ(f.Adi->color, web::inputColors().error);
  EXPECT_NE(e.topForm<TFrmYeniDenklikKayit>(), nullptr);
}

TEST(DenklikFormu, BirthDateStartsBlankAndMakesTheCandidateThirteenToAHundredOnTheRegistrationDay) {
  Driver e(demo().settings());
  auto& f = denklikFormu(e);
  EXPECT_TRUE(f.DTarihi->empty());
  const auto tc = gecerliTc(tekSayi());
  auto v = adayDegerleri(tc, "Genç ADAY");
  // Born 02/03/2013, the candidate is 12 on 01/03/2026, a day short of 13; born 28/02/1925,
  // already 101; both are refused.
  for (auto [dogum, kayit] : {std::pair{"02/03/2013", "01/03/2026"}, {"28/02/1925", "01/03/2026"}}) {
    v["DTarihi"] = dogum;
    v["KayitTarihi"] = kayit;
    e.click("UniButton1", v);
    EXPECT_EQ(e.message(), "Doğum tarihi geçerli değil.") << dogum;
    EXPECT_EQ(f.DTarihi->color, web::inputColors().error) << dogum;
  }
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE TcNo='" + tc + "'"), "0");
  // Born 01/03/1926, exactly 100 on 01/03/2026, is accepted and stored as dd.mm.yyyy.
  v["DTarihi"] = "01/03/1926";
  e.click("UniButton1", v);
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(sql1("SELECT DogumTarihi FROM DenklikOgrenci WHERE TcNo='" + tc + "'"), "01.03.1926");
}

TEST(DenklikFormu, DuplicateNationalIdClosesTheFormAndStoresNothing) {
  const auto aktif = gecerliTc(tekSayi()), arsivli = gecerliTc(tekSayi());
  aday("İlk KAYIT", 3, 2025, 0, 0, 990, aktif);
  aday("Arşivli KAYIT", 3, 2025, 0, 1, 990, arsivli);
  Driver e(demo().settings());
  // The message names the active candidate's period, 2025-MART for period 3, or the archive;
  // either way the form closes and the count stays 1.
  for (auto [tc, mesaj] :
       {std::pair{aktif, "Bu TC Kimlik Numaralı öğrenci 2025-MART döneminde zaten kayıtlı!"},
        {arsivli, "Bu TC Kimlik Numaralı öğrenci denklik arşivinizde kayıtlı!"}}) {
    denklikFormu(e);
    e.click("UniButton1", adayDegerleri(tc, "İkinci KAYIT"));
    EXPECT_EQ(e.message(), mesaj);
    EXPECT_EQ(e.topForm<TFrmYeniDenklikKayit>(), nullptr);
    EXPECT_EQ(sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE TcNo='" + tc + "'"), "1");
  }
}

TEST(DenklikFormu, YearAndNumberMustBeDigitsAndATakenNumberIsRefused) {
  // Holder of 2043/7 in period 4, for the taken-number case and the edit at the end.
  const auto tutulan = aday("Numara SAHİBİ", 4, 2043, 7);
  Driver e(demo().settings());
  const auto tc = gecerliTc(tekSayi());
  auto& f = denklikFormu(e);
  e.fire("", "", {}, adayDegerleri(tc, "Yeni ADAY"));
  struct Hal {
    const char *yil, *no, *mesaj;
  };
  // The year must be exactly four digits and the number digits only, a 20-digit number getting the
  // same refusal; each refusal keeps the form open and stores nothing.
  for (auto h : {Hal{"20a4", "5", "Denklik Yılı dört rakam olmalıdır."},
                 Hal{"204", "5", "Denklik Yılı dört rakam olmalıdır."},
                 Hal{"", "5", "Denklik Yılı dört rakam olmalıdır."},
                 Hal{"2043", "1,0", "Denklik No yalnızca rakamlardan oluşmalıdır."},
                 Hal{"2043", "0 OR 1=1", "Denklik No yalnızca rakamlardan oluşmalıdır."},
                 Hal{"2043", "99999999999999999999", "Denklik No yalnızca rakamlardan oluşmalıdır."},
                 Hal{"2043", "7", "Bu denklik numarası (2043/7) başka bir adaya verilmiş!"}}) {
    e.click("UniButton1", {{"DenklikYili", h.yil}, {"DenklikNo", h.no}});
    EXPECT_EQ(e.message(), h.mesaj) << h.yil << " " << h.no;
    EXPECT_EQ(e.topForm<TFrmYeniDenklikKayit>(), &f);
    EXPECT_EQ(sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE TcNo='" + tc + "'"), "0");
  }
  // An empty number is 0, which many candidates may share.
  e.click("UniButton1", {{"DenklikYili", "2025"}, {"DenklikNo", ""}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(sql1("SELECT CONCAT(DenklikYili,'/',DenklikNo) FROM DenklikOgrenci WHERE TcNo='" + tc + "'"),
            "2025/0");
  // The holder keeps its own number on an edit.
  denklikFormu(e, 2, std::stoi(tutulan));
  // Saving the holder with its own 2043/7 is no clash.
  e.click("UniButton1");
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(e.topForm<TFrmYeniDenklikKayit>(), nullptr);
}

TEST(DenklikFormu, ANumberBeingWrittenByAnotherConnectionIsWaitedForAndRefused) {
  Driver e(demo().settings());
  const auto tc = gecerliTc(tekSayi());
  denklikFormu(e);
  e.fire("", "", {}, adayDegerleri(tc, "Bekleyen ADAY"));
  Tdm baska(demo().settings());
  // Another session opens a transaction and inserts 2044/9 without committing yet.
  auto islem = std::make_unique<data::Transaction>(baska.baglanti);
  baska.genel.exec("INSERT INTO DenklikOgrenci (TcNo, AdiSoyadi, DenklikYili, DenklikNo) VALUES (?,?,2044,9)",
                   {gecerliTc(tekSayi()), "Yarışan ADAY"});
  // Commits after 500 ms while the click below is still running; the save must wait for it and
  // then find the number taken.
  std::thread bitir([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    islem->commit();
  });
  e.click("UniButton1", {{"DenklikYili", "2044"}, {"DenklikNo", "9"}});
  // Joined before the checks so the commit has happened whatever the click did.
  bitir.join();
  EXPECT_EQ(e.message(), "Bu denklik numarası (2044/9) başka bir adaya verilmiş!");
  // Only the other session's row holds 2044/9.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE DenklikYili=2044 AND DenklikNo=9"), "1");
}

TEST(DenklikFormu, OtherSessionsCanSaveWhileTheListIsReadAgainAfterASave) {
  // As for students: the list (occupation categories are read by it alone) is read again after the
  // lock is let go.
  const auto id = aday("Kilitsiz ADAY", sonDonem(), 2025, 0);
  Driver e(demo().settings());
  denklikFormu(e, 2, std::stoi(id));
  EXPECT_TRUE(lockFreeWhileTheListIsRead(e, "UniButton1", {{"Telefon", "0555 765 4321"}},
                                         "MeslekKategorileri", "DenklikOgrenci"));
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(e.topForm<TFrmYeniDenklikKayit>(), nullptr);
  EXPECT_EQ(sql1("SELECT Telefon FROM DenklikOgrenci WHERE id=" + id), "0555 765 4321");
}

TEST(DenklikFormu, PeriodPanelAddsAPeriodOnceWithoutChoosingIt) {
  Driver e(demo().settings());
  auto& f = denklikFormu(e);
  e.fire("", "", {}, {{"DenklikDonemi", "3"}});
  e.message();
  EXPECT_FALSE(f.Siniflar->visible);
  // The add panel offers 14 years and starts on the current year.
  EXPECT_EQ(f.DenklikYiliEkle->items.size(), 14u);
  EXPECT_EQ(f.DenklikYiliEkle->text, std::to_string(static_cast<int>(base::localToday().year())));
  // Trigger 0 on the period combo opens the panel and disables the rest of the form.
  e.fire("DenklikDonemi", "trigger", "0");
  EXPECT_TRUE(f.Siniflar->visible);
  EXPECT_FALSE(f.UniButton1->enabled);
  EXPECT_FALSE(f.TcNo->enabled);
  EXPECT_FALSE(f.Durumu->enabled);
  // A blank month is refused and the panel stays open.
  e.click("DenklikKaydet", {{"DenklikAyi", " "}});
  EXPECT_EQ(e.message(), "Denklik Ayı seçimi yapmadınız!");
  EXPECT_TRUE(f.Siniflar->visible);
  const auto sayi = e.dm().Tbl_DenklikDonemleri.recordCount();
  e.click("DenklikKaydet", {{"DenklikYiliEkle", "2045"}, {"DenklikAyi", "OCAK"}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_FALSE(f.Siniflar->visible);
  EXPECT_TRUE(f.UniButton1->enabled);
  EXPECT_TRUE(f.TcNo->enabled);
  EXPECT_EQ(e.dm().Tbl_DenklikDonemleri.recordCount(), sayi + 1);
  EXPECT_TRUE(e.dm().Tbl_DenklikDonemleri.locate("Donem", "2045-OCAK"));
  // The new period joins the list but the form keeps period 3 chosen.
  EXPECT_EQ(f.DenklikDonemi->keyValue, "3");
  e.fire("DenklikDonemi", "trigger", "0");
  e.click("DenklikKaydet", {{"DenklikYiliEkle", "2045"}, {"DenklikAyi", "OCAK"}});
  // The same name again is refused, the panel closes, and Donemler still has one 2045-OCAK.
  EXPECT_EQ(e.message(), "Bu Dönem zaten kayıtlı!");
  EXPECT_FALSE(f.Siniflar->visible);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Donemler WHERE Donem='2045-OCAK'"), "1");
  // VAZGEÇ closes the panel and adds nothing.
  e.fire("DenklikDonemi", "trigger", "0");
  e.click("DenklikVazgec", {{"DenklikYiliEkle", "2046"}, {"DenklikAyi", "MART"}});
  EXPECT_FALSE(f.Siniflar->visible);
  EXPECT_TRUE(f.UniButton1->enabled);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Donemler WHERE Donem='2046-MART'"), "0");
}

TEST(DenklikFormu, HostileTextIsStoredAsTypedAndShownEscaped) {
  // Markup, quotes, backslash, semicolon and comment dashes in one text, put into the name,
  // address and document duration.
  const std::string kotu = "<script>x</script>\"'\\;--";
  const auto tc = gecerliTc(tekSayi());
  Driver e(demo().settings());
  denklikFormu(e);
  auto v = adayDegerleri(tc, kotu);
  v["Adres"] = kotu;
  v["BelgeSuresi"] = kotu;
  e.click("UniButton1", v);
  EXPECT_EQ(e.dialogText(), "");
  auto r = demo().run("SELECT AdiSoyadi, Adres, ToplamBelgeSuresi, id FROM DenklikOgrenci WHERE TcNo='" + tc +
                      "'");
  ASSERT_EQ(r.rows.size(), 1u);
  // All three columns hold the text byte for byte.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(*r.rows[0][i], kotu) << i;
  auto& f = denklikFormu(e, 2, std::stoi(*r.rows[0][3]));
  const auto html = e.html();
  // Reopened for editing, the page must hold only the escaped form, while the input keeps the raw
  // text.
  EXPECT_EQ(html.find("<script>x"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;x"), std::string::npos);
  EXPECT_EQ(f.Adres->text, kotu);
}

// A small JPEG picture.
std::string resim() {
  // A 4 × 3 RGB image without alpha, 8 bits per sample, filled with one colour; the JPEG buffer
  // comes from glib and is copied before g_free, and the pixbuf is released.
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 3);
  gdk_pixbuf_fill(p, 0x2060A0FF);
  gchar* buf = nullptr;
  gsize len = 0;
  gdk_pixbuf_save_to_buffer(p, &buf, &len, "jpeg", nullptr, nullptr);
  std::string out(buf, len);
  g_free(buf);
  g_object_unref(p);
  return out;
}

TEST(DenklikFormu, APhotoWaitsForTheSaveAndTheButtonForANumberAndTheClosedPanel) {
  Driver e(demo().settings());
  const auto klasor = e.home() / "files" / "resimler";
  const auto dosyalar = [](const std::filesystem::path& p) {
    std::error_code ec;
    // Number of entries in a folder, 0 when it cannot be read, since the error code is taken
    // instead of an exception.
    return std::distance(std::filesystem::directory_iterator(p, ec), {});
  };
  auto& f = denklikFormu(e);
  EXPECT_FALSE(f.UniFileUploadButton1->enabled);
  EXPECT_EQ(f.UniFileUploadButton1->hint, "T.C. Kimlik Numarasını girdikten sonra yükleyiniz.");
  // Four digits are not a TC number, so upload stays disabled until a valid one is typed.
  e.type("TcNo", "1234");
  EXPECT_FALSE(f.UniFileUploadButton1->enabled);
  const auto tc = gecerliTc(tekSayi());
  e.type("TcNo", tc);
  EXPECT_TRUE(f.UniFileUploadButton1->enabled);
  EXPECT_EQ(f.UniFileUploadButton1->hint, "");
  // Disabled with the rest of the form while the period panel is open.
  e.fire("DenklikDonemi", "trigger", "0");
  EXPECT_FALSE(f.UniFileUploadButton1->enabled);
  e.click("DenklikVazgec");
  EXPECT_TRUE(f.UniFileUploadButton1->enabled);

  // Uploaded: shown from the session, stored nowhere else; the form closed without saving takes it.
  const auto onbellek = dosyalar(e.session().cacheDir());
  e.upload("UniFileUploadButton1", "foto.jpg", resim());
  EXPECT_EQ(e.message(), "Fotoğraf başarıyla yüklenmiştir.");
  // The photo is shown from the session cache, and nothing is written to the photo folder yet.
  EXPECT_EQ(f.UniImage1->url.rfind("/cache/", 0), 0u);
  EXPECT_EQ(dosyalar(klasor), 0);
  EXPECT_EQ(dosyalar(e.session().cacheDir()), onbellek + 1);
  f.close();
  e.fire("", "");
  // Closing the form without saving removes the cached photo.
  EXPECT_EQ(dosyalar(e.session().cacheDir()), onbellek);
  EXPECT_EQ(dosyalar(klasor), 0);

  // A save the database refuses leaves no photo; the one that is stored puts it under the number.
  auto& g = denklikFormu(e);
  e.type("TcNo", tc);
  e.upload("UniFileUploadButton1", "foto.jpg", resim());
  e.message();
  // A trigger refusing this one name makes the database reject the save.
  demo().run(
      "CREATE TRIGGER ret_aday BEFORE INSERT ON DenklikOgrenci FOR EACH ROW "
      "IF NEW.AdiSoyadi='Reddedilen ADAY' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'aday reddedildi'; "
      "END IF");
  auto v = adayDegerleri(tc, "Reddedilen ADAY");
  e.click("UniButton1", v);
  // Dropped right after the click so later inserts, here or in other tests, are not refused.
  demo().run("DROP TRIGGER ret_aday");
  EXPECT_NE(e.message(), "");
  // The refused save keeps the form open and writes no photo.
  EXPECT_EQ(e.topForm<TFrmYeniDenklikKayit>(), &g);
  EXPECT_EQ(dosyalar(klasor), 0);
  v["Adi"] = "Fotoğraflı ADAY";
  e.click("UniButton1", v);
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(e.topForm<TFrmYeniDenklikKayit>(), nullptr);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM DenklikOgrenci WHERE TcNo='" + tc + "'"), "1");
  // The stored photo is named by the TC number and starts with the JPEG start-of-image marker FF
  // D8 FF.
  std::ifstream foto(klasor / (tc + ".jpg"), std::ios::binary);
  std::string bas(3, '\0');
  foto.read(bas.data(), 3);
  EXPECT_EQ(bas, "\xFF\xD8\xFF");
  EXPECT_EQ(dosyalar(klasor), 1);
  // The cached copy is gone once the photo is stored.
  EXPECT_EQ(dosyalar(e.session().cacheDir()), onbellek);
}

// ----------------------------------------------------------------------------------------------
// Documents

TEST(DenklikBelgeleri, InsertTiesTheRowToTheCandidateStoresTheKindAsIdAndStaysWithIt) {
  const auto id = aday("Belgesiz ADAY", sonDonem(), 2025, 0);
  const auto baska = aday("Başka ADAY", sonDonem(), 2025, 0);
  Driver e(demo().settings());
  e.open<TFrmDenklik_islemleri>();
  auto& l = e.control<web::Grid>("UniDBGrid1");
  // Action 3 opens the documents form, titled with the candidate's name and birth date.
  e.fire("UniDBGrid1", "action", "3:" + std::to_string(satir(l, "Belgesiz ADAY")));
  auto* f = e.topForm<TFrmBelgeler>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->caption, "Belgesiz ADAY 03.04.1990");
  auto& g = e.control<web::Grid>("GrdBelgeler");
  EXPECT_EQ(g.source->rowCount(), 0);
  EXPECT_EQ(e.control<web::Navigator>("DbNavBelgeler").hints.at(0), "Kayıt Ekle");

  // Navigator button 0 inserts a row whose Ogrenci_id is already the candidate's id.
  e.fire("DbNavBelgeler", "click", "0");
  EXPECT_EQ(e.dm().Belgeler.state(), data::Dataset::State::Insert);
  EXPECT_EQ(e.dm().Belgeler.fieldByName("Ogrenci_id").asString(), id);
  e.fire("DbNavBelgeler", "click", "0");  // a second press opens no second row
  const auto html = e.html();
  EXPECT_NE(html.find(">Diploma</option>"), std::string::npos);
  EXPECT_NE(html.find("data-date"), std::string::npos);
  // Button 3 posts kind 3, a dd/mm/yyyy date and markup; they are stored as id 3, 05.06.2020 and
  // the raw markup, and shown as Diploma and escaped.
  e.fire("DbNavBelgeler", "click", "3",
         {{"GrdBelgeler:BelgeCesidi_id", "3"},
          {"GrdBelgeler:Tarih", "05/06/2020"},
          {"GrdBelgeler:VerenKurum", "<b>Oda</b>"}});
  EXPECT_EQ(e.dialogText(), "");
  auto r = demo().run("SELECT BelgeCesidi_id, Tarih, VerenKurum FROM Belgeler WHERE Ogrenci_id=" + id);
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0].values(), (std::vector<data::Value>{"3", "05.06.2020", "<b>Oda</b>"}));
  ASSERT_EQ(g.source->rowCount(), 1);
  const auto shown = e.html();
  EXPECT_NE(shown.find(">Diploma</td>"), std::string::npos);
  EXPECT_NE(shown.find("&lt;b&gt;Oda"), std::string::npos);
  f->close();
  e.fire("", "");

  // Another candidate never sees it.
  e.fire("UniDBGrid1", "action", "3:" + std::to_string(satir(l, "Başka ADAY")));
  EXPECT_EQ(e.control<web::Grid>("GrdBelgeler").source->rowCount(), 0);
  e.topForm<TFrmBelgeler>()->close();
  e.fire("", "");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Belgeler WHERE Ogrenci_id=" + baska), "0");

  // Delete asks first.
  e.fire("UniDBGrid1", "action", "3:" + std::to_string(satir(l, "Belgesiz ADAY")));
  // Selects the document; button 1 then deletes only after a confirm, and the first answer, no,
  // keeps it.
  e.fire("GrdBelgeler", "click", "0");
  e.fire("DbNavBelgeler", "click", "1");
  ASSERT_NE(e.dialog(), nullptr);
  EXPECT_EQ(e.dialog()->kind, web::Dialog::Confirm);
  e.answer(false);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Belgeler WHERE Ogrenci_id=" + id), "1");
  e.fire("DbNavBelgeler", "click", "1");
  e.answer(true);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Belgeler WHERE Ogrenci_id=" + id), "0");
}

}  // namespace
