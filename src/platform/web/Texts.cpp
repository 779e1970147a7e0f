#include "platform/web/Texts.hpp"

namespace web {
namespace {
Texts& current() {
  static Texts t;
  return t;
}
}  // namespace

const Texts& texts() { return current(); }
void setTexts(Texts t) { current() = std::move(t); }

std::string fileTooLarge(size_t maxBytes) {
  std::string text = texts().fileTooLarge;
  if (auto at = text.find("{kb}"); at != std::string::npos)
    text.replace(at, 4, std::to_string(maxBytes / 1024));
  return text;
}

}  // namespace web
