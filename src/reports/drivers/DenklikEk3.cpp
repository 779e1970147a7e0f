// Mode 9, the equivalence result documents: loops over the candidates of Ek3Ids, in their order.
#include "common/DenklikDurumu.hpp"
#include "reports/drivers/DonguSurucusu.hpp"

void surucu::DenklikEk3(TRaporDongusu& d) {
  // The result code decoded as everywhere else: DurumSonucu the result, DurumBeceri the flag.
  const std::string aday =
      "SELECT a.*,b.AlanAdi,c.DalAdi,d.Donem," + DurumSonucuSql("a.Durum_id") + " AS DurumSonucu," +
      DurumBeceriSql("a.Durum_id") +
      " AS DurumBeceri FROM DenklikOgrenci AS a LEFT JOIN Alanlar AS b ON "
      "a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN Donemler "
      "AS d ON a.Donem_id=d.Donem_id WHERE a.id=?";
  for (const auto& piece : TRaporDongusu::Parcala(d.ayar.Ek3Ids)) {
    const auto id = data::Param::key(piece);
    d.dm.Belgeler.open(
        "SELECT a.*,b.BelgeCesidi FROM Belgeler AS a LEFT JOIN BelgeCesitleri AS b ON "
        "a.BelgeCesidi_id=b.BelgeCesidi_id WHERE a.Ogrenci_id = ?",
        {id});
    d.RaporAc(aday, {id});
    // A candidate deleted since the list was loaded gets no page.
    if (!d.dm.Rapor.isEmpty()) d.Hazirla();
  }
}
