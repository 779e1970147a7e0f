// Bulk operations on the demo centre: the seven buttons, the name filter of the shared student
// list, and the coded exam state of the candidates.
#include <gtest/gtest.h>

#include <map>

#include "platform/web/Grid.hpp"
#include "reference/TopluIslemler.hpp"
#include "test_ogrenci_support.hpp"

namespace {

// Every row's value of an expression, by id.
std::map<std::string, std::string> degerler(const std::string& tablo, const std::string& ifade) {
  // Each id maps to the expression's value, with NULL stored as an empty string.
  std::map<std::string, std::string> out;
  for (const auto r : demo().run("SELECT id, " + ifade + " FROM " + tablo).rows)
    out[*r[0]] = r[1].value_or("");
  return out;
}

void isaretle(Driver& e, const std::string& grid, std::initializer_list<int> satirlar) {
  // Each listed row is ticked with a "row:1" event.
  for (int r : satirlar) e.fire(grid, "tick", std::to_string(r) + ":1");
}

TEST(TopluIslemler, SevenButtonsChangeExactlyTheTickedRows) {
  struct Durum {
    const char* buton;
    const char* secim;
    const char* anahtar;
    const char* grid;
    const char* tablo;
    const char* ifade;  // what the button sets, read back as the chosen key
    const char* mesaj;
    const char* yok;
  };
  // Each entry gives a button with the selector it reads, the key chosen, and the grid and table
  // it writes. It also gives the expression read back as that key, the success message and the
  // message shown when nothing can be done.
  const Durum durumlar[] = {
      {"UniButton5", "OgretmenListesi", "2", "UniDBGrid1", "MepOgrenci", "KoordOgr_id",
       "Seçili öğrencilere Koordinatör Öğretmen olarak Zeynep YILMAZ atanmıştır.",
       "Lütfen Koordinatör Öğretmen seçiniz."},
      {"UniButton1", "SinifListesi", "3", "UniDBGrid1", "MepOgrenci", "Sinifi",
       "Seçili öğrencilerin Sınıfları 10-A olarak belirlenmiştir.", "Lütfen Sınıf seçiniz."},
      {"UniButton2", "UstaOgreticiListesi", "2", "UniDBGrid1", "MepOgrenci", "Usta_id",
       "Seçili öğrencilere Usta Öğretici olarak Serkan KILIÇ atanmıştır.", "Lütfen Usta Öğretici seçiniz."},
      {"UniButton3", "IsletmeListesi", "3", "UniDBGrid1", "MepOgrenci", "Isletme_id",
       "Seçili öğrencilere İşletme olarak Özgür Oto Mekanik Servisi atanmıştır.", "Lütfen İşletme seçiniz."},
      {"UniButton4", "DenklikDonemleri", "3", "UniDBGrid2", "DenklikOgrenci", "Donem_id",
       "Seçili öğrencilerin Denklik Dönemleri 2025-MART olarak atanmıştır.",
       "Lütfen Denklik Dönemi seçiniz."},
      {"UniButton7", "SinavDurumu", "5", "UniDBGrid2", "DenklikOgrenci", "Durum_id DIV 1000",
       "Seçili öğrencilerin Sınav Durumları Doğrudan ustalık belgesi düzenlenmesi olarak atanmıştır.",
       "Lütfen Sınav Durumunu seçiniz."},
      {"UniButton8", "SinavSeviyesi", "2", "UniDBGrid2", "DenklikOgrenci", "Meslek_id",
       "Seçili öğrencilerin Sınav Seviyeleri Ustalık olarak atanmıştır.", "Lütfen Sınav Seviyesi seçiniz."},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.buton);
    // This snapshot of the whole table is taken before any click, so any change anywhere is
    // detected.
    const auto once = degerler(d.tablo, d.ifade);
    Driver e(demo().settings());
    e.open<TFrmTopluIslemler>();
    auto& g = e.control<web::Grid>(d.grid);
    // Each button sits in the same container as the selector it reads.
    EXPECT_EQ(e.control<web::Button>(d.buton).parent(), e.control(d.secim).parent());

    // Ticks with no value chosen, and then the key "0", must both give the "please choose"
    // message.
    isaretle(e, d.grid, {0, 2, 4});
    e.click(d.buton);  // no value
    EXPECT_EQ(e.message(), d.yok);
    e.choose(d.secim, "0");
    e.click(d.buton);
    EXPECT_EQ(e.message(), d.yok);
    // The ticks are removed before a real key is chosen, so a click with no ticked rows gives the
    // same message.
    for (int r : {0, 2, 4}) e.fire(d.grid, "tick", std::to_string(r) + ":0");
    e.choose(d.secim, d.anahtar);
    e.click(d.buton);  // no tick
    EXPECT_EQ(e.message(), d.yok);
    // None of the three refused clicks changed the table.
    EXPECT_EQ(degerler(d.tablo, d.ifade), once);

    const int gorunen = g.source->rowCount();
    isaretle(e, d.grid, {0, 2, 4});
    auto beklenen = once;
    // Each ticked row's id, in grid column 0, must now read back as the chosen key. For example,
    // with UniButton7, Durum_id DIV 1000 must equal 5.
    for (const auto& satir : g.tickedRows()) beklenen[satir.text(0)] = d.anahtar;
    e.click(d.buton);
    EXPECT_EQ(e.message(), d.mesaj);
    // The whole table is compared, so unticked rows must keep their old values.
    EXPECT_EQ(degerler(d.tablo, d.ifade), beklenen);
    // Candidates moved to another period leave the list of the current one.
    EXPECT_EQ(g.source->rowCount(), std::string(d.buton) == "UniButton4" ? gorunen - 3 : gorunen);
  }
}

