/*
 * Refills the branch and course datasets from a chosen field and branch, and ties those refills to
 * a form's lookups and to its record load.
 */
#include "common/AlanDal.hpp"

void dallar(data::Dataset& ds, std::string_view alanId) {
  ds.open("SELECT * FROM Dallar WHERE Alan_id=?", {data::Param::key(alanId, 0)});
}

void dallar(Tdm& dm, std::string_view alanId) { dallar(dm.Tbl_Dallar, alanId); }

void dersler(Tdm& dm, std::string_view dalId) {
  dm.Tbl_Dersler.open("SELECT * FROM Dersler WHERE Dal_id=?", {data::Param::key(dalId, 0)});
}

void alanDalBagla(Tdm& dm, web::Record& kayit, web::LookupCombo& alan, web::LookupCombo* dal) {
  const auto izle = [&dm](web::LookupCombo& l, void (*yenile)(Tdm&, std::string_view)) {
    // The earlier handler is moved into the new closure and run first, so binding twice chains
    // both handlers rather than dropping one.
    l.onChange = [&dm, &l, yenile, once = std::move(l.onChange)] {
      if (once) once();
      yenile(dm, l.keyValue);
    };
  };
  izle(alan, dallar);
  if (dal) izle(*dal, dersler);
  // dm, alan and dal are held by reference, so they must outlive the record and its handlers; a
  // null dal skips the course refill.
  kayit.loaded([&dm, &alan, dal](data::Dataset&) {
    dallar(dm, alan.keyValue);
    if (dal) dersler(dm, dal->keyValue);
  });
}
