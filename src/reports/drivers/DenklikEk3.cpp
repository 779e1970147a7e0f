// Mode 9, the equivalence result documents: loops over the candidates of Ek3Ids, in their order.
#include "reports/drivers/DonguSurucusu.hpp"

void surucu::DenklikEk3(TRaporDongusu& d) {
  // The result code decoded as everywhere else (DenklikDurumu.hpp): DurumSonucu the result,
  // DurumBeceri the flag.
  constexpr const char* aday =
      "SELECT a.*,b.AlanAdi,c.DalAdi,d.Donem,IF(a.Durum_id>=990,a.Durum_id DIV 1000,a.Durum_id) AS "
      "DurumSonucu,IF(a.Durum_id>=990 AND a.Durum_id MOD 10=1,1,0) AS DurumBeceri FROM DenklikOgrenci AS a "
      "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN "
      "Donemler AS d ON a.Donem_id=d.Donem_id WHERE a.id=?";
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
