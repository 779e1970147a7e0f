// The trail's screens on the demo centre: "İşlem Geçmişi" (filters, pages read by the database,
// details by the forms' labels, export), the forms' "Geçmiş" button, and the undo of a delete
// with its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audit/GeriYukle.hpp"
#include "audit/IslemAyrinti.hpp"
#include "audit/IslemGecmisi.hpp"
#include "audit/KayitGecmisi.hpp"
#include "common/IslemKaydi.hpp"
#include "platform/data/Journal.hpp"
#include "test_ogrenci_support.hpp"

namespace {

// Short aliases on the demo database. sonIslem returns the latest entry id as a number, or 0 when
// there are none.
TestDatabase& db() { return demo(); }
std::string sql(const std::string& q) { return db().scalar(q); }
long long sonIslem() { return std::stoll(sql("SELECT COALESCE(MAX(id), 0) FROM IslemGecmisi")); }

// A table's row as the trail keeps it.
std::string satirJson(Tdm& dm, const std::string& tablo, const std::string& anahtar, long long id) {
  // Reads the row by its key on dm.baglanti. It returns the JSON only for exactly one match and ""
  // otherwise, so "" means the row is gone.
  data::Dataset ds(dm.baglanti);
  ds.open("SELECT * FROM " + tablo + " WHERE " + anahtar + " = ?", {id});
  return ds.recordCount() == 1 ? data::rowJson(ds) : std::string();
}

struct BagliTablo {
  // `ust` is the dependent table's column that holds the parent's key, used both to delete and to
  // restore the dependent rows.
  std::string tablo, ust;
};

// A delete as the registers write it: the row with its dependent rows as the entry's `once`, the
// rows removed and the entry written in one transaction. Returns the entry's id.
long long sil(Tdm& dm, const std::string& tablo, const std::string& anahtar, long long id,
              const std::vector<BagliTablo>& bagli = {}) {
  // The bagli pairs let KayitDegistir capture the dependent rows into the entry's `once` together
  // with the row itself.
  KayitDegisikligi d{tablo, anahtar, id, Islem::Silme, "Kayıt silindi."};
  for (const auto& b : bagli) d.bagli.emplace_back(b.tablo, b.ust);
  KayitDegistir(dm.genel, d, [&] {
    // Dependent rows are deleted before the parent, inside the callback, so the deletes and the
    // entry share one transaction.
    for (const auto& b : bagli) dm.genel.exec("DELETE FROM " + b.tablo + " WHERE " + b.ust + " = ?", {id});
    dm.genel.exec("DELETE FROM " + tablo + " WHERE " + anahtar + " = ?", {id});
  });
  // The latest entry id is taken to be this delete's entry.
  return sonIslem();
}

long long yeniOgrenci(const std::string& tc, const std::string& ad) {
  db().run(
      "INSERT INTO MepOgrenci (TcNo, AdiSoyadi, AnaAdi, DogumTarihi, KayitTarihi, Alan_id, Dal_id, Egt_id, "
      "Sinifi) "
      "VALUES ('" +
      tc + "', '" + ad + "', 'ANNE', '05.04.2008', '2025-09-01', 1, 1, 4, 1)");
  return std::stoll(sql("SELECT MAX(id) FROM MepOgrenci"));
}

// Opens the entry's details and presses "Geri Yükle", answering the question; returns the message.
std::string geriYukleDugmesi(Driver& d, long long islem) {
  IslemAyrintisi(d.context(), islem);
  auto* f = d.topForm<TFrmIslemAyrinti>();
  // On a missing form the test records a failure and returns, so the remaining cases still run.
  EXPECT_NE(f, nullptr);
  if (!f) return {};
  EXPECT_TRUE(f->GeriYukle->visible);
  // A disabled button returns "(disabled) " plus its hint, so callers can compare the refusal
  // reason.
  if (!f->GeriYukle->enabled) return "(disabled) " + f->GeriYukle->hint;
  d.click("GeriYukle");
  d.answer(true);
  return d.message();
}

}  // namespace

