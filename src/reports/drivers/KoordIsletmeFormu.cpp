// The daily duty form, monthly attendance sheet, monthly guidance form and term grade sheet: a
// page for each (coordinator teacher, workplace) pair of active students, of one teacher or all.
#include <utility>

#include "reports/drivers/Drivers.hpp"

namespace {

// Every one of the four public drivers maps to one value, and the switch below picks that form's
// per-pair statement.
enum class Form { GunlukGorev, AylikDevamsizlik, AylikRehberlik, NotFisi };

// Works in two phases: first open the (teacher, workplace) pairs in genel and copy them out, then
// make one pass per pair.
void koordIsletmeFormu(DriverRun& d, Form form) {
  // No teacher in the arguments means every coordinator teacher.
  const bool tumu = !d.args.teacher;
  // The start of the run's year as "Y-01-01", for a year Y of the run's day; only NotFisi uses it.
  const std::string yilBasi = std::to_string(static_cast<int>(d.today.year())) + "-01-01";
  auto& genel = d.dm.genel;
  // NotFisi counts only students registered before the year's start; the other forms take every
  // active student.
  if (form != Form::NotFisi) {
    // For all teachers the rows are grouped per pair and ordered by teacher; for one teacher the
    // teacher is fixed, so grouping by workplace alone gives the same pairs.
    if (tumu)
      genel.open(
          "SELECT KoordOgr_id,Isletme_id, COUNT(Isletme_id) AS Isletme FROM MepOgrenci WHERE arsiv=0 "
          "GROUP BY KoordOgr_id,Isletme_id ORDER BY KoordOgr_id");
    else
      genel.open(
          "SELECT KoordOgr_id,Isletme_id, COUNT(DISTINCT Isletme_id) AS Isletme FROM MepOgrenci WHERE "
          "arsiv=0 AND KoordOgr_id=? GROUP BY Isletme_id",
          {*d.args.teacher});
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
          {yilBasi, *d.args.teacher});
  }
  // The pairs are read before the passes: a template may show DsGenel, which moves its cursor.
  std::vector<std::pair<data::Param, data::Param>> pairs;
  // The callback runs while genel's cursor is on the row that produced `koord`, so Isletme_id read
  // here belongs to the same pair.
  forEachRow(genel, "KoordOgr_id", [&](const data::Param& koord) {
    pairs.emplace_back(koord, data::Param::key(genel.fieldByName("Isletme_id").asString()));
  });
  // The pair count is known before any pass, so the progress estimate gets the exact number of
  // passes.
  d.pass.expect(pairs.size());
  // run always prepares, so every pair gets a page even when its statement returns no rows.
  for (const auto& [koord, isletme] : pairs) {
    // Each statement's values follow its `?` order; NotFisi's begins with the session's Donem
    // text, then teacher, year start and workplace.
    switch (form) {
      case Form::GunlukGorev:
        d.pass.run(
            "SELECT COUNT(a.id) AS OgrSayisi, b.AdiSoyadi, c.IsletmeAdi, d.DalAdi FROM MepOgrenci AS a "
            "LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON "
            "a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON a.Dal_id=d.Dal_id WHERE a.arsiv=0 AND "
            "a.KoordOgr_id=? "
            "AND a.Isletme_id=? GROUP BY d.DalAdi",
            {koord, isletme});
        break;
      case Form::AylikDevamsizlik:
        d.pass.run(
            "SELECT a.AdiSoyadi,a.OkulNo,a.Devamsiz,b.AdiSoyadi AS KoordOgr, c.IsletmeAdi,c.IsletmeTel "
            "FROM MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN "
            "Isletmeler AS c ON a.Isletme_id=c.Isletme_id WHERE a.arsiv=0 AND a.KoordOgr_id=? AND "
            "a.Isletme_id=? "
            "ORDER BY a.AdiSoyadi",
            {koord, isletme});
        break;
      case Form::AylikRehberlik:
        d.pass.run(
            "SELECT a.AdiSoyadi,b.AdiSoyadi AS KoordOgr, c.IsletmeAdi,c.Adresi,d.DalAdi FROM MepOgrenci "
            "AS a LEFT JOIN Ogretmenler AS b ON a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON "
            "a.Isletme_id=c.Isletme_id LEFT JOIN Dallar AS d ON a.Dal_id=d.Dal_id WHERE a.arsiv=0 AND "
            "a.KoordOgr_id=? "
            "AND a.Isletme_id=?",
            {koord, isletme});
        break;
      case Form::NotFisi:
        // The workplace's phone fills the sheet's "Telefonu" box.
        d.pass.run(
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

}  // namespace

// Each wrapper is registered under its own name in Drivers.cpp and fixes the form.
void driver::GunlukGorev(DriverRun& d) { koordIsletmeFormu(d, Form::GunlukGorev); }
void driver::AylikDevamsizlik(DriverRun& d) { koordIsletmeFormu(d, Form::AylikDevamsizlik); }
void driver::AylikRehberlik(DriverRun& d) { koordIsletmeFormu(d, Form::AylikRehberlik); }
void driver::NotFisi(DriverRun& d) { koordIsletmeFormu(d, Form::NotFisi); }
