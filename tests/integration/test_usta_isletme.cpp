// The teacher, workplace and master-instructor lists and the person and workplace form behind
// them, driven as the browser drives them on the demo centre.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/web/Grid.hpp"
#include "staff/Isletmeler.hpp"
#include "staff/Ogretmenler.hpp"
#include "staff/UstaOgreticiler.hpp"
#include "staff/Yeni_Usta_Isletme.hpp"
#include "test_ogrenci_support.hpp"

namespace {

// Text that must be stored as typed and shown escaped.
const std::string zor = "A\"l'i \\ <script>x</script>";

// Returns the first grid row whose column `sutun` reads `metin`, or -1 if none does.
int satir(web::Grid& g, size_t sutun, const std::string& metin) {
  for (int r = 0; r < g.source->rowCount(); ++r)
    if (g.row(r).text(sutun) == metin) return r;
  return -1;
}

// Checks the lookup's list field, the column the user sees, for the text.
bool sunuluyor(web::LookupCombo& l, const std::string& text) {
  const int k = l.source->fieldIndex(l.listField);
  for (int r = 0; r < l.source->rowCount(); ++r)
    if (l.source->text(r, k) == text) return true;
  return false;
}

// A text as a quoted SQL literal of the test's own statements.
std::string lit(const std::string& s) {
  // Each quote and backslash gets a backslash in front: A'b becomes 'A\'b', which lets names like
  // `zor` be looked up.
  std::string out = "'";
  for (char c : s) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

TFrmYeni_Usta_Isletme* form(Driver& e) { return e.topForm<TFrmYeni_Usta_Isletme>(); }

// Describes one list screen: how to open it, the text of its add button, the expected columns and
// the actions header, one tooltip per action, and SQL templates using {ad}.
struct Liste {
  std::string ad;
  std::function<void(Driver&)> ac;
  std::string ekle;
  std::vector<std::pair<std::string, std::string>> sutunlar;  // field, title
  std::string islemler;
  std::vector<std::string> ipuclari;
  std::string ekleSql;  // a row named "{ad}"
  std::string soru;     // with {ad}
  std::string sayim;    // rows named "{ad}"
};

std::string yerine(std::string s, const std::string& ad) {
  // The search starts again after the inserted name, so a name that contains "{ad}" is not
  // replaced again; "{ad} x" with ad Bob becomes "Bob x".
  for (auto at = s.find("{ad}"); at != std::string::npos; at = s.find("{ad}", at + ad.size()))
    s.replace(at, 4, ad);
  return s;
}

TEST(PersonelListeleri, ColumnsQuestionsAndDeletesOfTheThreeLists) {
  // The teacher list's actions header starts with a space, and it is checked that way.
  const std::vector<Liste> listeler = {
      {"öğretmen",
       [](Driver& e) { e.open<TFrmOgretmenler>(); },
       "Yeni Öğretmen Ekle",
       {{"Ogretmen_id", "Ogretmen_id"},
        {"AdiSoyadi", "ADI SOYADI"},
        {"AlanAdi", "ALANI"},
        {"Gorev", "GÖREVİ"}},
       " İŞLEMLER",
       {"Düzenle", "Sil"},
       "INSERT INTO Ogretmenler (TcNo, AdiSoyadi, Alan_id, Gorev_id) VALUES ('', '{ad}', 1, 1)",
       "{ad} adlı öğretmeni silmek istediğinizden emin misiniz?",
       "SELECT COUNT(*) FROM Ogretmenler WHERE AdiSoyadi='{ad}'"},
      {"işletme",
       [](Driver& e) { e.open<TFrmIsletmeler>(); },
       "Yeni İşletme Ekle",
       {{"Isletme_id", "Isletme_id"},
        {"IsletmeAdi", "İŞLETME ADI"},
        {"Adresi", "ADRES"},
        {"IsletmeTel", "TELEFON"},
        {"Temsilci", "TEMSİLCİ"}},
       "İŞLEMLER",
       {"Düzenle", "Sil", "Belge Yükle"},
       "INSERT INTO Isletmeler (IsletmeAdi) VALUES ('{ad}')",
       "{ad} adlı işletmeyi silmek istediğinizden emin misiniz?",
       "SELECT COUNT(*) FROM Isletmeler WHERE IsletmeAdi='{ad}'"},
      {"usta",
       [](Driver& e) { e.open<TFrmUstaOgreticiler>(); },
       "Usta Öğretici Ekle",
       {{"Usta_id", "Usta_id"},
        {"UstaAdi", "ADI SOYADI"},
        {"TC", "T.C. NO"},
        {"Telefon", "TELEFON"},
        {"Personel_Sayisi", "ÇALIŞAN PERS. SAY."}},
       "İŞLEMLER",
       {"Düzenle", "Sil", "Belge Yükle"},
       "INSERT INTO UstaOgreticiler (UstaAdi) VALUES ('{ad}')",
       "{ad} adlı usta öğreticiyi silmek istediğinizden emin misiniz?",
       "SELECT COUNT(*) FROM UstaOgreticiler WHERE UstaAdi='{ad}'"},
  };
  for (const auto& l : listeler) {
    SCOPED_TRACE(l.ad);
    const std::string ad = "Silinecek " + l.ad + " " + std::to_string(tekSayi());
    // The row is stored straight through SQL, not through the form.
    demo().run(yerine(l.ekleSql, ad));
    Driver e(demo().settings());
    // The list shows the shared dataset as the session opened it: the row is there after a refresh.
    l.ac(e);
    auto& g = e.control<web::Grid>("UniDBGrid1");
    EXPECT_EQ(e.text("UniButton1"), l.ekle);
    // 100 rows per page, read-only, and column 0, the id, is hidden.
    EXPECT_EQ(g.pageSize, 100);
    EXPECT_TRUE(g.readOnly);
    ASSERT_EQ(g.columns().size(), l.sutunlar.size());
    EXPECT_FALSE(g.columns()[0].visible);
    for (size_t i = 0; i < l.sutunlar.size(); ++i) {
      const auto& [alan, baslik] = l.sutunlar[i];
      EXPECT_EQ(g.columns()[i].field, alan);
      EXPECT_EQ(g.columns()[i].title, baslik);
    }
    const auto html = e.html();
    // The page must show the actions header and one tooltip for each action button.
    EXPECT_NE(html.find(">" + l.islemler + "<"), std::string::npos);
    for (const auto& ipucu : l.ipuclari)
      EXPECT_NE(html.find("title=\"" + ipucu + "\""), std::string::npos) << ipucu;
    // All three datasets are refreshed, whichever list is open, so the row inserted by SQL
    // appears.
    e.dm().Tbl_Isletmeler.refresh();
    e.dm().Tbl_UstaOgreticiler.refresh();
    e.dm().OgretmenListesi.refresh();
    const int r = satir(g, 1, ad);
    ASSERT_GE(r, 0);
    // Action 1 deletes, after asking a question that names the row.
    e.gridAction("UniDBGrid1", 1, r);
    EXPECT_EQ(e.dialogText(), yerine(l.soru, ad));
    // Answering no keeps the row.
    e.answer(false);
    EXPECT_EQ(sql1(yerine(l.sayim, ad)), "1");
    // The row is looked up again before the second delete.
    e.gridAction("UniDBGrid1", 1, satir(g, 1, ad));
    e.answer(true);
    EXPECT_EQ(e.dialogText(), "");
    EXPECT_EQ(sql1(yerine(l.sayim, ad)), "0");
    // The grid drops the row at once.
    EXPECT_EQ(satir(g, 1, ad), -1);
  }
}

TEST(PersonelListeleri, DeletedWorkplaceLeavesItsStudentsWithAnEmptyWorkplace) {
  demo().run("INSERT INTO Isletmeler (IsletmeAdi) VALUES ('Kapanan Atölye')");
  const auto isletme = sql1("SELECT MAX(Isletme_id) FROM Isletmeler");
  demo().run("INSERT INTO MepOgrenci (TcNo, AdiSoyadi, Isletme_id) VALUES ('" + gecerliTc(tekSayi()) +
             "', 'Çırak KAPANAN', " + isletme + ")");
  Driver e(demo().settings());
  e.open<TFrmIsletmeler>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  e.dm().Tbl_Isletmeler.refresh();
  e.gridAction("UniDBGrid1", 1, satir(g, 1, "Kapanan Atölye"));
  e.answer(true);
  // Deleting the workplace leaves the student's Isletme_id unchanged.
  EXPECT_EQ(sql1("SELECT Isletme_id FROM MepOgrenci WHERE AdiSoyadi='Çırak KAPANAN'"), isletme);
  auto& ogrenciler = e.dm().OgrenciListesi;
  ogrenciler.refresh();
  ASSERT_TRUE(ogrenciler.locate("AdiSoyadi", "Çırak KAPANAN"));
  // With no workplace of that id left, the student list shows an empty workplace name.
  EXPECT_EQ(ogrenciler.fieldByName("IsletmeAdi").asString(), "");
}

TEST(PersonelListeleri, TeachersWithoutADutyComeFirst) {
  // A teacher with Alan_id and Gorev_id both 0.
  demo().run(
      "INSERT INTO Ogretmenler (TcNo, AdiSoyadi, Alan_id, Gorev_id) VALUES ('', 'Zehra GÖREVSİZ', 0, 0)");
  Driver e(demo().settings());
  e.open<TFrmOgretmenler>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  ASSERT_GT(g.source->rowCount(), 1);
  // That teacher is row 0 with an empty duty column, and the next row's duty reads "Alan
  // Öğretmeni".
  EXPECT_EQ(g.row(0).text(1), "Zehra GÖREVSİZ");
  EXPECT_EQ(g.row(0).text(3), "");
  EXPECT_EQ(g.row(1).text(3), "Alan Öğretmeni");
}

// One kind of record through the form: opened by its list's button, saved, opened again by the
// row's edit action, loaded, changed and saved.
struct Tur {
  std::string ad;
  std::function<void(Driver&)> liste;
  std::string ekle, duzenle;
  // The group box this kind must show, and the save button inside it.
  std::string grup, kaydet;
  std::map<std::string, std::string> degerler;  // typed, by control
  std::string adGirdisi;                        // the control holding the list's column 1
  std::string sorgu;                            // the stored columns, '|'-joined, by name
  std::string kayitli;                          // what `sorgu` reads after the first save
  // The one control changed in the edit, with its new value; `duzenlenmis` is what `sorgu` reads
  // afterwards.
  std::pair<std::string, std::string> degisiklik;
  std::string duzenlenmis;
};

TEST(PersonelFormu, EachKindIsAddedThenLoadedAndUpdatedInItsModes) {
  // `n` sets this run's names and numbers apart.
  const auto n = std::to_string(tekSayi());
  // The Telefon and IBAN controls are stored in IsletmeTel and IsletmeIBAN, the master's UstaTel
  // in Telefon, and a staff count cleared on edit reads back as 0.
  const std::vector<Tur> turler = {
      {"işletme",
       [](Driver& e) { e.open<TFrmIsletmeler>(); },
       "İşletme Ekle",
       "İşletme Düzenle",
       "Isletme",
       "IsletmeKaydet",
       {{"IsletmeAdi", zor + n},
        {"Adresi", "Çarşı Mah. \"1\""},
        {"Telefon", "0222 111"},
        {"Temsilci", "Ali VELİ"},
        {"Temsilci_TC", "123"},
        {"Durumu", "Yarı Kamu"},
        {"Vergi", "V" + n},
        {"Sicil", "S-1"},
        {"IBAN", "TR00"}},
       "IsletmeAdi",
       "SELECT CONCAT_WS('|',Adresi,IsletmeTel,Temsilci,Temsilci_TC,Durumu,Vergi,Sicil,IsletmeIBAN) FROM "
       "Isletmeler WHERE IsletmeAdi=",
       "Çarşı Mah. \"1\"|0222 111|Ali VELİ|123|Yarı Kamu|V" + n + "|S-1|TR00",
       {"Durumu", "Özel"},
       "Çarşı Mah. \"1\"|0222 111|Ali VELİ|123|Özel|V" + n + "|S-1|TR00"},
      {"usta",
       [](Driver& e) { e.open<TFrmUstaOgreticiler>(); },
       "Usta Öğretici Ekle",
       "Usta Öğretici Düzenle",
       "UstaOgretici",
       "UstaKaydet",
       {{"UstaAdi", zor + n}, {"TC", "U" + n}, {"UstaTel", "0555 '1'"}, {"Personel_Sayisi", "7"}},
       "UstaAdi",
       "SELECT CONCAT_WS('|',TC,Telefon,Personel_Sayisi) FROM UstaOgreticiler WHERE UstaAdi=",
       "U" + n + "|0555 '1'|7",
       {"Personel_Sayisi", ""},
       "U" + n + "|0555 '1'|0"},
      {"öğretmen",
       [](Driver& e) { e.open<TFrmOgretmenler>(); },
       "Öğretmen Ekle",
       "Öğretmen Düzenle",
       "Ogretmen",
       "OgretmenKaydet",
       {{"OgrTcNo", "T" + n}, {"OgrAdiSoyadi", zor + n}, {"Alani", "2"}, {"Gorevi", "3"}},
       "OgrAdiSoyadi",
       "SELECT CONCAT_WS('|',TcNo,Alan_id,Gorev_id) FROM Ogretmenler WHERE AdiSoyadi=",
       "T" + n + "|2|3",
       {"Gorevi", "1"},
       "T" + n + "|2|1"},
  };
  for (const auto& t : turler) {
    SCOPED_TRACE(t.ad);
    Driver e(demo().settings());
    t.liste(e);
    auto& g = e.control<web::Grid>("UniDBGrid1");
    e.click("UniButton1");
    auto* f = form(e);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption, t.ekle);
    // Of the three group boxes, only this kind's box is visible.
    for (const auto* grup : {f->Isletme, f->UstaOgretici, f->Ogretmen})
      EXPECT_EQ(grup->visible, grup->name() == t.grup) << grup->name();
    e.click(t.kaydet, t.degerler);
    EXPECT_EQ(e.dialogText(), "");
    // A save without any message closes the form.
    EXPECT_TRUE(e.forms().empty());
    const auto adi = t.degerler.at(t.adGirdisi);
    // lit quotes the name, which contains both a quote and a backslash.
    const auto kayit = [&] { return sql1(t.sorgu + lit(adi)); };
    EXPECT_EQ(kayit(), t.kayitli);
    // In the list at once, escaped in the page.
    const int r = satir(g, 1, adi);
    ASSERT_GE(r, 0);
    // The name's script tag appears only in escaped form.
    EXPECT_EQ(e.html().find("<script>x"), std::string::npos);
    EXPECT_NE(e.html().find("&lt;script&gt;x"), std::string::npos);

    // Action 0 opens the form on that row in edit mode.
    e.gridAction("UniDBGrid1", 0, r);
    f = form(e);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption, t.duzenle);
    // Every typed value comes back as it was stored, the awkward name included.
    for (const auto& [girdi, deger] : t.degerler) EXPECT_EQ(e.text(girdi), deger) << girdi;
    // Only the changed control is sent; the others keep the values that were loaded.
    e.click(t.kaydet, {{t.degisiklik.first, t.degisiklik.second}});
    EXPECT_EQ(e.dialogText(), "");
    EXPECT_TRUE(e.forms().empty());
    EXPECT_EQ(kayit(), t.duzenlenmis);
  }
}

