// The home tab's figures on a large centre: readOverviewFigures (its statements through the data
// layer, the figures made of their rows) against the same statements, bound alike, run back to
// back through bare Connector/C on a connection of its own (mysql_real_query, mysql_store_result,
// every row read). Runs alternate between the two after three warm-up rounds.
//
//   TUVEK_DB_SOCKET=… TUVEK_DB_PORT=… bench_overview [RUNS]
//
// Goal: median at most 1.3 × the bare statements' median. Exits with 2 when missed.
// See bench/README.md for loading the large centre first.
#include <mysql.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Measure.hpp"
#include "overview/OverviewFigures.hpp"
#include "platform/base/Dates.hpp"
#include "session/Settings.hpp"

namespace {

using namespace bench;

class BareConnection {
 public:
  explicit BareConnection(const Settings& s) {
    handle_ = mysql_init(nullptr);
    if (!handle_) die("mysql_init failed");
    mysql_options(handle_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(handle_, s.dbHost.c_str(), s.dbUser.c_str(), s.dbPassword.c_str(),
                            s.dbName.c_str(), s.dbPort, s.dbSocket.empty() ? nullptr : s.dbSocket.c_str(), 0))
      die(std::string("connect: ") + mysql_error(handle_));
  }
  ~BareConnection() { mysql_close(handle_); }
  BareConnection(const BareConnection&) = delete;
  BareConnection& operator=(const BareConnection&) = delete;

  // Runs the statement and reads every row; returns the rows.
  std::size_t run(const std::string& sql) {
    if (mysql_real_query(handle_, sql.data(), sql.size()) != 0) die(sql + ": " + mysql_error(handle_));
    MYSQL_RES* res = mysql_store_result(handle_);
    if (!res) die(sql + ": no result");
    std::size_t rows = 0;
    const unsigned columns = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
      const unsigned long* lengths = mysql_fetch_lengths(res);
      for (unsigned i = 0; i < columns; ++i) bytes_ += row[i] ? lengths[i] : 0;
      ++rows;
    }
    mysql_free_result(res);
    return rows;
  }
  std::size_t bytes() const { return bytes_; }

 private:
  MYSQL* handle_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const Settings settings = Settings::fromEnvironment(argv[0]);
  data::Connection connection(settings.connection());
  BareConnection bare(settings);
  // A day with exams ahead on the large centre: its first exam day.
  const auto first = connection.run(
      "SELECT DATE_FORMAT(MIN(STR_TO_DATE(LEFT(SinavTarihi,10),'%d.%m.%Y')),'%d.%m.%Y') FROM Sinavlar");
  const auto today =
      first.rows.empty() || !first.rows[0][0] ? base::localToday() : *base::parseDay(*first.rows[0][0]);
  const auto statements = overviewStatements(connection, today);

  std::vector<double> module, plain;
  OverviewFigures f;
  std::size_t rows = 0;
  for (int i = -3; i < runs; ++i) {
    auto t0 = Clock::now();
    f = readOverviewFigures(connection, today);
    const auto a = ms(Clock::now() - t0);
    t0 = Clock::now();
    rows = 0;
    for (const auto& sql : statements) rows += bare.run(sql);
    const auto b = ms(Clock::now() - t0);
    if (i < 0) continue;
    module.push_back(a);
    plain.push_back(b);
  }
  const auto m = stats(module), b = stats(plain);
  const double ratio = m.median / b.median;
  std::printf("%zu statements, %zu rows: %zu fields, %zu class levels, %zu results, %zu exams ahead\n",
              statements.size(), rows, f.studentsByField.size(), f.studentsByClass.size(),
              f.candidatesByResult.size(), f.exams.size());
  std::printf("%d runs each   median      min      max (ms)\n", runs);
  std::printf("figures        %8.2f %8.2f %8.2f\n", m.median, m.min, m.max);
  std::printf("bare Conn./C   %8.2f %8.2f %8.2f\n", b.median, b.min, b.max);
  std::printf("ratio of medians: %.2f (goal <= 1.30) %s\n", ratio, ratio <= 1.3 ? "met" : "MISSED");
  return ratio <= 1.3 ? 0 : 2;
}
