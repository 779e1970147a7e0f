// Failures told in the user's terms: a refusal of the database, an unreachable database, a full
// disk, a text too long for its column, a character that cannot be stored. Each names what was
// not done; the server's own text (statements, socket and file paths) reaches the log only.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "exams/Sinavlar.hpp"
#include "host/ServerModule.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/SessionList.hpp"
#include "reference/BlgGrsAlanDalDers.hpp"
#include "reference/BlgGrsDonemler.hpp"
#include "reference/SabitBilgiler.hpp"
#include "reports/RaporGoster.hpp"
#include "shell/Main.hpp"
#include "shell/giris.hpp"
#include "staff/Ogretmenler.hpp"
#include "students/Ogrenci_islemleri.hpp"
#include "support/TestHost.hpp"
#include "test_ogrenci_support.hpp"

namespace fs = std::filesystem;

namespace {

const std::string ulasilamiyor = "Veritabanına bağlanılamıyor. Lütfen biraz sonra tekrar deneyiniz.";

// What the program writes to its log while it lives.
class Gunluk {
 public:
  Gunluk() : eski_(std::cerr.rdbuf(yazi_.rdbuf())) {}
  ~Gunluk() { std::cerr.rdbuf(eski_); }
  std::string yazi() const { return yazi_.str(); }

 private:
  std::ostringstream yazi_;
  std::streambuf* eski_;
};

// A folder on a small file system of its own, filled up: every write in it fails with ENOSPC.
// Mounted in a mount namespace of this test alone; a test that may not mount is skipped.
class DoluKlasor {
 public:
  // `dosyalar` (name, content) are written first, the rest of the room is then taken.
  explicit DoluKlasor(const fs::path& klasor,
                      const std::vector<std::pair<std::string, std::string>>& dosyalar = {})
      : klasor_(klasor) {
    fs::create_directories(klasor);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tuvek-dolu", klasor.c_str(), "tmpfs", 0, "size=16k") != 0)
      return;
    bagli_ = true;
    for (const auto& [ad, icerik] : dosyalar) std::ofstream(klasor / ad, std::ios::binary) << icerik;
    std::ofstream dolgu(klasor / "dolgu", std::ios::binary);
    const std::string blok(4096, 'x');
    while (dolgu.write(blok.data(), blok.size()) && dolgu.flush()) {
    }
  }
  ~DoluKlasor() {
    if (bagli_) ::umount2(klasor_.c_str(), MNT_DETACH);
  }
  bool bagli() const { return bagli_; }

 private:
  fs::path klasor_;
  bool bagli_ = false;
};

class Hatalar : public testing::Test {
 protected:
  static void SetUpTestSuite() { SetHostTexts(); }
};

int satir(const web::Grid& g, size_t sutun, const std::string& metin) {
  for (int r = 0; r < g.source->rowCount(); ++r)
    if (g.row(r).text(sutun) == metin) return r;
  return -1;
}

// A trigger refuses the action's statement: the message names what was not done, as an error, and
// the trigger's own text is in the log only.
TEST_F(Hatalar, ADatabaseRefusalNamesWhatWasNotDone) {
  struct Durum {
    const char* tetik;  // table and event the trigger refuses
    std::function<void(Driver&)> yap;
    std::string mesaj;
  };
  const auto sinavId = [] {
    demo().run(
        "INSERT INTO Sinavlar VALUES (NULL, 1, 1, 1, 1, 1, 5, '03.06.2026 10:00', '03.06.2026 10:00', 4, "
        "'x')");
    return sql1("SELECT MAX(Sinav_id) FROM Sinavlar");
  };
  const Durum durumlar[] = {
      {"DELETE ON Sinavlar",
       [&](Driver& e) {
         const auto id = sinavId();
         auto& g = e.open<TFrmSinavlar>().UniDBGrid1;
         e.dm().SinavListesi.refresh();
         e.gridAction("UniDBGrid1", 1, satir(g, 0, id));
         e.answer(true);
       },
       "Sınav silinemedi: veritabanı işlemi reddetti."},
      {"DELETE ON Donemler",
       [](Driver& e) {
         auto& f = e.open<TFrmBlgGrsDonemler>();
         e.fire(f.GrdDenklikDonem, "click", "0");
         e.fire(f.DbNavDenklikDonem, "click", std::to_string(static_cast<int>(web::NavButton::Delete)));
         e.answer(true, "EVET");
       },
       "Dönem silinemedi: veritabanı işlemi reddetti."},
      {"UPDATE ON SabitBilgiler",
       [](Driver& e) {
         e.open<TFrmSabitBilgiler>();
         e.click("UniButton2", {{"MudYrd1", "Yeni Başkan"}});
       },
       "Bilgiler güncellenemedi: veritabanı işlemi reddetti."},
      {"DELETE ON Ogretmenler",
       [](Driver& e) {
         e.open<TFrmOgretmenler>();
         e.gridAction("UniDBGrid1", 1, 0);
         e.answer(true);
       },
       "Öğretmen silinemedi: veritabanı işlemi reddetti."},
      {"UPDATE ON MepOgrenci",
       [](Driver& e) {
         e.open<TFrmOgrenci_islemleri>();
         e.gridAction("UniDBGrid1", 2, 0);
         e.answer(true, "01.02.2026");
       },
       "Öğrenci arşive gönderilemedi: veritabanı işlemi reddetti."},
      {"INSERT ON Alanlar",
       [](Driver& e) {
         auto& f = e.open<TFrmBlgGrsAlanDalDers>();
         e.click("AlanEkle");
         e.fire(f.AlanEkle, "click", {}, {{f.GrdAlan.id() + ":AlanAdi", "Denizcilik"}});
       },
       "Alan kaydedilemedi: veritabanı işlemi reddetti."},
      {"DELETE ON Alanlar",  // the navigator's own delete
       [](Driver& e) {
         auto& f = e.open<TFrmBlgGrsAlanDalDers>();
         e.fire(f.GrdAlan, "click", "0");
         e.fire(f.DbNavAlan, "click", std::to_string(static_cast<int>(web::NavButton::Delete)));
         e.answer(true);
       },
       "Kayıt silinemedi: veritabanı işlemi reddetti."},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.tetik);
    demo().run(std::string("CREATE TRIGGER ret BEFORE ") + d.tetik +
               " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'tetik reddetti'");
    Gunluk gunluk;
    {
      Driver e(demo().settings());
      d.yap(e);
      ASSERT_NE(e.dialog(), nullptr);
      EXPECT_TRUE(e.dialog()->error);
      EXPECT_EQ(e.message(), d.mesaj);
    }
    demo().run("DROP TRIGGER ret");
    EXPECT_NE(gunluk.yazi().find("tetik reddetti"), std::string::npos) << gunluk.yazi();
  }
}

