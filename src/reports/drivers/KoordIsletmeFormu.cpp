// Modes 5 to 8, the daily duty form, monthly attendance sheet, monthly guidance form and term
// grade sheet: loops over the (coordinator teacher, workplace) pairs of active students.
#include <utility>

#include "reports/drivers/DonguSurucusu.hpp"

void surucu::KoordIsletmeFormu(TRaporDongusu& d) {
  const int mode = d.ayar.tur;
  const bool tumu = d.ayar.TumOgrt == 1;
  const std::string yilBasi = std::to_string(static_cast<int>(d.bugun.year())) + "-01-01";
  auto& genel = d.dm.genel;
  if (mode != 8) {
    if (tumu)
      genel.open(
          "SELECT KoordOgr_id,Isletme_id, COUNT(Isletme_id) AS Isletme FROM MepOgrenci WHERE arsiv=0 "
          "GROUP BY KoordOgr_id,Isletme_id ORDER BY KoordOgr_id");
    else
      genel.open(
          "SELECT KoordOgr_id,Isletme_id, COUNT(DISTINCT Isletme_id) AS Isletme FROM MepOgrenci WHERE "
          "arsiv=0 AND KoordOgr_id=? GROUP BY Isletme_id",
          {data::Param::key(d.ayar.OgrtId)});
  } else {
    if (tumu)
      genel.open(
          "SELECT KoordOgr_id,Isletme_id, COUNT(Isletme_id) AS Isletme FROM MepOgrenci WHERE arsiv=0 AND "
          "KayitTarihi < ? GROUP BY KoordOgr_id,Isletme_id ORDER BY KoordOgr_id",
          {yilBasi});
    else
      genel.open(
          "SELECT KoordOgr_id,Isletme_id, COUNT(DISTINCT Isletme_id) AS Isletme FROM MepOgrenci WHERE "
          "arsiv=0 AND KayitTarihi < ? AND KoordOgr_id=? GROUP BY Isletme_id",
          {yilBasi, data::Param::key(d.ayar.OgrtId)});
  }
  // The pairs are read before the passes: a template may show DsGenel, which moves its cursor.
  std::vector<std::pair<data::Param, data::Param>> pairs;
  TRaporDongusu::HerSatir(genel, "KoordOgr_id", [&](const data::Param& koord) {
    pairs.emplace_back(koord, data::Param::key(genel.fieldByName("Isletme_id").asString()));
  });
  for (const auto& [koord, isletme] : pairs) {
    switch (mode) {
      case 5:
        d.Gecis(
            "SELECT COUNT(a.id) AS OgrSayisi, b.AdiSoyadi, c.IsletmeAdi, d.DalAdi FROM MepOgrenci AS a "
            "LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON "
            "a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON a.Dal_id=d.Dal_id WHERE a.arsiv=0 AND "
            "a.KoordOgr_id=? "
            "AND a.Isletme_id=? GROUP BY d.DalAdi",
            {koord, isletme});
        break;
      case 6:
        d.Gecis(
            "SELECT a.AdiSoyadi,a.OkulNo,a.Devamsiz,b.AdiSoyadi AS KoordOgr, c.IsletmeAdi,c.IsletmeTel "
            "FROM MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN "
            "Isletmeler AS c ON a.Isletme_id=c.Isletme_id WHERE a.arsiv=0 AND a.KoordOgr_id=? AND "
            "a.Isletme_id=? "
            "ORDER BY a.AdiSoyadi",
            {koord, isletme});
        break;
      case 7:
        d.Gecis(
            "SELECT a.AdiSoyadi,b.AdiSoyadi AS KoordOgr, c.IsletmeAdi,c.Adresi,d.DalAdi FROM MepOgrenci "
            "AS a LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON "
            "a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON a.Dal_id=d.Dal_id WHERE a.arsiv=0 AND "
            "a.KoordOgr_id=? "
            "AND a.Isletme_id=?",
            {koord, isletme});
        break;
      default:
        // The workplace's phone fills the sheet's "Telefonu" box.
        d.Gecis(
            "SELECT a.AdiSoyadi,a.OkulNo,b.AdiSoyadi AS KoordOgr, "
            "c.IsletmeAdi,c.Adresi,c.IsletmeTel,d.DalAdi, ? AS "
            "Donem FROM MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT "
            "JOIN Isletmeler AS c ON a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON a.Dal_id=d.Dal_id "
            "LEFT JOIN EgtOgrDonem AS e ON a.Egt_id=e.Egt_id WHERE a.arsiv=0 AND a.KoordOgr_id=? AND "
            "a.KayitTarihi < ? AND a.Isletme_id=?",
            {d.mm.Global_EgtOgr_Donem, koord, yilBasi, isletme});
        break;
    }
  }
}
