#pragma once
// The screens' buttons: their styles, a styled button with its click, the navigator's hints.
#include <functional>

#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"

namespace buton {
inline constexpr const char* Kaydet = "btn btn-success";  // "KAYDET", a list's main action
inline constexpr const char* Vazgec = "btn btn-warning";  // "VAZGEÇ"
inline constexpr const char* Liste = "btn btn-light";     // secondary buttons atop a list, report buttons
}  // namespace buton

// A button of the style `sinif` (buton::…) that runs `tikla`.
web::Button& dugme(web::Control& parent, const char* name, const char* caption, const char* sinif,
                   std::function<void()> tikla);

// Turkish tooltips for a navigator with insert, delete, edit, post, cancel and refresh.
void dbbutonbilgi(web::Navigator& nav);