TEST(TopluIslemler, OnlyTickedRowsThatTheFilteredListShowsChange) {
  // The two new students start with Isletme_id 0, so only a change to 1 shows who was updated.
  demo().run(
      "INSERT INTO MepOgrenci (TcNo, AdiSoyadi, Isletme_id) VALUES ('1', 'Süzgeç DIŞI', 0), "
      "('2', 'Süzgeç İÇİ', 0)");
  Driver e(demo().settings());
  auto& f = e.open<TFrmTopluIslemler>();  // its start reloads the students added above
  auto& g = f.UniDBGrid1;
  auto satiri = [&](const std::string& adi) {
    for (int r = 0; r < g.source->rowCount(); ++r)
      if (g.row(r).text(1) == adi) return r;
    return -1;
  };
  ASSERT_GE(satiri("Süzgeç DIŞI"), 0);
  // The row outside the filter is ticked while it is still shown.
  isaretle(e, "UniDBGrid1", {satiri("Süzgeç DIŞI")});
  e.dm().OgrenciListesi.filterContains("AdiSoyadi", "İÇİ");  // as the student list's name filter leaves it
  // The row index is looked up again after filtering, since the visible rows have changed.
  isaretle(e, "UniDBGrid1", {satiri("Süzgeç İÇİ")});
  e.choose("IsletmeListesi", "1");
  e.click("UniButton3");
  EXPECT_EQ(e.message(), "Seçili öğrencilere İşletme olarak Yıldız Bilgisayar Teknik Servis atanmıştır.");
  // Only the ticked row that the filter still shows gets the business. The hidden ticked row keeps
  // 0.
  EXPECT_EQ(sql1("SELECT Isletme_id FROM MepOgrenci WHERE AdiSoyadi='Süzgeç İÇİ'"), "1");
  EXPECT_EQ(sql1("SELECT Isletme_id FROM MepOgrenci WHERE AdiSoyadi='Süzgeç DIŞI'"), "0");
  EXPECT_EQ(e.dm().OgrenciListesi.containsText("AdiSoyadi"), "İÇİ");  // the filter stays after the refresh
}

TEST(TopluIslemler, ExamStateKeepsEachCandidatesSkillExamFlag) {
  // Candidates 1, 2 and 3 of the listed period hold 4991, 3990 and a plain key as older rows do.
  demo().run(
      "UPDATE DenklikOgrenci SET Donem_id=4, arsiv=0, Durum_id=CASE id WHEN 1 THEN 4991 WHEN 2 THEN 3990 "
      "ELSE 1 END "
      "WHERE id IN (1,2,3)");
  Driver e(demo().settings());
  auto& f = e.open<TFrmTopluIslemler>();
  auto& ds = e.dm().DenklikListesi;
  ASSERT_TRUE(ds.locate("id", "3"));
  // The plain key 1 is shown as the journeyman exam state.
  EXPECT_EQ(ds.fieldByName("Durum").asString(), "Kalfalık sınavlarına girmesi");
  ASSERT_TRUE(ds.locate("id", "1"));
  EXPECT_EQ(ds.fieldByName("Durum").asString(), "Ustalık sınavlarına girmesi");  // 4991 shows result 4
  std::vector<int> satirlar;
  for (int r = 0; r < f.UniDBGrid2.source->rowCount(); ++r) {
    const auto id = f.UniDBGrid2.row(r).text(0);
    // Rows are ticked by id, because their position in the grid is not fixed.
    if (id == "1" || id == "2" || id == "3") e.fire("UniDBGrid2", "tick", std::to_string(r) + ":1");
  }
  ASSERT_EQ(f.UniDBGrid2.tickedRows().size(), 3u);
  e.choose("SinavDurumu", "2");
  e.click("UniButton7");
  EXPECT_EQ(e.message(),
            "Seçili öğrencilerin Sınav Durumları Doğrudan kalfalık belgesi düzenlenmesi olarak atanmıştır.");
  // Choosing 2 replaces the thousands. 4991 becomes 2991 and 3990 becomes 2990, keeping their last
  // three digits, while the plain key 1 becomes 2990.
  EXPECT_EQ(sql1("SELECT GROUP_CONCAT(Durum_id ORDER BY id) FROM DenklikOgrenci WHERE id IN (1,2,3)"),
            "2991,2990,2990");
  ASSERT_TRUE(ds.locate("id", "1"));
  // The list is refreshed after the update and shows the name of the new state.
  EXPECT_EQ(ds.fieldByName("Durum").asString(), "Doğrudan kalfalık belgesi düzenlenmesi");
}

}  // namespace