TEST(GeriYukle, PutsBackAStudentACandidateWithDocumentsAndAnExamWithDuties) {
  Driver d(db().settings());
  auto& dm = d.dm();
  const auto tc1 = gecerliTc(tekSayi()), tc2 = gecerliTc(tekSayi());
  struct Durum {
    std::string ad, tablo, anahtar;
    long long id;
    std::vector<BagliTablo> bagli;
  };
  // The candidate gets two Belgeler rows: one with an escaped quote in VerenKurum, and one with
  // empty Tarih and Sayi. Both must come back exactly.
  db().run("INSERT INTO DenklikOgrenci (Donem_id, TcNo, AdiSoyadi, Alan_id, Dal_id) VALUES (2, '" + tc2 +
           "', 'ADAY GERİ', 1, 1)");
  const auto aday = std::stoll(sql("SELECT MAX(id) FROM DenklikOgrenci"));
  db().run("INSERT INTO Belgeler (Ogrenci_id, BelgeCesidi_id, VerenKurum, Tarih, Sayi) VALUES (" +
           std::to_string(aday) + ", 1, 'Kurum \\'A\\'', '01.02.2020', '12'), (" + std::to_string(aday) +
           ", 2, 'Kurum B', '', '')");
  db().run(
      "INSERT INTO Sinavlar (Meslek_id, Alan_id, Dal_id, Ders_id, SinavTarihi, Donem_id, Kontrol) "
      "VALUES (1, 1, 1, 1, '01.06.2025 10:00', 3, 'geri-" +
      tc1 + "')");
  const auto sinav = std::stoll(sql("SELECT MAX(Sinav_id) FROM Sinavlar"));
  // Four duties with Gorev_id g%2+1: teachers 1 and 3 get 2, teachers 2 and 4 get 1.
  for (int g : {1, 2, 3, 4})
    db().run("INSERT INTO SinavGorevlileri (Sinav_id, Ogretmen_id, Gorev_id) VALUES (" +
             std::to_string(sinav) + ", " + std::to_string(g) + ", " + std::to_string(g % 2 + 1) + ")");
  const std::vector<Durum> durumlar = {
      {"öğrenci", "MepOgrenci", "id", yeniOgrenci(tc1, "ÖĞRENCİ GERİ"), {}},
      {"aday", "DenklikOgrenci", "id", aday, {{"Belgeler", "Ogrenci_id"}}},
      {"sınav", "Sinavlar", "Sinav_id", sinav, {{"SinavGorevlileri", "Sinav_id"}}},
  };
  for (const auto& k : durumlar) {
    SCOPED_TRACE(k.ad);
    // Captures the row's JSON and each dependent table as "id|parent" pairs ordered by id, so the
    // restore must reuse the same ids.
    const auto once = satirJson(dm, k.tablo, k.anahtar, k.id);
    std::vector<std::string> bagliOnce;
    for (const auto& b : k.bagli)
      bagliOnce.push_back(sql("SELECT GROUP_CONCAT(CONCAT_WS('|', id, " + b.ust + ") ORDER BY id) FROM " +
                              b.tablo + " WHERE " + b.ust + " = " + std::to_string(k.id)));
    const auto islem = sil(dm, k.tablo, k.anahtar, k.id, k.bagli);
    EXPECT_EQ(satirJson(dm, k.tablo, k.anahtar, k.id), "");

    EXPECT_NE(geriYukleDugmesi(d, islem).find("geri yüklendi"), std::string::npos);
    // The same id, the same values, the dependent rows with their own ids.
    EXPECT_EQ(satirJson(dm, k.tablo, k.anahtar, k.id), once);
    for (size_t i = 0; i < k.bagli.size(); ++i)
      EXPECT_EQ(sql("SELECT GROUP_CONCAT(CONCAT_WS('|', id, " + k.bagli[i].ust + ") ORDER BY id) FROM " +
                    k.bagli[i].tablo + " WHERE " + k.bagli[i].ust + " = " + std::to_string(k.id)),
                bagliOnce[i]);
    // The restore writes its own entry naming the table and the restored record's id.
    EXPECT_EQ(sql("SELECT CONCAT(islem, '|', tablo, '|', kayit_id) FROM IslemGecmisi WHERE id = " +
                  std::to_string(sonIslem())),
              "Silineni Geri Alma|" + k.tablo + "|" + std::to_string(k.id));

    // Undone once: the button is disabled, and a second undo is refused with nothing written.
    d.topForm<web::Form>()->close();
    const auto son = sonIslem();
    EXPECT_EQ(geriYukleDugmesi(d, islem), "(disabled) Bu silme işlemi daha önce geri alınmış.");
    // Calls the restore directly without the button. The inner catch checks the message and
    // rethrows, so EXPECT_THROW still sees UserError.
    EXPECT_THROW(
        try { geriYukle(dm, islem); } catch (const web::UserError& e) {
          EXPECT_NE(std::string(e.what()).find("daha önce geri alınmış"), std::string::npos);
          throw;
        },
        web::UserError);
    EXPECT_EQ(sonIslem(), son);
    d.topForm<web::Form>()->close();
  }
  // The restores' entries are links of the one chain.
  EXPECT_TRUE(data::verifyJournal(dm.baglanti).intact);
}

