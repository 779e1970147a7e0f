// The audit trail on the real server: one entry per change written in the change's transaction,
// none for a save that changes nothing, the chain check finding a changed and a removed entry,
// concurrent writers keeping one chain, and the retention purge.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include "common/ArsivCercevesi.hpp"
#include "exams/Sinavlar.hpp"
#include "platform/data/Journal.hpp"
#include "platform/web/Grid.hpp"
#include "reference/SabitBilgiler.hpp"
#include "reference/TopluIslemler.hpp"
#include "reports/Rapor_Cesitli.hpp"
#include "session/Trail.hpp"
#include "staff/Ogretmenler.hpp"
#include "staff/Yeni_Usta_Isletme.hpp"
#include "students/Arsiv_Ogrenci.hpp"
#include "students/Ogrenci_islemleri.hpp"
#include "support/ReportFixture.hpp"
#include "support/TestHost.hpp"
#include "test_ogrenci_support.hpp"

namespace {

// One IslemGecmisi row as girisler reads it back, fields in its SELECT order. A NULL kayit_id
// becomes "" and a NULL once or sonra becomes the text "NULL", so tests can search these strings
// without checking for absence.
struct Giris {
  std::string islem, tablo, kayitId, ozet, once, sonra, kullanici, adres;
};

// Returns the highest entry id, or "0" when the table is empty. A test takes this mark before
// acting and passes it to girisler, so it sees only what the action wrote.
std::string sonGiris(TestDatabase& db) { return db.scalar("SELECT COALESCE(MAX(id),0) FROM IslemGecmisi"); }

// The entries after the entry `sonra` (an id), in order.
std::vector<Giris> girisler(TestDatabase& db, const std::string& sonra) {
  std::vector<Giris> out;
  // The mark is spliced into the query as text. Only kayit_id, once and sonra are read as
  // optional; the other five columns are dereferenced directly.
  for (const auto& r : db.run("SELECT islem,tablo,kayit_id,ozet,once,sonra,kullanici,adres FROM IslemGecmisi "
                              "WHERE id>" +
                              sonra + " ORDER BY id")
                           .rows)
    out.push_back(
        {*r[0], *r[1], r[2].value_or(""), *r[3], r[4].value_or("NULL"), r[5].value_or("NULL"), *r[6], *r[7]});
  return out;
}

// Inserts a student by direct SQL with a fresh valid TcNo from gecerliTc(tekSayi()). It returns
// MAX(id), which is the new row only while nothing else inserts into MepOgrenci between the two
// statements.
std::string ogrenciEkle(const std::string& adi) {
  demo().run(
      "INSERT INTO MepOgrenci (TcNo, AdiSoyadi, DogumTarihi, Telefon, Alan_id, Dal_id, Prg_id, Egt_id, "
      "Sinifi, "
      "Mezuniyet_id) VALUES ('" +
      gecerliTc(tekSayi()) + "', '" + adi + "', '01.01.2007', '0555', 1, 1, 1, 4, 1, 1)");
  return demo().scalar("SELECT MAX(id) FROM MepOgrenci");
}

// Scans the grid from the top and returns the first row whose column `sutun` shows `metin`, or -1
// if none does. For example, column texts "A" and "B" with metin "B" give 1.
int satirBul(web::Grid& g, size_t sutun, const std::string& metin) {
  for (int r = 0; r < g.source->rowCount(); ++r)
    if (g.row(r).text(sutun) == metin) return r;
  return -1;
}

// Builds an unescaped `"alan":"deger"` fragment, used only as a substring to look for in an
// entry's JSON. For example, json("Telefon","0555") gives "Telefon":"0555" with its quotes.
std::string json(const std::string& alan, const std::string& deger) {
  return "\"" + alan + "\":\"" + deger + "\"";
}

// One change made through a screen and the one entry it must leave.
struct Degisiklik {
  const char* ad;
  // Makes the change on a Driver created fresh for this case. islem and tablo are compared
  // exactly; ozet is compared only when it is non-empty.
  std::function<void(Driver&)> yap;
  std::string islem, tablo, ozet;
  std::vector<std::string> once, sonra;  // texts the entry's JSON holds; "NULL" for none
};

TEST(IslemGecmisi, EverySavingScreenWritesOneEntryWithTheRecordBeforeAndAfter) {
  ConfigureTrail(demo().settings());
  // These rows are made by direct SQL before the loop, so they fall before every case's mark. The
  // cases run in order and build on each other: silinecek is edited and later deleted, and
  // arsivlenecek is archived and later sent back.
  const auto silinecek = ogrenciEkle("Silinecek GEÇMİŞ");
  const auto arsivlenecek = ogrenciEkle("Arşivlenecek GEÇMİŞ");
  const auto toplu1 = ogrenciEkle("Toplu GEÇMİŞ"), toplu2 = ogrenciEkle("Toplu GEÇMİŞ");
  demo().run(
      "INSERT INTO Ogretmenler (TcNo, AdiSoyadi, Alan_id, Gorev_id) VALUES ('', 'Gidecek ÖĞRETMEN', 1, 1)");
  const auto ogretmen = demo().scalar("SELECT MAX(Ogretmen_id) FROM Ogretmenler");
  // In the period the exam list shows.
  const auto donem = demo().scalar("SELECT MAX(Donem_id) FROM Sinavlar");
  // The exam and one SinavGorevlileri duty are written in one batch through LAST_INSERT_ID. That
  // is why the exam's delete case can expect a _bagli list of its duties in `once`.
  demo().run(
      "INSERT INTO Sinavlar (Donem_id, Meslek_id, Ders_id, SinavTarihi, Kontrol) VALUES (" + donem +
      ", 1, 1, '03.06.2026 10:00', 'gecmis-sinav'); SET @s=LAST_INSERT_ID(); INSERT INTO SinavGorevlileri "
      "(Sinav_id, Ogretmen_id, Gorev_id) VALUES (@s, 1, 2)");
  const auto sinav = demo().scalar("SELECT MAX(Sinav_id) FROM Sinavlar");
  const auto tc = gecerliTc(tekSayi());
  // The list's order is part of the test. The edit sets silinecek's Telefon to "0212 999", which
  // the later delete expects in `once`; the first case's tc is reused after the loop.
  const std::vector<Degisiklik> degisiklikler = {
      {"öğrenci formu, yeni kayıt",
       [&](Driver& e) {
         yeniForm(e);
         e.click("OgrenciKaydet", ogrenciDegerleri(tc, "Geçmişli ÖĞRENCİ"));
       },
       "Ekleme",
       "MepOgrenci",
       "Öğrenci 'Geçmişli ÖĞRENCİ' eklendi.",
       {"NULL"},
       {json("AdiSoyadi", "Geçmişli ÖĞRENCİ"), json("TcNo", tc)}},
      {"öğrenci formu, düzenleme",
       [&](Driver& e) {
         yeniForm(e, 2, std::stoi(silinecek));
         e.click("OgrenciKaydet", {{"Telefon", "0212 999"}});
       },
       "Güncelleme",
       "MepOgrenci",
       "Öğrenci 'Silinecek GEÇMİŞ' güncellendi.",
       {json("Telefon", "0555")},
       {json("Telefon", "0212 999")}},
      {"öğretmen formu, yeni kayıt",
       [](Driver& e) {
         YeniUstaIsletme(e.context(), 5);
         e.click("OgretmenKaydet", {{"OgrAdiSoyadi", "Yeni GEÇMİŞ"}, {"Alani", "1"}, {"Gorevi", "1"}});
       },
       "Ekleme",
       "Ogretmenler",
       "Öğretmen 'Yeni GEÇMİŞ' eklendi.",
       {"NULL"},
       {json("AdiSoyadi", "Yeni GEÇMİŞ")}},
      {"öğretmen listesi, silme",
       [&](Driver& e) {
         auto& g = e.open<TFrmOgretmenler>().UniDBGrid1;
         // The row is found by its name in column 1, and e.answer(true) confirms the delete
         // question.
         e.gridAction("UniDBGrid1", 1, satirBul(g, 1, "Gidecek ÖĞRETMEN"));
         e.answer(true);
       },
       "Silme",
       "Ogretmenler",
       "Öğretmen 'Gidecek ÖĞRETMEN' silindi.",
       {json("Ogretmen_id", ogretmen)},
       {"NULL"}},
      {"öğrenci listesi, arşive gönderme",
       [&](Driver& e) {
         auto& g = e.open<TFrmOgrenci_islemleri>().UniDBGrid1;
         // The action argument has the form "<action>:<row>". This grid takes 2 for archiving and
         // 1 for deleting, as in the later delete case.
         e.fire("UniDBGrid1", "action", "2:" + std::to_string(satirBul(g, 2, "Arşivlenecek GEÇMİŞ")));
         // Confirms the question and gives the date, which the entry's `sonra` must then carry as
         // arsiv_tarihi.
         e.answer(true, "01.02.2026");
       },
       "Arşivleme",
       "MepOgrenci",
       "Öğrenci 'Arşivlenecek GEÇMİŞ' arşive gönderildi.",
       {json("arsiv", "0")},
       {json("arsiv", "1"), json("arsiv_tarihi", "01.02.2026")}},
      {"öğrenci arşivi, asıl kayda gönderme",
       [&](Driver& e) {
         auto& g = e.open<TFrmArsiv>().UniDBGrid1;
         e.gridAction("UniDBGrid1", 1, satirBul(g, 2, "Arşivlenecek GEÇMİŞ"));
         e.answer(true, "02.02.2026");
       },
       "Arşivden Çıkarma",
       "MepOgrenci",
       "Öğrenci 'Arşivlenecek GEÇMİŞ' asıl kayda gönderildi.",
       {json("arsiv", "1")},
       {json("arsiv", "0"), json("arsiv_tarihi", "02.02.2026")}},
      {"öğrenci listesi, silme",
       [&](Driver& e) {
         auto& g = e.open<TFrmOgrenci_islemleri>().UniDBGrid1;
         e.fire("UniDBGrid1", "action", "1:" + std::to_string(satirBul(g, 2, "Silinecek GEÇMİŞ")));
         e.answer(true);
       },
       "Silme",
       "MepOgrenci",
       "Öğrenci 'Silinecek GEÇMİŞ' silindi.",
       {json("Telefon", "0212 999")},
       {"NULL"}},
      {"sınav listesi, silme görevlileriyle",
       [&](Driver& e) {
         auto& g = e.open<TFrmSinavlar>().UniDBGrid1;
         e.gridAction("UniDBGrid1", 1, satirBul(g, 0, sinav));
         e.answer(true);
       },
       "Silme",
       "Sinavlar",
       "",
       {json("Kontrol", "gecmis-sinav"), "\"_bagli\":{\"SinavGorevlileri\":[{"},
       {"NULL"}},
      {"toplu işlemler, sınıf",
       [&](Driver& e) {
         auto& g = e.open<TFrmTopluIslemler>().UniDBGrid1;
         // Ticks only the rows whose column 0 is one of the two toplu ids, then applies class 3.
         // The single entry must hold both ids: each as "id" in `once`, and both under kayitlar in
         // `sonra`.
         for (int r = 0; r < g.source->rowCount(); ++r)
           if (g.row(r).text(0) == toplu1 || g.row(r).text(0) == toplu2)
             e.fire("UniDBGrid1", "tick", std::to_string(r) + ":1");
         e.choose("SinifListesi", "3");
         e.click("UniButton1");
       },
       "Toplu Değişiklik",
       "MepOgrenci",
       "",
       {json("id", toplu1), json("id", toplu2)},
       {"{\"kayitlar\":[", "\"" + toplu1 + "\"", "\"" + toplu2 + "\""}},
      {"öğrenci listesi, Excel'e aktarma",
       [](Driver& e) {
         e.open<TFrmOgrenci_islemleri>();
         e.click("UniButton3");
       },
       "Excel'e Aktarma",
       "",
       "'Öğrenci Listesi' Excel'e aktarıldı.",
       {"NULL"},
       {"{\"kayitlar\":[\"", "\"" + toplu1 + "\""}},
      {"kurum bilgileri",
       [](Driver& e) {
         e.open<TFrmSabitBilgiler>();
         // Whatever MudYrd1 held before, `once` must contain the key; `sonra` must contain the new
         // value.
         e.click("UniButton2", {{"MudYrd1", "Geçmiş ÜYE"}});
       },
       "Güncelleme",
       "SabitBilgiler",
       "Kurum bilgileri güncellendi.",
       {"\"MudYrd1\":"},
       {json("MudYrd1", "Geçmiş ÜYE")}},
  };
  for (const auto& d : degisiklikler) {
    SCOPED_TRACE(d.ad);
    Driver e(demo().settings());
    // Each case gets its own mark and must add exactly one entry. ASSERT_EQ ends the whole test at
    // the first case that writes none or several.
    const auto son = sonGiris(demo());
    d.yap(e);
    const auto yeni = girisler(demo(), son);
    ASSERT_EQ(yeni.size(), 1u);
    const auto& g = yeni[0];
    EXPECT_EQ(g.islem, d.islem);
    EXPECT_EQ(g.tablo, d.tablo);
    if (!d.ozet.empty()) EXPECT_EQ(g.ozet, d.ozet);
    // Only containment is checked, so the entry's JSON may hold more fields than the listed
    // fragments.
    for (const auto& t : d.once) EXPECT_NE(g.once.find(t), std::string::npos) << g.once;
    for (const auto& t : d.sonra) EXPECT_NE(g.sonra.find(t), std::string::npos) << g.sonra;
  }
  // A save that changes nothing leaves nothing.
  Driver e(demo().settings());
  const auto son = sonGiris(demo());
  // Reopens the student saved by the first case, found by its tc, and saves it without any edits.
  // It must show no dialog and write nothing.
  const auto id = sql1("SELECT id FROM MepOgrenci WHERE TcNo='" + tc + "'");
  yeniForm(e, 2, std::stoi(id));
  e.click("OgrenciKaydet");
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_TRUE(girisler(demo(), son).empty());
  // A 0 result here means the chain written by all the cases above still verifies.
  EXPECT_EQ(IslemGecmisiDogrula(demo().settings(), std::cout), 0);
}

// The session's connection killed while its save waits for the trail: the change and its entry
// are both gone.
TEST(IslemGecmisi, AChangeAndItsEntryAreOneTransaction) {
  ConfigureTrail(demo().settings());
  // `ac` opens the screen, and `yap` makes the save that will block. `kontrol` is an SQL
  // expression read before and after, and it must come back unchanged.
  struct Yol {
    const char* ad;
    std::function<void(Driver&, const std::string&id)> ac, yap;
    std::string kontrol;  // the row's state that must not change
  };
  // The form path checks the Telefon column. The delete path checks COUNT(*) for the id, so it
  // expects 1 before and still 1 after.
  const std::vector<Yol> yollar = {
      {"öğrenci formunun kaydı", [](Driver& e, const std::string& id) { yeniForm(e, 2, std::stoi(id)); },
       [](Driver& e, const std::string&) {
         e.click("OgrenciKaydet", {{"Telefon", "0999"}});
       },
       "Telefon"},
      {"öğrenci listesinden silme",
       [](Driver& e, const std::string& id) {
         auto& g = e.open<TFrmOgrenci_islemleri>().UniDBGrid1;
         e.fire("UniDBGrid1", "action", "1:" + std::to_string(satirBul(g, 0, id)));
       },
       [](Driver& e, const std::string&) { e.answer(true); }, "COUNT(*)"},
  };
  for (const auto& y : yollar) {
    SCOPED_TRACE(y.ad);
    const auto id = ogrenciEkle("Bölünmez KAYIT");
    const auto kontrol = [&] { return sql1("SELECT " + y.kontrol + " FROM MepOgrenci WHERE id=" + id); };
    const auto once = kontrol();
    Driver e(demo().settings());
    y.ac(e, id);
    // The session's own connection id lets the watcher find exactly that thread in PROCESSLIST and
    // then kill it.
    const auto baglanti = e.dm().genel.scalar("SELECT CONNECTION_ID()").value_or("");
    e.dm().genel.close();
    const auto son = sonGiris(demo());
    // The trail's head held by another transaction: the save stops between its change and its entry.
    data::Connection tutan(demo().params());
    // A separate transaction locks head row 1 FOR UPDATE. The save's journaling then waits on that
    // row after its change statement has run.
    tutan.run("START TRANSACTION");
    tutan.run("SELECT * FROM IslemGecmisiSonu WHERE id=1 FOR UPDATE");
    // The save runs on another thread because it blocks until the lock is released or its
    // connection dies.
    auto kayit = std::async(std::launch::async, [&] { y.yap(e, id); });
    data::Connection izleyen(demo().params());
    bool bekliyor = false;
    // Polls up to 500 times at 20 ms, about 10 seconds, until the session's connection is running
    // a statement that touches IslemGecmisiSonu.
    for (int i = 0; i < 500 && !bekliyor; ++i) {
      bekliyor = !izleyen
                      .run("SELECT 1 FROM information_schema.PROCESSLIST WHERE ID=" + baglanti +
                           " AND INFO LIKE '%IslemGecmisiSonu%'")
                      .rows.empty();
      if (!bekliyor) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(bekliyor);
    // The kill comes before the ROLLBACK. Releasing the lock first would let the blocked save
    // finish and write both the change and its entry.
    izleyen.run("KILL " + baglanti);
    tutan.run("ROLLBACK");
    // get() waits for the save to return and rethrows anything yap threw.
    kayit.get();
    EXPECT_NE(e.dialogText(), "");  // told that it was not done
    EXPECT_EQ(kontrol(), once);
    EXPECT_TRUE(girisler(demo(), son).empty());
  }
}

TEST(IslemGecmisi, LoginsFailedLoginsLogoutsAndSessionEndsAreEntries) {
  auto& db = TestDatabase::shared();
  std::string son;
  {
    TestHost host;
    host.writeStore(sampleStore());
    // The mark is taken after the store is written and before the first request, so only the five
    // session events below fall after it.
    son = sonGiris(db);
    auto yanlis = host.open("10.0.0.7");
    EXPECT_FALSE(host.loginPost(yanlis, "Ali", "Yanlış-şifre"));
    auto a = host.open("10.0.0.7");
    ASSERT_TRUE(host.loginPost(a, "Ali", "Şifre1"));
    host.fire(a, "UniTreeMenu1", "click", host.node(a, "MenuCikis"));
    auto b = host.open("10.0.0.8");
    ASSERT_TRUE(host.loginPost(b, "Ali", "Şifre1"));
  }  // the server stops: the second session ends without a logout
  std::vector<std::string> gorulen;
  // Each entry is flattened to islem|kullanici|adres|ozet. The wrong password must appear in
  // neither ozet nor sonra.
  for (const auto& g : girisler(db, son)) {
    gorulen.push_back(g.islem + "|" + g.kullanici + "|" + g.adres + "|" + g.ozet);
    EXPECT_EQ(g.ozet.find("Yanlış-şifre"), std::string::npos);
    EXPECT_EQ(g.sonra.find("Yanlış-şifre"), std::string::npos);
  }
  // Exact order: the failed try, the login, the logout, the second login from another address,
  // then the end of that session when the host is destroyed.
  EXPECT_EQ(gorulen, (std::vector<std::string>{
                         "Hatalı Giriş|Ali|10.0.0.7|'Ali' adıyla hatalı giriş denemesi.",
                         "Giriş|Ali|10.0.0.7|'Ali' giriş yaptı.",
                         "Çıkış|Ali|10.0.0.7|'Ali' çıkış yaptı.",
                         "Giriş|Ali|10.0.0.8|'Ali' giriş yaptı.",
                         "Oturum Sonu|Ali|10.0.0.8|'Ali' kullanıcısının oturumu sona erdi.",
                     }));
}

class IslemGecmisiYazdirma : public ReportFixture {};

TEST_F(IslemGecmisiYazdirma, APrintIsAnEntryWithTheKeysAskedForAndNothingPrintedIsNone) {
  db.run(
      "INSERT INTO Siniflar VALUES (1, 10, 'A');"
      "INSERT INTO MepOgrenci (id, AdiSoyadi, OkulNo, Sinifi, KayitTarihi) VALUES (5, 'Ali Çelik', 7, 1, "
      "'2001-01-01')");
  TFrmRapor_Cesitli frame(ctx());
  const auto son = sonGiris(db);
  // Prints class 1. A non-null viewer shows a report was produced, and `sonra` must list only the
  // key asked for, never the student's name.
  frame.SinifListesi.keyValue = "1";
  frame.UniButton1Click();
  ASSERT_NE(viewer(), nullptr);
  const auto yeni = girisler(db, son);
  ASSERT_EQ(yeni.size(), 1u);
  EXPECT_EQ(yeni[0].islem, "Yazdırma");
  EXPECT_EQ(yeni[0].ozet, "'SinifListesi' yazdırıldı.");
  EXPECT_EQ(yeni[0].sonra, "{\"kayitlar\":[\"1\"]}");
  EXPECT_EQ(yeni[0].sonra.find("Ali"), std::string::npos);
  // Printing for id 99, which matches no candidate, must add no entry, so the count stays at 1.
  RaporGoster(ctx(), {"Denklik_Ek3", {}, DriverCall{"Denklik_Ek3", {.ids = {99}}}});  // no such candidate
  EXPECT_EQ(girisler(db, son).size(), 1u);
}

// The trail emptied and `n` entries written through the journal.
struct Zincir {
  TestDatabase& db = TestDatabase::shared();
  // A connection of its own, used for every journal write the constructor makes.
  data::Connection baglanti{db.params()};
  explicit Zincir(int n) {
    ConfigureTrail(db.settings());
    // Empties the entries and resets the head row, so the n entries below form a new chain with
    // ids 1 to n.
    db.run("DELETE FROM IslemGecmisi; UPDATE IslemGecmisiSonu SET son_id=0, son_hash=REPEAT('0',64)");
    for (int i = 1; i <= n; ++i)
      data::journal(baglanti,
                    {Islem::Guncelleme, "Alanlar", i, "Alan " + std::to_string(i) + " güncellendi.",
                     "{\"AlanAdi\":\"eski\"}", "{\"AlanAdi\":\"yeni\"}"},
                    {"yonetici", "10.0.0.1"});
  }
  std::pair<int, std::string> dogrula() {
    std::ostringstream out;
    // Returns the checker's exit code together with everything it printed: 0 with the intact
    // message, or 1 naming the first broken entry.
    const int kod = IslemGecmisiDogrula(db.settings(), out);
    return {kod, out.str()};
  }
};

TEST(IslemGecmisi, TheChainCheckNamesTheFirstEntryChangedOrRemoved) {
  {
    Zincir z(5);
    EXPECT_EQ(z.dogrula(), std::make_pair(0, std::string("İşlem geçmişi sağlam: 5 kayıt doğrulandı.\n")));
    EXPECT_EQ(z.db.scalar("SELECT CONCAT(kullanici,'|',adres,'|',kayit_id) FROM IslemGecmisi WHERE id=2"),
              "yonetici|10.0.0.1|2");
  }
  // Each tampering runs on a fresh 5-entry chain, and the first entry at fault must be named.
  // Removing the last entry, or all of them, is reported too; with the table empty, the report
  // names entry 1.
  const struct {
    const char* ad;
    const char* sql;
    const char* sonuc;
  } bozmalar[] = {
      {"özet değişti", "UPDATE IslemGecmisi SET ozet='Başka' WHERE id=3", "3 numaralı kayıt değiştirilmiş"},
      {"kullanıcı değişti", "UPDATE IslemGecmisi SET kullanici='baska' WHERE id=4",
       "4 numaralı kayıt değiştirilmiş"},
      {"zaman değişti", "UPDATE IslemGecmisi SET zaman=zaman - INTERVAL 1 SECOND WHERE id=1",
       "1 numaralı kayıt değiştirilmiş"},
      {"önceki değeri değişti", "UPDATE IslemGecmisi SET once=NULL WHERE id=2",
       "2 numaralı kayıt değiştirilmiş"},
      {"ortadan biri silindi", "DELETE FROM IslemGecmisi WHERE id=3", "3 numaralı kayıt silinmiş"},
      {"ilki silindi", "DELETE FROM IslemGecmisi WHERE id=1", "1 numaralı kayıt silinmiş"},
      {"sonuncusu silindi", "DELETE FROM IslemGecmisi WHERE id=5", "5 numaralı kayıt silinmiş"},
      {"hepsi silindi", "DELETE FROM IslemGecmisi", "1 numaralı kayıt silinmiş"},
  };
  for (const auto& b : bozmalar) {
    SCOPED_TRACE(b.ad);
    // A new Zincir per case, so tamperings never add up.
    Zincir z(5);
    z.db.run(b.sql);
    const auto [kod, metin] = z.dogrula();
    EXPECT_EQ(kod, 1);
    EXPECT_EQ(metin, std::string("İşlem geçmişi bozulmuş: ") + b.sonuc + ".\n");
  }
}

TEST(IslemGecmisi, TwoWritersAtOnceKeepOneChain) {
  Zincir z(0);
  // Each writer uses its own connection and makes 40 entries. All 80 verifying as one chain shows
  // that concurrent journal calls are linked in order.
  const auto yaz = [&](const std::string& kim) {
    data::Connection c(z.db.params());
    for (int i = 0; i < 40; ++i)
      data::journal(c, {Islem::Ekleme, "Alanlar", i, kim, std::nullopt, "{}"}, {kim, ""});
  };
  std::thread a(yaz, "a"), b(yaz, "b");
  a.join();
  b.join();
  EXPECT_EQ(z.dogrula(), std::make_pair(0, std::string("İşlem geçmişi sağlam: 80 kayıt doğrulandı.\n")));
}

// Entries written 25 hours apart by the server's clock (two sessions' time zones): a retention of
// one day purges the older, records itself, and the rest still verifies from there.
TEST(IslemGecmisi, RetentionPurgesTheOldEntriesAndTheChainVerifiesFromThePurge) {
  Zincir z(0);
  data::Connection eski(z.db.params()), yeni(z.db.params());
  // Offsets of -12:00 and +13:00 put the two sessions' clocks 25 hours apart, so a one-day
  // retention separates their entries.
  eski.run("SET time_zone='-12:00'");
  yeni.run("SET time_zone='+13:00'");
  for (int i = 0; i < 3; ++i)
    data::journal(eski, {Islem::Giris, "", std::nullopt, "eski", std::nullopt, std::nullopt});
  for (int i = 0; i < 2; ++i)
    data::journal(yeni, {Islem::Giris, "", std::nullopt, "yeni", std::nullopt, std::nullopt});
  // Run from the later session, the purge removes the three older entries and returns how many it
  // removed.
  EXPECT_EQ(EskiKayitlariSil(yeni, 1), 3);
  // What remains is the two later entries plus the purge's own entry.
  EXPECT_EQ(z.db.scalar("SELECT GROUP_CONCAT(ozet ORDER BY id SEPARATOR '|') FROM IslemGecmisi"),
            "yeni|yeni|1 günden eski 3 işlem geçmişi kaydı silindi.");
  // The purge's entry gets id 6, after ids 1 to 5, and its kayit_id 3 is the number of entries
  // removed.
  EXPECT_EQ(z.db.scalar("SELECT CONCAT(islem,'|',tablo,'|',kayit_id) FROM IslemGecmisi WHERE id=6"),
            "Eski Kayıtların Silinmesi|IslemGecmisi|3");
  // Three entries verify, so checking starts from the purge rather than from the removed entry 1.
  EXPECT_EQ(z.dogrula(), std::make_pair(0, std::string("İşlem geçmişi sağlam: 3 kayıt doğrulandı.\n")));
  EXPECT_EQ(EskiKayitlariSil(yeni, 1), 0);
  data::journal(yeni, {Islem::Cikis, "", std::nullopt, "sonra", std::nullopt, std::nullopt});
  EXPECT_EQ(z.dogrula().first, 0);
  // An entry removed after the purge is still found.
  z.db.run("DELETE FROM IslemGecmisi WHERE id=4");
  EXPECT_EQ(z.dogrula(),
            std::make_pair(1, std::string("İşlem geçmişi bozulmuş: 4 numaralı kayıt silinmiş.\n")));
}

}  // namespace
