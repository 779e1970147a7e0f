// Session start on a large centre: the session module (its data module with all shared datasets
// opened, then the four globals) against the same statements run back to back through bare
// Connector/C, and the memory one session's data module holds.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_session_start [RUNS]
//
// Goals: median session start at most twice the bare run; at most 8 MB per data module.
// See bench/README.md for loading the large centre first.
#include <malloc.h>
#include <mysql.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Measure.hpp"
#include "session/MainModule.hpp"
#include "session/Settings.hpp"

namespace {

using namespace bench;

// The same work without the data layer: connect as the data module does, run every statement,
// keep each result and read all its rows.
class BareSession {
 public:
  BareSession(const Settings& s, const std::vector<std::string>& statements,
              const std::string& egtStatement) {
    handle_ = mysql_init(nullptr);
    if (!handle_) die("mysql_init failed");
    const unsigned noLocalFiles = 0;
    mysql_options(handle_, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
    mysql_options(handle_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(handle_, s.dbHost.c_str(), s.dbUser.c_str(), s.dbPassword.c_str(),
                            s.dbName.c_str(), s.dbPort, s.dbSocket.empty() ? nullptr : s.dbSocket.c_str(),
                            CLIENT_MULTI_STATEMENTS))
      die(std::string("connect: ") + mysql_error(handle_));
    for (const auto& sql : statements) run(sql);
    // The globals: the education year's name needs the id the first query found.
    MYSQL_RES* egt = run("SELECT max(Egt_id) as Egt_id FROM MepOgrenci");
    mysql_data_seek(egt, 0);
    MYSQL_ROW row = mysql_fetch_row(egt);
    run(egtStatement + (row && row[0] ? row[0] : ""));
    run("SELECT max(Donem_id) as Donem_id FROM DenklikOgrenci");
    run("SELECT max(Donem_id) as Sinav_id from Sinavlar");
  }
  ~BareSession() {
    for (MYSQL_RES* r : results_) mysql_free_result(r);
    mysql_close(handle_);
  }
  BareSession(const BareSession&) = delete;
  BareSession& operator=(const BareSession&) = delete;

  std::size_t bytesRead() const { return bytes_; }

 private:
  MYSQL_RES* run(const std::string& sql) {
    if (mysql_real_query(handle_, sql.data(), sql.size()) != 0) die(sql + ": " + mysql_error(handle_));
    MYSQL_RES* res = mysql_store_result(handle_);
    if (!res) die(sql + ": no result");
    results_.push_back(res);
    const unsigned columns = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
      const unsigned long* lengths = mysql_fetch_lengths(res);
      for (unsigned i = 0; i < columns; ++i) bytes_ += row[i] ? lengths[i] : 0;
    }
    return res;
  }

  MYSQL* handle_ = nullptr;
  std::vector<MYSQL_RES*> results_;
  std::size_t bytes_ = 0;
};

std::size_t heapInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  Settings settings = Settings::fromEnvironment(argv[0]);
  // An empty program folder: no start-up script is waiting, so both sides run the same reads.
  const auto home = std::filesystem::temp_directory_path() / ("tuvek-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(home);
  settings.home = home;

  std::vector<std::string> statements;
  std::size_t datasetRows = 0;
  {
    TUniMainModule probe(settings);
    for (const Tdm::Shared& d : Tdm::Datasets()) {
      if (!d.openAtStart) continue;
      statements.push_back((probe.dm.*d.dataset).sql());
      datasetRows += (probe.dm.*d.dataset).recordCount();
    }
  }
  const std::string egtStatement = "SELECT Donem FROM egtogrdonem WHERE Egt_id=";

  std::vector<double> module, bare;
  std::size_t bareBytes = 0;
  for (int i = -3; i < runs; ++i) {  // three rounds of warm-up, then interleaved measured runs
    auto t0 = Clock::now();
    auto session = std::make_unique<TUniMainModule>(settings);
    auto t1 = Clock::now();
    session.reset();
    auto t2 = Clock::now();
    auto plain = std::make_unique<BareSession>(settings, statements, egtStatement);
    auto t3 = Clock::now();
    bareBytes = plain->bytesRead();
    plain.reset();
    if (i >= 0) {
      module.push_back(ms(t1 - t0));
      bare.push_back(ms(t3 - t2));
    }
  }

  // Memory: keep N session modules alive and divide what the heap grew by N.
  constexpr int kKept = 10;
  malloc_trim(0);
  const std::size_t before = heapInUse();
  std::vector<std::unique_ptr<TUniMainModule>> kept;
  for (int i = 0; i < kKept; ++i) kept.push_back(std::make_unique<TUniMainModule>(settings));
  const double perModule = static_cast<double>(heapInUse() - before) / kKept / (1024.0 * 1024.0);
  kept.clear();
  malloc_trim(0);
  const std::size_t bareBefore = heapInUse();
  std::vector<std::unique_ptr<BareSession>> keptBare;
  for (int i = 0; i < kKept; ++i)
    keptBare.push_back(std::make_unique<BareSession>(settings, statements, egtStatement));
  const double perBare = static_cast<double>(heapInUse() - bareBefore) / kKept / (1024.0 * 1024.0);
  keptBare.clear();
  std::filesystem::remove_all(home);

  const Stats m = stats(module), b = stats(bare);
  const double ratio = m.median / b.median;
  std::printf("statements per session start: %zu datasets + 4 globals; %zu rows, %.1f MB of values\n",
              statements.size(), datasetRows, bareBytes / (1024.0 * 1024.0));
  std::printf("%d runs each   median      min      max (ms)\n", runs);
  std::printf("session module %8.2f %8.2f %8.2f\n", m.median, m.min, m.max);
  std::printf("bare Conn./C   %8.2f %8.2f %8.2f\n", b.median, b.min, b.max);
  std::printf("ratio of medians: %.2f (goal <= 2.00) %s\n", ratio, ratio <= 2.0 ? "met" : "MISSED");
  std::printf("heap per session module: %.2f MB (goal <= 8 MB) %s; bare results held: %.2f MB\n", perModule,
              perModule <= 8.0 ? "met" : "MISSED", perBare);
  return 0;
}