// The form opened as its list opens it, for a new record or the record `id`.
TFrmYeni_Usta_Isletme& ac(Driver& e, unsigned mode, long long id = 0) {
  // Modes as these tests use them: 1, 3 and 5 open a new workplace, master and teacher; the next
  // number opens that kind for editing record `id`.
  YeniUstaIsletme(e.context(), mode, id);
  return *form(e);
}

TEST(PersonelFormu, ANumberAlreadyStoredIsRefusedOnlyForANewRecord) {
  struct Durum {
    unsigned yeni;
    std::string kaydet, girdi, kayitli, mesaj, sayim;
  };
  // Each number is already stored once, since the count reads 1 after the refusal.
  const std::vector<Durum> durumlar = {
      {1, "IsletmeKaydet", "Vergi", "4693695009", "Bu Vergi Numaralı işletme zaten kayıtlı!",
       "SELECT COUNT(*) FROM Isletmeler WHERE Vergi='4693695009'"},
      {3, "UstaKaydet", "TC", "56214183336", "Bu TC Kimlik Numaralı usta öğretici zaten kayıtlı!",
       "SELECT COUNT(*) FROM UstaOgreticiler WHERE TC='56214183336'"},
      {5, "OgretmenKaydet", "OgrTcNo", "26017368698", "Bu TC Kimlik Numaralı öğretmen zaten kayıtlı!",
       "SELECT COUNT(*) FROM Ogretmenler WHERE TcNo='26017368698'"},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.kaydet);
    Driver e(demo().settings());
    ac(e, d.yeni);
    e.click(d.kaydet, {{d.girdi, d.kayitli}});
    EXPECT_EQ(e.message(), d.mesaj);
    EXPECT_EQ(e.forms().size(), 1u);  // the form stays open with what was typed
    EXPECT_EQ(e.text(d.girdi), d.kayitli);
    EXPECT_EQ(sql1(d.sayim), "1");
    // An edit may take another record's number.
    ac(e, d.yeni + 1, 2);
    // In edit mode, record 2 takes the same number and is saved, so two records now hold it.
    e.click(d.kaydet, {{d.girdi, d.kayitli}});
    EXPECT_EQ(e.dialogText(), "");
    EXPECT_EQ(sql1(d.sayim), "2");
  }
}

