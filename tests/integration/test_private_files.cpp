// What a session writes on the server is its owner's alone under the program's umask (077, set as
// it starts): no part of it sets a wider mode of its own. A restore's files: test_backup.cpp.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "reports/RaporGoster.hpp"
#include "reports/Rapor_Cesitli.hpp"
#include "staff/BelgeYukle.hpp"
#include "students/Ogrenci_islemleri.hpp"
#include "support/TestEnvironment.hpp"
#include "test_ogrenci_support.hpp"

namespace fs = std::filesystem;

namespace {

cairo_status_t append(void* to, const unsigned char* data, unsigned int n) {
  static_cast<std::string*>(to)->append(reinterpret_cast<const char*>(data), n);
  return CAIRO_STATUS_SUCCESS;
}

// Everything below `root` that is not 0600 (files) or 0700 (folders).
std::vector<std::string> notPrivate(const fs::path& root) {
  std::vector<std::string> found;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const auto mode = it->status().permissions() & fs::perms::all;
    const auto owner =
        it->is_directory() ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write;
    if (mode != owner) found.push_back(it->path().string());
  }
  return found;
}

}  // namespace

TEST(PrivateFiles, AReportAnExportAPhotoAndADocumentAreTheOwnersAlone) {
  const auto before = ::umask(077);
  const std::vector<std::pair<std::string, std::function<fs::path(Driver&)>>> cases = {
      {"report",
       [](Driver& e) {
         // The templates the build placed beside the test program.
         fs::create_directory_symlink(fs::read_symlink("/proc/self/exe").parent_path() / "reports",
                                      e.home() / "reports");
         auto& f = e.open<TFrmRapor_Cesitli>();
         f.SinifListesi.keyValue = "1";
         f.UniButton1Click();
         return e.session().cacheDir();
       }},
      {"export",
       [](Driver& e) {
         e.open<TFrmOgrenci_islemleri>();
         e.click("UniButton3");
         return e.session().cacheDir();
       }},
      {"photo",
       [](Driver& e) {
         yeniForm(e);
         e.type("TcNo", gecerliTc(tekSayi()));  // the upload waits for a valid number
         std::ifstream in(sourceDir() / "files/resimler/bos.jpg", std::ios::binary);
         e.upload("UniFileUploadButton1", "vesikalik.jpg", {std::istreambuf_iterator<char>(in), {}});
         return e.session().cacheDir();  // where a photo waits until its record is saved
       }},
      {"document",
       [](Driver& e) {
         BelgeYukle(e.context(), "isletme", 7);
         std::string pdf;
         auto* s = cairo_pdf_surface_create_for_stream(append, &pdf, 200, 100);
         cairo_surface_destroy(s);
         e.upload("UniFileUploadButton1", "belge.pdf", pdf);
         return e.home() / "files";
       }},
  };
  for (const auto& [name, make] : cases) {
    Driver e(demo().settings());
    const auto folder = make(e);
    size_t files = 0;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
      files += it->is_regular_file();
    EXPECT_GT(files, 0u) << name << ": something was written";
    EXPECT_EQ(notPrivate(folder), std::vector<std::string>{}) << name;
  }
  ::umask(before);
}