TEST(GeriYukle, RefusesWhatIsInTheWayAndWritesNothing) {
  Driver d(db().settings());
  auto& dm = d.dm();
  struct Durum {
    std::string ad;
    std::function<long long()> hazirla;  // deletes a record, then puts something in the way; the entry
    std::string mesaj;
  };
  const std::vector<Durum> durumlar = {
      {"id taken",
       [&] {
         // The id is taken when a new row is inserted with the deleted student's own id.
         const auto id = yeniOgrenci(gecerliTc(tekSayi()), "NUMARASI ALINAN");
         const auto islem = sil(dm, "MepOgrenci", "id", id);
         db().run("INSERT INTO MepOgrenci (id, TcNo, AdiSoyadi) VALUES (" + std::to_string(id) +
                  ", '', 'YENİ')");
         return islem;
       },
       "Kayıt numarası"},
      {"national ID taken",
       [&] {
         const auto tc = gecerliTc(tekSayi());
         const auto islem = sil(dm, "MepOgrenci", "id", yeniOgrenci(tc, "TC ALINAN"));
         // A new student reuses the deleted one's TcNo, and the refusal must name that student.
         yeniOgrenci(tc, "AYNI TC İLE YENİ");
         return islem;
       },
       "Bu T.C. Kimlik No ile başka bir kayıt var: AYNI TC İLE YENİ"},
      {"referenced row gone",
       [&] {
         // A new period is made and then removed after the candidate's delete, so the candidate's
         // Donem_id no longer exists.
         db().run("INSERT INTO Donemler (Donem) VALUES ('2099-MART')");
         const auto donem = sql("SELECT MAX(Donem_id) FROM Donemler");
         db().run("INSERT INTO DenklikOgrenci (Donem_id, TcNo, AdiSoyadi) VALUES (" + donem + ", '" +
                  gecerliTc(tekSayi()) + "', 'DÖNEMİ SİLİNEN')");
         const auto islem =
             sil(dm, "DenklikOgrenci", "id", std::stoll(sql("SELECT MAX(id) FROM DenklikOgrenci")));
         db().run("DELETE FROM Donemler WHERE Donem_id = " + donem);
         return islem;
       },
       "Dönem ("},
      {"a duty's teacher gone",
       [&] {
         // The duty's teacher is removed after the exam's delete, leaving the stored duty row
         // pointing at nothing.
         db().run("INSERT INTO Ogretmenler (TcNo, AdiSoyadi) VALUES ('', 'GÖREVLİ SİLİNEN')");
         const auto ogretmen = sql("SELECT MAX(Ogretmen_id) FROM Ogretmenler");
         db().run("INSERT INTO Sinavlar (Donem_id, Kontrol) VALUES (1, 'ogretmensiz-" + ogretmen + "')");
         const auto sinav = std::stoll(sql("SELECT MAX(Sinav_id) FROM Sinavlar"));
         db().run("INSERT INTO SinavGorevlileri (Sinav_id, Ogretmen_id, Gorev_id) VALUES (" +
                  std::to_string(sinav) + ", " + ogretmen + ", 1)");
         const auto islem = sil(dm, "Sinavlar", "Sinav_id", sinav, {{"SinavGorevlileri", "Sinav_id"}});
         db().run("DELETE FROM Ogretmenler WHERE Ogretmen_id = " + ogretmen);
         return islem;
       },
       "Görevli öğretmen ("},
  };
  for (const auto& k : durumlar) {
    SCOPED_TRACE(k.ad);
    const auto islem = k.hazirla();
    const auto son = sonIslem();
    // The counts of all four tables are taken before the attempt and must match afterwards.
    const auto sayilar =
        sql("SELECT CONCAT((SELECT COUNT(*) FROM MepOgrenci), '/', (SELECT COUNT(*) FROM "
            "DenklikOgrenci), '/', (SELECT COUNT(*) FROM Sinavlar), '/', (SELECT COUNT(*) FROM "
            "SinavGorevlileri))");
    const auto mesaj = geriYukleDugmesi(d, islem);
    EXPECT_NE(mesaj.find("Kayıt geri yüklenemedi. "), std::string::npos) << mesaj;
    EXPECT_NE(mesaj.find(k.mesaj), std::string::npos) << mesaj;
    EXPECT_EQ(sonIslem(), son);
    EXPECT_EQ(sql("SELECT CONCAT((SELECT COUNT(*) FROM MepOgrenci), '/', (SELECT COUNT(*) FROM "
                  "DenklikOgrenci), '/', "
                  "(SELECT COUNT(*) FROM Sinavlar), '/', (SELECT COUNT(*) FROM SinavGorevlileri))"),
              sayilar);
    // Still offered: what was in the way may be cleared.
    EXPECT_TRUE(d.topForm<TFrmIslemAyrinti>()->GeriYukle->enabled);
    d.topForm<web::Form>()->close();
  }
}