TEST(PersonelFormu, BlankNumbersPromptsAndEmptyChoicesStoreNothingMadeUp) {
  Driver e(demo().settings());
  const auto n = std::to_string(tekSayi());
  // Two workplaces without a tax number, neither choosing a status: "Seçiniz..." is only shown.
  for (const auto* ad : {"Vergisiz BİR ", "Vergisiz İKİ "}) {
    // The IBAN starts as "TR" and the status as empty, with a placeholder shown.
    auto& f = ac(e, 1);
    EXPECT_EQ(f.IBAN->text, "TR");
    EXPECT_EQ(f.Durumu->text, "");
    EXPECT_NE(e.html().find("placeholder=\"Seçiniz...\""), std::string::npos);
    // A tax number of a single space, sent twice, is not refused as a duplicate.
    e.click("IsletmeKaydet", {{"IsletmeAdi", ad + n}, {"Vergi", " "}});
    EXPECT_EQ(e.dialogText(), "");
  }
  // Both rows are stored with an empty status, the space as typed, and IBAN TR.
  EXPECT_EQ(
      sql1("SELECT GROUP_CONCAT(CONCAT('[',Durumu,'|',Vergi,'|',IsletmeIBAN,']')) FROM Isletmeler WHERE "
           "IsletmeAdi LIKE 'Vergisiz %" +
           n + "'"),
      "[| |TR],[| |TR]");
  // The placeholder text never reaches the database as a status.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Isletmeler WHERE Durumu LIKE 'Seçiniz%'"), "0");

  // Masters and teachers without a number, twice each.
  for (int i = 0; i < 2; ++i) {
    // Masters without a TC and teachers without a TcNo, each saved twice.
    ac(e, 3);
    e.click("UstaKaydet", {{"UstaAdi", "Numarasız USTA " + n}});
    EXPECT_EQ(e.dialogText(), "");
    auto& f = ac(e, 5);
    // The teacher's field starts with nothing chosen.
    EXPECT_EQ(f.Alani->keyValue, "");
    e.click("OgretmenKaydet", {{"OgrAdiSoyadi", "Numarasız ÖĞRETMEN " + n}});
    EXPECT_EQ(e.dialogText(), "");
  }
  // Both masters are stored with an empty TC and a staff count of 0.
  EXPECT_EQ(
      sql1(
          "SELECT GROUP_CONCAT(CONCAT(TC,'/',Personel_Sayisi)) FROM UstaOgreticiler WHERE UstaAdi='Numarasız "
          "USTA " +
          n + "'"),
      "/0,/0");
  // No field or duty chosen is 0, as the lists and reports read it.
  EXPECT_EQ(
      sql1("SELECT GROUP_CONCAT(CONCAT(Alan_id,'/',Gorev_id)) FROM Ogretmenler WHERE AdiSoyadi='Numarasız "
           "ÖĞRETMEN " +
           n + "'"),
      "0/0,0/0");
}

