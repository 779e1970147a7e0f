/*
 * Small text helpers: trimming of blanks, an all-digits test, a strict integer parse, UTF-16 to
 * UTF-8 decoding, and a delimiter split that honours double quotes in the CSV way.
 */
#include "platform/base/Text.hpp"

#include <charconv>

namespace base {

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // find_last_not_of cannot return npos here, since `first` already found a non-blank.
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool digitsOnly(std::string_view s) {
  // An empty string is not counted as digits.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<long long> toInteger(std::string_view s) {
  s = trimmed(s);
  // One leading '+' is dropped by hand, since from_chars does not accept it; the second test
  // rejects "++5". A '-' goes to from_chars, trailing text such as "12a" fails the end check, and
  // an out-of-range value fails ec.
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty() || s.starts_with('+')) return std::nullopt;
  long long n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

namespace {
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

// Units are read in pairs of bytes; a trailing odd byte is ignored, and a surrogate with no
// partner becomes U+FFFD.
std::string fromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t u = unit(i);
    // i + 3 < size makes sure a whole low unit follows.
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, u >= 0xD800 && u < 0xE000 ? U'\uFFFD' : char32_t(u));
  }
  return out;
}

// Inside quotes, delimiters are kept and a doubled quote becomes one quote; an unclosed quote runs
// to the end. "\"x,y\",z" splits to {"x,y","z"}, ",x" to {"","x"}, and empty text to no pieces.
std::vector<std::string> split(char delimiter, std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t i = 0;
  while (i < text.size()) {
    std::string piece;
    if (text[i] == '"') {
      for (++i; i < text.size(); ++i) {
        if (text[i] != '"') {
          piece += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          piece += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    }
    // Plain text, or what follows a closing quote, runs to the next delimiter.
    while (i < text.size() && text[i] != delimiter) piece += text[i++];
    pieces.push_back(std::move(piece));
    if (i < text.size()) {  // at a delimiter
      ++i;
      // A delimiter at the very end still yields a last, empty piece: "a,b," gives {"a","b",""}.
      if (i == text.size()) pieces.emplace_back();
    }
  }
  return pieces;
}

}  // namespace base
