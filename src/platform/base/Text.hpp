#pragma once
// Small text helpers every layer shares: trimming, digits, integers, UTF-16 and field splitting.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Without blanks (space, tab, CR, LF) at both ends.
std::string_view trimmed(std::string_view s);
inline std::string trim(std::string_view s) { return std::string(trimmed(s)); }

// At least one character and every one a decimal digit.
bool digitsOnly(std::string_view s);

// The whole text (blanks around allowed) as a decimal integer with an optional sign; nothing
// for anything else, an empty text or one out of range.
std::optional<long long> toInteger(std::string_view s);

// UTF-16 code units (little or big endian) as UTF-8; a lone surrogate becomes U+FFFD.
std::string fromUtf16(std::string_view bytes, bool bigEndian);

// A text cut at every `delimiter`. Blanks stay inside pieces; a piece that starts with a double
// quote runs to its closing quote ("" inside stands for one quote); a delimiter at the very end
// gives a last empty piece; an empty text gives no piece.
std::vector<std::string> split(char delimiter, std::string_view text);

}  // namespace base
