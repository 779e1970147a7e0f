#pragma once
// Undo of a delete: a "Silme" entry of the trail puts its record back with its own id and its
// dependent rows (the "_bagli" member of the entry's `once`), in one transaction that writes the
// "Silineni Geri Alma" entry too. Refused, with what is in the way, when the id or the national
// ID (or the register's other unique value) is taken, when a row it points at is gone, or when
// the delete was undone already.
#include <string>

#include "session/data.hpp"

struct GeriYuklemeDurumu {
  bool silme = false;    // a delete of a register this can put back
  bool yapildi = false;  // undone already
};
GeriYuklemeDurumu geriYuklemeDurumu(data::Dataset& ds, long long islemId);

// Puts the record back and refreshes the session's lists of it; returns the summary written.
// A refusal throws web::UserError with its Turkish reason.
std::string geriYukle(Tdm& dm, long long islemId);
