// The behaviours the screens share: name filter, navigator hints, required-field check, numbers
// in statements, branch and course refill, the student form's execute-and-refresh.
#include <gtest/gtest.h>

#include "platform/web/DatasetSource.hpp"
#include "schema/EkranOrtak.hpp"
#include "test_ogrenci_support.hpp"

namespace {

TEST(OrtakEkran, NameFilterQuotesApostrophesAndIsSharedByTheDatasetsUsers) {
  Ekran e;
  demo().run("INSERT INTO MepOgrenci (TcNo, AdiSoyadi) VALUES ('1', 'Ayşe D''Arc')");
  auto& liste = e.dm->OgrenciListesi;
  liste.refresh();
  const auto hepsi = liste.recordCount();
  web::DatasetSource baskaEkran(liste);
  AdiSoyadiFiltrele(liste, "D'Arc");
  EXPECT_EQ(liste.filter(), "AdiSoyadi LIKE '%D''Arc%'");
  ASSERT_EQ(baskaEkran.rowCount(), 1);
  EXPECT_EQ(baskaEkran.text(0, baskaEkran.fieldIndex("AdiSoyadi")), "Ayşe D'Arc");
  for (const char* t : {"'", "''", "%'; DROP TABLE MepOgrenci; --", "\\"}) EXPECT_NO_THROW(AdiSoyadiFiltrele(liste, t));
  AdiSoyadiFiltrele(liste, "");
  EXPECT_EQ(liste.recordCount(), hepsi);
}

TEST(OrtakEkran, NavigatorHintsAndButtonStyles) {
  web::Grid g("g");
  web::Navigator nav("nav", g);
  dbbutonbilgi(nav);
  EXPECT_EQ(nav.hints, (std::vector<std::string>{"Kayıt Ekle", "Kayıt Sil", "Kayıt Düzenle", "Kaydet", "İptal",
                                                 "Yenile"}));
  std::string html;
  nav.render(html);
  EXPECT_NE(html.find("title=\"Kayıt Düzenle\""), std::string::npos);
  EXPECT_STREQ(buton::Kaydet, "btn btn-success");
  EXPECT_STREQ(buton::Vazgec, "btn btn-warning");
  EXPECT_STREQ(buton::Liste, "btn btn-light");
}

TEST(OrtakEkran, RequiredCheckMarksEveryFailureAndNeverClearsAMark) {
  web::Edit tc("TcNo"), ad("Adi"), bos("Bos");
  web::DatePicker tarih("DTarihi");
  web::LookupCombo secim("Alani");
  tc.text = "10000000147";
  ad.text = "Ali";
  bos.text = "   ";
  bos.color = renk::Zorunlu;
  ad.color = renk::Hata;  // left from an earlier check
  EXPECT_FALSE(Zorunlu({ZorunluAlan::TcKimlik(tc), ad, bos, tarih, secim}));
  EXPECT_EQ(tc.color, renk::Hata);  // fails CheckTCK
  EXPECT_EQ(ad.color, renk::Hata);
  EXPECT_EQ(bos.color, renk::Hata);
  EXPECT_EQ(tarih.color, "");  // an empty picker reads 30.12.1899 and passes
  EXPECT_EQ(secim.color, renk::Hata);
  secim.keyValue = "0";  // a key set by code counts even when no row shows it
  tc.text = gecerliTc(7);
  EXPECT_TRUE(Zorunlu({ZorunluAlan::TcKimlik(tc), secim, tarih}));
}

TEST(OrtakEkran, NumbersEnterStatementsOnlyAsIntegers) {
  EXPECT_EQ(Sayi("", "m"), "0");
  EXPECT_EQ(Sayi("  42 ", "m"), "42");
  EXPECT_EQ(Sayi("-3", "m"), "-3");
  EXPECT_EQ(Sayi("", "m", "NULL"), "NULL");
  for (const char* bad : {"1 OR 1=1", "0x10", "12a", "1;", "9999999999999999999999"})
    EXPECT_THROW(Sayi(bad, "Sayı değil"), web::UserError) << bad;
  EXPECT_EQ(Bugun().size(), 10u);
  EXPECT_EQ(Bugun()[2], '.');
}

TEST(OrtakEkran, BranchAndCourseRefillAndStudentFormVtb) {
  Ekran e;
  dallar(*e.dm, "1");
  EXPECT_EQ(e.dm->Tbl_Dallar.recordCount(), 2u);
  dersler(*e.dm, "2");
  EXPECT_EQ(e.dm->Tbl_Dersler.recordCount(), 3u);
  dallar(*e.dm, "");
  EXPECT_EQ(e.dm->Tbl_Dallar.recordCount(), 0u);
  EXPECT_THROW(dallar(*e.dm, "1 OR 1=1"), web::UserError);

  const auto once = e.dm->SinifListesi.recordCount();
  vtbOgrenciFormu(*e.dm, "INSERT INTO Siniflar VALUES (NULL, 12, 'Ç')");
  EXPECT_EQ(e.dm->SinifListesi.recordCount(), once + 1);
  EXPECT_TRUE(e.dm->SinifListesi.locate("SinifAdi", "12-Ç"));
  EXPECT_FALSE(e.dm->genel.active());
}

}  // namespace
