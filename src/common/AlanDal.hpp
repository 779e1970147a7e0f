#pragma once
// The branch and course lists that follow a chosen field and branch.
#include <string_view>

#include "platform/data/Dataset.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Record.hpp"
#include "session/data.hpp"

// Reopens the session's Tbl_Dallar with the branches of a field, or Tbl_Dersler with the courses
// of a branch (an empty key lists none).
void dallar(Tdm& dm, std::string_view alanId);
void dersler(Tdm& dm, std::string_view dalId);
// The same branch list in a dataset of a screen's own.
void dallar(data::Dataset& ds, std::string_view alanId);

// A form's field lookup lists its branches when chosen and, with a branch lookup given, that one
// its courses; so does a record loaded into them. A change handler set before still runs first.
void alanDalBagla(Tdm& dm, web::Record& kayit, web::LookupCombo& alan, web::LookupCombo* dal = nullptr);
