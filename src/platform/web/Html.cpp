#include "platform/web/Html.hpp"

namespace web {

std::string escape(std::string_view text) {
  auto at = text.find_first_of("&<>\"'");
  if (at == std::string_view::npos) return std::string(text);  // most texts: nothing to replace
  std::string out(text.substr(0, at));
  text.remove_prefix(at);
  out.reserve(out.size() + text.size() + 8);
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
  return out;
}

void attr(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += escape(value);
  out += '"';
}

void attrIf(std::string& out, bool on, std::string_view name, std::string_view value) {
  if (!on) return;
  if (value.empty()) {
    out += ' ';
    out += name;
  } else {
    attr(out, name, value);
  }
}

}  // namespace web
