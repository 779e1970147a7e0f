// The report screens on a real session: the class list button opens the viewer window with the
// PDF from the session's cache, and the hub places its selection screens in their tabs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "fixtures/report/PdfProbe.hpp"
#include "platform/web/Session.hpp"
#include "reports/RaporGoster.hpp"
#include "reports/Rapor_Cesitli.hpp"
#include "reports/Rapor_Koord.hpp"
#include "reports/Rapor_Ogrenci.hpp"
#include "reports/Rapor_Sinav.hpp"
#include "reports/Raporlar.hpp"
#include "session/MainModule.hpp"
#include "support/TestDatabase.hpp"

namespace fs = std::filesystem;

namespace {

class ReportScreens : public ::testing::Test {
 protected:
  ReportScreens() {
    home = fs::temp_directory_path() / ("tuvek-report-screens-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home / "cache");
    db.run(
        "INSERT INTO Siniflar VALUES (1, 10, 'A');"
        "INSERT INTO MepOgrenci (AdiSoyadi, OkulNo, Sinifi, KayitTarihi) VALUES ('Ali Çelik', 7, 1, "
        "'2001-01-01')");
    auto settings = db.settings();
    settings.home = home;
    // The templates the build placed beside the test program.
    fs::create_directory_symlink(fs::read_symlink("/proc/self/exe").parent_path() / "reports",
                                 home / "reports");
    mm = std::make_unique<TUniMainModule>(settings);
    session = std::make_unique<web::Session>("s1", "127.0.0.1", home / "cache");
  }
  ~ReportScreens() override {
    session.reset();
    fs::remove_all(home);
  }

  TestDatabase db;
  fs::path home;
  std::unique_ptr<TUniMainModule> mm;
  std::unique_ptr<web::Session> session;
};

TEST_F(ReportScreens, ClassListButtonShowsTheViewerWithTheCachedPdf) {
  TFrmRapor_Cesitli frame(ScreenContext(*session, *mm));
  EXPECT_EQ(frame.UniButton1.caption, "SINIF LİSTESİ AL");
  EXPECT_TRUE(frame.SinifListesi.keyValue.empty());

  frame.UniButton1Click();  // nothing chosen: a message, no window
  ASSERT_NE(session->dialog(), nullptr);
  EXPECT_EQ(session->dialog()->text, "Lütfen bir sınıf seçiniz.");
  EXPECT_TRUE(session->forms().empty());
  session->answer(true);

  frame.SinifListesi.keyValue = "1";
  frame.UniButton1Click();
  ASSERT_EQ(session->forms().size(), 1u);
  auto* viewer = dynamic_cast<TFrmRaporGoster*>(session->forms().back());
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Rapor, "SinifListesi");
  ASSERT_EQ(std::distance(fs::directory_iterator(home / "cache"), fs::directory_iterator()), 1);
  const auto pdf = fs::directory_iterator(home / "cache")->path();
  EXPECT_EQ(pdf.extension(), ".pdf");
  EXPECT_EQ(viewer->UniURLFrame1.url, session->cacheUrl(pdf));
  EXPECT_NE(pdfprobe::text(pdf).find("Ali Çelik"), std::string::npos);
  EXPECT_FALSE(mm->dm.Rapor.active());
}

TEST_F(ReportScreens, ViewerWithNothingToPrintSaysSoAndAFailedRunShowsNoWindow) {
  auto& empty = session->newForm<TFrmRaporGoster>(ScreenContext(*session, *mm));
  empty.Rapor = "SinifListesi";
  empty.tur = 9;  // an empty id list: no pass
  empty.ShowModal();
  EXPECT_TRUE(session->forms().empty());
  ASSERT_NE(session->dialog(), nullptr);
  EXPECT_EQ(session->dialog()->text, "Yazdırılacak kayıt bulunamadı.");
  session->answer(true);

  auto& failing = session->newForm<TFrmRaporGoster>(ScreenContext(*session, *mm));
  failing.Rapor = "SinifListesi";
  failing.sorgu = "SELECT * FROM YokBoyleTablo";
  try {
    failing.ShowModal();
    ADD_FAILURE() << "a failed run showed its window";
  } catch (const web::UserError& e) {
    EXPECT_EQ(std::string(e.what()).find("YokBoyleTablo"), std::string::npos) << e.what();  // in the log only
  }
  EXPECT_TRUE(session->forms().empty());
  EXPECT_FALSE(mm->dm.Rapor.active());
}

// The templates come from "reports" in the program folder; the build copies them there (and beside
// the test programs, which stand where the program stands), so no source tree is needed.
TEST(ReportTemplates, AreReadFromTheReportsFolderOfTheProgramFolder) {
  if (std::getenv("TUVEK_HOME")) GTEST_SKIP() << "TUVEK_HOME names another program folder";
  const auto klasor = RaporSablonKlasoru(Settings::fromEnvironment("/proc/self/exe"));
  EXPECT_TRUE(fs::is_regular_file(klasor / "SinifListesi.xml")) << klasor;
  EXPECT_EQ(klasor.parent_path(), fs::read_symlink("/proc/self/exe").parent_path());

  ::setenv("TUVEK_HOME", "/srv/tuvek", 1);
  EXPECT_EQ(RaporSablonKlasoru(Settings::fromEnvironment()), fs::path("/srv/tuvek/reports"));
  ::unsetenv("TUVEK_HOME");
}

TEST_F(ReportScreens, HubPlacesTheFiveSelectionScreensAndOpensOnTheFirstTab) {
  TFrmRaporlar hub(ScreenContext(*session, *mm));
  hub.UniFrameReady();
  const auto tabs = hub.UniPageControl1.tabs();
  ASSERT_EQ(tabs.size(), 5u);
  const char* captions[] = {"Öğrenci Raporları", "Denklik Raporları", "Sınav Raporları",
                            "İşletme-Koord. Raporları", "Çeşitli Raporlar"};
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    EXPECT_EQ(tabs[i]->caption, captions[i]);
    EXPECT_EQ(tabs[i]->children().size(), 1u);
  }
  EXPECT_EQ(hub.UniPageControl1.activePage(), &hub.UniTabSheet1);
  EXPECT_NE(dynamic_cast<TFrmRapor_Ogrenci*>(hub.UniTabSheet1.children().front().get()), nullptr);
  EXPECT_NE(dynamic_cast<TFrmRapor_Koord*>(hub.UniTabSheet4.children().front().get()), nullptr);
  EXPECT_NE(dynamic_cast<TFrmRapor_Cesitli*>(hub.UniTabSheet5.children().front().get()), nullptr);
  EXPECT_NE(dynamic_cast<TFrmRapor_Sinav*>(hub.UniTabSheet3.children().front().get()), nullptr);
}

}  // namespace
