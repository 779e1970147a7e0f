// The header's search box on a large centre: each key-up as the server serves it (the event under
// the session's lock, the search statement, the answer the browser gets: the elements changed since
// the render it holds) against the same statement alone through bare Connector/C (the query, its
// result stored, every row read), interleaved key-up by key-up. The texts are typed letter by
// letter as a clerk types them: a first name and surname, a surname alone, a workplace, the start
// of a national ID number.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_search [RUNS]
//
// Goal: every key-up's median at most 1.5 × its bare statement's. Exits with 2 when one is missed.
// See bench/README.md for loading the large centre first.
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "ReportBench.hpp"
#include "ScreenHost.hpp"
#include "search/Search.hpp"

namespace {

using namespace bench;

// Every prefix of `text`, letter by letter (a multi-byte letter is one key).
std::vector<std::string> keys(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 1; i <= text.size(); ++i)
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      out.push_back(text.substr(0, i));
  return out;
}

double loadAverage() {
  double one = 0;
  std::ifstream("/proc/loadavg") >> one;
  return one;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  Settings settings = screenSettings(argv[0], "search");
  Host host(settings);
  Bare bare(settings);
  data::Connection binder(settings.connection());  // writes the bound statement as the session does
  {
    std::lock_guard lock(host.session().mutex());
    host.session().renderPage();  // the render the browser holds
  }
  const std::string box = host.id("AramaKutusu");
  const auto kinds = search::Kinds().set();

  std::printf("large centre, load average %.2f; %d runs each side, medians in ms\n", loadAverage(), runs);
  std::printf("%-22s %5s %9s %9s %7s %7s\n", "typed", "hits", "key-up", "bare", "ratio", "bytes");
  bool allMet = true;
  std::vector<double> upAll, bareAll;
  for (const char* text : {"Ayşe YIL", "ozt", "Kuyumcu", "4567"}) {
    for (const auto& typed : keys(text)) {
      const std::string previous = typed.substr(0, typed.size() - 1);
      const auto sqlOf = [&](const std::string& text) {
        const auto q = search::query(text, kinds);
        return q.empty() ? std::string() : data::bind(binder, q.sql, q.params);
      };
      const std::string sql = sqlOf(typed), before = sqlOf(previous);
      std::size_t bytes = 0, hits = 0;
      const auto keyUp = [&] {
        auto& s = host.session();
        std::lock_guard lock(s.mutex());
        s.handle(event(box, "search", {}, {{box, typed}}));
        bytes = s.renderAnswer(s.version()).size();
        if (auto* d = s.dialog()) die("key-up answered: " + d->text);
      };
      const auto bareQuery = [&] { hits = bare.query(sql).size(); };
      // Each side starts where the key found the box: the text before it searched, on its own
      // side (the session's list shown, the bare statement run), untimed.
      const auto p = interleave(
          runs, keyUp, bareQuery,
          [&] {
            if (!before.empty()) bare.query(before);
          },
          [&] {
            auto& s = host.session();
            std::lock_guard lock(s.mutex());
            s.handle(event(box, "search", {}, {{box, previous}}));
            s.renderAnswer(s.version());
          });
      const double up = median(p.screen), b = median(p.dataset), ratio = up / b;
      upAll.insert(upAll.end(), p.screen.begin(), p.screen.end());
      bareAll.insert(bareAll.end(), p.dataset.begin(), p.dataset.end());
      std::printf("%-22s %5zu %9.3f %9.3f %7.2f %7zu  %s\n", ("\"" + typed + "\"").c_str(), hits, up, b,
                  ratio, bytes, ratio <= 1.5 ? "met" : "MISSED");
      allMet &= ratio <= 1.5;
    }
  }
  std::printf("all key-ups: %.3f / %.3f ms, ratio %.2f; load average %.2f\n", median(upAll), median(bareAll),
              median(upAll) / median(bareAll), loadAverage());
  return allMet ? 0 : 2;
}