TEST(PersonelFormu, AStaffCountThatIsNoNumberIsRefused) {
  const auto n = std::to_string(tekSayi());
  // Letters, a statement and a fraction are each refused with the same message, and the form stays
  // open.
  for (const std::string sayi : {"3a", "1;DROP TABLE Alanlar", "1.5"}) {
    SCOPED_TRACE(sayi);
    Driver e(demo().settings());
    ac(e, 3);
    e.click("UstaKaydet", {{"UstaAdi", "Sayısız USTA " + n}, {"Personel_Sayisi", sayi}});
    EXPECT_EQ(e.message(), "Personel Sayısı bir sayı olmalıdır.");
    EXPECT_EQ(e.forms().size(), 1u);
  }
  // None of them was stored, and Alanlar still has rows after the statement was sent as a count.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM UstaOgreticiler WHERE UstaAdi='Sayısız USTA " + n + "'"), "0");
  EXPECT_NE(sql1("SELECT COUNT(*) FROM Alanlar"), "0");
  // Too large for the column: named by its label, nothing stored.
  Driver e(demo().settings());
  ac(e, 3);
  // Eleven digits pass as a number but do not fit the column; the message names the field by its
  // label.
  e.click("UstaKaydet", {{"UstaAdi", "Sayısız USTA " + n}, {"Personel_Sayisi", "99999999999"}});
  EXPECT_EQ(e.message(), "Kayıt yapılamadı: Personel Sayısı için girilen değer uygun değil.");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM UstaOgreticiler WHERE UstaAdi='Sayısız USTA " + n + "'"), "0");
}

