#include "platform/report/PdfWriter.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/report/Template.hpp"
#include "platform/report/TextLayout.hpp"

namespace report {

namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

double pt(double mm) { return mm * kPointsPerMm; }

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PixbufUnref {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// A surface whose PDF form is the JPEG data (cairo embeds it as it is; its pixels are never drawn).
Surface jpegSurface(std::vector<unsigned char> bytes, int width, int height) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  auto* data = static_cast<unsigned char*>(std::malloc(bytes.size()));
  if (!data) return nullptr;
  std::copy(bytes.begin(), bytes.end(), data);
  cairo_surface_set_mime_data(surface.get(), CAIRO_MIME_TYPE_JPEG, data, bytes.size(), std::free, data);
  return surface;
}

// The decoded pixels as a cairo surface (premultiplied, as cairo keeps them).
Surface pixelSurface(GdkPixbuf* p) {
  const int w = gdk_pixbuf_get_width(p), h = gdk_pixbuf_get_height(p), n = gdk_pixbuf_get_n_channels(p);
  const bool alpha = gdk_pixbuf_get_has_alpha(p);
  Surface surface(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  const unsigned char* from = gdk_pixbuf_read_pixels(p);
  unsigned char* to = cairo_image_surface_get_data(surface.get());
  const int fromStride = gdk_pixbuf_get_rowstride(p),
            toStride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < h; ++y) {
    const unsigned char* s = from + static_cast<std::ptrdiff_t>(y) * fromStride;
    auto* d = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(y) * toStride);
    for (int x = 0; x < w; ++x, s += n) {
      const unsigned a = alpha ? s[3] : 255;
      const auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
      d[x] = (a << 24) | (pre(s[0]) << 16) | (pre(s[1]) << 8) | pre(s[2]);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// Pictures are drawn at the size they print: each file is read once per printed size, at most at
// kPictureDpi, however often the pages show it, and cairo writes it once into the PDF.
class Pictures {
 public:
  static constexpr double kPictureDpi = 300;
  static constexpr long long kMaxPixels = 30'000'000;  // larger pictures are not read at all

  cairo_surface_t* get(const ImageItem& item) {
    const int w = std::max(1, static_cast<int>(std::ceil(item.box.w / 25.4 * kPictureDpi)));
    const int h = std::max(1, static_cast<int>(std::ceil(item.box.h / 25.4 * kPictureDpi)));
    auto& slot = cache_[{item.path, w, h, item.keepAspect}];
    if (!slot) slot = load(item.path, w, h, item.keepAspect);
    return slot.get();
  }

 private:
  // A JPEG that is small enough goes in as it is; anything larger is scaled to the printed size
  // while it is decoded (a JPEG again, a PNG keeps its exact pixels).
  static Surface load(const std::string& path, int w, int h, bool keepAspect) {
    int width = 0, height = 0;
    const auto* info = gdk_pixbuf_get_file_info(path.c_str(), &width, &height);
    if (!info || width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels)
      return nullptr;
    gchar* name = gdk_pixbuf_format_get_name(const_cast<GdkPixbufFormat*>(info));  // a copy of ours
    const bool jpeg = name && std::string_view(name) == "jpeg";
    g_free(name);
    double sx = std::min(1.0, static_cast<double>(w) / width),
           sy = std::min(1.0, static_cast<double>(h) / height);
    if (keepAspect) sx = sy = std::min(sx, sy);
    const int tw = std::max(1, static_cast<int>(std::lround(width * sx)));
    const int th = std::max(1, static_cast<int>(std::lround(height * sy)));
    if (jpeg && tw == width && th == height) return jpegSurface(readFile(path), width, height);
    GError* error = nullptr;
    Pixbuf scaled(gdk_pixbuf_new_from_file_at_scale(path.c_str(), tw, th, FALSE, &error));
    if (error) g_error_free(error);
    if (!scaled) return nullptr;
    if (!jpeg) return pixelSurface(scaled.get());
    gchar* bytes = nullptr;
    gsize size = 0;
    error = nullptr;
    const bool encoded =
        gdk_pixbuf_save_to_buffer(scaled.get(), &bytes, &size, "jpeg", &error, "quality", "90", nullptr);
    if (error) g_error_free(error);
    std::vector<unsigned char> data(bytes, bytes + (encoded ? size : 0));
    g_free(bytes);
    if (!encoded) return nullptr;
    return jpegSurface(std::move(data), gdk_pixbuf_get_width(scaled.get()),
                       gdk_pixbuf_get_height(scaled.get()));
  }

  std::map<std::tuple<std::string, int, int, bool>, Surface> cache_;
};

// The frames of boxes wait to be stroked together, one path per run of boxes of the same line
// style, their sides joined into whole lines where they meet or overlap: a table's cells share
// their edges, and a stroke per cell would make the PDF, and writing it, several times larger.
// Anything else that paints over them (a fill, a line, a picture, a check box) strokes the
// waiting ones first; a text may go before them, since a frame lies on the edge of its box.
// With square caps, joined and overlapping sides cover exactly what they covered one by one.
class Frames {
 public:
  explicit Frames(cairo_t* cr) : cr_(cr) {}

  void add(const BoxItem& b) {
    if (pending_ && (b.color != color_ || b.width != width_)) flush();
    pending_ = true;
    color_ = b.color;
    width_ = b.width;
    const Rect& r = b.box;
    const double x1 = pt(r.x), y1 = pt(r.y), x2 = pt(r.x + r.w), y2 = pt(r.y + r.h);
    if (b.sides.left) vertical_.push_back({x1, y1, y2});
    if (b.sides.top) horizontal_.push_back({y1, x1, x2});
    if (b.sides.right) vertical_.push_back({x2, y1, y2});
    if (b.sides.bottom) horizontal_.push_back({y2, x1, x2});
  }

  void flush() {
    if (!pending_) return;
    pending_ = false;
    setColor(cr_, color_);
    cairo_set_line_width(cr_, pt(width_));
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    cairo_new_path(cr_);
    join(horizontal_, [this](double y, double from, double to) {
      cairo_move_to(cr_, from, y);
      cairo_line_to(cr_, to, y);
    });
    join(vertical_, [this](double x, double from, double to) {
      cairo_move_to(cr_, x, from);
      cairo_line_to(cr_, x, to);
    });
    cairo_stroke(cr_);
  }

 private:
  // A side along a line at `at`, from `from` to `to` (points).
  struct Side {
    double at, from, to;
  };

  // Sides on one line (within a hundredth of a point) that touch or overlap become one.
  template <typename Emit>
  static void join(std::vector<Side>& sides, const Emit& emit) {
    constexpr double kSame = 0.01;
    for (auto& side : sides)
      if (side.from > side.to) std::swap(side.from, side.to);
    std::sort(sides.begin(), sides.end(),
              [](const Side& a, const Side& b) { return a.at != b.at ? a.at < b.at : a.from < b.from; });
    for (std::size_t i = 0; i < sides.size();) {
      Side line = sides[i++];
      for (; i < sides.size() && sides[i].at - line.at <= kSame && sides[i].from <= line.to + kSame; ++i)
        line.to = std::max(line.to, sides[i].to);
      emit(line.at, line.from, line.to);
    }
    sides.clear();
  }

  cairo_t* cr_;
  bool pending_ = false;
  Color color_;
  double width_ = 0;
  std::vector<Side> horizontal_, vertical_;
};

// A rounded box is filled and stroked on its own: its outline has no straight sides to share.
void drawRoundedBox(cairo_t* cr, Frames& frames, const BoxItem& b) {
  frames.flush();
  const Rect& r = b.box;
  const double radius = pt(std::min({b.radius, r.w / 2, r.h / 2}));
  const double x = pt(r.x), y = pt(r.y), w = pt(r.w), h = pt(r.h);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  if (b.fill) {
    setColor(cr, *b.fill);
    if (b.sides.any())
      cairo_fill_preserve(cr);
    else
      cairo_fill(cr);
  }
  if (b.sides.any()) {
    setColor(cr, b.color);
    cairo_set_line_width(cr, pt(b.width));
    cairo_stroke(cr);
  }
}

void drawBox(cairo_t* cr, Frames& frames, const BoxItem& b) {
  if (b.radius > 0) return drawRoundedBox(cr, frames, b);
  const Rect& r = b.box;
  if (b.fill) {
    frames.flush();
    setColor(cr, *b.fill);
    cairo_rectangle(cr, pt(r.x), pt(r.y), pt(r.w), pt(r.h));
    cairo_fill(cr);
  }
  if (b.sides.any()) frames.add(b);
}

void drawLine(cairo_t* cr, const LineItem& l) {
  setColor(cr, l.color);
  cairo_set_line_width(cr, pt(l.width));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(cr, pt(l.x1), pt(l.y1));
  cairo_line_to(cr, pt(l.x2), pt(l.y2));
  cairo_stroke(cr);
}

void drawCheck(cairo_t* cr, const CheckItem& c) {
  const Rect& r = c.box;
  setColor(cr, c.color);
  cairo_set_line_width(cr, pt(c.width));
  cairo_rectangle(cr, pt(r.x), pt(r.y), pt(r.w), pt(r.h));
  cairo_stroke(cr);
  if (!c.checked) return;
  const double inset = std::min(r.w, r.h) * 0.2;
  cairo_set_line_width(cr, pt(c.width * 1.5));
  if (c.cross) {
    cairo_move_to(cr, pt(r.x + inset), pt(r.y + inset));
    cairo_line_to(cr, pt(r.x + r.w - inset), pt(r.y + r.h - inset));
    cairo_move_to(cr, pt(r.x + r.w - inset), pt(r.y + inset));
    cairo_line_to(cr, pt(r.x + inset), pt(r.y + r.h - inset));
  } else {
    cairo_move_to(cr, pt(r.x + inset), pt(r.y + r.h * 0.55));
    cairo_line_to(cr, pt(r.x + r.w * 0.42), pt(r.y + r.h - inset));
    cairo_line_to(cr, pt(r.x + r.w - inset), pt(r.y + inset));
  }
  cairo_stroke(cr);
}

void drawImage(cairo_t* cr, Pictures& pictures, const ImageItem& item) {
  cairo_surface_t* image = pictures.get(item);
  if (!image) return;
  const double iw = cairo_image_surface_get_width(image);
  const double ih = cairo_image_surface_get_height(image);
  const Rect& r = item.box;
  double sx = pt(r.w) / iw, sy = pt(r.h) / ih;
  double x = pt(r.x), y = pt(r.y);
  if (item.keepAspect) {
    const double s = std::min(sx, sy);
    x += (pt(r.w) - iw * s) / 2;
    y += (pt(r.h) - ih * s) / 2;
    sx = sy = s;
  }
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The PDF's bytes on their way to the file, and the first error the system gave.
struct Output {
  int fd = -1;
  int error = 0;
};

cairo_status_t writeOut(void* closure, const unsigned char* data, unsigned int length) {
  auto& out = *static_cast<Output*>(closure);
  while (length > 0 && !out.error) {
    const auto n = ::write(out.fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) out.error = errno;
    if (n > 0) {
      data += n;
      length -= static_cast<unsigned>(n);
    }
  }
  return out.error ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

[[noreturn]] void writeFailed(const std::filesystem::path& file, int error) {
  throw std::filesystem::filesystem_error("cannot write the report", file,
                                          std::error_code(error, std::generic_category()));
}

std::string withPageCount(std::string text, const std::string& count) {
  const std::string mark = kTotalPagesMark;
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + count.size()))
    text.replace(at, mark.size(), count);
  return text;
}

}  // namespace

void writePdf(const Document& document, const std::filesystem::path& file, const PdfInfo& info) {
  static const Page kBlank;
  const std::vector<Page> blank{kBlank};
  const auto& pages = document.pages.empty() ? blank : document.pages;
  const std::string count = std::to_string(document.pages.size());

  // Written through a file of our own, so that a failure keeps its cause (a full disk) for the caller.
  auto partial = file;
  partial += ".part";
  Output out;
  out.fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out.fd < 0) writeFailed(file, errno);
  cairo_status_t finished = CAIRO_STATUS_SUCCESS;
  {
    Surface surface(
        cairo_pdf_surface_create_for_stream(writeOut, &out, pt(pages[0].width), pt(pages[0].height)));
    finished = cairo_surface_status(surface.get());
    if (finished == CAIRO_STATUS_SUCCESS) {
      if (!info.title.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, info.title.c_str());
      if (!info.author.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, info.author.c_str());
      if (!info.subject.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_SUBJECT, info.subject.c_str());
      if (!info.creator.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
      Context cr(cairo_create(surface.get()));
      TextPainter painter(cr.get());
      Frames frames(cr.get());
      Pictures pictures;
      for (const auto& page : pages) {
        cairo_pdf_surface_set_size(surface.get(), pt(page.width), pt(page.height));
        for (const auto& item : page.items) {
          if (const auto* t = std::get_if<TextItem>(&item)) {
            painter.draw(*t, withPageCount(t->text, count));
            continue;
          }
          if (const auto* b = std::get_if<BoxItem>(&item)) {
            drawBox(cr.get(), frames, *b);
            continue;
          }
          frames.flush();
          if (const auto* l = std::get_if<LineItem>(&item))
            drawLine(cr.get(), *l);
          else if (const auto* c = std::get_if<CheckItem>(&item))
            drawCheck(cr.get(), *c);
          else
            drawImage(cr.get(), pictures, std::get<ImageItem>(item));
        }
        frames.flush();
        cairo_show_page(cr.get());
        if (out.error) break;  // the disk refuses: nothing more to lay out
      }
      const auto status = cairo_status(cr.get());
      cr.reset();
      cairo_surface_finish(surface.get());
      finished = status != CAIRO_STATUS_SUCCESS ? status : cairo_surface_status(surface.get());
    }
  }
  if ((::fsync(out.fd) != 0 || ::close(out.fd) != 0) && !out.error) out.error = errno;
  std::error_code ec;
  if (out.error || finished != CAIRO_STATUS_SUCCESS) {
    std::filesystem::remove(partial, ec);
    if (out.error) writeFailed(file, out.error);
    throw Error("Cannot write " + file.string() + ": " + cairo_status_to_string(finished));
  }
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    throw std::filesystem::filesystem_error("cannot write the report", file, ec);
  }
}

}  // namespace report
