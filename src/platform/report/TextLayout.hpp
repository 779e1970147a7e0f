#pragma once
// Text set with pango: the same layout rules when a band measures its texts and when a page is
// drawn, so what was measured is what is printed.
#include <memory>
#include <string>

#include "platform/report/Document.hpp"

typedef struct _cairo cairo_t;

namespace report {

inline constexpr double kPointsPerMm = 72.0 / 25.4;

// The height in millimetres that `item.text` needs at the width of its box (after padding).
// A text that surely fits on one line is not laid out: it takes the height of one line.
double measureTextHeight(const TextItem& item);
// The same height, always from laying the whole text out.
double layoutTextHeight(const TextItem& item);
// The width in millimetres of the laid-out text (for an unwrapped text, its natural width).
double layoutTextWidth(const TextItem& item);
// The height in millimetres of one line in the item's font.
double lineHeight(const TextItem& item);

// Draws texts on one cairo context (working in points) through one pango context. Layouts are
// kept for texts that come again (captions on every page, a column's repeated names): laying a
// text out costs more than drawing it.
class TextPainter {
 public:
  explicit TextPainter(cairo_t* cr);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // Draws `text` (the item's text with its page count filled in) into the item's box. What
  // would reach outside the box is cut off; a text inside it is drawn without a clip.
  void draw(const TextItem& item, const std::string& text);

 private:
  struct Layouts;
  cairo_t* cr_;
  std::unique_ptr<Layouts> layouts_;
};

}  // namespace report