TEST(PersonelFormu, ASaveIsSeenAtOnceByTheLookupsOfOpenForms) {
  Driver e(demo().settings());
  // A new student form stays open underneath while three records are added above it in modes 1, 3
  // and 5.
  auto& ogrenci = yeniForm(e);  // the student form stays open underneath
  const auto n = std::to_string(tekSayi());
  ac(e, 1);
  e.click("IsletmeKaydet", {{"IsletmeAdi", "Yeni Atölye " + n}});
  ac(e, 3);
  e.click("UstaKaydet", {{"UstaAdi", "Yeni USTA " + n}});
  ac(e, 5);
  e.click("OgretmenKaydet", {{"OgrAdiSoyadi", "Yeni ÖĞRETMEN " + n}, {"Alani", "1"}, {"Gorevi", "4"}});
  EXPECT_EQ(e.dialogText(), "");
  // Each save closed its own form, so the student form is on top again.
  ASSERT_EQ(e.topForm<TFrmYeniOgrenciKayit>(), &ogrenci);
  // Its three lookups offer the new records without being reopened.
  EXPECT_TRUE(sunuluyor(*ogrenci.Isletmesi, "Yeni Atölye " + n));
  EXPECT_TRUE(sunuluyor(*ogrenci.Ustasi, "Yeni USTA " + n));
  EXPECT_TRUE(sunuluyor(*ogrenci.KoordOgr, "Yeni ÖĞRETMEN " + n));
  // The teacher list every other screen reads (exam commission, invigilators, bulk operations).
  auto& ogretmenler = e.dm().OgretmenListesi;
  ASSERT_TRUE(ogretmenler.locate("AdiSoyadi", "Yeni ÖĞRETMEN " + n));
  // Gorevi 4 shows as this duty title in the shared teacher list.
  EXPECT_EQ(ogretmenler.fieldByName("Gorev").asString(), "Müdür Yardımcısı");

  // Renamed: the old name is gone from the lookups at once.
  const auto id = sql1("SELECT Ogretmen_id FROM Ogretmenler WHERE AdiSoyadi='Yeni ÖĞRETMEN " + n + "'");
  // Mode 6 edits the teacher, and only the name is sent.
  ac(e, 6, std::stoll(id));
  e.click("OgretmenKaydet", {{"OgrAdiSoyadi", "Adı Değişen " + n}});
  EXPECT_TRUE(sunuluyor(*ogrenci.KoordOgr, "Adı Değişen " + n));
  // The lookup no longer offers the old name.
  EXPECT_FALSE(sunuluyor(*ogrenci.KoordOgr, "Yeni ÖĞRETMEN " + n));
}

