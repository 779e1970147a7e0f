/*
 * Escapes the five characters that HTML reads as markup, and writes attributes from that. escape()
 * copies its input unchanged when none of them occurs, and otherwise hands the work to escapeTo(),
 * the same routine attr() appends through.
 */
#include "platform/web/Html.hpp"

namespace web {

std::string escape(std::string_view text) {
  if (text.find_first_of("&<>\"'") == std::string_view::npos) return std::string(text);  // most texts
  std::string out;
  // Each replacement adds three to five characters, so this covers about two of them before the
  // string has to grow.
  out.reserve(text.size() + 8);
  escapeTo(out, text);
  return out;
}

void escapeTo(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

void attr(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  escapeTo(out, value);
  out += '"';
}

void attrIf(std::string& out, bool on, std::string_view name, std::string_view value) {
  if (!on) return;
  // An empty value writes only the name, as a bare attribute.
  if (value.empty()) {
    out += ' ';
    out += name;
  } else {
    attr(out, name, value);
  }
}

}  // namespace web
