#include "platform/web/Picture.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fstream>
#include <memory>
#include <string>

namespace web {

namespace {
struct Unref {
  void operator()(void* p) const { g_object_unref(p); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, Unref>;

// A picture larger than this is no photograph: refused before it is decoded into memory.
constexpr int maxSide = 10'000;

// The format by the file's first bytes: JPEG or PNG, else empty.
std::string format(const std::filesystem::path& p) {
  unsigned char head[8] = {};
  std::ifstream(p, std::ios::binary).read(reinterpret_cast<char*>(head), sizeof head);
  if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return "jpeg";
  const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::equal(std::begin(png), std::end(png), head)) return "png";
  return {};
}
}  // namespace

bool SaveAsJpeg(const std::filesystem::path& from, const std::filesystem::path& to) {
  const auto kind = format(from);
  if (kind.empty()) return false;
  int width = 0, height = 0;
  auto* info = gdk_pixbuf_get_file_info(from.c_str(), &width, &height);
  if (!info || kind != gdk_pixbuf_format_get_name(info) || width <= 0 || height <= 0 || width > maxSide ||
      height > maxSide)
    return false;
  GError* error = nullptr;
  Pixbuf picture(gdk_pixbuf_new_from_file(from.c_str(), &error));
  if (error) g_error_free(error);
  if (!picture) return false;
  if (gdk_pixbuf_get_has_alpha(picture.get())) {
    Pixbuf flat(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
    if (!flat) return false;
    gdk_pixbuf_fill(flat.get(), 0xFFFFFFFF);
    gdk_pixbuf_composite(picture.get(), flat.get(), 0, 0, width, height, 0, 0, 1, 1, GDK_INTERP_NEAREST, 255);
    picture = std::move(flat);
  }
  // Written beside the target and renamed over it: the old picture stays until the new one is whole.
  auto part = to;
  part += ".part";
  error = nullptr;
  const bool saved = gdk_pixbuf_save(picture.get(), part.c_str(), "jpeg", &error, "quality", "90", nullptr);
  if (error) g_error_free(error);
  std::error_code ec;
  if (saved) std::filesystem::rename(part, to, ec);
  if (!saved || ec) std::filesystem::remove(part, ec);
  return saved && !ec;
}

}  // namespace web
