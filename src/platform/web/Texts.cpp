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

}  // namespace web
