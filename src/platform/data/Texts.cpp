/*
 * Keeps one process-wide set of user-facing texts and fills `{name}` markers inside them.
 */
#include "platform/data/Texts.hpp"

#include "platform/base/ProcessWide.hpp"

namespace data {

const Texts& texts() { return base::processWide<Texts>(); }
void setTexts(Texts t) { base::processWide<Texts>() = std::move(t); }

std::string fill(std::string_view text, std::string_view name, std::string_view value) {
  const std::string marker = "{" + std::string(name) + "}";
  std::string out(text);
  // Searching resumes after the inserted value, so a value that itself contains the marker is not
  // replaced again; fill("{v}-{v}", "v", "x") gives "x-x".
  for (std::size_t at = 0; (at = out.find(marker, at)) != std::string::npos; at += value.size())
    out.replace(at, marker.size(), value);
  return out;
}

}  // namespace data
