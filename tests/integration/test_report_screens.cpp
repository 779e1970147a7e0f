// The report screens on a real session: the class list button opens the viewer window with the
// PDF from the session's cache, and the hub places its selection screens in their tabs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "fixtures/report/PdfProbe.hpp"
#include "platform/base/Dates.hpp"
#include "platform/web/Session.hpp"
#include "reports/RaporGoster.hpp"
#include "reports/Rapor_Cesitli.hpp"
#include "reports/Rapor_Denklik.hpp"
#include "reports/Rapor_Koord.hpp"
#include "reports/Rapor_Ogrenci.hpp"
#include "reports/Rapor_Sinav.hpp"
#include "reports/Raporlar.hpp"
#include "session/MainModule.hpp"
#include "support/ReportFixture.hpp"

namespace fs = std::filesystem;

namespace {

class ReportScreens : public ReportFixture {
 protected:
  ReportScreens() {
    db.run(
        "INSERT INTO Siniflar VALUES (1, 10, 'A');"
        "INSERT INTO MepOgrenci (id, AdiSoyadi, OkulNo, Sinifi, KayitTarihi) VALUES (5, 'Ali Çelik', 7, 1, "
        "'2001-01-01')");
  }
};

TEST_F(ReportScreens, ClassListButtonShowsTheViewerWithTheCachedPdf) {
  TFrmRapor_Cesitli frame(ctx());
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
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(viewer()->istek.report, "SinifListesi");
  ASSERT_EQ(std::distance(fs::directory_iterator(home / "cache"), fs::directory_iterator()), 1);
  const auto pdf = fs::directory_iterator(home / "cache")->path();
  EXPECT_EQ(pdf.extension(), ".pdf");
  EXPECT_EQ(viewer()->UniURLFrame1.url, session->cacheUrl(pdf));
  EXPECT_FALSE(viewer()->Sigmayanlar.visible);  // every text fitted
  EXPECT_NE(pdfprobe::text(pdf).find("Ali Çelik"), std::string::npos);
  EXPECT_FALSE(mm->dm.Rapor.active());
}

TEST_F(ReportScreens, ViewerWithNothingToPrintSaysSoAndAFailedRunShowsNoWindow) {
  RaporGoster(ctx(), {"Denklik_Ek3", {}, DriverCall{"Denklik_Ek3", {.ids = {99}}}});  // no such candidate
  EXPECT_TRUE(session->forms().empty());
  ASSERT_NE(session->dialog(), nullptr);
  EXPECT_EQ(session->dialog()->text, "Yazdırılacak kayıt bulunamadı.");
  session->answer(true);

  try {
    RaporGoster(ctx(), {"SinifListesi", {}, ReportStatement{"SELECT * FROM YokBoyleTablo", {}}});
    ADD_FAILURE() << "a failed run showed its window";
  } catch (const web::UserError& e) {
    EXPECT_EQ(std::string(e.what()).find("YokBoyleTablo"), std::string::npos) << e.what();  // in the log only
  }
  EXPECT_TRUE(session->forms().empty());
  EXPECT_TRUE(cachedPdfs().empty());
  EXPECT_FALSE(mm->dm.Rapor.active());
}

// A name longer than its box on the apprentice form: the form still prints, the viewer says under
// the document which text was cut, and the log names the template and the student.
TEST_F(ReportScreens, ACutTextIsNamedUnderTheViewerAndLoggedWithItsRecord) {
  db.run("UPDATE MepOgrenci SET AdiSoyadi = CONCAT('Ali Çelik ', REPEAT('Uzunsoyadlı ', 10)) WHERE id = 5");
  TFrmRapor_Ogrenci frame(ctx());
  ::testing::internal::CaptureStderr();
  frame.UniButton1Click();
  const auto log = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(viewer(), nullptr);
  const auto& line = viewer()->Sigmayanlar;
  EXPECT_TRUE(line.visible);
  EXPECT_EQ(line.caption.rfind("Bazı alanlar sığmadı: \"Ali Çelik Uzunsoyadlı", 0), 0u) << line.caption;
  EXPECT_FALSE(viewer()->sonuc.dosya.empty());
  EXPECT_NE(log.find("Rapor CirakFormu, geçiş 1 (5): Page 1: text does not fit its box"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("Uzunsoyadlı"), std::string::npos) << log;  // the log names the record, not the person
  std::string html;
  viewer()->render(html);
  EXPECT_NE(html.find("Bazı alanlar sığmadı:"), std::string::npos);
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

// A screen placed in a tab is made ready there, once, wherever it is placed and moved afterwards.
TEST_F(ReportScreens, AFramePlacedInATabIsMadeReadyOnce) {
  auto& oturum = ctx().session();
  web::PageControl sayfalar("Sayfalar");
  auto& a = sayfalar.addTab("A", false);
  auto& b = sayfalar.addTab("B", false);
  auto frame = std::make_unique<web::Frame>(oturum, "Cerceve");
  int hazir = 0;
  frame->onReady = [&] { ++hazir; };
  auto& yerlesen = *frame;
  a.adopt(std::move(frame));
  EXPECT_EQ(hazir, 1);
  b.adopt(a.release(yerlesen));
  EXPECT_EQ(hazir, 1);
  // A failing start takes the screen out again: the tab stays empty, the error goes on.
  auto bozuk = std::make_unique<web::Frame>(oturum, "Bozuk");
  bozuk->onReady = [] { throw std::runtime_error("bozuk"); };
  EXPECT_THROW(a.adopt(std::move(bozuk)), std::runtime_error);
  EXPECT_TRUE(a.children().empty());
}

TEST_F(ReportScreens, HubPlacesTheFiveSelectionScreensAndOpensOnTheFirstTab) {
  db.run(
      "INSERT INTO Donemler (Donem_id, Donem) VALUES (7, '2026-EYLÜL');"
      "INSERT INTO Sinavlar (Donem_id, KomisyonTarihi, SinavTarihi) VALUES (7, '', '')");
  start();  // the session's exam period is the new one
  TFrmRaporlar hub(ctx());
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
  // Each selection screen starts with its defaults: the hub's tabs made them ready.
  const auto bugun = base::todayText();
  auto* denklik = dynamic_cast<TFrmRapor_Denklik*>(hub.UniTabSheet2.children().front().get());
  ASSERT_NE(denklik, nullptr);
  EXPECT_EQ(denklik->BelgeTarihi.text(), bugun);
  EXPECT_EQ(denklik->SiralamaTuru.text, "Denklik No");
  auto* sinav = dynamic_cast<TFrmRapor_Sinav*>(hub.UniTabSheet3.children().front().get());
  ASSERT_NE(sinav, nullptr);
  EXPECT_EQ(sinav->Donem.keyValue, "7");
  EXPECT_EQ(sinav->UniDateTimePicker1.text(), bugun);
  EXPECT_EQ(sinav->UniDateTimePicker2.text(), bugun);
}

}  // namespace
