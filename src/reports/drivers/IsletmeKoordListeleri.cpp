// The student lists of every workplace and of every coordinator teacher.
#include <string>

#include "reports/drivers/Drivers.hpp"

// Loops over the workplaces of Tbl_Isletmeler: a page for each, also one without active students.
void driver::IsletmeListesi(DriverRun& d) {
  forEachRow(d.dm.Tbl_Isletmeler, "Isletme_id", [&](const data::Param& isletme) {
    d.pass.run(
        "SELECT a.TcNo, a.AdiSoyadi, DATE_FORMAT(a.KayitTarihi, \"%d.%m.%Y\") as KayitTarihi, "
        "b.IsletmeAdi, c.DalAdi, d.AdiSoyadi AS KoordOgr FROM MepOgrenci AS a LEFT JOIN Isletmeler AS b "
        "ON a.Isletme_id=b.Isletme_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN Ogretmenler "
        "AS d ON a.KoordOgr_id=d.Ogretmen_id WHERE a.arsiv=0 AND a.Isletme_id=?",
        {isletme});
  });
}

// Loops over the coordinator teachers of active students (Rpr_OgretmenListesi). Its row without
// a teacher (students whose coordinator is 0 or no longer in Ogretmenler) lists those students
// under an empty name rather than failing the whole run.
void driver::KoordListesi(DriverRun& d) {
  constexpr const char* kSecim =
      "SELECT a.TcNo, a.AdiSoyadi, DATE_FORMAT(a.KayitTarihi, \"%d.%m.%Y\") as KayitTarihi, "
      "b.AdiSoyadi as KoordAdiSoyadi, c.IsletmeAdi FROM MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON "
      "a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON a.Isletme_id=c.Isletme_id WHERE "
      "a.arsiv=0 AND ";
  // By workplace, as the list of one teacher: the template prints a group per workplace.
  constexpr const char* kSira = " ORDER BY c.IsletmeAdi, a.AdiSoyadi";
  auto& liste = d.dm.Rpr_OgretmenListesi;
  const auto count = liste.recordCount();
  liste.first();
  for (std::size_t i = 0; i < count; ++i) {
    const auto koord = liste.fieldByName("Ogretmen_id");
    if (koord.isNull())
      d.pass.run(std::string(kSecim) + "b.Ogretmen_id IS NULL" + kSira);
    else
      d.pass.run(std::string(kSecim) + "a.KoordOgr_id=?" + kSira, {data::Param::key(koord.asString())});
    liste.next();
  }
}
