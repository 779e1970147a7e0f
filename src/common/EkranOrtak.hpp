#pragma once
// Behaviours that the screens repeat, each written once: button styles, navigator hints, the
// required colour reset, the branch and course refills and the list bar.
#include <string>
#include <string_view>

#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"
#include "platform/data/Dataset.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Faults.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/data.hpp"

namespace renk {
inline const std::string& Zorunlu() { return web::inputColors().required; }  // mandatory, or corrected
inline const std::string& Hata() { return web::inputColors().error; }        // failed the required check
}  // namespace renk

namespace buton {
inline constexpr const char* Kaydet = "btn btn-success";  // "KAYDET", a list's main action
inline constexpr const char* Vazgec = "btn btn-warning";  // "VAZGEÇ"
inline constexpr const char* Liste = "btn btn-light";     // secondary buttons atop a list
}  // namespace buton

// Turkish tooltips for a navigator with insert, delete, edit, post, cancel and refresh.
void dbbutonbilgi(web::Navigator& nav);

// Enables or disables a group as a whole: every control inside it follows.
void etkinlestir(web::Control& c, bool on);

// A list column's width and title, as a list sets them when it becomes ready.
void sutun_bilgileri(web::GridColumn& sutun, int genislik, std::string baslik);

// Gives a control its cream background back once it holds something (`dolu`).
void ZorunluRenkDuzelt(web::Control& c, bool dolu);

// Branch and course refill: reopens the session's Tbl_Dallar with the branches of a field, or
// Tbl_Dersler with the courses of a branch (an empty key lists none).
void dallar(Tdm& dm, std::string_view alanId);
void dersler(Tdm& dm, std::string_view dalId);
// The same branch list in a dataset of a screen's own.
void dallar(data::Dataset& ds, std::string_view alanId);

// The length of MepOgrenci.arsiv_tarihi, the limit of the archive-date prompts.
inline constexpr std::size_t ArsivTarihiUzunlugu = 50;

// The sky-blue bar atop a staff list: one light button `UniButton1` with the list's "new" caption.
web::Button& ListeCubugu(web::View& liste, const char* yeni);
