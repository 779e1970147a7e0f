#include "platform/report/PdfWriter.hpp"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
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

// Width and height from a JPEG's start-of-frame marker.
bool jpegSize(const std::vector<unsigned char>& d, int& width, int& height) {
  if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
  std::size_t i = 2;
  while (i + 9 < d.size()) {
    if (d[i] != 0xFF) return false;
    const unsigned marker = d[i + 1];
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    const std::size_t length = (d[i + 2] << 8) | d[i + 3];
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      height = (d[i + 5] << 8) | d[i + 6];
      width = (d[i + 7] << 8) | d[i + 8];
      return width > 0 && height > 0;
    }
    i += 2 + length;
  }
  return false;
}

// A PNG is decoded; a JPEG is embedded as it stands (cairo writes the compressed data itself).
Surface loadImage(const std::string& path) {
  auto bytes = readFile(path);
  int width = 0, height = 0;
  if (jpegSize(bytes, width, height)) {
    // The pixels are never drawn into: the PDF receives the JPEG data attached below.
    constexpr int kLargest = 10000;
    if (width > kLargest || height > kLargest) return nullptr;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    const std::size_t size = bytes.size();
    auto* data = static_cast<unsigned char*>(std::malloc(size));
    if (!data) return nullptr;
    std::copy(bytes.begin(), bytes.end(), data);
    cairo_surface_set_mime_data(surface.get(), CAIRO_MIME_TYPE_JPEG, data, size, std::free, data);
    return surface;
  }
  Surface surface(cairo_image_surface_create_from_png(path.c_str()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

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

void drawImage(cairo_t* cr, const ImageItem& item) {
  const Surface image = loadImage(item.path);
  if (!image) return;
  const double iw = cairo_image_surface_get_width(image.get());
  const double ih = cairo_image_surface_get_height(image.get());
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
  cairo_set_source_surface(cr, image.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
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

  auto partial = file;
  partial += ".part";
  {
    Surface surface(cairo_pdf_surface_create(partial.c_str(), pt(pages[0].width), pt(pages[0].height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
      throw Error("Cannot write " + file.string() + ": " +
                  cairo_status_to_string(cairo_surface_status(surface.get())));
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
          drawImage(cr.get(), std::get<ImageItem>(item));
      }
      frames.flush();
      cairo_show_page(cr.get());
    }
    const auto status = cairo_status(cr.get());
    cr.reset();
    cairo_surface_finish(surface.get());
    const auto finished = status != CAIRO_STATUS_SUCCESS ? status : cairo_surface_status(surface.get());
    if (finished != CAIRO_STATUS_SUCCESS) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      throw Error("Cannot write " + file.string() + ": " + cairo_status_to_string(finished));
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    throw Error("Cannot write " + file.string());
  }
}

}  // namespace report
