// One period's equivalence and exam documents on a large centre, each through the report runner
// to the finished PDF as its button sets it up: annex 3 of every candidate of the equivalence list
// (loop mode 9), the candidates' signature sheets of every exam of the period (mode 10), the
// teachers' duty letters (mode 1) and the equivalence register. Beside each, interleaved round by
// round in the same process, the bare minimum for the same output: the statements the run sent
// (recorded from the server's general log during a first, untimed run) through bare Connector/C,
// every row read, then a cairo/pango PDF of the same lines of text at the same places (one layout a
// line, each line as pdftotext -bbox-layout finds it on the report's page; no frames). Last, a
// fresh process of this program runs mode 9 once and reports its peak resident memory (VmHWM).
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_report_period [RUNS]
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_report_period peak   (mode 9 alone, its peak memory)
//
// The recording switches the server's general log on and off: the database account needs the
// right to (the root account of a private instance has it).
// Goals: each median at most 2 × its bare median; mode 9 under 150 MB at its peak. Exits with 2
// when a goal is missed. See bench/README.md.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ReportBench.hpp"
#include "platform/data/Statement.hpp"
#include "reports/RaporCalistirici.hpp"
#include "reports/Rapor_Denklik.hpp"
#include "session/MainModule.hpp"

namespace {

using namespace bench;
namespace fs = std::filesystem;

constexpr double kPeakGoalMb = 150;
constexpr const char* kDate = "14.12.2026";  // the document date the screens ask for

// A line of text where the report printed it, in points from the top left.
struct Line {
  double x, y;
  std::string text;
};

// The value of attribute `name` in the tag that starts at `at`.
double attribute(const std::string& xml, std::size_t at, const char* name) {
  const auto from = xml.find(std::string(" ") + name + "=\"", at);
  return std::atof(xml.c_str() + from + std::strlen(name) + 3);
}

std::string unescaped(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto* e = std::find_if(std::begin(kEntities), std::end(kEntities), [&](const auto& entity) {
      return text.substr(i).starts_with(entity.first);
    });
    if (e != std::end(kEntities)) {
      out += e->second;
      i += e->first.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Each page's lines as pdftotext finds them (-bbox-layout): their words joined by spaces, at the
// top left of the line.
std::vector<std::vector<Line>> pageLines(const fs::path& pdf) {
  const auto xml = output("pdftotext -bbox-layout '" + pdf.string() + "' -");
  std::vector<std::vector<Line>> pages;
  for (auto at = xml.find("<page "); at != std::string::npos;) {
    const auto next = xml.find("<page ", at + 1);
    auto& page = pages.emplace_back();
    for (auto line = xml.find("<line ", at); line < next; line = xml.find("<line ", line + 1)) {
      Line l{attribute(xml, line, "xMin"), attribute(xml, line, "yMin"), {}};
      const auto end = xml.find("</line>", line);
      for (auto word = xml.find("<word ", line); word < end; word = xml.find("<word ", word + 1)) {
        const auto from = xml.find('>', word) + 1;
        l.text += (l.text.empty() ? "" : " ") +
                  unescaped(std::string_view(xml).substr(from, xml.find('<', from) - from));
      }
      page.push_back(std::move(l));
    }
    at = next;
  }
  return pages;
}

struct Mode {
  Mode(const char* n, bool l, ReportRequest r) : name(n), landscape(l), request(std::move(r)) {}

  const char* name;
  bool landscape;
  ReportRequest request;                 // as the button asks for it
  std::vector<std::string> statements;   // what the run sent, in its order
  std::vector<std::vector<Line>> pages;  // each page's lines of text
  std::size_t rows = 0;                  // rows the statements return
  std::vector<double> report, bare, bareSql;
};

// The ids of a driving dataset, as the screens take the ticked rows (all ticked).
std::vector<long long> allIds(data::Dataset& ds, const std::string& field) {
  std::vector<long long> ids;
  ds.first();
  for (std::size_t i = 0; i < ds.recordCount(); ++i, ds.next())
    ids.push_back(std::stoll(ds.fieldByName(field).asString()));
  return ids;
}

// The four modes on the session's current periods, as the two screens start.
std::vector<Mode> modes(TUniMainModule& session) {
  auto& dm = session.dm;
  auto ek3Ids = allIds(dm.DenklikListesi, "id"), imzaIds = allIds(dm.SinavListesi, "Sinav_id");
  if (ek3Ids.empty() || imzaIds.empty()) die("the current period has no candidates or no exams");
  const auto denklikDonemi = std::stoll(session.Global_Denklik_id);
  const auto sinavDonemi = std::stoll(session.Global_Sinav_id);
  std::vector<Mode> list;
  list.emplace_back(
      "Denklik_Ek3 (mode 9)", false,
      ReportRequest{
          "Denklik_Ek3", {{"Tarih", kDate}}, DriverCall{"Denklik_Ek3", {.ids = std::move(ek3Ids)}}});
  list.emplace_back(
      "AdayImzaCizelgesi (mode 10)", false,
      ReportRequest{"AdayImzaCizelgesi", {}, DriverCall{"AdayImzaCizelgesi", {.ids = std::move(imzaIds)}}});
  list.emplace_back(
      "OgretmenElProgrami (mode 1)", false,
      ReportRequest{"OgretmenElProgrami", {}, DriverCall{"OgretmenElProgrami", {.period = sinavDonemi}}});
  list.emplace_back(
      "DenklikDefteri", true,
      ReportRequest{
          "DenklikDefteri", {{"BelgeTarihi", kDate}}, TFrmRapor_Denklik::DefterSorgusu(denklikDonemi)});
  return list;
}

TRaporCalistirici::Sonuc runReport(TUniMainModule& session, const ReportHome& home, const Mode& m) {
  TRaporCalistirici r(session, ReportHome::templates());
  return checked(r.Calistir(m.request, home.cache()), m.request.report);
}

// One untimed run with the server's general log on: the statements the session's connection sent
// (the log table keeps them in the order they came) and the pages' texts.
void record(TUniMainModule& session, const ReportHome& home, Bare& bare, Mode& m) {
  auto& baglanti = session.dm.baglanti;
  const auto id = baglanti.run("SELECT CONNECTION_ID()").rows[0][0].value_or("");
  bare.execute(
      "SET @output=@@global.log_output; SET GLOBAL log_output='TABLE'; TRUNCATE mysql.general_log; SET "
      "GLOBAL general_log=1");
  const auto sonuc = runReport(session, home, m);
  bare.execute("SET GLOBAL general_log=0; SET GLOBAL log_output=@output");
  for (auto& row : bare.query(data::bind(
           baglanti, "SELECT argument FROM mysql.general_log WHERE thread_id=? AND command_type='Query'",
           {data::Param::key(id)})))
    m.statements.push_back(std::move(row[0]));
  bare.execute("TRUNCATE mysql.general_log");
  if (m.statements.empty()) die(std::string(m.name) + ": no statement recorded");
  m.pages = pageLines(sonuc.dosya);
  fs::remove(sonuc.dosya);
}

// The same statements, every row read.
std::size_t bareStatements(Bare& bare, const Mode& m) {
  std::size_t rows = 0;
  for (const auto& sql : m.statements) rows += bare.query(sql).size();
  return rows;
}

// The pages' lines of text where the report printed them, one layout a line.
void barePdf(const Mode& m, const fs::path& file) {
  TextPdf pdf(file, m.landscape, "Liberation Sans 9");
  for (std::size_t i = 0; i < m.pages.size(); ++i) {
    if (i > 0) pdf.newPage();
    for (const auto& line : m.pages[i]) pdf.text(line.x / kPt, line.y / kPt, line.text);
  }
  pdf.finish();
}

// Mode 9 alone in this process: the peak after the session start and after the run.
int peakOfMode9(const char* argv0) {
  const ReportHome home(argv0, "period-peak");
  TUniMainModule session(home.settings);
  const double start = peakMb();
  auto m = modes(session).front();
  fs::remove(runReport(session, home, m).dosya);
  std::printf("%.1f %.1f\n", start, peakMb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "peak") return peakOfMode9(argv[0]);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const ReportHome home(argv[0], "period");
  Bare bare(home.settings);
  TUniMainModule session(home.settings);
  auto list = modes(session);
  for (auto& m : list) record(session, home, bare, m);

  const auto bareFile = home.cache() / "bare.pdf";
  for (int i = -1; i < runs; ++i) {  // a round of warm-up, then interleaved measured rounds
    for (auto& m : list) {
      const auto t0 = Clock::now();
      const auto sonuc = runReport(session, home, m);
      const auto t1 = Clock::now();
      m.rows = bareStatements(bare, m);
      const auto tSql = Clock::now();
      barePdf(m, bareFile);
      const auto t2 = Clock::now();
      if (sonuc.sayfaSayisi != m.pages.size()) die(std::string(m.name) + ": the page count changed");
      fs::remove(sonuc.dosya);
      fs::remove(bareFile);
      if (i >= 0) {
        m.report.push_back(ms(t1 - t0));
        m.bare.push_back(ms(t2 - t1));
        m.bareSql.push_back(ms(tSql - t1));
      }
    }
  }

  std::printf("periods %s (equivalence) and %s (exams), %d runs each side, ms\n",
              session.Global_Denklik_id.c_str(), session.Global_Sinav_id.c_str(), runs);
  std::printf("%-28s %6s %6s %6s %9s %9s %9s %9s %9s %9s %9s %6s\n", "report", "pages", "stmts", "rows",
              "median", "min", "max", "bare med", "bare min", "bare max", "of it SQL", "ratio");
  bool met = true;
  for (const auto& m : list) {
    const Stats r = stats(m.report), b = stats(m.bare);
    const double ratio = r.median / b.median;
    met = met && ratio <= 2.0;
    std::printf("%-28s %6zu %6zu %6zu %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %6.2f %s\n", m.name,
                m.pages.size(), m.statements.size(), m.rows, r.median, r.min, r.max, b.median, b.min, b.max,
                median(m.bareSql), ratio, ratio <= 2.0 ? "met" : "MISSED");
  }

  // Mode 9's peak in a process of its own, so that nothing run here before counts.
  const auto self = fs::read_symlink("/proc/self/exe");
  double start = 0, peak = 0;
  if (std::sscanf(output("'" + self.string() + "' peak").c_str(), "%lf %lf", &start, &peak) != 2)
    die("the peak run failed");
  std::printf(
      "mode 9 alone: peak resident %.1f MB after the session start, %.1f MB after the run "
      "(goal < %.0f MB) %s\n",
      start, peak, kPeakGoalMb, peak < kPeakGoalMb ? "met" : "MISSED");
  met = met && peak < kPeakGoalMb;
  return met ? 0 : 2;
}
