// The exam list and the exam form against the demo centre.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "exams/Sinavlar.hpp"
#include "exams/YeniSinav.hpp"
#include "platform/base/Dates.hpp"
#include "platform/sheet/Workbook.hpp"
#include "test_ogrenci_support.hpp"

namespace {

using Gorevler = std::vector<std::pair<int, int>>;  // teacher, duty (2 commission, 1 invigilator)

// An exam and its staff written straight into the tables, as another session would.
std::string sinavEkle(const std::string& tarih, const Gorevler& gorevler = {}, int donem = 4, int meslek = 1,
                      int ders = 1) {
  // The period, level and course are turned into text once, because each appears both as a column
  // value and inside the Kontrol key.
  const auto d = std::to_string(donem), m = std::to_string(meslek), c = std::to_string(ders);
  // The values go in column order: the seventh, 5, is the student count that the edit test reads
  // back. The same date-time is used for the commission and the exam. Kontrol is
  // period-level-course-datetime, for example "4-1-1-02.06.2026 10:00".
  demo().run("INSERT INTO Sinavlar VALUES (NULL, " + m + ", 1, 1, " + c + ", 1, 5, '" + tarih + "', '" +
             tarih + "', " + d + ", '" + d + "-" + m + "-" + c + "-" + tarih + "')");
  // The new exam's id is taken as the largest id in the table. The staff rows below attach to it
  // only while no other session inserts an exam in between.
  const auto id = sql1("SELECT MAX(Sinav_id) FROM Sinavlar");
  // Each pair becomes one SinavGorevlileri row, written in the order given, so gorevliler reads
  // the pairs back in that same order.
  for (auto [ogretmen, gorev] : gorevler)
    demo().run("INSERT INTO SinavGorevlileri VALUES (NULL, " + id + ", " + std::to_string(ogretmen) + ", " +
               std::to_string(gorev) + ")");
  return id;
}

// The staff of an exam in the order stored.
Gorevler gorevliler(const std::string& sinavId) {
  // The rows are ordered by their own id, which is insertion order, so tests can compare the order
  // in which the form wrote the duties.
  Gorevler out;
  for (const auto& r : demo()
                           .run("SELECT Ogretmen_id, Gorev_id FROM SinavGorevlileri WHERE Sinav_id=" +
                                sinavId + " ORDER BY id")
                           .rows)
    out.emplace_back(std::stoi(*r[0]), std::stoi(*r[1]));
  return out;
}

// Mode 1 opens a new exam with id "0", and mode 2 edits the exam with the given id, as the list
// test shows. showModal runs before the form is returned, so its start-up lists and values are
// already loaded.
TFrmYeniSinav& sinavFormu(Driver& d, int mode = 1, const std::string& id = "0") {
  auto& f = d.newForm<TFrmYeniSinav>();
  f.mode = mode;
  f.id = static_cast<unsigned>(std::stoul(id));
  f.showModal();
  return f;
}
// This is the topmost open exam form, or null once it has closed. The tests use it to tell a save
// that closed the form from one that was refused.
TFrmYeniSinav* acikForm(Driver& d) { return d.topForm<TFrmYeniSinav>(); }

// Position of a teacher in the form's lists, -1 when left out.
int sira(const TFrmYeniSinav& f, long long ogretmen) {
  // KomisyonId holds the teacher id behind each row of both checkbox lists, so a linear search
  // gives that row for either list.
  for (size_t i = 0; i < f.KomisyonId.size(); ++i)
    if (f.KomisyonId[i] == ogretmen) return static_cast<int>(i);
  return -1;
}
// This builds the value key that ticks a list row. For example, a teacher at index 3 gives
// "KomisyonAd:3". A teacher filtered out gives ":-1", which matches no row.
std::string tik(const char* liste, const TFrmYeniSinav& f, long long ogretmen) {
  return std::string(liste) + ":" + std::to_string(sira(f, ogretmen));
}

// A complete exam of the demo centre's first course, period 4, whose commission meets at 08:00 on
// the day of the exam date-time `sinav` (chosen beforehand, so that its busy filter has run).
Driver::Values gecerli(const std::string& sinav) {
  // KomTarihi takes the first ten characters of the exam date-time, so "04/06/2026 10:30" gives
  // "04/06/2026 08:00". The commission then meets on the exam day and no confirmation dialog
  // interrupts the save.
  return {
      {"Donem", "4"}, {"Seviye", "1"}, {"Alan", "1"},       {"Dal", "1"},
      {"Ders", "1"},  {"Sekil", "1"},  {"OgrSayisi", "12"}, {"KomTarihi", sinav.substr(0, 10) + " 08:00"}};
}

// The three lists stay aligned: entry i of both names is the teacher of id i, in the list's order.
void hizali(Driver& e, const TFrmYeniSinav& f) {
  // Both name lists must hold exactly one entry per id, or the index checks below would read past
  // one of them.
  ASSERT_EQ(f.KomisyonAd->count(), f.KomisyonId.size());
  ASSERT_EQ(f.GozetmenAd->count(), f.KomisyonId.size());
  std::map<long long, std::string> adlar;
  // These are the names of all teachers by id, listed or not, to check the text the form shows.
  for (const auto& r : demo().run("SELECT Ogretmen_id, AdiSoyadi FROM Ogretmenler").rows)
    adlar[std::stoll(*r[0])] = *r[1];
  long long onceki = -1;
  for (size_t i = 0; i < f.KomisyonId.size(); ++i) {
    // The form prefixes each name with a single space.
    EXPECT_EQ(f.KomisyonAd->item(i), " " + adlar[f.KomisyonId[i]]) << i;
    EXPECT_EQ(f.GozetmenAd->item(i), f.KomisyonAd->item(i)) << i;
    // In the order of the teacher list.
    std::size_t at = 0;
    auto& liste = e.dm().OgretmenListesi;
    while (at < liste.recordCount() && liste.valueAt(at, 0) != std::to_string(f.KomisyonId[i])) ++at;
    // Strictly increasing positions mean the form keeps the teacher list's order while leaving
    // teachers out.
    EXPECT_GT(static_cast<long long>(at), onceki) << i;
    onceki = static_cast<long long>(at);
  }
}

// This test needs period 4 to be the newest period in the demo data.
TEST(SinavListesi, ShowsTheNewestPeriodItsColumnsAndAReloadedPeriodAndExportsIt) {
  Driver e(demo().settings());
  auto& s = e.open<TFrmSinavlar>();
  EXPECT_EQ(s.caption, "Sınav İşlemleri");
  auto& g = s.UniDBGrid1;
  EXPECT_EQ(g.pageSize, 100);
  // The grid starts on the newest period, so its row count equals the period-4 count.
  EXPECT_EQ(g.source->rowCount(), std::stoi(sql1("SELECT COUNT(*) FROM Sinavlar WHERE Donem_id=4")));
  std::vector<std::tuple<std::string, std::string, int, bool>> kolonlar;
  // Hidden columns are recorded with an empty title. This is why the id column is expected as
  // untitled, with width 0.
  for (auto& c : g.columns()) kolonlar.emplace_back(c.field, c.visible ? c.title : "", c.width, c.centred);
  EXPECT_EQ(kolonlar, (decltype(kolonlar){{"Sinav_id", "", 0, false},
                                          {"Donem", "DÖNEM", 90, false},
                                          {"MeslekKategorisi", "SEVİYE", 60, false},
                                          {"AlanAdi", "ALAN", 150, false},
                                          {"DalAdi", "DAL", 150, false},
                                          {"Ders", "DERS", 150, false},
                                          {"KomisyonTarihi", "KOMİSYON TARİHİ", 110, false},
                                          {"SinavTarihi", "SINAV TARİHİ", 110, false},
                                          {"OgrenciSayisi", "Ö.SY.", 40, true},
                                          {"SinavSekli", "S.ŞEKLİ", 65, false}}));
  // The action column and its edit button exist only in the rendered HTML, not among the grid
  // columns.
  EXPECT_NE(e.html().find(" İŞLEMLER</th>"), std::string::npos);
  EXPECT_NE(e.html().find("title=\"Düzenle\""), std::string::npos);

  // The equivalence list reloads the shared list with the period chosen there.
  auto& liste = e.dm().SinavListesi;
  // Everything from the newest-period subquery to the end of the SQL is replaced by "3", so the
  // shared list is reopened on period 3.
  auto sql = liste.sql();
  sql.replace(sql.find("(SELECT max(Donem_id) from Sinavlar)"), std::string::npos, "3");
  // The dataset is closed before its SQL changes and opened after. The grid follows the shared
  // dataset, so it shows the three period-3 rows.
  liste.close();
  liste.setSql(sql);
  liste.open();
  ASSERT_EQ(g.source->rowCount(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(g.row(r).text(1), "2025-MART");

  // UniButton2 exports the grid, and the session holds the download URL instead of sending it.
  e.click("UniButton2");
  const auto url = e.session().pendingDownload();
  ASSERT_NE(url.find("download=Sinav_Listesi.xlsx"), std::string::npos) << url;
  // The cached file name lies between the seventh character of the URL and its '?'.
  const auto satirlar = sheet::readFirstSheet(e.session().cacheDir() / url.substr(7, url.find('?') - 7));
  // The export has a title row, a header row and the three data rows, which makes five.
  ASSERT_EQ(satirlar.size(), 5u);
  EXPECT_EQ(satirlar[0][0], "Sınav Listesi");
  EXPECT_EQ(satirlar[1], (std::vector<std::string>{"DÖNEM", "SEVİYE", "ALAN", "DAL", "DERS",
                                                   "KOMİSYON TARİHİ", "SINAV TARİHİ", "Ö.SY.", "S.ŞEKLİ"}));
  // The export leaves out the hidden id column, so export column 4 (DERS) matches grid column 5.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(satirlar[static_cast<size_t>(r) + 2][4], g.row(r).text(5));
}

TEST(SinavListesi, NewAndEditOpenTheFormAndDeleteNamesTheCourseAndTakesTheStaff) {
  // The exam has two staff rows so the delete below must remove both of them.
  const auto id = sinavEkle("02.06.2026 10:00", {{1, 2}, {2, 1}});
  Driver e(demo().settings());
  auto& g = e.open<TFrmSinavlar>().UniDBGrid1;
  // The row is searched again on each call, because the grid reloads after every action; -1 means
  // the exam is no longer listed.
  const auto satir = [&] {
    for (int r = 0; r < g.source->rowCount(); ++r)
      if (g.row(r).text(0) == id) return r;
    return -1;
  };
  ASSERT_GE(satir(), 0);
  // UniButton1 opens a blank form in mode 1.
  e.click("UniButton1");
  ASSERT_NE(acikForm(e), nullptr);
  EXPECT_EQ(acikForm(e)->mode, 1);
  // After each close an empty event is fired before the grid is used again.
  acikForm(e)->close();
  e.fire("", "");
  // Grid action 0 is edit. It opens the form in mode 2 with that row's id, under the same caption
  // as a new exam.
  e.gridAction("UniDBGrid1", 0, satir());
  ASSERT_NE(acikForm(e), nullptr);
  EXPECT_EQ(acikForm(e)->mode, 2);
  EXPECT_EQ(std::to_string(acikForm(e)->id), id);
  EXPECT_EQ(acikForm(e)->caption, "Yeni Sınav Ekle");
  acikForm(e)->close();
  e.fire("", "");

  // Grid action 1 is delete. It asks first, naming the exam's course.
  e.gridAction("UniDBGrid1", 1, satir());
  EXPECT_EQ(e.dialogText(), "Bilgisayar Donanımı dersine ait sınavı silmek istediğinizden emin misiniz?");
  // Answering no leaves the exam and both of its staff rows.
  e.answer(false);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Sinavlar WHERE Sinav_id=" + id), "1");
  EXPECT_EQ(gorevliler(id).size(), 2u);
  e.gridAction("UniDBGrid1", 1, satir());
  // Answering yes removes the exam and its staff without a further dialog, and the grid no longer
  // lists the row.
  e.answer(true);
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Sinavlar WHERE Sinav_id=" + id), "0");
  EXPECT_TRUE(gorevliler(id).empty());
  EXPECT_EQ(satir(), -1);
}

// Each loop refuses deletes on one table, so a refusal on either the exam table or the staff table
// must leave both intact.
TEST(SinavListesi, ADeleteRefusedOnEitherTableKeepsTheExamAndItsStaff) {
  Driver e(demo().settings());
  auto& g = e.open<TFrmSinavlar>().UniDBGrid1;
  for (const char* tablo : {"Sinavlar", "SinavGorevlileri"}) {
    // Each pass inserts a fresh exam with its own staff, because the previous one is removed at
    // the end of its pass.
    const auto id = sinavEkle("03.06.2026 10:00", {{3, 2}, {4, 1}}, 4, 1, 2);
    // The shared list is refreshed so the grid shows the exam written directly to the table.
    e.dm().SinavListesi.refresh();
    int r = 0;
    while (g.row(r).text(0) != id) ++r;
    // SIGNAL makes every row delete on that table fail with SQLSTATE 45000.
    demo().run(std::string("CREATE TRIGGER ret_sil BEFORE DELETE ON ") + tablo +
               " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'silme reddedildi'");
    e.gridAction("UniDBGrid1", 1, r);
    e.answer(true);
    // The trigger is dropped before any expectation, so a failed check cannot leave it to block
    // the cleanup or later tests.
    demo().run("DROP TRIGGER ret_sil");
    EXPECT_EQ(e.message(), "Sınav silinemedi: veritabanı işlemi reddetti.") << tablo;
    EXPECT_EQ(sql1("SELECT COUNT(*) FROM Sinavlar WHERE Sinav_id=" + id), "1") << tablo;
    // Both staff rows are still there in their stored order, even when only the staff delete was
    // refused.
    EXPECT_EQ(gorevliler(id), (Gorevler{{3, 2}, {4, 1}})) << tablo;
    // The cleanup removes the exam so the next pass, and later tests, see only their own rows.
    demo().run("DELETE FROM Sinavlar WHERE Sinav_id=" + id);
  }
}

TEST(SinavFormu, NewExamStartsEmptyAndSavesTheRowAndItsStaffInListOrder) {
  Driver e(demo().settings());
  auto& f = sinavFormu(e);
  EXPECT_EQ(f.caption, "Yeni Sınav Ekle");
  EXPECT_TRUE(f.KomTarihi->empty());
  EXPECT_TRUE(f.SinTarihi->empty());
  EXPECT_EQ(f.OgrSayisi->text, "0");
  // No date-time is chosen yet, so no teacher is busy and the lists hold one row per teacher.
  EXPECT_EQ(f.KomisyonAd->count(), e.dm().OgretmenListesi.recordCount());
  hizali(e, f);
  // "#FFF8F0" is the normal cream colour of the six selectors, and red marks an error.
  for (auto* l : {f.Donem, f.Seviye, f.Alan, f.Dal, f.Ders, f.Sekil}) EXPECT_EQ(l->color, "#FFF8F0");
  EXPECT_EQ(f.SinTarihi->minuteStep, 30);
  EXPECT_EQ(f.SinTarihi->firstTime + "-" + f.SinTarihi->lastTime, "08:00-20:00");

  // The field and branch chosen refill the branches and the courses.
  e.choose("Alan", "2");
  EXPECT_EQ(e.dm().Tbl_Dallar.recordCount(), 2u);
  e.choose("Dal", "4");
  EXPECT_EQ(e.dm().Tbl_Dersler.recordCount(),
            std::stoul(sql1("SELECT COUNT(*) FROM Dersler WHERE Dal_id=4")));

  // The exam date-time is chosen first so its busy filter has run. The list indices read below
  // then match the lists the save will see.
  e.choose("SinTarihi", "04/06/2026 10:30");
  // The teachers at indices 3 and 0 are used. The first is ticked as both commission and
  // invigilator, the second as invigilator only.
  const auto kisi = f.KomisyonId[3], diger = f.KomisyonId[0];
  auto v = gecerli("04/06/2026 10:30");
  v[tik("KomisyonAd", f, kisi)] = "1";
  v[tik("GozetmenAd", f, kisi)] = "1";
  v[tik("GozetmenAd", f, diger)] = "1";
  e.click("UniButton1", v);
  // No dialog appears, because gecerli puts the commission on the exam day.
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(acikForm(e), nullptr);
  // The Kontrol key stores the date in dd.mm.yyyy form, converted from the dd/mm/yyyy that was
  // chosen.
  const auto id = sql1("SELECT Sinav_id FROM Sinavlar WHERE Kontrol='4-1-1-04.06.2026 10:30'");
  ASSERT_FALSE(id.empty());
  std::vector<std::string> satir;
  for (auto& c : demo().run("SELECT * FROM Sinavlar WHERE Sinav_id=" + id).rows[0].values())
    satir.push_back(*c);
  // The stored commission date is 08:00 on the exam day, as gecerli built it.
  EXPECT_EQ(satir, (std::vector<std::string>{id, "1", "1", "1", "1", "1", "12", "04.06.2026 08:00",
                                             "04.06.2026 10:30", "4", "4-1-1-04.06.2026 10:30"}));
  // List order: the first teacher listed first, each teacher's commission duty before his invigilation.
  EXPECT_EQ(
      gorevliler(id),
      (Gorevler{{static_cast<int>(diger), 1}, {static_cast<int>(kisi), 2}, {static_cast<int>(kisi), 1}}));
  // locate succeeds only if the shared exam list was refreshed to include the new exam.
  EXPECT_TRUE(e.dm().SinavListesi.locate("Sinav_id", id));

  // A save that changes only the staff is an entry of its own, with the duties before and after.
  const auto son = sql1("SELECT COALESCE(MAX(id), 0) FROM IslemGecmisi");
  auto& g = sinavFormu(e, 2, id);
  const auto yeni = g.KomisyonId[1];
  // Only one invigilator tick is sent, so the save changes the staff and nothing else in the exam
  // row.
  e.click("UniButton1", {{tik("GozetmenAd", g, yeni), "1"}});
  EXPECT_EQ(e.dialogText(), "");
  // The staff change is logged as exactly one update of Sinavlar, not as separate entries for the
  // staff table.
  const auto giris = demo().run("SELECT islem, tablo, once, sonra FROM IslemGecmisi WHERE id>" + son).rows;
  ASSERT_EQ(giris.size(), 1u);
  EXPECT_EQ(*giris[0][0], "Güncelleme");
  EXPECT_EQ(*giris[0][1], "Sinavlar");
  // This is the JSON fragment naming the teacher. It must appear in the after image and not in the
  // before image.
  const auto gorev = "\"Ogretmen_id\":\"" + std::to_string(yeni) + "\"";
  EXPECT_EQ(giris[0][2]->find(gorev), std::string::npos) << *giris[0][2];
  EXPECT_NE(giris[0][3]->find(gorev), std::string::npos) << *giris[0][3];
}

TEST(SinavFormu, EditTicksTheStoredStaffAndATimeChangeClearsThemAndSavingReplacesThem) {
  // Teacher 999 is no longer listed: his duty is left out.
  const auto id = sinavEkle("05.06.2026 11:00", {{5, 2}, {6, 1}, {5, 1}, {999, 2}});
  Driver e(demo().settings());
  // Mode 2 loads the stored exam. The caption stays the same as for a new exam.
  auto& f = sinavFormu(e, 2, id);
  EXPECT_EQ(f.caption, "Yeni Sınav Ekle");
  // Each selector shows the stored key. OgrSayisi shows the 5 that sinavEkle writes.
  for (auto [control, deger] :
       std::initializer_list<std::pair<web::Control*, std::string>>{{f.Donem, "4"},
                                                                    {f.Seviye, "1"},
                                                                    {f.Alan, "1"},
                                                                    {f.Dal, "1"},
                                                                    {f.Ders, "1"},
                                                                    {f.Sekil, "1"},
                                                                    {f.OgrSayisi, "5"}})
    EXPECT_EQ(control->value(), deger) << control->name();
  EXPECT_EQ(f.KomTarihi->text(), "05.06.2026 11:00");
  EXPECT_EQ(f.SinTarihi->text(), "05.06.2026 11:00");
  // The courses are reloaded for the stored branch 1.
  EXPECT_EQ(e.dm().Tbl_Dersler.recordCount(),
            std::stoul(sql1("SELECT COUNT(*) FROM Dersler WHERE Dal_id=1")));
  // Ticks are collected as (teacher, duty) pairs: 2 for the commission list and 1 for the
  // invigilator list. This mirrors how the duties are stored.
  std::set<std::pair<long long, int>> ticks;
  for (size_t i = 0; i < f.KomisyonId.size(); ++i) {
    if (f.KomisyonAd->checked(i)) ticks.emplace(f.KomisyonId[i], 2);
    if (f.GozetmenAd->checked(i)) ticks.emplace(f.KomisyonId[i], 1);
  }
  // Teacher 999 is missing from the set because he has no row to tick.
  EXPECT_EQ(ticks, (std::set<std::pair<long long, int>>{{5, 2}, {5, 1}, {6, 1}}));

  // Its own date-time again: its own staff are not busy, but every tick is gone.
  e.choose("SinTarihi", "01/01/2026 08:00");
  e.choose("SinTarihi", "05/06/2026 11:00");
  // The exam's own staff are not counted as busy at its own time, so teachers 5 and 6 stay listed.
  EXPECT_GE(sira(f, 5), 0);
  EXPECT_GE(sira(f, 6), 0);
  for (size_t i = 0; i < f.KomisyonId.size(); ++i)
    EXPECT_FALSE(f.KomisyonAd->checked(i) || f.GozetmenAd->checked(i));
  // Only teacher 7 is ticked, and the count and level change in the same save.
  e.click("UniButton1", {{tik("GozetmenAd", f, 7), "1"}, {"OgrSayisi", "8"}, {"Seviye", "2"}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(acikForm(e), nullptr);
  // The staff are replaced as a whole, so none of the four old duties survive.
  EXPECT_EQ(gorevliler(id), (Gorevler{{7, 1}}));
  // Kontrol is rebuilt from the new level, so 4-1-1 becomes 4-2-1.
  EXPECT_EQ(
      sql1("SELECT CONCAT(Meslek_id, '|', OgrenciSayisi, '|', Kontrol) FROM Sinavlar WHERE Sinav_id=" + id),
      "2|8|4-2-1-05.06.2026 11:00");

  // Nothing ticked: the exam is saved without staff, in both modes.
  sinavFormu(e, 2, id);
  e.choose("SinTarihi", "05/06/2026 11:30");
  e.click("UniButton1");
  EXPECT_EQ(acikForm(e), nullptr);
  EXPECT_TRUE(gorevliler(id).empty());
  EXPECT_EQ(sql1("SELECT SinavTarihi FROM Sinavlar WHERE Sinav_id=" + id), "05.06.2026 11:30");
  // A new exam with no ticks is saved with no staff rows.
  sinavFormu(e);
  e.choose("SinTarihi", "06/06/2026 12:00");
  e.click("UniButton1", gecerli("06/06/2026 12:00"));
  EXPECT_EQ(e.dialogText(), "");
  const auto yalniz = sql1("SELECT Sinav_id FROM Sinavlar WHERE Kontrol='4-1-1-06.06.2026 12:00'");
  ASSERT_FALSE(yalniz.empty());
  EXPECT_TRUE(gorevliler(yalniz).empty());
}

TEST(SinavFormu, TimesAreHalfHoursFromEightToEightAndTheCommissionMeetsOnTheExamDay) {
  Driver e(demo().settings());
  const auto saatMesaji =
      "Saat 08:00 ile 20:00 arasında, tam saat ya da buçuk olmalıdır (ör. 09:00, 09:30). "
      "Lütfen kontrol ediniz.";
  auto& f = sinavFormu(e);
  // A time off the half hour or outside the day's hours is said at once and kept as typed, in red.
  for (auto [yazilan, kabul] : {std::pair{"16/06/2026 07:15", false},
                                {"16/06/2026 09:15", false},
                                {"16/06/2026 07:30", false},
                                {"16/06/2026 20:30", false},
                                {"16/06/2026 00:00", false},
                                {"16/06/2026 08:00", true},
                                {"16/06/2026 20:00", true},
                                {"16/06/2026 13:30", true}}) {
    for (auto* p : {f.KomTarihi, f.SinTarihi}) {
      e.choose(p->name(), yazilan);
      // A refused time is kept exactly as typed, not reset, and only its colour changes.
      EXPECT_EQ(p->value(), yazilan) << p->name();
      EXPECT_EQ(e.message(), kabul ? "" : saatMesaji) << p->name() << " " << yazilan;
      EXPECT_EQ(p->color, kabul ? "#FFF8F0" : "#FF0000") << p->name() << " " << yazilan;
    }
  }
  // Saving refuses such a time as well.
  const auto once = sql1("SELECT COUNT(*) FROM Sinavlar");
  // Choosing the time already shows the hour message. It is read here before the save.
  e.choose("SinTarihi", "16/06/2026 09:15");
  e.message();
  e.click("UniButton1", gecerli("16/06/2026 09:15"));
  // The save repeats the check and refuses, and no exam row is added.
  EXPECT_EQ(e.message(), saatMesaji);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Sinavlar"), once);

  // A commission on another day than the exam's: said, and saved only when the user confirms.
  e.choose("SinTarihi", "16/06/2026 09:00");
  auto v = gecerli("16/06/2026 09:00");
  // The commission is put on the 15th, the day before the exam's 16th.
  v["KomTarihi"] = "15/06/2026 14:00";
  e.click("UniButton1", v);
  // The dialog shows both days in dd.mm.yyyy form.
  EXPECT_EQ(e.dialogText(),
            "Komisyon tarihi (15.06.2026) sınav gününde (16.06.2026) değil. Yine de kaydedilsin mi?");
  // Answering no keeps the same form open with nothing saved.
  e.answer(false);
  EXPECT_EQ(acikForm(e), &f);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Sinavlar"), once);
  // A second click with no values reuses what the form already holds. Answering yes saves the
  // commission on its own day.
  e.click("UniButton1");
  e.answer(true);
  EXPECT_EQ(acikForm(e), nullptr);
  EXPECT_EQ(sql1("SELECT KomisyonTarihi FROM Sinavlar WHERE Kontrol='4-1-1-16.06.2026 09:00'"),
            "15.06.2026 14:00");
}

TEST(SinavFormu, TeachersWhoseDutiesOverlapTheExamAreLeftOutOfAllThreeLists) {
  const std::string t = "08.06.2026 09:00";
  // Two exams share 09:00, with different level and course so their Kontrol keys differ. Teacher 1
  // is on both and is left out only once.
  sinavEkle(t, {{1, 2}, {2, 1}});
  sinavEkle(t, {{3, 2}, {4, 1}, {1, 1}}, 4, 2, 3);
  sinavEkle("08.06.2026 14:00", {{5, 2}});  // same day, another time
  sinavEkle("08.06.2026 10:15", {{6, 1}});  // an old record off the half hour: it lasts until 10:30
  // A commission that meets on the day before its exam: its members are busy at its own time, its
  // invigilators are not.
  const auto onceki = sinavEkle("09.06.2026 16:00", {{12, 2}, {13, 1}});
  demo().run("UPDATE Sinavlar SET KomisyonTarihi='08.06.2026 16:00' WHERE Sinav_id=" + onceki);
  Driver e(demo().settings());
  auto& f = sinavFormu(e);
  // This is the full count before any date-time is chosen, against which each filtered size is
  // measured.
  const auto hepsi = f.KomisyonId.size();
  const struct {
    const char* secilen;
    std::set<long long> disarida;
  } durumlar[] = {
      {"08/06/2026 09:00", {1, 2, 3, 4}},
      {"08/06/2026 09:30", {}},  // an exam lasts half an hour: 09:00 is over at 09:30
      {"08.06.2026 14:00", {5}},
      {"08/06/2026 10:00", {6}},  // overlaps 10:15 to 10:30
      {"08/06/2026 10:30", {}},
      {"08/06/2026 16:00", {12}},  // the commission's own time
      {"09/06/2026 16:00", {12, 13}},
  };
  for (const auto& d : durumlar) {
    e.choose("SinTarihi", d.secilen);
    // Each list shrinks by exactly the number of busy teachers, and none of them remains.
    EXPECT_EQ(f.KomisyonId.size(), hepsi - d.disarida.size()) << d.secilen;
    for (long long o : d.disarida) EXPECT_EQ(sira(f, o), -1) << d.secilen << " " << o;
    // The lists must stay aligned after each refilter.
    hizali(e, f);
  }
  // The names left save under their own ids.
  e.choose("SinTarihi", "08/06/2026 09:00");
  auto v = gecerli("08/06/2026 09:00");
  // Course 2 keeps the key apart from the 4-1-1 exam already at 09:00, which would otherwise be
  // refused as the same exam.
  v["Ders"] = "2";
  v[tik("KomisyonAd", f, 5)] = "1";
  v[tik("GozetmenAd", f, 6)] = "1";
  Gorevler beklenen{{5, 2}, {6, 1}};  // in the order of the list
  // The expected order follows the two teachers' positions in the filtered list.
  if (sira(f, 6) < sira(f, 5)) std::swap(beklenen[0], beklenen[1]);
  e.click("UniButton1", v);
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(gorevliler(sql1("SELECT Sinav_id FROM Sinavlar WHERE Kontrol='4-1-2-08.06.2026 09:00'")),
            beklenen);
}

TEST(SinavFormu, BusyFilterCountsEveryExamAtTheTimeBeyondAKilobyteOfIds) {
  const std::string t = "09.06.2026 10:00";
  // 300 exams are inserted at one time in period 2, so they stay out of the period-4 list. Each
  // has its own course from the sequence table.
  demo().run(
      "INSERT INTO Sinavlar (Meslek_id, Ders_id, SinavTarihi, Donem_id, Kontrol) "
      "SELECT 1, seq, '" +
      t + "', 2, CONCAT('2-1-', seq, '-" + t + "') FROM seq_1_to_300");
  // Only the last of the 300 has staff: its id stands past the first kilobyte of the id list.
  const auto son = sql1("SELECT MAX(Sinav_id) FROM Sinavlar WHERE SinavTarihi='" + t + "'");
  // The ids plus one separator each must pass 1024 characters. For example, 300 four-digit ids
  // take 1500.
  ASSERT_GT(std::stoi(sql1("SELECT SUM(LENGTH(Sinav_id) + 1) FROM Sinavlar WHERE SinavTarihi='" + t + "'")),
            1024);
  // Only the last exam gets a duty, so teacher 7 is busy only if that id is counted.
  demo().run("INSERT INTO SinavGorevlileri VALUES (NULL, " + son + ", 7, 1)");
  Driver e(demo().settings());
  auto& f = sinavFormu(e);
  e.choose("SinTarihi", "09/06/2026 10:00");
  EXPECT_EQ(sira(f, 7), -1);
  // Exactly one teacher is left out, because the other 299 exams have no staff.
  EXPECT_EQ(f.KomisyonId.size(), e.dm().OgretmenListesi.recordCount() - 1);
}

TEST(SinavFormu, TheSameExamTwiceIsRefusedOtherTimesAndLevelsAreNot) {
  // The existing exam is level 1, course 4, at 09:00 on the 10th.
  sinavEkle("10.06.2026 09:00", {}, 4, 1, 4);
  Driver e(demo().settings());
  const struct {
    const char* seviye;
    const char* tarih;
    bool kabul;
  } durumlar[] = {
      {"1", "10/06/2026 09:00", false},
      {"1", "10/06/2026 13:00", true},
      {"2", "10/06/2026 09:00", true},
  };
  // Each case must be refused only when level, course and time all match the existing exam. A
  // different time or level is accepted.
  for (const auto& d : durumlar) {
    const auto once = sql1("SELECT COUNT(*) FROM Sinavlar");
    sinavFormu(e);
    e.choose("SinTarihi", d.tarih);
    auto v = gecerli(d.tarih);
    v["Seviye"] = d.seviye;
    v["Ders"] = "4";
    v["Dal"] = "2";
    e.click("UniButton1", v);
    if (d.kabul) {
      EXPECT_EQ(e.dialogText(), "") << d.seviye << " " << d.tarih;
      // An accepted case adds exactly one row.
      EXPECT_EQ(std::stoi(sql1("SELECT COUNT(*) FROM Sinavlar")), std::stoi(once) + 1);
    } else {
      EXPECT_EQ(e.message(), "Belirtilen Sınav Tarihinde bu derse ait sınav zaten kayıtlı!");
      EXPECT_NE(acikForm(e), nullptr);
      EXPECT_EQ(sql1("SELECT COUNT(*) FROM Sinavlar"), once);
      // After a refusal the open form is closed, so the next case starts from a fresh one.
      acikForm(e)->close();
      e.fire("", "");
    }
  }
}

TEST(SinavFormu, MissingValuesTurnNineControlsRedAndANumberMustBeDigits) {
  Driver e(demo().settings());
  const auto once = sql1("SELECT COUNT(*) FROM Sinavlar");
  auto& f = sinavFormu(e);
  // The count is only spaces and everything else is left empty. The spaces count as missing, so
  // all nine controls turn red and no dialog appears.
  e.click("UniButton1", {{"OgrSayisi", "  "}});
  EXPECT_EQ(e.message(), "Zorunlu Alanların Doldurulması Gerekmektedir!");
  EXPECT_EQ(e.dialogText(), "");
  for (web::Control* c : std::initializer_list<web::Control*>{f.Donem, f.Seviye, f.Alan, f.Dal, f.Ders,
                                                              f.Sekil, f.OgrSayisi, f.KomTarihi, f.SinTarihi})
    EXPECT_EQ(c->color, "#FF0000") << c->name();
  // A date-time chosen gives its cream back.
  e.choose("SinTarihi", "15/06/2026 09:00");
  EXPECT_EQ(f.SinTarihi->color, "#FFF8F0");
  EXPECT_TRUE(f.OgrSayisi->digitsOnly);
  // Letters, a sign, SQL text and a value beyond 64 bits all get the same message, and the form
  // stays open.
  for (const char* yazilan : {"12a", "-1", "1 OR 1=1", "99999999999999999999"}) {
    auto v = gecerli("15/06/2026 09:00");
    v["OgrSayisi"] = yazilan;
    e.click("UniButton1", v);
    EXPECT_EQ(e.message(), "Öğrenci Sayısı bir sayı olmalıdır.") << yazilan;
    EXPECT_EQ(acikForm(e), &f);
  }
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Sinavlar"), once);
  // The shared list still shows the period-4 count, so no refused save touched it.
  EXPECT_EQ(e.dm().SinavListesi.recordCount(),
            std::stoul(sql1("SELECT COUNT(*) FROM Sinavlar WHERE Donem_id=4")));
}

TEST(SinavFormu, ARefusedStaffStatementLeavesNoExamAndKeepsTheOldStaff) {
  // This existing exam has staff 8 and 9, which the refused edit below must keep.
  const auto eski = sinavEkle("11.06.2026 09:00", {{8, 2}, {9, 1}});
  Driver e(demo().settings());
  // The trigger refuses every staff insert, so any save that ticks a teacher fails at its staff
  // step.
  demo().run(
      "CREATE TRIGGER ret_gorev BEFORE INSERT ON SinavGorevlileri FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'görev reddedildi'");
  auto& f = sinavFormu(e);
  e.choose("SinTarihi", "12/06/2026 09:00");
  auto v = gecerli("12/06/2026 09:00");
  v[tik("KomisyonAd", f, 8)] = "1";
  e.click("UniButton1", v);
  // The exam row would be written before its staff. Finding no row for the 12th shows that this
  // part is undone as well.
  EXPECT_EQ(e.message(), "Sınav kaydedilemedi: veritabanı işlemi reddetti.");
  EXPECT_EQ(acikForm(e), &f);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Sinavlar WHERE SinavTarihi='12.06.2026 09:00'"), "0");
  f.close();
  e.fire("", "");

  // The edit changes the time, the count and the staff. None of these may remain after the
  // refusal.
  auto& g = sinavFormu(e, 2, eski);
  e.choose("SinTarihi", "11/06/2026 10:00");
  e.click("UniButton1", {{tik("GozetmenAd", g, 10), "1"}, {"OgrSayisi", "30"}});
  // The trigger is dropped right after the click, before the checks.
  demo().run("DROP TRIGGER ret_gorev");
  EXPECT_EQ(e.message(), "Sınav kaydedilemedi: veritabanı işlemi reddetti.");
  EXPECT_EQ(acikForm(e), &g);
  // The old staff remain in their old order, and the date and count keep their stored values.
  EXPECT_EQ(gorevliler(eski), (Gorevler{{8, 2}, {9, 1}}));
  EXPECT_EQ(sql1("SELECT CONCAT(SinavTarihi, '|', OgrenciSayisi) FROM Sinavlar WHERE Sinav_id=" + eski),
            "11.06.2026 09:00|5");
}

TEST(SinavFormu, StaffGoToTheirOwnExamWhenAnotherIsInsertedMeanwhile) {
  // Another connection inserts an exam after the form's INSERT and before its staff: the form's
  // INSERT waits in a trigger for a lock that the other connection holds until it has inserted.
  data::Connection diger(demo().params());
  // The second connection takes the named lock at once, with a zero timeout.
  diger.run("DO GET_LOCK('araya_giren', 0)");
  // After the form's exam row is inserted, the trigger waits up to 30 seconds for the lock, so the
  // form's save stalls between its exam insert and its staff.
  demo().run(
      "CREATE TRIGGER bekle AFTER INSERT ON Sinavlar FOR EACH ROW BEGIN DO GET_LOCK('araya_giren', 30); "
      "DO RELEASE_LOCK('araya_giren'); END");
  Driver e(demo().settings());
  auto& f = sinavFormu(e);
  e.choose("SinTarihi", "13/06/2026 09:00");
  auto v = gecerli("13/06/2026 09:00");
  v[tik("KomisyonAd", f, 11)] = "1";
  // The save runs on its own thread, because it blocks inside the trigger.
  std::thread kaydet([&] { e.click("UniButton1", v); });
  // The form is waiting when this database has a statement in the 'User lock' state on that lock.
  const auto bekliyor = [&] {
    return diger
               .run("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB='" + demo().name() +
                    "' AND STATE='User lock' AND INFO LIKE 'DO GET_LOCK(%araya_giren%'")
               .rows[0][0] != "0";
  };
  bool arada = false;
  // This polls every 10 ms, up to 1000 times or about ten seconds.
  for (int i = 0; i < 1000 && !(arada = bekliyor()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(arada);  // the INSERT is written and its staff not yet
  // This exam is inserted while the form waits, so its id is larger than the form's.
  diger.run("INSERT INTO Sinavlar (Kontrol) VALUES ('araya giren')");
  const auto araya = diger.insertId();
  // Releasing the lock lets the trigger finish and the save go on to the staff.
  diger.run("DO RELEASE_LOCK('araya_giren')");
  kaydet.join();
  demo().run("DROP TRIGGER bekle");
  EXPECT_EQ(e.dialogText(), "");
  const auto id = sql1("SELECT Sinav_id FROM Sinavlar WHERE Kontrol='4-1-1-13.06.2026 09:00'");
  // The form's exam has the smaller id, so the newest id after the insert would be the intruding
  // row. The staff must still land on the form's own exam.
  EXPECT_LT(std::stoull(id), araya);
  EXPECT_EQ(gorevliler(id), (Gorevler{{11, 2}}));
  EXPECT_TRUE(gorevliler(std::to_string(araya)).empty());
}

TEST(SinavFormu, TwoSessionsSavingFiftyExamsEachPutEveryDutyOnItsOwnExam) {
  Driver a(demo().settings()), b(demo().settings());
  // The ticked teacher is also written as the number of students, so that each duty names its exam.
  const auto kaydet = [](Driver& d, int oturum) {
    for (int i = 0; i < 50; ++i) {
      auto& f = sinavFormu(d);
      const auto iki = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
      // The day is i%28+1, the month is the session number, and the hour is 8 + i/28. For example,
      // i=30 gives 03/01 09:00 for session 1. No two saves share a date-time, so no teacher is
      // ever filtered as busy.
      const auto tarih = iki(i % 28 + 1) + "/" + iki(oturum) + "/2027 " + iki(8 + i / 28) + ":00";
      d.choose("SinTarihi", tarih);
      // The teacher is taken from the filtered list, cycling through its indices.
      const auto ogretmen = f.KomisyonId[static_cast<size_t>(i) % f.KomisyonId.size()];
      auto v = gecerli(tarih);
      // Setting the student count to the teacher id lets the final join match each duty to its own
      // exam.
      v["OgrSayisi"] = std::to_string(ogretmen);
      v[tik("KomisyonAd", f, ogretmen)] = "1";
      v[tik("GozetmenAd", f, ogretmen)] = "1";
      d.click("UniButton1", v);
    }
  };
  std::thread ta(kaydet, std::ref(a), 1), tb(kaydet, std::ref(b), 2);
  ta.join();
  tb.join();
  // All 100 exams must exist, and each must carry both of its duties, which makes 200.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Sinavlar WHERE SinavTarihi LIKE '%.2027 %'"), "100");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM SinavGorevlileri g JOIN Sinavlar s ON s.Sinav_id=g.Sinav_id "
                 "WHERE s.SinavTarihi LIKE '%.2027 %' AND g.Ogretmen_id=s.OgrenciSayisi"),
            "200");
}

}  // namespace
