// The quick-add panels of the registration form: workplace, master instructor, teacher, class.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "test_ogrenci_support.hpp"

namespace {

bool formKilitli(TFrmYeniOgrenciKayit& f) {
  return !f.OgrenciKaydet->enabled && !f.UniFieldSet1->enabled && !f.UniFieldSet2->enabled &&
         !f.UniFieldSet3->enabled && !f.TcNo->enabled && !f.Sinifi->enabled;
}

// Scans every row of the combo's source and compares the text in its list column; returns true on
// the first match and false when the source has no rows.
bool sunuluyor(web::LookupCombo& l, const std::string& text) {
  const int k = l.source->fieldIndex(l.listField);
  for (int r = 0; r < l.source->rowCount(); ++r)
    if (l.source->text(r, k) == text) return true;
  return false;
}

TEST(HizliEkleme, ClassOfferedRightAfterSavingThenRefusedAsDuplicate) {
  // Removes class 10-B first so that the first save below creates it, whatever an earlier run
  // left.
  demo().run("DELETE FROM Siniflar WHERE Sinif=10 AND Sube='B'");
  Driver e(demo().settings());
  auto& f = yeniForm(e);
  // An event on no control that only carries the typed name, so the later check can show the
  // quick-add kept it.
  e.fire("", "", {}, {{"Adi", "Yazılan Ad"}});
  EXPECT_FALSE(sunuluyor(*f.Sinifi, "10-B"));
  // The trigger button of the class combo opens the class panel, which shows level 9 until
  // changed.
  e.fire("Sinifi", "trigger", "0");
  ASSERT_TRUE(f.Siniflar->visible);
  EXPECT_TRUE(formKilitli(f));
  EXPECT_EQ(f.SinifSeviye->text, "9");
  // Another panel cannot open meanwhile.
  e.fire("Isletmesi", "trigger", "0");
  EXPECT_FALSE(f.Isletme->visible);

  // A name of only spaces counts as blank.
  e.click("SinifKaydet", {{"SubeAdi", "  "}});
  EXPECT_EQ(e.message(), "Şube Adı boş bırakılamaz!");
  EXPECT_TRUE(f.Siniflar->visible);
  // No dialog text means the save shows no message.
  e.click("SinifKaydet", {{"SinifSeviye", "10"}, {"SubeAdi", "B"}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_FALSE(f.Siniflar->visible);
  EXPECT_FALSE(formKilitli(f));
  EXPECT_TRUE(sunuluyor(*f.Sinifi, "10-B"));
  EXPECT_EQ(f.Sinifi->keyValue, "");  // not chosen for the user
  EXPECT_EQ(f.Adi->text, "Yazılan Ad");
  // Saving a class does not save the student being typed.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci WHERE AdiSoyadi='Yazılan Ad'"), "0");

  // Again: the duplicate message, the panel closes and keeps its input.
  e.fire("Sinifi", "trigger", "0");
  // Reopening shows the previous input, so the next click repeats 10-B unchanged.
  EXPECT_EQ(f.SubeAdi->text, "B");
  EXPECT_EQ(f.SinifSeviye->text, "10");
  e.click("SinifKaydet");
  EXPECT_EQ(e.message(), "Bu Sınıf zaten kayıtlı!");
  EXPECT_FALSE(f.Siniflar->visible);
  // The refused duplicate leaves exactly one row.
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Siniflar WHERE Sinif=10 AND Sube='B'"), "1");
  // A level that is no number is refused; the panel stays open and the form locked until VAZGEÇ.
  e.fire("Sinifi", "trigger", "0");
  // The number check refuses this text, so nothing reaches the database and the panel stays open.
  e.click("SinifKaydet", {{"SinifSeviye", "10; DROP TABLE Siniflar"}, {"SubeAdi", "Z"}});
  EXPECT_EQ(e.message(), "Sınıf Seviyesi bir sayı olmalıdır.");
  EXPECT_TRUE(f.Siniflar->visible);
  EXPECT_TRUE(formKilitli(f));
  e.click("SinifVazgec");
  EXPECT_FALSE(f.Siniflar->visible);
  EXPECT_FALSE(formKilitli(f));
}

// Each quick-add panel opens with its defaults, checks its inputs with the general message, stores
// the row and refuses a repeated tax number by naming the workplace that holds it.
TEST(HizliEkleme, WorkplaceValidatesStoresAndRefusesItsTaxNumberTwice) {
  Driver e(demo().settings());
  auto& f = yeniForm(e);
  e.fire("Isletmesi", "trigger", "0");
  ASSERT_TRUE(f.Isletme->visible);
  EXPECT_EQ(f.Durumu->text, "Kamu");
  EXPECT_EQ(f.IBAN->text, "TR");
  // The tax number comes from tekSayi so no earlier run holds it; the name holds double quotes to
  // show they pass through to the row and the message.
  std::map<std::string, std::string> v = {
      {"IsletmeAdi", "Yeni \"Usta\" Atölye"}, {"Adresi", "Çarşı Mah."},
      {"IsletmeTelefon", "0222 111"},         {"Temsilci", "Ali VELİ"},
      {"Temsilci_TC", "12345678901"},         {"Vergi", "V-" + std::to_string(tekSayi())}};
  e.click("IsletmeKaydet", v);  // representative's number fails the check: the general message
  EXPECT_EQ(e.message(), "Tüm Bilgilerin Girilmesi Zorunludur! Lütfen Bilgileri Kontrol Ediniz.");
  EXPECT_TRUE(f.Isletme->visible);
  v["Temsilci_TC"] = gecerliTc(tekSayi());
  // A valid number but an address of one space still gives the general message.
  v["Adresi"] = " ";
  e.click("IsletmeKaydet", v);
  EXPECT_EQ(e.message(), "Tüm Bilgilerin Girilmesi Zorunludur! Lütfen Bilgileri Kontrol Ediniz.");
  v["Adresi"] = "Çarşı Mah.";
  e.click("IsletmeKaydet", v);
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_FALSE(f.Isletme->visible);
  // The row is read back by its tax number: the name as typed, the "Kamu" and "TR" defaults, and
  // Sicil stored as empty.
  auto r = demo().run("SELECT IsletmeAdi, Durumu, Sicil, IsletmeIBAN FROM Isletmeler WHERE Vergi='" +
                      v["Vergi"] + "'");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0], "Yeni \"Usta\" Atölye");
  EXPECT_EQ(r.rows[0][1], "Kamu");
  EXPECT_EQ(r.rows[0][2], "");
  EXPECT_EQ(r.rows[0][3], "TR");
  EXPECT_TRUE(sunuluyor(*f.Isletmesi, "Yeni \"Usta\" Atölye"));
  e.fire("Isletmesi", "trigger", "0");
  // Only the name changes, so the tax number repeats; the panel closes and keeps the new name.
  e.click("IsletmeKaydet", {{"IsletmeAdi", "Başka Ad"}});
  EXPECT_EQ(e.message(), "Bu Vergi Numarası \"Yeni \"Usta\" Atölye\" adlı işletmede zaten kayıtlı!");
  EXPECT_FALSE(f.Isletme->visible);
  EXPECT_EQ(f.IsletmeAdi->text, "Başka Ad");
}

TEST(HizliEkleme, MasterInstructorAndTeacherRefuseTheirNumberTwice) {
  Driver e(demo().settings());
  auto& f = yeniForm(e);
  const auto ustaTc = gecerliTc(tekSayi());
  e.fire("Ustasi", "trigger", "0");
  // The staff count starts at "0".
  EXPECT_EQ(f.Personel_Sayisi->text, "0");
  e.click("UstaKaydet",
          {{"UstaAdi", "Usta BİR"}, {"TC", ustaTc}, {"UstaTel", "0555"}, {"Personel_Sayisi", "x"}});
  EXPECT_EQ(e.message(), "Personel Sayısı bir sayı olmalıdır.");
  EXPECT_TRUE(f.UstaOgretici->visible);
  // The panel stayed open, so this click sends only the count and keeps the other inputs from the
  // first click.
  e.click("UstaKaydet", {{"Personel_Sayisi", "12"}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(sql1("SELECT Personel_Sayisi FROM UstaOgreticiler WHERE TC='" + ustaTc + "'"), "12");
  EXPECT_TRUE(sunuluyor(*f.Ustasi, "Usta BİR"));
  e.fire("Ustasi", "trigger", "0");
  // Reopened with nothing changed, the same TC is sent again.
  e.click("UstaKaydet");
  EXPECT_EQ(e.message(), "Bu TC Kimlik Numaralı usta öğretici zaten kayıtlı!");
  EXPECT_FALSE(f.UstaOgretici->visible);

  const auto ogrTc = gecerliTc(tekSayi());
  e.fire("KoordOgr", "trigger", "0");
  e.click("OgretmenKaydet", {{"OgrTcNo", ogrTc}, {"OgrAdiSoyadi", "Öğretmen İKİ"}, {"OgretmenAlani", "2"}});
  EXPECT_EQ(e.message(), "Tüm Bilgilerin Girilmesi Zorunludur! Lütfen Bilgileri Kontrol Ediniz.");
  // Only the missing duty is added; the earlier inputs stay in the open panel.
  e.click("OgretmenKaydet", {{"Gorevi", "3"}});
  EXPECT_EQ(e.dialogText(), "");
  // CONCAT gives both keys in one value, area then duty.
  EXPECT_EQ(sql1("SELECT CONCAT(Alan_id,'/',Gorev_id) FROM Ogretmenler WHERE TcNo='" + ogrTc + "'"), "2/3");
  EXPECT_TRUE(sunuluyor(*f.KoordOgr, "Öğretmen İKİ"));
  e.fire("KoordOgr", "trigger", "0");
  e.click("OgretmenKaydet");
  EXPECT_EQ(e.message(), "Bu TC Kimlik Numaralı öğretmen zaten kayıtlı!");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Ogretmenler WHERE TcNo='" + ogrTc + "'"), "1");
}

// Values that pass the input checks but that the database refuses give a message naming the
// field's label, write nothing and leave the form or panel open with the input.
TEST(HizliEkleme, ValuesTheDatabaseRefusesNameTheirInputAndKeepTheForm) {
  Driver e(demo().settings());
  auto& f = yeniForm(e);
  const auto mesaj = [](const std::string& etiket) {
    return "Kayıt yapılamadı: " + etiket + " için girilen değer uygun değil.";
  };
  // The form: a number out of range.
  const auto once = sql1("SELECT COUNT(*) FROM MepOgrenci");
  const auto tc = gecerliTc(tekSayi());
  const std::vector<std::tuple<std::string, std::string, std::string>> formda = {
      {"OkulNo", "2147483648", "Okul No"}};
  for (const auto& [girdi, deger, etiket] : formda) {
    auto v = ogrenciDegerleri(tc, "Reddedilen KİŞİ");
    v[girdi] = deger;
    e.click("OgrenciKaydet", v);
    EXPECT_EQ(e.message(), mesaj(etiket)) << girdi;
    // The registration form is still the top form, so the refusal did not close it.
    EXPECT_EQ(ogrenciFormu(e), &f);
  }
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci"), once);

  // The panels stay open with what was typed; a phone longer than its column is cut to it.
  const auto ustaTc = gecerliTc(tekSayi());
  e.fire("Ustasi", "trigger", "0");
  e.click("UstaKaydet", {{"UstaAdi", "Usta UZUN"},
                         {"TC", ustaTc},
                         {"UstaTel", std::string(60, '5')},
                         {"Personel_Sayisi", "2147483648"}});
  EXPECT_EQ(e.message(), mesaj("Personel Sayısı"));
  EXPECT_TRUE(f.UstaOgretici->visible);
  EXPECT_EQ(f.Personel_Sayisi->text, "2147483648");
  // Only the count is corrected; the long phone from the first click is saved with it.
  e.click("UstaKaydet", {{"Personel_Sayisi", "3"}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(sql1("SELECT Telefon FROM UstaOgreticiler WHERE TC='" + ustaTc + "'"), std::string(50, '5'));
  e.fire("Sinifi", "trigger", "0");
  e.click("SinifKaydet", {{"SinifSeviye", "2147483648"}, {"SubeAdi", "R"}});
  EXPECT_EQ(e.message(), mesaj("Sınıf Seviyesi"));
  EXPECT_TRUE(f.Siniflar->visible);
  EXPECT_EQ(f.SinifSeviye->text, "2147483648");

  // A character outside the basic plane (an emoji pasted into a name) is stored as typed.
  yeniForm(e);
  const auto gulen = gecerliTc(tekSayi());
  // U+1F600 lies beyond U+FFFF and takes four bytes in UTF-8; the name must read back byte for
  // byte.
  e.click("OgrenciKaydet", ogrenciDegerleri(gulen, "Gülen \U0001F600 KİŞİ"));
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(sql1("SELECT AdiSoyadi FROM MepOgrenci WHERE TcNo='" + gulen + "'"), "Gülen \U0001F600 KİŞİ");
}

}  // namespace