TEST(IslemGecmisiEkrani, FiltersPagesByTheDatabaseAndShowsAnEntrysFieldsByTheirLabels) {
  Driver d(db().settings());
  // 250 entries of a user of this test, the last an update of a student, written by the trail's
  // writer in one transaction.
  const auto kullanici = "denetci" + std::to_string(tekSayi());
  const auto tc = gecerliTc(tekSayi());
  const auto ogrenci = yeniOgrenci(tc, "GEÇMİŞİ OLAN");
  {
    data::Connection c(db().params());
    data::Transaction t(c);
    const data::ActorScope kim({kullanici, "10.0.0.9"});
    // Odd i give Giris and even i give Yazdirma: 125 and 124 entries for i from 1 to 249. With the
    // update below, that makes 250.
    for (int i = 1; i < 250; ++i)
      data::journal(c, {i % 2 ? Islem::Giris : Islem::Yazdirma, "", std::nullopt,
                        "İşlem " + std::to_string(i), std::nullopt, std::nullopt});
    // The row JSON puts markup in Adres and changes OkulNo from the string "5" to null, to test
    // how the details are shown.
    const auto satir = [&](const char* ad, const char* okulNo) {
      return "{\"id\":\"" + std::to_string(ogrenci) + "\",\"TcNo\":\"" + tc + "\",\"AdiSoyadi\":\"" + ad +
             "\",\"Adres\":\"<b>Ev</b>\",\"OkulNo\":" + okulNo + "}";
    };
    data::journal(c, {Islem::Guncelleme, "MepOgrenci", ogrenci, "Öğrenci güncellendi.",
                      satir("ESKİ AD", "\"5\""), satir("GEÇMİŞİ OLAN", "null")});
    t.commit();
  }
  // Dates come from the server's CURDATE in the dd/mm/yyyy form the filter fields take.
  const auto bugun = sql("SELECT DATE_FORMAT(CURDATE(), '%d/%m/%Y')"),
             yarin = sql("SELECT DATE_FORMAT(CURDATE() + INTERVAL 1 DAY, '%d/%m/%Y')");

  auto& s = d.open<TFrmIslemGecmisi>();
  s.ready();
  auto& g = d.control<web::Grid>("UniDBGrid1");
  EXPECT_GE(g.source->rowCount(), 250);
  ASSERT_NE(std::find(s.Kullanici->items.begin(), s.Kullanici->items.end(), kullanici),
            s.Kullanici->items.end());

  d.click("Suz", {{"Kullanici", kullanici}, {"Baslangic", bugun}, {"Bitis", bugun}});
  EXPECT_EQ(d.text("Sayi"), "250 işlem");
  EXPECT_EQ(g.pageCount(), 3);
  EXPECT_EQ(g.row(0).text(4), "Güncelleme");  // newest first
  EXPECT_EQ(g.row(0).text(5), "Öğrenci");
  d.fire("UniDBGrid1", "page", "2");
  // After moving to page "2", row 249 is the oldest entry because the newest is first. The raw
  // HTML must show its text followed directly by a tag.
  EXPECT_EQ(g.row(249).text(7), "İşlem 1");
  EXPECT_NE(d.html().find("İşlem 1<"), std::string::npos);

  // Each filter narrows; the day after has none of them.
  const std::vector<std::pair<Driver::Values, std::string>> suzgecler = {
      {{{"Islem", "Yazdırma"}}, "124 işlem"},
      {{{"Tablo", "Öğrenci"}}, "1 işlem"},
      {{{"Kisi", tc}}, "1 işlem"},
      {{{"Kisi", "geçmişi ol"}}, "1 işlem"},
      {{{"Baslangic", yarin}, {"Bitis", ""}}, "0 işlem"},
  };
  for (const auto& [degerler, sayi] : suzgecler) {
    d.click("Temizle");
    auto v = degerler;
    v.emplace("Kullanici", kullanici);
    d.click("Suz", v);
    EXPECT_EQ(d.text("Sayi"), sayi) << v.begin()->second;
  }

  // The update's details: the changed fields by the student form's labels, old beside new.
  d.click("Temizle");
  d.click("Suz", {{"Kullanici", kullanici}, {"Islem", "Güncelleme"}});
  d.fire("UniDBGrid1", "dblclick", "0");
  auto* f = d.topForm<TFrmIslemAyrinti>();
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->Bilgi->caption.find("Kullanıcı: " + kullanici + "   Adres: 10.0.0.9"), std::string::npos)
      << f->Bilgi->caption;
  auto& alanlar = *f->Degisiklikler->source;
  // Only AdiSoyadi and OkulNo differ between `once` and `sonra`, so id, TcNo and Adres are not
  // listed.
  ASSERT_EQ(alanlar.rowCount(), 2);
  EXPECT_EQ(f->Degisiklikler->row(0).text(0), "Adı Soyadı");
  EXPECT_EQ(f->Degisiklikler->row(0).text(1), "ESKİ AD");
  EXPECT_EQ(f->Degisiklikler->row(0).text(2), "GEÇMİŞİ OLAN");
  EXPECT_EQ(f->Degisiklikler->row(1).text(0), "Okul No");
  // The new value of null is shown as empty.
  EXPECT_EQ(f->Degisiklikler->row(1).text(2), "");
  EXPECT_FALSE(f->GeriYukle->visible);
  f->close();

  // The export writes what is filtered, every page of it.
  d.click("Suz", {{"Kullanici", kullanici}, {"Islem", ""}});
  d.click("Excel");
  std::size_t xlsx = 0;
  for (const auto& e : std::filesystem::directory_iterator(d.session().cacheDir()))
    xlsx += e.path().extension() == ".xlsx";
  EXPECT_EQ(xlsx, 1u);
  // The export is an entry of its own, naming the entries it took out.
  EXPECT_EQ(sql("SELECT CONCAT(islem, '|', JSON_LENGTH(sonra, '$.kayitlar')) FROM IslemGecmisi WHERE id = " +
                std::to_string(sonIslem())),
            "Excel'e Aktarma|250");
}

