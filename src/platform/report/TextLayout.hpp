#pragma once
// Text set with pango: the same layout rules when a band measures its texts and when a page is
// drawn, so what was measured is what is printed.
#include <string>

#include "platform/report/Document.hpp"

typedef struct _cairo cairo_t;

namespace report {

inline constexpr double kPointsPerMm = 72.0 / 25.4;

// The height in millimetres that `item.text` needs at the width of its box (after padding).
double measureTextHeight(const TextItem& item);

// Draws `text` (the item's text with its page count filled in) into the item's box, clipped to
// it. `cr` works in points.
void drawText(cairo_t* cr, const TextItem& item, const std::string& text);

}  // namespace report
