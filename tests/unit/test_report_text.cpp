// Measuring texts for growing bands: the quick answer for one-line texts must be the height that
// laying the text out gives, right up to the width where the text starts to wrap.
#include <gtest/gtest.h>

#include <string>

#include "platform/report/TextLayout.hpp"

namespace {

report::TextItem cell(const std::string& text, double width, bool bold = false, double size = 10) {
  report::TextItem item;
  item.box = {0, 0, width, 6};
  item.text = text;
  item.font.bold = bold;
  item.font.size = size;
  return item;
}

TEST(ReportText, QuickHeightsMatchTheLaidOutHeightsAcrossTheWrappingWidth) {
  // Each text grows a character at a time past the width of its cell: one line, then two.
  const struct {
    const char* unit;
    double width;
    bool bold;
    double size;
  } cases[] = {
      {"W", 20, false, 10},          // wide letters
      {"i", 8, false, 10},           // narrow ones
      {"Şİğüç ", 45, false, 10},     // Turkish letters and spaces
      {"0", 14, true, 12},           // bold digits, a row number cell
      {"AVAWAT.", 30, false, 9},     // kerned pairs
      {"Ağaç → ★ ", 40, false, 10},  // signs the font may lack
  };
  for (const auto& c : cases) {
    std::string text;
    bool wrapped = false;
    for (int n = 0; n < 80 && !wrapped; ++n) {
      text += c.unit;
      const auto item = cell(text, c.width, c.bold, c.size);
      const double laidOut = report::layoutTextHeight(item);
      EXPECT_DOUBLE_EQ(report::measureTextHeight(item), laidOut)
          << "'" << text << "' in " << c.width << " mm";
      wrapped = laidOut > report::layoutTextHeight(cell(c.unit, c.width, c.bold, c.size)) + 0.1;
    }
    EXPECT_TRUE(wrapped) << c.unit;
  }
}

TEST(ReportText, LineBreaksTabsAndBrokenTextAreLaidOut) {
  for (const std::string text : {"bir\niki", "bir\tiki", "bir\r\niki", "bozuk \xC3 metin"}) {
    const auto item = cell(text, 60);
    EXPECT_DOUBLE_EQ(report::measureTextHeight(item), report::layoutTextHeight(item)) << text;
  }
}

}  // namespace