// A login while the database is down says so; the socket's path goes to the log only.
TEST_F(Hatalar, ALoginWhileTheDatabaseIsDownSaysItCannotConnect) {
  const auto klasor = fs::temp_directory_path() / ("tuvek-hatalar-" + std::to_string(::getpid()));
  fs::create_directories(klasor);
  auto ayar = demo().settings();
  ayar.dbSocket = (klasor / "kapali.sock").string();
  ayar.dbHost = "localhost";
  ayar.accounts = klasor / "accounts.json";
  sampleStore().write(ayar.accounts);
  web::SessionList oturumlar;
  Gunluk gunluk;
  Driver e(
      [&](web::Session& s) { s.setPage(std::make_unique<TUniLoginForm1>(s, oturumlar, ayar, nullptr)); });
  e.click("UniButton1", {{"txtKullanici", "Ali"}, {"txtSifre", "Şifre1"}});
  EXPECT_EQ(e.message(), ulasilamiyor);
  EXPECT_FALSE(e.session().loggedIn);
  EXPECT_NE(gunluk.yazi().find("kapali.sock"), std::string::npos) << gunluk.yazi();
  fs::remove_all(klasor);
}

// A report, a photo: a full disk is told as such, nothing half-written stays behind.
TEST_F(Hatalar, AFullDiskIsToldAndLeavesNothingBehind) {
  Driver e(demo().settings());
  {
    // The report runner reads its templates beside the program.
    fs::copy(sourceDir() / "tests/fixtures/report", e.home() / "reports", fs::copy_options::recursive);
    DoluKlasor dolu(e.session().cacheDir());
    if (!dolu.bagli()) GTEST_SKIP() << "a file system cannot be mounted here";
    Gunluk gunluk;
    try {
      std::lock_guard lock(e.session().mutex());
      RaporGoster(e.context(), {"Gecis", {}, ReportStatement{"SELECT 'Bir' AS AdiSoyadi", {}}});
      ADD_FAILURE() << "a report was written to a full disk";
    } catch (const web::UserError& hata) {
      EXPECT_EQ(std::string(hata.what()), "Sunucuda yer kalmadı; rapor oluşturulamadı.");
    }
    EXPECT_NE(gunluk.yazi().find(e.session().cacheDir().string()), std::string::npos) << gunluk.yazi();
    for (const auto& f : fs::directory_iterator(e.session().cacheDir()))
      EXPECT_EQ(f.path().filename(), "dolgu");
  }
  // A photo: where it waits for the save (the session's cache), and where it is kept.
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 30, 40);
  gdk_pixbuf_fill(p, 0x2060A0FF);
  gchar* buf = nullptr;
  gsize len = 0;
  gdk_pixbuf_save_to_buffer(p, &buf, &len, "png", nullptr, nullptr);
  const std::string resim(buf, len);
  g_free(buf);
  g_object_unref(p);
  auto& f = yeniForm(e);
  const auto tc = gecerliTc(tekSayi());
  e.type("TcNo", tc);  // the upload button waits for a valid number
  {
    const auto gelen = e.session().cacheDir() / "gelen";
    DoluKlasor dolu(e.session().cacheDir(), {{"gelen", resim}});
    web::Event ev;
    ev.control = f.UniFileUploadButton1->id();
    ev.event = "upload";
    ev.upload = web::Event::Upload{gelen, "vesikalik.png", resim.size()};
    {
      std::lock_guard lock(e.session().mutex());
      e.session().handle(ev);
    }
    EXPECT_EQ(e.message(), "Sunucuda yer kalmadı; fotoğraf kaydedilemedi.");
    for (const auto& d : fs::directory_iterator(e.session().cacheDir()))
      EXPECT_EQ(d.path().filename(), "dolgu");
    EXPECT_EQ(f.UniImage1->url, "");
  }
  const auto klasor = e.home() / "files" / "resimler";
  DoluKlasor dolu(klasor);
  e.upload("UniFileUploadButton1", "vesikalik.png", resim);
  EXPECT_EQ(e.message(), "Fotoğraf başarıyla yüklenmiştir.");
  e.click("OgrenciKaydet", ogrenciDegerleri(tc, "Yer Kalmadı KİŞİ"));
  EXPECT_EQ(e.message(), "Kayıt yapıldı, ancak sunucuda yer kalmadı; fotoğraf saklanamadı.");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci WHERE TcNo='" + tc + "'"), "1");
  EXPECT_FALSE(fs::exists(klasor / (tc + ".jpg")));
}

