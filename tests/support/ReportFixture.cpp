/*
 * Gives each report test a home folder named after its suite, process id and test, with a cache
 * folder and a link to the reports beside the test binary. start() builds the module and session
 * from the database's settings. ctx() and run() call it when none exists yet.
 */
#include "support/ReportFixture.hpp"

#include <unistd.h>

#include <algorithm>

namespace fs = std::filesystem;

ReportFixture::ReportFixture() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  home = fs::temp_directory_path() / ("tuvek-" + std::string(test->test_suite_name()) + "-" +
                                      std::to_string(::getpid()) + "-" + test->name());
  // Leftovers from an earlier run under the same name are cleared first; creating the symlink
  // throws if it already exists.
  fs::remove_all(home);
  fs::create_directories(home / "cache");
  fs::create_directory_symlink(fs::read_symlink("/proc/self/exe").parent_path() / "reports",
                               home / "reports");
}

ReportFixture::~ReportFixture() {
  session.reset();
  mm.reset();
  fs::remove_all(home);
}

TUniMainModule& ReportFixture::start() {
  // Rebuilding drops the old session before the old module, the same order the destructor uses.
  session.reset();
  mm.reset();
  auto settings = db.settings();
  settings.home = home;
  mm = std::make_unique<TUniMainModule>(settings);
  session = std::make_unique<web::Session>("s1", "127.0.0.1", home / "cache");
  session->workForeground = std::chrono::hours(1);  // a report ends within its button's event
  return *mm;
}

ScreenContext ReportFixture::ctx() {
  if (!mm) start();
  return ScreenContext(*session, *mm);
}

TRaporCalistirici::Sonuc ReportFixture::run(const ReportRequest& request, std::chrono::year_month_day today,
                                            const fs::path& templates) {
  TRaporCalistirici runner(mm ? *mm : start(), templates.empty() ? home / "reports" : templates);
  runner.SetToday([today] { return today; });
  // Each run gets a fresh folder: run1, then run2.
  const auto folder = home / ("run" + std::to_string(++runs_));
  fs::create_directories(folder);
  return runner.Calistir(request, folder);
}

std::vector<fs::path> ReportFixture::cachedPdfs() const {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(home / "cache"))
    if (e.path().extension() == ".pdf") out.push_back(e.path());
  return out;
}

// Returns the first cached PDF not in `before`, or an empty path. Directory order is unspecified,
// so with two new PDFs either may come back.
fs::path ReportFixture::newPdf(const std::vector<fs::path>& before) const {
  for (const auto& pdf : cachedPdfs())
    if (std::find(before.begin(), before.end(), pdf) == before.end()) return pdf;
  return {};
}

TFrmRaporGoster* ReportFixture::viewer() const {
  return session && !session->forms().empty() ? dynamic_cast<TFrmRaporGoster*>(session->forms().back())
                                              : nullptr;
}
