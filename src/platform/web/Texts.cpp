#include "platform/web/Texts.hpp"

#include "platform/base/ProcessWide.hpp"

namespace web {

const Texts& texts() { return base::processWide<Texts>(); }
void setTexts(Texts t) { base::processWide<Texts>() = std::move(t); }

}  // namespace web
