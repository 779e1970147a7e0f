#pragma once
// Behaviours that the screens repeat, each written once: colours and button styles, the name
// filter of the list screens, navigator hints, the required-field check, the branch and course
// refill, statements on the scratch query, the two execute-and-refresh variants and column titles.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/data/Dataset.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/data.hpp"

namespace renk {
inline constexpr const char* Zorunlu = "#FFF8F0";  // mandatory input, and a corrected one
inline constexpr const char* Hata = "#FF0000";     // failed the required-field check
}  // namespace renk

namespace buton {
inline constexpr const char* Kaydet = "btn btn-success";  // "KAYDET", a list's main action
inline constexpr const char* Vazgec = "btn btn-warning";  // "VAZGEÇ"
inline constexpr const char* Liste = "btn btn-light";     // secondary buttons atop a list
}  // namespace buton

// Name filter (AraAdiSoyadiKeyUp): the dataset shows the loaded rows whose AdiSoyadi contains
// `text` (letter case counts). Every user of the dataset sees the filter.
void AdiSoyadiFiltrele(data::Dataset& liste, std::string_view text);

// Turkish tooltips for a navigator with insert, delete, edit, post, cancel and refresh.
void dbbutonbilgi(web::Navigator& nav);

// One control of a required-field check: a text or date must not be blank, a lookup must hold a
// key, a national ID edit must pass CheckTCK.
class ZorunluAlan {
 public:
  ZorunluAlan(web::Edit& e) : control_(e), ok_(!trim(e.text).empty()) {}
  ZorunluAlan(web::DatePicker& d) : control_(d), ok_(!trim(d.text()).empty()) {}
  ZorunluAlan(web::LookupCombo& l) : control_(l), ok_(!l.keyValue.empty()) {}
  static ZorunluAlan TcKimlik(web::Edit& e);
  web::Control& control() const { return control_; }
  bool gecti() const { return ok_; }

 private:
  ZorunluAlan(web::Control& c, bool ok) : control_(c), ok_(ok) {}
  static std::string_view trim(std::string_view s);
  web::Control& control_;
  bool ok_;
};

// Zorunlu: tests every control (no stop at the first failure), paints each failing one red and
// answers whether all passed. It never clears a red mark itself.
bool Zorunlu(std::initializer_list<ZorunluAlan> alanlar);

// Gives a control its cream background back once it holds something (`dolu`).
void ZorunluRenkDuzelt(web::Control& c, bool dolu);

// Text trimmed of blanks at both ends.
std::string Kirp(std::string_view s);

// A lookup key or a typed number as it enters a statement: the integer as decimal text; an
// empty text gives `bos`. Anything else is refused with `mesaj`, so no text reaches a statement
// unquoted.
std::string Sayi(std::string_view text, std::string_view mesaj, std::string_view bos = "0");

// Branch and course refill: reopens the session's Tbl_Dallar with the branches of a field, or
// Tbl_Dersler with the courses of a branch.
void dallar(Tdm& dm, std::string_view alanId);
void dersler(Tdm& dm, std::string_view dalId);

// The scratch query used as everywhere: close, clear the text, add the statement, then execute
// it as a command or open it as a query.
void GenelCalistir(data::Dataset& genel, const std::string& sorgu);
void GenelAc(data::Dataset& genel, const std::string& sorgu);

// vtb of the student form: runs the command on `genel`, then refreshes the workplace, master
// instructor, teacher and class lists so that open lookups offer the new row at once.
void vtbOgrenciFormu(Tdm& dm, const std::string& sorgu);
// vtb of the person and workplace form: the same without the class list, then closes the form.
void vtbUstaIsletmeFormu(Tdm& dm, const std::string& sorgu, web::Form& form);

// sutun_bilgileri: title and width of grid column number `sutun` (from 0).
void sutun_bilgileri(web::Grid& grid, int sutun, int gen, std::string baslik);

// Today as dd.mm.yyyy.
std::string Bugun();
