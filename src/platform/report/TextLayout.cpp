#include "platform/report/TextLayout.hpp"

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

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
  }
  if (item.wrap) {
    const double width = std::max(0.0, runLength(item) - 2 * item.padding) * kPointsPerMm;
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, item.align == HAlign::Center  ? PANGO_ALIGN_CENTER
                                       : item.align == HAlign::Right ? PANGO_ALIGN_RIGHT
                                                                     : PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout, item.align == HAlign::Justify);
  }
}

}  // namespace

double measureTextHeight(const TextItem& item) {
  Layout layout(pango_layout_new(measuringContext()));
  setUp(layout.get(), item, item.text);
  int width = 0, height = 0;
  pango_layout_get_size(layout.get(), &width, &height);
  return height / double(PANGO_SCALE) / kPointsPerMm;
}

void drawText(cairo_t* cr, const TextItem& item, const std::string& text) {
  if (text.empty()) return;
  Layout layout(pango_cairo_create_layout(cr));
  configure(pango_layout_get_context(layout.get()));
  pango_layout_context_changed(layout.get());
  setUp(layout.get(), item, text);

  int layoutWidth = 0, layoutHeight = 0;
  pango_layout_get_size(layout.get(), &layoutWidth, &layoutHeight);
  const double textWidth = layoutWidth / double(PANGO_SCALE);
  const double textHeight = layoutHeight / double(PANGO_SCALE);

  cairo_save(cr);
  const Rect& b = item.box;
  cairo_rectangle(cr, b.x * kPointsPerMm, b.y * kPointsPerMm, b.w * kPointsPerMm, b.h * kPointsPerMm);
  cairo_clip(cr);
  // Work in the text's own frame: origin at its top left, x along the text.
  double length = b.w, depth = b.h;
  if (item.rotation == 90) {
    cairo_translate(cr, b.x * kPointsPerMm, (b.y + b.h) * kPointsPerMm);
    cairo_rotate(cr, -M_PI / 2);
    std::swap(length, depth);
  } else {
    cairo_translate(cr, b.x * kPointsPerMm, b.y * kPointsPerMm);
  }
  const double pad = item.padding * kPointsPerMm;
  double x = pad;
  if (!item.wrap) {
    const double room = length * kPointsPerMm - 2 * pad;
    if (item.align == HAlign::Center)
      x += (room - textWidth) / 2;
    else if (item.align == HAlign::Right)
      x += room - textWidth;
  }
  double y = 0;
  const double free = depth * kPointsPerMm - textHeight;
  if (item.valign == VAlign::Center)
    y = free / 2;
  else if (item.valign == VAlign::Bottom)
    y = free;
  cairo_set_source_rgb(cr, item.color.r, item.color.g, item.color.b);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
}

}  // namespace report
