// Modes 10 to 13, the documents of chosen exams: loops over the exams of ImzaIds, in their order.
#include "reports/drivers/DonguSurucusu.hpp"

// Modes 10, 11 and 13, the candidates' signature sheet, results minutes and grade sheet: the
// exam's header row in DsGenel, its level's and branch's candidates of the exam's own period as the
// report (the grid may show another period's exams than the chooser's). An exam deleted since it
// was ticked has no header row and gets no page.
void surucu::SinavAdayListesi(TRaporDongusu& d) {
  const bool dersli = d.ayar.tur == 13;
  auto& genel = d.dm.genel;
  for (const auto& piece : TRaporDongusu::Parcala(d.ayar.ImzaIds)) {
    const auto sinav = data::Param::key(piece);
    if (!dersli)
      genel.open(
          "SELECT a.SinavTarihi,a.Meslek_id,a.Dal_id,a.Donem_id,b.DalAdi,c.MeslekKategorisi,d.Donem,(SELECT "
          "group_concat(b.AdiSoyadi) AS isimler FROM SinavGorevlileri AS a LEFT JOIN Ogretmenler AS b ON "
          "a.Ogretmen_id=b.Ogretmen_id WHERE a.Sinav_id = ?) AS isimler FROM Sinavlar AS a LEFT JOIN "
          "Dallar AS b ON a.Dal_id=b.Dal_id LEFT JOIN MeslekKategorileri AS c ON a.Meslek_id=c.Meslek_id "
          "LEFT JOIN Donemler AS d ON a.Donem_id=d.Donem_id WHERE a.Sinav_id = ?",
          {sinav, sinav});
    else
      genel.open(
          "SELECT a.SinavTarihi,a.Meslek_id,a.Dal_id,a.Donem_id,b.DalAdi,c.MeslekKategorisi,d.Donem, "
          "e.Ders,(SELECT "
          "group_concat(b.AdiSoyadi) AS isimler FROM SinavGorevlileri AS a LEFT JOIN Ogretmenler AS b ON "
          "a.Ogretmen_id=b.Ogretmen_id WHERE a.Sinav_id = ?) AS isimler FROM Sinavlar AS a LEFT JOIN "
          "Dallar AS b ON a.Dal_id=b.Dal_id LEFT JOIN MeslekKategorileri AS c ON a.Meslek_id=c.Meslek_id "
          "LEFT JOIN Donemler AS d ON a.Donem_id=d.Donem_id LEFT JOIN Dersler AS e ON a.Ders_id=e.Ders_id "
          "WHERE a.Sinav_id = ?",
          {sinav, sinav});
    if (genel.isEmpty()) continue;
    const auto donem = data::Param::key(genel.fieldByName("Donem_id").asString());
    const auto meslek = data::Param::key(genel.fieldByName("Meslek_id").asString());
    const auto dal = data::Param::key(genel.fieldByName("Dal_id").asString());
    d.Gecis(dersli ? "SELECT AdiSoyadi,TcNo FROM DenklikOgrenci WHERE Donem_id=? AND Meslek_id = ? AND "
                     "Dal_id = ?"
                   : "SELECT AdiSoyadi,BabaAdi FROM DenklikOgrenci WHERE Donem_id=? AND Meslek_id = ? AND "
                     "Dal_id = ?",
            {donem, meslek, dal});
  }
}

// Mode 12, the exam minutes: the exam's header row in DsGenel, its staff names as the report and
// in the variables isim0, isim1, … (the template prints four). A deleted exam gets no page.
void surucu::SinavTutanagi(TRaporDongusu& d) {
  for (const auto& piece : TRaporDongusu::Parcala(d.ayar.ImzaIds)) {
    const auto sinav = data::Param::key(piece);
    d.dm.genel.open(
        "select a.Sinav_id,a.SinavTarihi,a.KomisyonTarihi,b.SinavSekli,e.Donem,f.MeslekKategorisi,g.DalAdi,"
        "h.Ders FROM Sinavlar AS a LEFT JOIN SinavSekilleri AS b ON a.SinavSekli_id = b.SinavSekli_id "
        "LEFT JOIN Donemler AS e ON a.Donem_id = e.Donem_id LEFT JOIN MeslekKategorileri AS f ON "
        "a.Meslek_id = f.Meslek_id LEFT JOIN Dallar AS g ON a.Dal_id = g.Dal_id LEFT JOIN Dersler AS h ON "
        "a.Ders_id = h.Ders_id WHERE a.Sinav_id = ?",
        {sinav});
    if (d.dm.genel.isEmpty()) continue;
    d.RaporAc(
        "SELECT group_concat(b.AdiSoyadi) AS isimler FROM SinavGorevlileri AS a LEFT JOIN Ogretmenler AS "
        "b ON a.Ogretmen_id=b.Ogretmen_id WHERE a.Sinav_id = ?",
        {sinav});
    for (int k = 0; k < 4; ++k) d.SetText("isim" + std::to_string(k), "");
    const auto names = d.dm.Rapor.isEmpty() ? std::string() : d.dm.Rapor.fieldByName("isimler").asString();
    const auto pieces = TRaporDongusu::Parcala(names);
    for (std::size_t k = 0; k < pieces.size(); ++k) d.SetText("isim" + std::to_string(k), pieces[k]);
    d.Hazirla();
  }
}
