// The teachers' duty letters: a page for each teacher of OgretmenListesi with duties in the period. The
// duties go in time order: the stored texts start with the day, so as texts 03.11 would come before 28.10.
#include <stdexcept>

#include "reports/drivers/Drivers.hpp"

void driver::OgretmenElProgrami(DriverRun& d) {
  if (!d.args.period) throw std::runtime_error("Dönem belirtilmemiş");
  const data::Param donem(*d.args.period);
  forEachRow(d.dm.OgretmenListesi, "Ogretmen_id", [&](const data::Param& ogretmen) {
    auto& rapor = d.pass.open(
        "SELECT "
        "a.Ogretmen_id,b.KomisyonTarihi,b.SinavTarihi,c.MeslekKategorisi,d.SinavSekli,e.Gorev,f.Ders,"
        "g.DalAdi,h.AdiSoyadi,i.Donem,j.AlanAdi,(SELECT group_concat(l.AdiSoyadi) FROM SinavGorevlileri "
        "AS k INNER JOIN Ogretmenler AS l ON k.Ogretmen_id=l.Ogretmen_id WHERE k.Sinav_id=b.Sinav_id AND "
        "k.Gorev_id=2 AND k.Ogretmen_id <> ?) AS DigerKomisyon FROM SinavGorevlileri AS a LEFT JOIN "
        "Sinavlar AS b ON a.Sinav_id=b.Sinav_id LEFT JOIN MeslekKategorileri AS c ON "
        "b.Meslek_id=c.Meslek_id LEFT JOIN SinavSekilleri AS d ON b.SinavSekli_id=d.SinavSekli_id LEFT "
        "JOIN SinavGorevCesitleri AS e ON a.Gorev_id=e.Gorev_id LEFT JOIN Dersler AS f ON "
        "b.Ders_id=f.Ders_id LEFT JOIN Dallar AS g ON f.Dal_id=g.Dal_id LEFT JOIN Ogretmenler AS h ON "
        "a.Ogretmen_id=h.Ogretmen_id LEFT JOIN Donemler AS i ON b.Donem_id=i.Donem_id LEFT JOIN Alanlar "
        "AS j ON h.Alan_id=j.Alan_id WHERE a.Ogretmen_id=? AND b.Donem_id=? ORDER BY "
        "STR_TO_DATE(b.KomisyonTarihi,'%d.%m.%Y %H:%i'),STR_TO_DATE(b.SinavTarihi,'%d.%m.%Y %H:%i')",
        {ogretmen, ogretmen, donem});
    // The only mode that skips a pass: a teacher without duties in the period gets no page.
    if (rapor.recordCount() > 0) d.pass.prepare();
  });
}
