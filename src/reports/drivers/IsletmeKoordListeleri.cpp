// Modes 3 and 4, the student lists of every workplace and of every coordinator teacher.
#include "reports/drivers/DonguSurucusu.hpp"

// Loops over the workplaces of Tbl_Isletmeler: a page for each, also one without active students.
void surucu::IsletmeListesi(TRaporDongusu& d) {
  TRaporDongusu::HerSatir(d.dm.Tbl_Isletmeler, "Isletme_id", [&](const data::Param& isletme) {
    d.Gecis(
        "SELECT a.TcNo, a.AdiSoyadi, DATE_FORMAT(a.KayitTarihi, \"%d.%m.%Y\") as KayitTarihi, "
        "b.IsletmeAdi, c.DalAdi, d.AdiSoyadi AS KoordOgr FROM MepOgrenci AS a LEFT JOIN Isletmeler AS b "
        "ON a.Isletme_id=b.Isletme_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN Ogretmenler "
        "AS d ON a.KoordOgr_id=d.Ogretmen_id WHERE a.arsiv=0 AND a.Isletme_id=?",
        {isletme});
  });
}

// Loops over the coordinator teachers of active students (Rpr_OgretmenListesi).
void surucu::KoordListesi(TRaporDongusu& d) {
  TRaporDongusu::HerSatir(d.dm.Rpr_OgretmenListesi, "Ogretmen_id", [&](const data::Param& koord) {
    d.Gecis(
        "SELECT a.TcNo, a.AdiSoyadi, DATE_FORMAT(a.KayitTarihi, \"%d.%m.%Y\") as KayitTarihi, "
        "b.AdiSoyadi as KoordAdiSoyadi, c.IsletmeAdi FROM MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON "
        "a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON a.Isletme_id=c.Isletme_id WHERE "
        "a.arsiv=0 AND a.KoordOgr_id=?",
        {koord});
  });
}
