#pragma once
// The set-up every report test shares: a home folder of its own named after the test, with the
// session's file cache and the templates linked beside it as they stand beside the program; a
// fresh database; and the session, started once the test's rows are in (the data module reads its
// lists on opening).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/web/Session.hpp"
#include "reports/RaporCalistirici.hpp"
#include "reports/RaporGoster.hpp"
#include "session/MainModule.hpp"
#include "session/ScreenContext.hpp"
#include "support/TestDatabase.hpp"

class ReportFixture : public ::testing::Test {
 protected:
  ReportFixture();
  ~ReportFixture() override;

  // A new session module and web session (again after the rows changed); ctx() and run() start
  // one when there is none.
  TUniMainModule& start();
  ScreenContext ctx();

  // A request run as a viewer runs it, with `today` as the printed day, into a folder of its own
  // (the templates from `templates`, by default those beside the program).
  TRaporCalistirici::Sonuc run(const ReportRequest& request, std::chrono::year_month_day today,
                               const std::filesystem::path& templates = {});

  // The PDFs in the session's cache, and the one written since `before`.
  std::vector<std::filesystem::path> cachedPdfs() const;
  std::filesystem::path newPdf(const std::vector<std::filesystem::path>& before) const;
  // The session's newest window when it is a report viewer, else nullptr.
  TFrmRaporGoster* viewer() const;

  TestDatabase db;
  std::filesystem::path home;
  std::unique_ptr<TUniMainModule> mm;
  std::unique_ptr<web::Session> session;

 private:
  int runs_ = 0;
};
