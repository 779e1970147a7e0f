#pragma once
// Building HTML text: every text that reaches the page goes through escape().
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace web {

std::string escape(std::string_view text);

// Appends ` name="value"` with the value escaped; nothing when value is empty and optional.
void attr(std::string& out, std::string_view name, std::string_view value);
void attrIf(std::string& out, bool on, std::string_view name, std::string_view value = {});

// Markup written by the program (coloured spans, line breaks) that a dialog shows unescaped. Only
// texts known when the program is compiled can become one, so nothing typed or stored can: a
// runtime string does not convert. Pieces joined with + stay markup.
class Markup {
 public:
  consteval Markup(const char* text) : pieces_{text}, count_(1) {}
  constexpr Markup operator+(const Markup& next) const {
    if (count_ + next.count_ > pieces_.size()) throw std::length_error("markup of too many pieces");
    Markup joined = *this;
    for (std::size_t i = 0; i < next.count_; ++i) joined.pieces_[joined.count_++] = next.pieces_[i];
    return joined;
  }
  std::string text() const {
    std::string out;
    for (std::size_t i = 0; i < count_; ++i) out += pieces_[i];
    return out;
  }

 private:
  std::array<const char*, 8> pieces_{};
  std::size_t count_ = 0;
};

}  // namespace web
