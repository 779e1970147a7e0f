// The documents of chosen exams: pages for each exam of the ids, in their order.
#include <algorithm>

#include "reports/drivers/Drivers.hpp"

namespace {

// The candidates' signature sheet, results minutes and grade sheet (`dersli`: with the course and
// the national ids): the exam's header row in DsGenel, its level's and branch's candidates of the
// exam's own period as the report (the grid may show another period's exams than the chooser's).
// An exam deleted since it was ticked has no header row and gets no page.
void sinavAdayListesi(DriverRun& d, bool dersli) {
  auto& genel = d.dm.genel;
  for (const long long id : d.args.ids) {
    const data::Param sinav(id);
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
    d.pass.run(dersli ? "SELECT AdiSoyadi,TcNo FROM DenklikOgrenci WHERE Donem_id=? AND Meslek_id = ? AND "
                        "Dal_id = ?"
                      : "SELECT AdiSoyadi,BabaAdi FROM DenklikOgrenci WHERE Donem_id=? AND Meslek_id = ? AND "
                        "Dal_id = ?",
               {donem, meslek, dal});
  }
}

}  // namespace

void driver::AdayImzaCizelgesi(DriverRun& d) { sinavAdayListesi(d, false); }
void driver::SinavSonucTutanagi(DriverRun& d) { sinavAdayListesi(d, false); }
void driver::AdayNotCizelgesi(DriverRun& d) { sinavAdayListesi(d, true); }

// The exam minutes: the exam's header row in DsGenel, its staff names as the report and
// in the variables isim0, isim1, … (the template prints four). A deleted exam gets no page.
void driver::SinavTutanagi(DriverRun& d) {
  for (const long long id : d.args.ids) {
    const data::Param sinav(id);
    d.dm.genel.open(
        "select a.Sinav_id,a.SinavTarihi,a.KomisyonTarihi,b.SinavSekli,e.Donem,f.MeslekKategorisi,g.DalAdi,"
        "h.Ders FROM Sinavlar AS a LEFT JOIN SinavSekilleri AS b ON a.SinavSekli_id = b.SinavSekli_id "
        "LEFT JOIN Donemler AS e ON a.Donem_id = e.Donem_id LEFT JOIN MeslekKategorileri AS f ON "
        "a.Meslek_id = f.Meslek_id LEFT JOIN Dallar AS g ON a.Dal_id = g.Dal_id LEFT JOIN Dersler AS h ON "
        "a.Ders_id = h.Ders_id WHERE a.Sinav_id = ?",
        {sinav});
    if (d.dm.genel.isEmpty()) continue;
    auto& rapor = d.pass.open(
        "SELECT group_concat(b.AdiSoyadi) AS isimler FROM SinavGorevlileri AS a LEFT JOIN Ogretmenler AS "
        "b ON a.Ogretmen_id=b.Ogretmen_id WHERE a.Sinav_id = ?",
        {sinav});
    for (int k = 0; k < 4; ++k) d.pass.setText("isim" + std::to_string(k), "");
    const auto names = rapor.isEmpty() ? std::string() : rapor.fieldByName("isimler").asString();
    std::size_t k = 0;
    for (std::size_t start = 0; !names.empty() && start <= names.size() && k < 4; ++k) {
      const auto end = std::min(names.find(',', start), names.size());
      d.pass.setText("isim" + std::to_string(k), names.substr(start, end - start));
      start = end + 1;
    }
    d.pass.prepare();
  }
}
