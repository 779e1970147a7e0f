/*
 * Connects the header's search box to search::find and to the screens that show a record. onSearch
 * groups the hits of the kinds the session may see under their captions, with each option keyed
 * "bit:id". onPick parses that key back and rejects a kind that is out of range or not visible. It
 * then clears the box and calls openHit, which opens an active record's form or puts an archived
 * one on its row in its archive screen.
 */
#include "search/HeaderSearch.hpp"

#include "common/ArsivCercevesi.hpp"
#include "equivalence/YeniDenklikKayit.hpp"
#include "platform/base/Text.hpp"
#include "platform/web/Faults.hpp"
#include "shell/Main.hpp"
#include "staff/Yeni_Usta_Isletme.hpp"
#include "students/YeniOgrenciKayit.hpp"

namespace {

using search::Kind;

// Opens a fresh form of type Form on the record in mode 2; the id is narrowed to int.
template <class Form>
void edit(const ScreenContext& ctx, long long id) {
  auto& f = ctx.session().newForm<Form>(ctx);
  f.mode = 2;
  f.id = static_cast<int>(id);
  f.showModal();
}

// The archive screen of the menu item `menuName` in its tab, its row `id` current and on the page
// shown. The list is read anew first (the record may have left the archive meanwhile); a name
// typed into its filter box that hides the row is cleared.
void showArchived(TMainForm& main, std::string_view menuName, long long id) {
  for (const auto& item : MenuItems()) {
    if (item.name != menuName) continue;
    auto& tab = main.YeniSayfa(item.open, item.tab, true);
    // The archive frame is taken as the tab's first child; with no child, or a child of another
    // type, nothing is shown.
    auto* frame =
        tab.children().empty() ? nullptr : dynamic_cast<ArsivCercevesi*>(tab.children().front().get());
    if (!frame) return;
    auto& grid = frame->UniDBGrid1;
    const std::string key = std::to_string(id);
    // Index of the loaded row whose id field equals the id as decimal text, or -1 when there is
    // none; it is called after the refresh so it sees the current rows.
    const auto row = [&] {
      const int field = grid.source->fieldIndex("id");
      for (int r = 0; r < grid.source->rowCount(); ++r)
        if (grid.source->text(r, field) == key) return r;
      return -1;
    };
    grid.source->refresh();
    int at = row();
    // Only a miss with text in the filter box gets a second search, after the box and the grid's
    // AdiSoyadi filter are emptied.
    if (at < 0 && !frame->AraAdiSoyadi.text.empty()) {
      frame->AraAdiSoyadi.text.clear();
      grid.filterBy("AdiSoyadi", "");
      at = row();
    }
    if (at < 0)
      return main.showMessage("Kayıt arşivde bulunamadı; silinmiş ya da asıl kayda gönderilmiş olabilir.");
    grid.current = at;
    // The page holding the row: row 45 with 20 rows a page is page 2; a page size of 0 gives page
    // 0.
    grid.page = grid.pageSize > 0 ? at / grid.pageSize : 0;
    grid.source->select(at);
    return;
  }
}

}  // namespace

void openHit(TMainForm& main, Kind kind, long long id) {
  const auto& ctx = main.context();
  switch (kind) {
    case Kind::Student:
      return edit<TFrmYeniOgrenciKayit>(ctx, id);
    case Kind::Candidate:
      return edit<TFrmYeniDenklikKayit>(ctx, id);
    case Kind::Workplace:
      return YeniUstaIsletme(ctx, 2, id);
    case Kind::Master:
      return YeniUstaIsletme(ctx, 4, id);
    case Kind::Teacher:
      return YeniUstaIsletme(ctx, 6, id);
    case Kind::ArchivedStudent:
      return showArchived(main, "OgrenciArsivi", id);
    case Kind::ArchivedCandidate:
      return showArchived(main, "DenklikArsivi", id);
  }
}

web::SearchBox& addHeaderSearch(TMainForm& main, web::Control& header) {
  auto& box = header.add<web::SearchBox>("AramaKutusu");
  box.accessibleName = "Kişi veya işletme ara";
  box.emptyText = "Ara (Ctrl+K)";
  box.listName = "Arama sonuçları";
  box.nothingFound = "Sonuç bulunamadı.";
  box.style = "margin-left:auto;width:18rem;";
  box.onSearch = [&main, &box] {
    box.groups.clear();
    std::vector<search::Hit> hits;
    web::attempt("Arama yapılamadı", [&] {
      hits = search::find(main.context().dm().baglanti, box.text, search::visibleKinds(main.context()));
    });
    for (const auto& hit : hits) {
      const auto* caption = search::caption(hit.kind);
      // A new group starts whenever the caption changes; find returns hits ordered by kind, so
      // each kind forms one group.
      if (box.groups.empty() || box.groups.back().caption != caption) box.groups.push_back({caption, {}});
      box.groups.back().options.push_back(
          {std::to_string(search::bit(hit.kind)) + ":" + std::to_string(hit.id), hit.name, hit.detail});
    }
    box.searched = true;
  };
  // A key the user may not open (a kind the role does not see, a forged one) opens nothing.
  box.onPick = [&main, &box](const std::string& key) {
    // The key is the kind's bit and the id, "6:42" for workplace 42. With no colon the id is
    // missing and nothing opens. The kind is checked against KindCount before the cast to Kind.
    const auto colon = key.find(':');
    const auto kind = base::toInteger(std::string_view(key).substr(0, colon));
    const auto id =
        colon == std::string::npos ? std::nullopt : base::toInteger(std::string_view(key).substr(colon + 1));
    if (!kind || !id || *kind < 0 || *kind >= static_cast<long long>(search::KindCount) ||
        !search::visibleKinds(main.context()).test(static_cast<std::size_t>(*kind)))
      return;
    box.clear();
    openHit(main, static_cast<Kind>(*kind), *id);
  };
  return box;
}
