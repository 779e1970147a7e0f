#pragma once
// The parts of the list screens: the sky-blue bar atop a list with its buttons (and, on a
// register's list, the count of its rows), and a list's columns as a table.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/Session.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

// A button of a list's bar, with its click and the right the click needs (none: the screen's).
struct CubukDugmesi {
  const char* name;
  const char* caption;
  std::function<void()> tikla;
  std::string hak = {};
};

// The sky-blue bar atop a list (`UniContainerPanel1`) with its light buttons, left to right.
// Returns the first, the list's "new".
web::Button& ListeCubugu(web::View& liste, const std::vector<CubukDugmesi>& dugmeler);
// The bar of a register's list (students, candidates): its buttons in the larger Arial, then the
// count of the list's rows (`UniLabel1`, `sayac` before the number) at the right. Returns the
// count, for the list to give it its rows.
web::RowCounter& KayitCubugu(web::View& liste, const std::vector<CubukDugmesi>& dugmeler, const char* sayac);

// Opens a list's record form: a new record (mode 1), or the record `id` to edit (mode 2).
template <class Form>
void formAc(const ScreenContext& ctx, std::optional<long long> id = std::nullopt) {
  auto& f = ctx.session().newForm<Form>(ctx);
  f.mode = id ? 2 : 1;
  f.id = static_cast<decltype(f.id)>(id.value_or(0));
  f.showModal();
}

// A list column: its field, title and width; its header sorts the list, or its cells are centred.
struct Sutun {
  enum Tur { Duz, Sirali, Ortali };
  const char* alan;
  const char* baslik;
  int genislik;
  Tur tur = Duz;
};
// A list's accessible name and its columns, the first holding the key and hidden.
web::Grid& sutunlar(web::Grid& g, const char* ad, const std::vector<Sutun>& liste);

// The list of people of a report screen (students, candidates) in small type: the key, the name,
// the national ID (sorted), the field and the branch.
web::Grid& raporListesi(web::Grid& g, const char* ad);

// A list column's width and title, as a list sets them when it becomes ready.
void sutun_bilgileri(web::GridColumn& sutun, int genislik, std::string baslik);
