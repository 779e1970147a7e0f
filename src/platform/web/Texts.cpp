/*
 * Serves the one set of toolkit texts and puts an upload limit into its message.
 */
#include "platform/web/Texts.hpp"

#include "platform/base/ProcessWide.hpp"

namespace web {

const Texts& texts() { return base::processWide<Texts>(); }
void setTexts(Texts t) { base::processWide<Texts>() = std::move(t); }

std::string fileTooLarge(size_t maxBytes) {
  std::string text = texts().fileTooLarge;
  // Only the first {kb} is replaced, in whole kilobytes: 1536000 bytes gives 1500.
  if (auto at = text.find("{kb}"); at != std::string::npos)
    text.replace(at, 4, std::to_string(maxBytes / 1024));
  return text;
}

}  // namespace web
