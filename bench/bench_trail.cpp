// What the audit trail costs the student form's save on a large centre: the form opened in edit
// mode on one student, KAYDET with a changed phone number (so that every save writes), the event
// handled and the page rendered as the server does; rounds alternate between the trail on and off
// (TUVEK_AUDIT=0) after three warm-up rounds, medians compared. The bulk import's cost is measured
// by bench_import.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_trail [RUNS]
//
// Goal: the save with the trail at most 1.2 × the save without it.
// See bench/README.md for loading the large centre first.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Measure.hpp"
#include "host/ServerModule.hpp"
#include "platform/data/Journal.hpp"
#include "platform/web/Session.hpp"
#include "session/MainModule.hpp"
#include "session/ScreenContext.hpp"
#include "students/YeniOgrenciKayit.hpp"

using namespace bench;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  Settings settings = Settings::fromEnvironment(argv[0]);
  const auto home = fs::temp_directory_path() / ("tuvek-bench-trail-" + std::to_string(getpid()));
  fs::create_directories(home / "files" / "resimler");
  settings.home = home;
  SetHostTexts();

  bool met = false;
  {
    TUniMainModule module(settings);
    auto session = std::make_shared<web::Session>("bench-trail", "127.0.0.1", home / "cache");
    session->used = true;
    const ScreenContext ctx(*session, module);
    const auto id = module.dm.genel.scalar("SELECT MIN(id) FROM MepOgrenci WHERE arsiv=0");
    if (!id) die("load the large centre first (bench/README.md)");
    const auto trail = data::journalSettings();

    int n = 0;
    const auto save = [&](bool on) {
      data::setJournalSettings({trail.table, trail.head, on});
      std::lock_guard lock(session->mutex());
      auto& form = session->newForm<TFrmYeniOgrenciKayit>(ctx);
      form.mode = 2;
      form.id = static_cast<int>(std::stoll(*id));
      form.showModal();
      session->render();
      web::Event click;
      click.control = form.OgrenciKaydet->id();
      click.event = "click";
      click.values = {{form.Telefon->id(), "0555 000 " + std::to_string(1000 + ++n % 2)}};
      const auto t0 = Clock::now();
      session->handle(click);
      session->render();
      const auto t = ms(Clock::now() - t0);
      if (session->dialog()) die("save answered: " + session->dialog()->text);
      if (!session->forms().empty()) die("the form stayed open");
      return t;
    };
    std::vector<double> with, without;
    for (int i = -3; i < runs; ++i) {
      const double a = save(true), b = save(false);
      if (i < 0) continue;
      with.push_back(a);
      without.push_back(b);
    }
    data::setJournalSettings(trail);
    const auto on = stats(with), off = stats(without);
    const double ratio = on.median / off.median;
    met = ratio <= 1.2;
    std::printf("student form save on a centre of %zu listed students, %d runs each, ms (median min max)\n",
                module.dm.OgrenciListesi.recordCount(), runs);
    std::printf("%-28s %8.2f %8.2f %8.2f\n", "with the audit trail", on.median, on.min, on.max);
    std::printf("%-28s %8.2f %8.2f %8.2f\n", "without (TUVEK_AUDIT=0)", off.median, off.min, off.max);
    std::printf("ratio %.2f (goal <= 1.2) %s\n", ratio, met ? "met" : "MISSED");
  }
  fs::remove_all(home);
  return met ? 0 : 2;
}
