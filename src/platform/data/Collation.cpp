/*
 * Orders UTF-8 text for local indexes by one alphabet, with letter case as a second key and code
 * points as a third. nextCodePoint decodes one character at a time, and the compile-time table
 * kWeights gives every code point below U+0180 a primary rank plus a capital bit. weight() splits
 * each table entry into those two parts and ranks higher code points after every letter.
 * compareText walks both texts together using these weights, and caseKey keeps only the primary
 * ranks.
 */
#include "platform/data/Collation.hpp"

#include <array>
#include <cstdint>

using namespace std::literals;

namespace data {

char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  // The lead byte's high bits give the count of continuation bytes; 0x80..0xBF and 0xF8 and above
  // give 0 and are treated as invalid. For é (C3 A9): extra 1, cp 0x03, then (0x03<<6)|0x29 =
  // 0xE9.
  const int extra = b >= 0xC0 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xF0 && b < 0xF8 ? 3 : 0;
  char32_t cp = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : b & 0x1F;
  // Every continuation byte must lie inside the text, so a sequence cut off at the end counts as
  // invalid.
  bool ok = extra > 0 && i + extra < s.size();
  for (int k = 1; ok && k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    ok = (c & 0xC0) == 0x80;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (!ok) {
    ++i;
    return 0xDC00 + b;
  }
  i += extra + 1;
  return cp;
}

namespace {

constexpr std::u32string_view kAlphabet = U"abcçdefgğhıijklmnoöpqrsştuüvwxyz";
constexpr std::uint16_t kLetters = 0x100;  // letters rank after every ASCII non-letter
constexpr std::uint32_t kOthers = 0x200;   // characters outside the alphabet rank after z
constexpr std::uint16_t kUpper = 0x8000;

// The letter of the alphabet each of U+00E0..U+00FE belongs to, as does its capital 0x20 below it
// (÷ and × are no letters).
constexpr std::u32string_view kLatin1 = U"aaaaaaaçeeeeiiiidnooooö\0ouuuüyt"sv;
static_assert(kLatin1.size() == 0xFF - 0xE0);

// Weight of every code point below U+0180: the primary rank, with kUpper marking a capital.
constexpr auto kWeights = [] {
  std::array<std::uint16_t, 0x180> t{};
  // ASCII ranks by its own code, below kLetters; everything else starts at kOthers + c, after
  // every letter. Letters overwrite these entries below.
  for (char32_t c = 0; c < t.size(); ++c) t[c] = static_cast<std::uint16_t>(c < 0x80 ? c : kOthers + c);
  const auto set = [&](char32_t lower, char32_t upper, char32_t letter) {
    // For example ç sits at position 3 of kAlphabet, so its rank is 0x103.
    const auto rank = static_cast<std::uint16_t>(kLetters + kAlphabet.find(letter));
    t[lower] = rank;
    if (upper) t[upper] = rank | kUpper;
  };
  for (char32_t c = U'a'; c <= U'z'; ++c) set(c, c - 0x20, c);
  set(U'i', U'İ', U'i');
  set(U'ı', U'I', U'ı');
  set(U'ğ', U'Ğ', U'ğ');
  set(U'ş', U'Ş', U'ş');
  // Entry k covers U+00E0+k and its capital U+00C0+k; a NUL entry leaves both code points at their
  // default weight.
  for (char32_t k = 0; k < kLatin1.size(); ++k)
    if (kLatin1[k]) set(0xE0 + k, 0xC0 + k, kLatin1[k]);
  set(U'ß', 0, U's');
  set(U'ÿ', U'Ÿ', U'y');
  return t;
}();

struct Weight {
  std::uint32_t primary;
  bool upper;
};

Weight weight(char32_t c) {
  // Code points past the table stay after every letter and keep code point order among themselves.
  if (c >= kWeights.size()) return {kOthers + c, false};
  return {static_cast<std::uint32_t>(kWeights[c] & ~kUpper), (kWeights[c] & kUpper) != 0};
}

}  // namespace

int compareText(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  int caseOrder = 0, pointOrder = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = nextCodePoint(a, i), y = nextCodePoint(b, j);
    if (x == y) continue;
    const Weight wx = weight(x), wy = weight(y);
    if (wx.primary != wy.primary) return wx.primary < wy.primary ? -1 : 1;
    // Case and code point differences are only recorded; they decide only if no primary difference
    // appears and both texts have the same length.
    if (!caseOrder && wx.upper != wy.upper) caseOrder = wx.upper ? 1 : -1;
    if (!pointOrder) pointOrder = x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return caseOrder ? caseOrder : pointOrder;
}

std::u32string caseKey(std::string_view text) {
  std::u32string key;
  key.reserve(text.size());
  for (std::size_t i = 0; i < text.size();)
    key += static_cast<char32_t>(weight(nextCodePoint(text, i)).primary);
  return key;
}

}  // namespace data
