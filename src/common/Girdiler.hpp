#pragma once
// The state of inputs as the screens paint it: the required colours, the reset of the required
// colour, a group enabled or disabled as a whole.
#include <string>

#include "platform/web/Controls.hpp"

namespace renk {
inline const std::string& Zorunlu() { return web::inputColors().required; }  // mandatory, or corrected
inline const std::string& Hata() { return web::inputColors().error; }        // failed the required check
}  // namespace renk

// Gives a control its cream background back once it holds something (`dolu`).
void ZorunluRenkDuzelt(web::Control& c, bool dolu);

// Enables or disables a group as a whole: every control inside it follows.
void etkinlestir(web::Control& c, bool on);
