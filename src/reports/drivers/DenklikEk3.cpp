// The equivalence result documents: a page for each candidate of the ids, in their order.
#include "reports/drivers/Drivers.hpp"

void driver::DenklikEk3(DriverRun& d) {
  // The result code decoded as everywhere else (DenklikDurumu.hpp): DurumSonucu the result,
  // DurumBeceri the flag.
  constexpr const char* aday =
      "SELECT a.*,b.AlanAdi,c.DalAdi,d.Donem,IF(a.Durum_id>=990,a.Durum_id DIV 1000,a.Durum_id) AS "
      "DurumSonucu,IF(a.Durum_id>=990 AND a.Durum_id MOD 10=1,1,0) AS DurumBeceri FROM DenklikOgrenci AS a "
      "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN "
      "Donemler AS d ON a.Donem_id=d.Donem_id WHERE a.id=?";
  for (const long long id : d.args.ids) {
    d.dm.Belgeler.open(
        "SELECT a.*,b.BelgeCesidi FROM Belgeler AS a LEFT JOIN BelgeCesitleri AS b ON "
        "a.BelgeCesidi_id=b.BelgeCesidi_id WHERE a.Ogrenci_id = ?",
        {id});
    // A candidate deleted since the list was loaded gets no page.
    if (!d.pass.open(aday, {id}).isEmpty()) d.pass.prepare();
  }
}