TEST(PersonelFormu, ARecordDeletedMeanwhileIsNotSavedAsIfItWere) {
  demo().run("INSERT INTO UstaOgreticiler (UstaAdi) VALUES ('Silinecek USTA')");
  const auto id = std::stoll(sql1("SELECT MAX(Usta_id) FROM UstaOgreticiler"));
  Driver e(demo().settings());
  // Mode 4 loads the master, and the record is then deleted behind the form.
  ac(e, 4, id);
  EXPECT_EQ(e.text("UstaAdi"), "Silinecek USTA");
  demo().run("DELETE FROM UstaOgreticiler WHERE Usta_id=" + std::to_string(id));
  e.click("UstaKaydet", {{"UstaAdi", "Geç Düzenlenen"}});
  // The save finds no row to update, says so, and makes no new row from it.
  EXPECT_EQ(e.message(), "Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir.");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM UstaOgreticiler WHERE UstaAdi='Geç Düzenlenen'"), "0");
  // The form stays open.
  EXPECT_EQ(e.forms().size(), 1u);
  // Opening it again: refused with the same message, no form left open behind it.
  Driver d(demo().settings());
  // Opening the deleted record throws UserError and leaves no form open.
  EXPECT_THROW(YeniUstaIsletme(d.context(), 4, id), web::UserError);
  EXPECT_TRUE(d.forms().empty());
}

}  // namespace
