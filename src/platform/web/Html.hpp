#pragma once
// Building HTML text: every text that reaches the page goes through escape().
#include <string>
#include <string_view>

namespace web {

std::string escape(std::string_view text);
// escape() appended to `out`, for long pages built piece by piece.
void escapeTo(std::string& out, std::string_view text);

// Appends ` name="value"` with the value escaped; nothing when value is empty and optional.
void attr(std::string& out, std::string_view name, std::string_view value);
void attrIf(std::string& out, bool on, std::string_view name, std::string_view value = {});

}  // namespace web
