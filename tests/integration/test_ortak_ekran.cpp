// The behaviours the screens share: name filter, navigator hints, required-field check, typed
// numbers, branch and course refill.
#include <gtest/gtest.h>

#include "common/AlanDal.hpp"
#include "common/Girdiler.hpp"
#include "common/KayitFormu.hpp"
#include "common/Ortak.hpp"
#include "platform/data/Collation.hpp"
#include "platform/web/FieldBindings.hpp"
#include "test_ogrenci_support.hpp"

using web::Rule;

namespace {

// The header filter box and the sort buttons of a grid act on its dataset; a grid made again over
// the same dataset (a reopened tab) shows the dataset's filter and order.
TEST(GridOverDataset, HeaderFilterAndSortBelongToTheDatasetAndOutliveTheGrid) {
  Driver e(demo().settings());
  demo().run("INSERT INTO MepOgrenci (TcNo, AdiSoyadi) VALUES ('1', 'Ayşe D''Arc')");
  auto& liste = e.dm().OgrenciListesi;
  liste.refresh();
  const auto hepsi = static_cast<int>(liste.recordCount());
  web::Edit kutu("Ara");
  web::Grid g("g", liste);
  g.column("AdiSoyadi", "ADI SOYADI", 150).sort().filter(kutu);
  kutu.text = "D'Arc";
  kutu.onKeyUp();
  ASSERT_EQ(g.source->rowCount(), 1);
  EXPECT_EQ(g.row(0).text(0), "Ayşe D'Arc");
  for (const char* t : {"'", "''", "%'; DROP TABLE MepOgrenci; --", "\\"}) {
    kutu.text = t;
    EXPECT_NO_THROW(kutu.onKeyUp()) << t;
  }
  kutu.text = "a";
  kutu.onKeyUp();
  g.fire("sort", "AdiSoyadi");
  EXPECT_TRUE(g.source->sortOrder()->ascending);
  g.fire("sort", "AdiSoyadi");
  EXPECT_FALSE(g.source->sortOrder()->ascending);
  for (int i = 1; i < g.source->rowCount(); ++i)
    EXPECT_GE(data::compareText(g.row(i - 1).text(0), g.row(i).text(0)), 0);

  web::Edit kutu2("Ara");
  web::Grid yeniden("g2", liste);
  yeniden.column("AdiSoyadi", "ADI SOYADI", 150).sort().filter(kutu2);
  EXPECT_EQ(kutu2.text, "a");
  EXPECT_EQ(yeniden.source->sortOrder()->field, "AdiSoyadi");
  EXPECT_FALSE(yeniden.source->sortOrder()->ascending);
  kutu2.text.clear();
  kutu2.onKeyUp();
  EXPECT_EQ(g.source->rowCount(), hepsi);
}

TEST(OrtakEkran, RequiredCheckMarksEveryFailureAndNeverClearsAMark) {
  web::Edit tc("TcNo"), ad("Adi"), bos("Bos");
  web::DatePicker tarih("DTarihi");
  web::LookupCombo secim("Alani");
  web::FieldBindings alanlar;
  const auto zorunlu = Rule().required();
  alanlar.text(tc, "TcNo", Rule().required().check(CheckTCK)).text(ad, "AdiSoyadi", zorunlu);
  alanlar.text(bos, "AnaAdi", zorunlu).date(tarih, "DogumTarihi", zorunlu).key(secim, "Alan_id", zorunlu);
  tc.text = "10000000147";
  ad.text = "Ali";
  bos.text = "   ";
  ad.color = renk::Hata();  // left from an earlier check
  EXPECT_FALSE(alanlar.check());
  EXPECT_EQ(tc.color, renk::Hata());  // fails CheckTCK
  EXPECT_EQ(ad.color, renk::Hata());
  EXPECT_EQ(bos.color, renk::Hata());
  EXPECT_EQ(tarih.color, renk::Hata());  // a picker without a day holds no value
  EXPECT_EQ(secim.color, renk::Hata());
  secim.keyValue = "0";  // a key set by code counts even when no row shows it
  tc.text = gecerliTc(7);
  tarih.setText("05.04.2008");
  bos.text = "Ayşe";
  EXPECT_TRUE(alanlar.check());
}

TEST(OrtakEkran, TypedNumbersAreBlankOrIntegers) {
  for (const char* iyi : {"", "  ", "  42 ", "-3"}) EXPECT_TRUE(tamSayiVeyaBos(iyi)) << iyi;
  for (const char* kotu : {"1 OR 1=1", "0x10", "12a", "1;", "1.5", "9999999999999999999999"})
    EXPECT_FALSE(tamSayiVeyaBos(kotu)) << kotu;
  for (const char* iyi : {"7", " 12 "}) EXPECT_TRUE(yalnizRakam(iyi)) << iyi;
  for (const char* kotu : {"", "-3", "1e3", "99999999999999999999"}) EXPECT_FALSE(yalnizRakam(kotu)) << kotu;
}

TEST(OrtakEkran, BranchAndCourseRefill) {
  Driver e(demo().settings());
  dallar(e.dm(), "1");
  EXPECT_EQ(e.dm().Tbl_Dallar.recordCount(), 2u);
  dersler(e.dm(), "2");
  EXPECT_EQ(e.dm().Tbl_Dersler.recordCount(), 3u);
  dallar(e.dm(), "");
  EXPECT_EQ(e.dm().Tbl_Dallar.recordCount(), 0u);
  EXPECT_THROW(dallar(e.dm(), "1 OR 1=1"), data::BadValue);
}

}  // namespace
