// The trail screen "İşlem Geçmişi" on the large centre's 1,000,000 entries, each request served as
// the server serves it: a session made by the server module and logged in to the main page, the
// event through the session under its lock, then the answer a browser holding the last render gets.
// Each is compared, in the same loop, with its bare statements: the capped count and the page of
// 100 entries read through Connector/C's layer (data::Dataset) and escaped into a table:
//
//   open "İşlem Geçmişi" (menu click)   count + newest 100 entries
//   filter by a user ("Süz")             the same with kullanici = ?
//   filter by a user and a day range     the same with the range
//   page to page 500 (and 499)           the page at OFFSET 49,900
//   filter by a student's name           the same person lookups, delete entries and entries by record
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_audit [RUNS]
//
// Goals: each request at most 3 × its bare statements and under 250 ms (the student list's tab
// opening on the same machine). See bench/README.md for loading the large centre first.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "Measure.hpp"
#include "ScreenHost.hpp"
#include "platform/web/Html.hpp"
#include "platform/web/Session.hpp"
#include "shell/Main.hpp"

namespace {

using namespace bench;

std::size_t answer(Host& host, const web::Event& ev) {
  auto& s = host.session();
  std::lock_guard lock(s.mutex());
  s.handle(ev);
  const auto bytes = s.renderAnswer(s.version()).size();
  if (auto* d = s.dialog()) die("request " + ev.event + " answered: " + d->text);
  return bytes;
}

// The least the list can cost: the capped count (a new filter) and one page of entries, escaped
// into a table.
std::string bare(data::Dataset& ds, const std::string& where, const std::vector<data::Param>& values,
                 int offset, bool count = true) {
  if (count)
    ds.scalar("SELECT COUNT(*) FROM (SELECT 1 FROM IslemGecmisi WHERE " + where + " LIMIT 100000) t", values);
  auto v = values;
  v.emplace_back(100);
  v.emplace_back(offset);
  ds.open(
      "SELECT g.id, DATE_FORMAT(g.zaman, '%d.%m.%Y %H:%i:%s'), g.kullanici, g.adres, g.islem, g.tablo, "
      "g.kayit_id, g.ozet FROM IslemGecmisi AS g JOIN (SELECT id FROM IslemGecmisi WHERE " +
          where +
          " ORDER BY zaman DESC, id DESC LIMIT ? OFFSET ?) AS s ON s.id = g.id ORDER BY g.zaman DESC, g.id "
          "DESC",
      v);
  std::string out = "<table><tbody>";
  for (std::size_t r = 0; r < ds.recordCount(); ++r) {
    out += "<tr>";
    for (std::size_t c = 1; c < ds.fields().size(); ++c) {
      const auto x = ds.viewAt(r, c);
      out += "<td>" + web::escape(x ? *x : std::string_view()) + "</td>";
    }
    out += "</tr>";
  }
  ds.close();
  return out + "</tbody></table>";
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  Settings settings = screenSettings(argv[0], "audit");
  bool allMet = true;
  {
    Host host(settings);
    {
      std::lock_guard lock(host.session().mutex());
      host.session().renderPage();
    }
    auto& dm = host.data();
    data::Dataset ds(dm.baglanti);
    std::printf("large centre: %s entries; %d runs each side, medians in ms\n",
                dm.genel.scalar("SELECT COUNT(*) FROM IslemGecmisi").value_or("?").c_str(), runs);
    std::printf("%-34s %9s %9s  %-28s %6s\n", "screen request", "screen", "bare", "bare statements", "ratio");
    const auto met = [&](const char* what, const char* operation, const Pair& p) {
      const bool ok = report(what, operation, p, 3) && median(p.screen) < 250;
      allMet &= ok;
    };

    const std::string menu = host.id("UniTreeMenu1"), pages = host.id("UniPageControl1");
    const std::string node = host.main().UniTreeMenu1.node("MenuIslemGecmisi")->id;
    std::string sink;
    const auto openTab = [&] { answer(host, event(menu, "click", node)); };
    const auto closeTab = [&] {
      answer(host, event(pages, "close", host.main().UniPageControl1.activePage()->id()));
    };
    met("open \"İşlem Geçmişi\"", "count + 100 newest",
        interleave(
            runs, openTab, [&] { sink = bare(ds, "1=1", {}, 0); }, {}, closeTab));

    openTab();
    const std::string suz = host.id("Suz"), kullanici = host.id("Kullanici"), bas = host.id("Baslangic"),
                      bit = host.id("Bitis"), kisi = host.id("Kisi"), grid = host.id("UniDBGrid1");
    using Values = std::vector<std::pair<std::string, std::string>>;
    const auto filter = [&](Values v) { return [&, v] { answer(host, event(suz, "click", {}, v)); }; };
    met("filter by a user", "count + page, kullanici = ?",
        interleave(runs, filter({{kullanici, "personel3"}, {bas, ""}, {bit, ""}, {kisi, ""}}),
                   [&] { sink = bare(ds, "1=1 AND kullanici = ?", {"personel3"}, 0); }));
    met("filter by a user and a month", "count + page, user and range",
        interleave(runs,
                   filter({{kullanici, "personel3"}, {bas, "01/03/2025"}, {bit, "31/03/2025"}, {kisi, ""}}),
                   [&] {
                     sink = bare(ds,
                                 "1=1 AND zaman >= STR_TO_DATE(?, '%d.%m.%Y') AND zaman < STR_TO_DATE(?, "
                                 "'%d.%m.%Y') + INTERVAL 1 DAY AND kullanici = ?",
                                 {"01.03.2025", "31.03.2025", "personel3"}, 0);
                   }));
    answer(host, event(suz, "click", {}, {{kullanici, ""}, {bas, ""}, {bit, ""}, {kisi, ""}}));
    int page = 498;
    met("page to page 500 (and 499)", "that page (OFFSET 49,900)",
        interleave(
            runs,
            [&] {
              page = page == 499 ? 498 : 499;
              answer(host, event(grid, "page", std::to_string(page)));
            },
            [&] { sink = bare(ds, "1=1", {}, page * 100, false); }));
    // A name: the people who hold it now (students, candidates, teachers, master instructors) and
    // the deleted ones whose delete entry names them, then their entries by record.
    const auto name = dm.genel.scalar("SELECT AdiSoyadi FROM MepOgrenci WHERE id = 4321").value_or("");
    const auto byName = [&] {
      const std::string like = "%" + name + "%";
      std::string where;
      std::vector<data::Param> values;
      const auto add = [&](const std::string& table, std::vector<data::Param> ids) {
        if (ids.empty()) return;
        where += (where.empty() ? "(tablo = ? AND kayit_id IN (?))" : " OR (tablo = ? AND kayit_id IN (?))");
        values.emplace_back(table);
        values.push_back(data::Param::list(std::move(ids)));
      };
      for (const auto& [table, key, column] : {std::tuple{"MepOgrenci", "id", "AdiSoyadi"},
                                               {"DenklikOgrenci", "id", "AdiSoyadi"},
                                               {"Ogretmenler", "Ogretmen_id", "AdiSoyadi"},
                                               {"UstaOgreticiler", "Usta_id", "UstaAdi"}}) {
        ds.open(std::string("SELECT ") + key + " FROM " + table + " WHERE " + column + " LIKE ? LIMIT 1000",
                {like});
        std::vector<data::Param> ids;
        for (std::size_t r = 0; r < ds.recordCount(); ++r) ids.emplace_back(std::string(*ds.viewAt(r, 0)));
        add(table, std::move(ids));
      }
      ds.open(
          "SELECT kayit_id FROM IslemGecmisi WHERE islem = 'Silme' AND tablo IN ('MepOgrenci', "
          "'DenklikOgrenci', "
          "'Ogretmenler', 'UstaOgreticiler') AND ozet LIKE ? AND kayit_id IS NOT NULL LIMIT 1000",
          {like});
      std::vector<data::Param> deleted;
      for (std::size_t r = 0; r < ds.recordCount(); ++r) deleted.emplace_back(std::string(*ds.viewAt(r, 0)));
      add("MepOgrenci", std::move(deleted));
      ds.close();
      if (where.empty()) die("no one named " + name);
      sink = bare(ds, "(" + where + ")", values, 0);
    };
    met("filter by a student's name", "people by name, their entries",
        interleave(runs, filter({{kullanici, ""}, {kisi, name}}), byName));
  }
  std::filesystem::remove_all(settings.home);
  return allMet ? 0 : 2;
}