TEST(IslemGecmisiEkrani, TheStudentFormsGecmisListsThatRecordsEntries) {
  const auto ogrenci = yeniOgrenci(gecerliTc(tekSayi()), "DÜĞMELİ");
  Driver d0(db().settings());
  // Three updates are written through KayitDegistir on a separate Driver, each setting OkulNo to
  // i+1.
  for (int i = 0; i < 3; ++i)
    KayitDegistir(d0.dm().genel, {"MepOgrenci", "id", ogrenci, Islem::Guncelleme, "Öğrenci güncellendi."},
                  [&] {
                    d0.dm().genel.exec("UPDATE MepOgrenci SET OkulNo = ? WHERE id = ?", {i + 1, ogrenci});
                  });
  Driver d(db().settings());
  auto& yeni = yeniForm(d);
  // A form that has not been saved has no record yet, so its Gecmis button is disabled.
  EXPECT_FALSE(yeni.get<web::Button>("Gecmis").enabled);  // not saved yet
  yeni.close();
  yeniForm(d, 2, static_cast<int>(ogrenci));
  ASSERT_TRUE(d.control<web::Button>("Gecmis").enabled);
  d.click("Gecmis");
  auto* g = d.topForm<TFrmKayitGecmisi>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->UniDBGrid1->source->rowCount(), 3);
  // Column 6 of each listed entry shows the record id.
  EXPECT_EQ(g->UniDBGrid1->row(0).text(6), std::to_string(ogrenci));
  d.gridAction("UniDBGrid1", 0, 0);
  EXPECT_NE(d.topForm<TFrmIslemAyrinti>(), nullptr);
}
