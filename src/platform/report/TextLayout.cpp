#include "platform/report/TextLayout.hpp"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace report {

namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using FontDescription =
    std::unique_ptr<PangoFontDescription, Deleter<PangoFontDescription, pango_font_description_free>>;
using FontOptions =
    std::unique_ptr<cairo_font_options_t, Deleter<cairo_font_options_t, cairo_font_options_destroy>>;
void unref(void* object) { g_object_unref(object); }
using Layout = std::unique_ptr<PangoLayout, Deleter<void, unref>>;
using Context = std::unique_ptr<PangoContext, Deleter<void, unref>>;

// Unhinted outlines and fractional positions: measuring and drawing agree at every size.
void configure(PangoContext* context) {
  FontOptions options(cairo_font_options_create());
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options.get());
  pango_context_set_round_glyph_positions(context, FALSE);
}

// One measuring context per thread: pango's default font map is per thread as well.
PangoContext* measuringContext() {
  thread_local Context context = [] {
    Context c(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    configure(c.get());
    return c;
  }();
  return context.get();
}

// The box the text runs in: a rotated text runs along the box's height.
double runLength(const TextItem& item) { return item.rotation == 90 ? item.box.h : item.box.w; }

// Sets every property the item decides, so that one layout serves text after text.
void setUp(PangoLayout* layout, const TextItem& item, const std::string& text) {
  FontDescription font(pango_font_description_new());
  pango_font_description_set_family(font.get(), item.font.family.c_str());
  pango_font_description_set_absolute_size(font.get(), item.font.size * PANGO_SCALE);  // points
  pango_font_description_set_weight(font.get(), item.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font.get(), item.font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, font.get());
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  if (item.font.underline) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  } else {
    pango_layout_set_attributes(layout, nullptr);
  }
  if (item.wrap) {
    const double width = std::max(0.0, runLength(item) - 2 * item.padding) * kPointsPerMm;
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, item.align == HAlign::Center  ? PANGO_ALIGN_CENTER
                                       : item.align == HAlign::Right ? PANGO_ALIGN_RIGHT
                                                                     : PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout, item.align == HAlign::Justify);
  } else {
    pango_layout_set_width(layout, -1);
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout, FALSE);
  }
}

}  // namespace

namespace {

PangoLayout* measuringLayout() {
  thread_local Layout layout(pango_layout_new(measuringContext()));
  return layout.get();
}

// Each character of a font set alone: its advance, and whether it keeps the font's line height
// (a character the font lacks comes from another font, which may be taller).
class CharacterWidths {
 public:
  explicit CharacterWidths(const TextItem& item) : probe_(item) {
    probe_.wrap = false;
    probe_.font.underline = false;
    lineHeight_ = measure("x").second;
  }
  int lineHeight() const { return lineHeight_; }
  // In pango units; -1 for a character that may change the line's height or break it.
  int advance(gunichar c) {
    if (c < 0x20 || c == 0x2028 || c == 0x2029) return -1;
    auto [it, fresh] = advances_.try_emplace(c, -1);
    if (fresh) {
      char text[8];
      const auto [width, height] = measure(std::string(text, g_unichar_to_utf8(c, text)));
      if (height == lineHeight_) it->second = width;
    }
    return it->second;
  }

 private:
  std::pair<int, int> measure(const std::string& text) {
    setUp(measuringLayout(), probe_, text);
    int width = 0, height = 0;
    pango_layout_get_size(measuringLayout(), &width, &height);
    return {width, height};
  }

  TextItem probe_;
  int lineHeight_ = 0;
  std::unordered_map<gunichar, int> advances_;
};

// The height of one line when the text surely fits its width on one line: the sum of its
// characters' own advances, with room for kerning, is within the width. Otherwise nothing, and
// the text is laid out in full.
CharacterWidths& widthsOf(const TextItem& item) {
  using Key = std::tuple<std::string, double, bool, bool>;
  thread_local std::map<Key, CharacterWidths> fonts;
  return fonts.try_emplace(Key{item.font.family, item.font.size, item.font.bold, item.font.italic}, item)
      .first->second;
}

std::optional<int> oneLineHeight(const TextItem& item, int width) {
  auto& widths = widthsOf(item);
  const double room = width - PANGO_SCALE;  // a point to spare
  double sum = 0;
  for (const char* p = item.text.c_str(); *p; p = g_utf8_next_char(p)) {
    const int advance = widths.advance(g_utf8_get_char(p));
    if (advance < 0) return std::nullopt;
    sum += advance * 1.02;
    if (sum > room) return std::nullopt;
  }
  return widths.lineHeight();
}

}  // namespace

double measureTextHeight(const TextItem& item) {
  const double width = std::max(0.0, runLength(item) - 2 * item.padding) * kPointsPerMm * PANGO_SCALE;
  if (item.wrap && g_utf8_validate(item.text.data(), static_cast<gssize>(item.text.size()), nullptr))
    if (const auto height = oneLineHeight(item, static_cast<int>(width)))
      return *height / double(PANGO_SCALE) / kPointsPerMm;
  return layoutTextHeight(item);
}

