#pragma once
// Text order for local indexes: the alphabet the users read (a b c ç d e f g ğ h ı i j k l m n o ö p
// r s ş t u ü v y z, with q w x where the Latin alphabet has them), letter case second.
#include <cstddef>
#include <string>
#include <string_view>

namespace data {

// The code point at `pos` of a UTF-8 text, moving `pos` past it. A byte that does not start a
// valid sequence stands for itself, moved to U+DC80..U+DCFF so that it equals no real letter.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// -1, 0 or 1. Letters compare by the alphabet above regardless of case (I and ı are one letter,
// İ and i another; â î û go with a i u); spaces, digits and punctuation come before letters, other
// characters after them. Texts equal so far: the shorter first, then the first difference of case
// decides (lower case first), then the code points.
int compareText(std::string_view a, std::string_view b);

// A key that two texts share exactly when compareText finds them equal apart from letter case:
// for looking names up regardless of case (İ with i, I with ı).
std::u32string caseKey(std::string_view text);

}  // namespace data