// The reference lists refuse a name longer than its column in words; a NUL byte in a post is
// refused before anything is taken, like any character that cannot be stored.
TEST_F(Hatalar, TooLongAndUnstorableTextsAreRefusedInWords) {
  Driver e(demo().settings());
  auto& f = e.open<TFrmBlgGrsAlanDalDers>();
  const auto alanlar = sql1("SELECT COUNT(*) FROM Alanlar");
  e.click("AlanEkle");
  e.fire(f.AlanEkle, "click", {}, {{f.GrdAlan.id() + ":AlanAdi", std::string(151, 'x')}});
  EXPECT_EQ(e.message(), "Alan adı en fazla 150 karakter olabilir.");
  e.fire(f.AlanEkle, "click", {}, {{f.GrdAlan.id() + ":AlanAdi", std::string(150, 'x')}});
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM Alanlar"), std::to_string(std::stoi(alanlar) + 1));

  auto& d = e.open<TFrmBlgGrsDonemler>();
  e.fire(d.DbNavDenklikDonem, "click", std::to_string(static_cast<int>(web::NavButton::Insert)));
  e.fire(d.DbNavDenklikDonem, "click", std::to_string(static_cast<int>(web::NavButton::Post)),
         {{d.GrdDenklikDonem.id() + ":Donem", "2026-" + std::string(50, 'E')}});
  EXPECT_EQ(e.message(), "Denklik dönemi en fazla 50 karakter olabilir.");

  e.open<TFrmSabitBilgiler>();
  const auto okul = sql1("SELECT OkulAdi FROM SabitBilgiler WHERE id=1");
  e.click("UniButton1", {{"OkulAdi", std::string("Okul\0Adı", 8)}, {"AsgariUcret", "100"}});
  EXPECT_EQ(e.message(), "\"Okul Adı\" alanına girilen metinde saklanamayan bir karakter var.");
  EXPECT_EQ(sql1("SELECT OkulAdi FROM SabitBilgiler WHERE id=1"), okul);
  EXPECT_EQ(e.text("OkulAdi"), okul);
  // The same in a prompt's answer: the archive date of a student.
  e.open<TFrmOgrenci_islemleri>();
  const auto arsivde = sql1("SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=1");
  e.gridAction("UniDBGrid1", 2, 0);
  e.answer(true, std::string("01.02\0.2026", 11));
  EXPECT_EQ(e.message(), "Girilen metinde saklanamayan bir karakter var.");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=1"), arsivde);
}

// The menu marks the entry of the tab that is open, whichever way the tab came forward.
TEST(MenuSecimi, TheMenuMarksTheEntryOfTheOpenTab) {
  Driver e(demo().settings());
  auto& m = e.open<TMainForm>();
  const auto menu = [&](const char* ad) { e.fire(m.UniTreeMenu1, "click", m.UniTreeMenu1.node(ad)->id); };
  const auto sekme = [&](const std::string& baslik) -> web::TabSheet& {
    for (auto* t : m.UniPageControl1.tabs())
      if (t->caption == baslik) return *t;
    throw std::logic_error("no tab " + baslik);
  };
  menu("MenuSinav");
  menu("MenuOgretmenler");
  EXPECT_EQ(m.UniTreeMenu1.selected, "MenuOgretmenler");
  e.fire(m.UniPageControl1, "select", sekme("Sınav İşlemleri").id());
  EXPECT_EQ(m.UniTreeMenu1.selected, "MenuSinav");
  EXPECT_NE(e.html().find("tv-node active\" tabindex=\"0\""), std::string::npos);
  e.fire(m.UniPageControl1, "select", sekme("Ana Sayfa").id());
  EXPECT_EQ(m.UniTreeMenu1.selected, "");
  e.fire(m.UniPageControl1, "select", sekme("Öğretmenler").id());
  e.fire(m.UniPageControl1, "close", sekme("Öğretmenler").id());
  EXPECT_EQ(m.UniPageControl1.activePage()->caption, "Sınav İşlemleri");
  EXPECT_EQ(m.UniTreeMenu1.selected, "MenuSinav");
}

}  // namespace
