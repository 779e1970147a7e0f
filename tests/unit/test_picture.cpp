// Uploaded pictures are bounded in pixels: refused by their header above 30 megapixels, before
// anything is decoded, and kept at most 600×800 with their proportions.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/web/Picture.hpp"

namespace fs = std::filesystem;

namespace {

class Picture : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tuvek-picture-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A picture of the size in the format ("jpeg", "png"), written to a file of its own.
  fs::path picture(int width, int height, const char* format) {
    GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, std::string(format) == "png", 8, width, height);
    gdk_pixbuf_fill(p, 0x2060A0FF);
    const auto file = dir_ / (std::to_string(width) + "x" + std::to_string(height) + "." + format);
    gdk_pixbuf_save(p, file.c_str(), format, nullptr, nullptr);
    g_object_unref(p);
    return file;
  }

  fs::path dir_;
};

// A PNG that says it is 9,999 × 9,999 pixels, its first rows blank: a few hundred bytes that
// would take 400 MB once decoded.
void hugePng(const fs::path& file) {
  const auto chunk = [](std::string& out, const char* type, const std::string& data) {
    const auto be32 = [&](uint32_t v) {
      for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
    };
    be32(static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  const uint32_t side = 9999;
  std::string ihdr;
  for (int s = 24; s >= 0; s -= 8) ihdr += static_cast<char>((side >> s) & 0xFF);
  ihdr += ihdr;
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
  const std::string rows(16 * (1 + 3 * side), '\0');
  std::string idat(compressBound(rows.size()), '\0');
  uLongf size = idat.size();
  compress(reinterpret_cast<Bytef*>(idat.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
           rows.size());
  idat.resize(size);
  std::string png = "\x89PNG\r\n\x1A\n";
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", idat);
  chunk(png, "IEND", "");
  std::ofstream(file, std::ios::binary) << png;
}

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST_F(Picture, AHugePictureIsRefusedByItsHeaderWithoutBeingDecoded) {
  const auto huge = dir_ / "huge.png", to = dir_ / "photo.jpg";
  hugePng(huge);
  int width = 0, height = 0;
  ASSERT_NE(gdk_pixbuf_get_file_info(huge.c_str(), &width, &height), nullptr);
  ASSERT_EQ(width, 9999);
  const auto before = peakKb();
  EXPECT_EQ(web::SaveAsJpeg(huge, to), web::PictureResult::TooLarge);
  EXPECT_LT(peakKb() - before, 50 * 1024) << "KB taken by the refusal";
  EXPECT_FALSE(fs::exists(to));
}

TEST_F(Picture, PicturesAreKeptAtMostAsLargeAsTheyAreShown) {
  struct Case {
    int width, height;
    const char* format;
    int keptWidth, keptHeight;
  };
  for (const auto& c : {Case{1200, 1600, "jpeg", 600, 800}, Case{2000, 500, "png", 600, 150},
                        Case{900, 1600, "jpeg", 450, 800}, Case{4, 3, "png", 4, 3}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const auto to = dir_ / "photo.jpg";
    ASSERT_EQ(web::SaveAsJpeg(picture(c.width, c.height, c.format), to), web::PictureResult::Saved);
    int width = 0, height = 0;
    auto* info = gdk_pixbuf_get_file_info(to.c_str(), &width, &height);
    ASSERT_NE(info, nullptr);
    gchar* name = gdk_pixbuf_format_get_name(info);
    EXPECT_STREQ(name, "jpeg");
    g_free(name);
    EXPECT_EQ(width, c.keptWidth);
    EXPECT_EQ(height, c.keptHeight);
  }
  // A picture just within the limit in pixels is read; anything that is no picture is not.
  EXPECT_EQ(web::SaveAsJpeg(picture(6000, 5000, "jpeg"), dir_ / "big.jpg"), web::PictureResult::Saved);
  std::ofstream(dir_ / "fake.jpg") << "\xFF\xD8\xFF not really";
  EXPECT_EQ(web::SaveAsJpeg(dir_ / "fake.jpg", dir_ / "x.jpg"), web::PictureResult::NotAPicture);
  EXPECT_FALSE(fs::exists(dir_ / "x.jpg"));
}

}  // namespace
