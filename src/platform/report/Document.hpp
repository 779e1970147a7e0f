#pragma once
// A prepared report: pages of positioned drawing primitives, in millimetres from the top left
// corner of the sheet. Preparing fills it, exporting draws it.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace report {

struct Color {
  double r = 0, g = 0, b = 0;  // 0..1
  bool operator==(const Color&) const = default;
  // "#RRGGBB"; throws std::invalid_argument otherwise.
  static Color parse(const std::string& text);
};

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct Font {
  std::string family = "Liberation Sans";
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// Text laid out inside a box. The page count is not known while pages are prepared: the text
// holds kTotalPagesMark in its place until the document is drawn.
struct TextItem {
  Rect box;
  std::string text;
  Font font;
  Color color;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wrap = true;
  double padding = 0.5;  // left and right, mm
  int rotation = 0;      // 0 or 90 (reads upwards)
};
inline constexpr const char* kTotalPagesMark = "\xEE\x80\x80";  // U+E000, private use

struct LineItem {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0.2;
  Color color;
};

struct Sides {
  bool left = false, top = false, right = false, bottom = false;
  bool any() const { return left || top || right || bottom; }
};

struct BoxItem {
  Rect box;
  std::optional<Color> fill;
  Sides sides;
  double width = 0.2;
  Color color;
  double radius = 0;  // mm; rounded corners take the whole outline, whatever sides are set
};

struct ImageItem {
  Rect box;
  std::string path;  // an existing PNG or JPEG file
  bool keepAspect = true;
};

struct CheckItem {
  Rect box;
  bool checked = false;
  bool cross = true;  // the mark: a cross, otherwise a tick
  double width = 0.2;
  Color color;
};

using Item = std::variant<TextItem, LineItem, BoxItem, ImageItem, CheckItem>;

struct Page {
  double width = 210, height = 297;
  std::vector<Item> items;
};

struct Document {
  std::vector<Page> pages;
};

}  // namespace report
