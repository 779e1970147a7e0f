// The workplace list and its forms on a large centre, each request served as the server serves
// it: the event through the session under its lock, then the answer the browser gets (the
// elements changed since the render it holds). Each is compared with the least work that gives
// the same result, in the same loop:
//
//   open "İşletmeler" (menu click)      a bare render of the same 100 rows (dataset → escaped table)
//   page to page 20 (and back to 19)    the same bare render of that page's rows
//   save an edited workplace            the UPDATE and the three list refreshes alone
//   delete a workplace (Sil, Evet)      the DELETE and the list refresh alone
//   upload a 5 MB PDF document          writing the same bytes beside the target and renaming
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_staff [RUNS]
//
// Goals: the two list requests at most 3 ×, the save and the delete at most 1.5 ×, the upload at
// most 2 × their bare work. See bench/README.md for loading the large centre first.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Measure.hpp"
#include "ScreenHost.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/Html.hpp"
#include "platform/web/Session.hpp"
#include "shell/Main.hpp"
#include "session/Settings.hpp"

namespace {

using namespace bench;
namespace fs = std::filesystem;

// One request and the answer to a browser holding the last render, as the server sends it. A
// message box left open means the request failed, unless the request asks one (`asks`).
std::size_t answer(Host& host, const web::Event& ev, bool asks = false) {
  auto& s = host.session();
  std::lock_guard lock(s.mutex());
  s.handle(ev);
  const auto bytes = s.renderAnswer(s.version()).size();
  if (!asks)
    if (auto* d = s.dialog()) die("request " + ev.event + " answered: " + d->text);
  return bytes;
}

// The least a page of the list can cost: its rows read from the dataset and escaped into a table.
std::string bareRender(data::Dataset& ds, int page, const std::vector<std::string>& fields) {
  std::vector<std::size_t> columns;
  for (const auto& f : fields)
    for (std::size_t i = 0; i < ds.fields().size(); ++i)
      if (ds.fields()[i].name == f) columns.push_back(i);
  std::string out = "<table><tbody>";
  const std::size_t first = static_cast<std::size_t>(page) * 100;
  for (std::size_t r = first; r < std::min(first + 100, ds.recordCount()); ++r) {
    out += "<tr>";
    for (auto c : columns) {
      const auto v = ds.viewAt(r, c);
      out += "<td>" + web::escape(v ? *v : std::string_view()) + "</td>";
    }
    out += "</tr>";
  }
  return out + "</tbody></table>";
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  Settings settings = screenSettings(argv[0], "staff");

  bool allMet = true;
  {
    Host host(settings);
    {
      std::lock_guard lock(host.session().mutex());
      host.session().renderPage();  // the render the browser holds
    }
    auto& dm = host.data();
    auto& liste = dm.Tbl_Isletmeler;
    const std::vector<std::string> visible = {"IsletmeAdi", "Adresi", "IsletmeTel", "Temsilci"};
    const std::string menu = host.id("UniTreeMenu1"), pages = host.id("UniPageControl1");
    const std::string node = host.main().UniTreeMenu1.node("MenuIsletmeler")->id;
    std::printf("large centre: %zu workplaces; %d runs each side, medians in ms\n", liste.recordCount(),
                runs);
    std::printf("%-36s %9s %9s  %-34s %6s\n", "screen request", "screen", "bare", "bare work", "ratio");

    std::size_t bytes = 0;
    const auto openTab = [&] { bytes = answer(host, event(menu, "click", node)); };
    const auto closeTab = [&] {
      answer(host, event(pages, "close", host.main().UniPageControl1.activePage()->id()));
    };
    std::string sink;
    allMet &= report("open \"İşletmeler\"", "render 100 rows of the dataset",
                     interleave(
                         runs, openTab, [&] { sink = bareRender(liste, 0, visible); }, {}, closeTab),
                     3);

    openTab();
    std::printf("answer opening the tab: %zu bytes; bare render: %zu bytes\n", bytes,
                bareRender(liste, 0, visible).size());
    const std::string grid = host.id("UniDBGrid1");
    int page = 18;
    const auto turn = [&] {
      page = page == 19 ? 18 : 19;
      bytes = answer(host, event(grid, "page", std::to_string(page)));
    };
    allMet &= report("page to page 20 (and 19)", "render that page's rows",
                     interleave(runs, turn, [&] { sink = bareRender(liste, page, visible); }), 3);

    // Save: the edit form of row 5 is opened untimed; the save changes the phone each round.
    int round = 0;
    std::string phone;
    const auto openEdit = [&] {
      answer(host, event(grid, "action", "0:5"));
      phone = "0212 " + std::to_string(1000000 + ++round);
    };
    const auto save = [&] {
      answer(host, event(host.id("IsletmeKaydet"), "click", {}, {{host.id("Telefon"), phone}}));
    };
    const auto key = [&] {
      liste.moveTo(6);
      return liste.fieldByName("Isletme_id").asInteger();
    };
    const auto bareSave = [&] {
      dm.genel.exec("UPDATE Isletmeler SET IsletmeTel=? WHERE Isletme_id=?", {phone + "b", key()});
      dm.Tbl_Isletmeler.refresh();
      dm.Tbl_UstaOgreticiler.refresh();
      dm.OgretmenListesi.refresh();
    };
    allMet &= report("save an edited workplace", "UPDATE + three refreshes",
                     interleave(runs, save, bareSave, {}, openEdit), 1.5);

    // Delete: a workplace named to sort first is added untimed before each side.
    const auto add = [&] {
      dm.genel.exec("INSERT INTO Isletmeler (IsletmeAdi) VALUES (' Silinecek')");
      liste.refresh();
    };
    const auto erase = [&] {
      answer(host, event(grid, "action", "1:0"), true);
      answer(host, event("_dialog", "answer", "yes"));
    };
    const auto bareRemove = [&] {
      dm.genel.exec("DELETE FROM Isletmeler WHERE IsletmeAdi=?", {" Silinecek"});
      liste.refresh();
    };
    allMet &= report("delete a workplace (Sil, Evet)", "DELETE + refresh",
                     interleave(runs, erase, bareRemove, add, add), 1.5);

    // Upload: the document form of the first workplace; the server has received the file into
    // the session's cache before the event runs, so that is done untimed.
    const std::string five = "%PDF-1.4\n" + std::string(5 * 1024 * 1024, 'x') + "\n%%EOF\n";
    answer(host, event(grid, "action", "2:0"));
    const std::string upload = host.id("UniFileUploadButton1");
    const auto incoming = host.session().cacheDir() / "incoming-bench";
    const auto receive = [&] { writeFile(incoming, five); };
    const auto send = [&] {
      auto ev = event(upload, "upload");
      ev.upload = web::Event::Upload{incoming, "belge.pdf", five.size()};
      answer(host, std::move(ev));
    };
    const auto target = settings.home / "files" / "docs" / "bare.pdf";
    const auto bareWrite = [&] {
      const auto part = settings.home / "files" / "docs" / ".bare.pdf.part";
      const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, five.data(), five.size()) != static_cast<ssize_t>(five.size()) ||
          ::fsync(fd) != 0)
        die("bare write failed");
      ::close(fd);
      fs::rename(part, target);
    };
    allMet &= report("upload a 5 MB PDF document", "write + fsync + rename the bytes",
                     interleave(runs, send, bareWrite, receive), 2);
  }
  fs::remove_all(settings.home);
  return allMet ? 0 : 2;
}
