// Modes 5 to 8, the daily duty form, monthly attendance sheet, monthly guidance form and term
// grade sheet: loops over the (coordinator teacher, workplace) pairs of active students.
#include <utility>

#include "reports/drivers/DonguSurucusu.hpp"

void surucu::KoordIsletmeFormu(TRaporDongusu& d) {
  const int mode = d.ayar.tur;
  const bool tumu = d.ayar.TumOgrt == 1;
  const std::string yilBasi = std::to_string(static_cast<int>(d.bugun.year())) + "-01-01";
  if (mode != 8)
    d.GenelAc(tumu ? "SELECT KoordOgr_id,Isletme_id, COUNT(Isletme_id) AS Isletme FROM MepOgrenci "
                     "WHERE arsiv=0 GROUP BY KoordOgr_id,Isletme_id ORDER BY KoordOgr_id"
                   : "SELECT KoordOgr_id,Isletme_id, COUNT(DISTINCT Isletme_id) AS Isletme FROM "
                     "MepOgrenci WHERE arsiv=0 AND KoordOgr_id=" +
                         TRaporDongusu::Id(d.ayar.OgrtId) + " GROUP BY Isletme_id");
  else
    d.GenelAc(tumu ? "SELECT KoordOgr_id,Isletme_id, COUNT(Isletme_id) AS Isletme FROM MepOgrenci "
                     "WHERE arsiv=0 AND KayitTarihi < '" +
                         yilBasi + "' GROUP BY KoordOgr_id,Isletme_id ORDER BY KoordOgr_id"
                   : "SELECT KoordOgr_id,Isletme_id, COUNT(DISTINCT Isletme_id) AS Isletme FROM "
                     "MepOgrenci WHERE arsiv=0 AND KayitTarihi < '" +
                         yilBasi + "' AND KoordOgr_id=" + TRaporDongusu::Id(d.ayar.OgrtId) +
                         " GROUP BY Isletme_id");
  // The pairs are read before the passes: a template may show DsGenel, which moves its cursor.
  auto& genel = d.dm.genel;
  std::vector<std::pair<std::string, std::string>> pairs;
  TRaporDongusu::HerSatir(genel, "KoordOgr_id", [&](const std::string& koord) {
    pairs.emplace_back(koord, TRaporDongusu::Id(genel.fieldByName("Isletme_id").asString()));
  });
  for (const auto& [koord, isletme] : pairs) {
    const std::string kosul = " WHERE a.arsiv=0 AND a.KoordOgr_id=" + koord + " AND a.Isletme_id=" + isletme;
    switch (mode) {
      case 5:
        d.Gecis(
            "SELECT COUNT(a.id) AS OgrSayisi, b.AdiSoyadi, c.IsletmeAdi, d.DalAdi FROM MepOgrenci AS a "
            "LEFT "
            "JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON "
            "a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON a.Dal_id=d.Dal_id" +
            kosul + " GROUP BY d.DalAdi");
        break;
      case 6:
        d.Gecis(
            "SELECT a.AdiSoyadi,a.OkulNo,a.Devamsiz,b.AdiSoyadi AS KoordOgr, c.IsletmeAdi,c.IsletmeTel "
            "FROM "
            "MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN "
            "Isletmeler "
            "AS c ON a.Isletme_id=c.Isletme_id" +
            kosul + " ORDER BY a.AdiSoyadi");
        break;
      case 7:
        d.Gecis(
            "SELECT a.AdiSoyadi,b.AdiSoyadi AS KoordOgr, c.IsletmeAdi,c.Adresi,d.DalAdi FROM MepOgrenci "
            "AS a "
            "LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON "
            "a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON a.Dal_id=d.Dal_id" +
            kosul);
        break;
      default:
        // The school-year name is stored text: it enters through the quoting helper.
        d.Gecis("SELECT a.AdiSoyadi,a.OkulNo,b.AdiSoyadi AS KoordOgr, c.IsletmeAdi,c.Adresi,d.DalAdi, " +
                d.dm.baglanti.quote(d.mm.Global_EgtOgr_Donem) +
                " AS Donem FROM MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id "
                "LEFT JOIN Isletmeler AS c ON a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON "
                "a.Dal_id=d.Dal_id LEFT JOIN EgtOgrDonem AS e ON a.Egt_id=e.Egt_id WHERE a.arsiv=0 AND "
                "a.KoordOgr_id=" +
                koord + " AND a.KayitTarihi < '" + yilBasi + "' AND a.Isletme_id=" + isletme);
        break;
    }
  }
}
