/*
 * Turns an uploaded file into a bounded JPEG. The file's own first bytes and the gdk-pixbuf loader
 * must agree on JPEG or PNG, and the header's size is checked before decoding. The picture is
 * decoded already scaled and flattened onto white if it has alpha. It is encoded at quality 90 and
 * written by writeWhole(), which renames a finished temporary file over the target.
 */
#include "platform/web/Picture.hpp"

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace web {

namespace {
struct Unref {
  void operator()(void* p) const { g_object_unref(p); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, Unref>;
struct Free {
  void operator()(gchar* p) const { g_free(p); }
};

// The format by the file's first bytes: JPEG or PNG, else empty.
std::string format(const std::filesystem::path& p) {
  unsigned char head[8] = {};
  // A file that cannot be opened leaves head all zeros, which matches neither signature.
  std::ifstream(p, std::ios::binary).read(reinterpret_cast<char*>(head), sizeof head);
  if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return "jpeg";
  const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::equal(std::begin(png), std::end(png), head)) return "png";
  return {};
}

[[noreturn]] void writeFailed(const std::filesystem::path& p, int error) {
  throw std::filesystem::filesystem_error("cannot write the picture", p,
                                          std::error_code(error, std::generic_category()));
}

// The bytes as the file `to`, through a file beside it renamed over it: the old picture stays
// until the new one is whole.
void writeWhole(const std::filesystem::path& to, const gchar* data, gsize size) {
  auto part = to;
  part += ".part";
  // O_TRUNC clears any leftover part file before the new bytes go in.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) writeFailed(part, errno);
  int error = 0;
  for (gsize done = 0; done < size && !error;) {
    const auto n = ::write(fd, data + done, size - done);
    // An interrupted write is tried again; any other failure ends the loop with its errno.
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<gsize>(n);
  }
  // The data reaches the disk before the rename makes it visible as `to`.
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(part.c_str(), to.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(part.c_str());
    writeFailed(to, error);
  }
}
}  // namespace

PictureResult SaveAsJpeg(const std::filesystem::path& from, const std::filesystem::path& to,
                         const PictureLimits& limits) {
  const auto kind = format(from);
  if (kind.empty()) return PictureResult::NotAPicture;
  int width = 0, height = 0;
  auto* info = gdk_pixbuf_get_file_info(from.c_str(), &width, &height);
  if (!info) return PictureResult::NotAPicture;
  const std::unique_ptr<gchar, Free> name(gdk_pixbuf_format_get_name(info));  // a copy of ours
  // The loader's name must agree with the signature, so a file whose first bytes and detected
  // format differ is refused.
  if (!name || kind != name.get() || width <= 0 || height <= 0) return PictureResult::NotAPicture;
  // Widened before multiplying so that large sides cannot overflow int; with the default limit,
  // 6000 by 5001 (30,006,000 pixels) is TooLarge.
  if (static_cast<long long>(width) * height > limits.maxPixels) return PictureResult::TooLarge;
  // Decoded at the size it is kept (a JPEG is scaled while it is decoded).
  const double scale = std::min(
      {1.0, static_cast<double>(limits.maxWidth) / width, static_cast<double>(limits.maxHeight) / height});
  // One scale for both sides keeps the proportions: 2000 by 1000 with limits 600 by 800 gives
  // min(1, 0.3, 0.8) = 0.3, so 600 by 300. A picture within the limits keeps scale 1, and the
  // floor of 1 keeps a very thin side from rounding to 0.
  const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
  GError* error = nullptr;
  // FALSE asks for exactly w by h, since the proportions were already kept above.
  Pixbuf picture(gdk_pixbuf_new_from_file_at_scale(from.c_str(), w, h, FALSE, &error));
  if (error) g_error_free(error);
  if (!picture) return PictureResult::NotAPicture;
  if (gdk_pixbuf_get_has_alpha(picture.get())) {
    const int pw = gdk_pixbuf_get_width(picture.get()), ph = gdk_pixbuf_get_height(picture.get());
    Pixbuf flat(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, pw, ph));
    if (!flat) return PictureResult::NotAPicture;
    gdk_pixbuf_fill(flat.get(), 0xFFFFFFFF);
    // Blends each pixel over the white fill by its own alpha, at full overall opacity and without
    // resizing.
    gdk_pixbuf_composite(picture.get(), flat.get(), 0, 0, pw, ph, 0, 0, 1, 1, GDK_INTERP_NEAREST, 255);
    picture = std::move(flat);
  }
  gchar* bytes = nullptr;
  gsize size = 0;
  error = nullptr;
  const bool encoded =
      gdk_pixbuf_save_to_buffer(picture.get(), &bytes, &size, "jpeg", &error, "quality", "90", nullptr);
  // Takes the encoder's buffer, so it is freed on every return.
  const std::unique_ptr<gchar, Free> owned(bytes);
  if (error) g_error_free(error);
  if (!encoded) return PictureResult::NotAPicture;
  writeWhole(to, bytes, size);
  return PictureResult::Saved;
}

}  // namespace web