double lineHeight(const TextItem& item) {
  return widthsOf(item).lineHeight() / double(PANGO_SCALE) / kPointsPerMm;
}

double layoutTextWidth(const TextItem& item) {
  PangoLayout* layout = measuringLayout();
  setUp(layout, item, item.text);
  int width = 0, height = 0;
  pango_layout_get_size(layout, &width, &height);
  return width / double(PANGO_SCALE) / kPointsPerMm;
}

double layoutTextHeight(const TextItem& item) {
  PangoLayout* layout = measuringLayout();
  setUp(layout, item, item.text);
  int width = 0, height = 0;
  pango_layout_get_size(layout, &width, &height);
  return height / double(PANGO_SCALE) / kPointsPerMm;
}

// Laid-out texts by everything that shapes them (not where they stand), with their extents.
struct TextPainter::Layouts {
  struct Entry {
    Layout layout;
    PangoRectangle ink, logical;
  };
  static constexpr std::size_t kKept = 512;

  Context context;
  std::unordered_map<std::string, Entry> kept;

  const Entry& find(const TextItem& item, const std::string& text) {
    std::string key = text;
    key += '\0';
    key += item.font.family;
    char shape[96];
    std::snprintf(shape, sizeof shape, "|%.4f|%d%d%d|%d|%d|%.4f|%.4f|%d", item.font.size, item.font.bold,
                  item.font.italic, item.font.underline, static_cast<int>(item.align), item.wrap ? 1 : 0,
                  item.wrap ? runLength(item) : 0.0, item.padding, item.rotation);
    key += shape;
    if (const auto it = kept.find(key); it != kept.end()) return it->second;
    if (kept.size() >= kKept) kept.clear();
    Entry entry{Layout(pango_layout_new(context.get())), {}, {}};
    setUp(entry.layout.get(), item, text);
    pango_layout_get_extents(entry.layout.get(), &entry.ink, &entry.logical);
    return kept.emplace(std::move(key), std::move(entry)).first->second;
  }
};

TextPainter::TextPainter(cairo_t* cr) : cr_(cr), layouts_(std::make_unique<Layouts>()) {
  layouts_->context.reset(pango_cairo_create_context(cr));
  configure(layouts_->context.get());
}

TextPainter::~TextPainter() = default;

void TextPainter::draw(const TextItem& item, const std::string& text) {
  if (text.empty()) return;
  const auto& [kept, ink, logical] = layouts_->find(item, text);
  PangoLayout* layout = kept.get();
  const double textWidth = logical.width / double(PANGO_SCALE);
  const double textHeight = logical.height / double(PANGO_SCALE);

  // Work in the text's own frame: origin at the box's top left, x along the text.
  const Rect& b = item.box;
  double length = b.w * kPointsPerMm, depth = b.h * kPointsPerMm;
  if (item.rotation == 90) std::swap(length, depth);
  const double pad = item.padding * kPointsPerMm;
  double x = pad;
  if (!item.wrap) {
    const double room = length - 2 * pad;
    if (item.align == HAlign::Center)
      x += (room - textWidth) / 2;
    else if (item.align == HAlign::Right)
      x += room - textWidth;
  }
  double y = 0;
  const double free = depth - textHeight;
  if (item.valign == VAlign::Center)
    y = free / 2;
  else if (item.valign == VAlign::Bottom)
    y = free;

  // A clip costs the PDF a saved state and a path for every text: only where the ink leaves the box.
  constexpr double kTolerance = 0.01;
  const double inkLeft = x + ink.x / double(PANGO_SCALE), inkTop = y + ink.y / double(PANGO_SCALE);
  const bool inside = ink.width == 0 || ink.height == 0 ||
                      (inkLeft >= -kTolerance && inkTop >= -kTolerance &&
                       inkLeft + ink.width / double(PANGO_SCALE) <= length + kTolerance &&
                       inkTop + ink.height / double(PANGO_SCALE) <= depth + kTolerance);

  cairo_set_source_rgb(cr_, item.color.r, item.color.g, item.color.b);
  if (inside && item.rotation != 90) {
    cairo_move_to(cr_, b.x * kPointsPerMm + x, b.y * kPointsPerMm + y);
    pango_cairo_show_layout(cr_, layout);
    return;
  }
  cairo_save(cr_);
  if (!inside) {
    cairo_rectangle(cr_, b.x * kPointsPerMm, b.y * kPointsPerMm, b.w * kPointsPerMm, b.h * kPointsPerMm);
    cairo_clip(cr_);
  }
  if (item.rotation == 90) {
    cairo_translate(cr_, b.x * kPointsPerMm, (b.y + b.h) * kPointsPerMm);
    cairo_rotate(cr_, -M_PI / 2);
  } else {
    cairo_translate(cr_, b.x * kPointsPerMm, b.y * kPointsPerMm);
  }
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout);
  cairo_restore(cr_);
}

}  // namespace report
