#pragma once
// The search box in the main page's header (Ctrl+K or "/"): lists what a name or the start of a
// number finds as the user types, and opens the record picked: its own form in edit mode, or
// for an archived record its archive screen on its row.
#include "platform/web/SearchBox.hpp"
#include "search/Search.hpp"

class TMainForm;

// Adds the box at the end of the header.
web::SearchBox& addHeaderSearch(TMainForm& main, web::Control& header);

// Opens the record as a pick of the box does.
void openHit(TMainForm& main, search::Kind kind, long long id);
