#pragma once
// Behaviours that the screens repeat, each written once: button styles, navigator hints, the
// required-field check of the forms without a binding table, the branch and course refills, the
// two execute-and-refresh variants and typed numbers.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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

// One control of a required-field check: a text must not be blank, a date picker must hold a day,
// a lookup must hold a key, a national ID edit must pass CheckTCK.
class ZorunluAlan {
 public:
  ZorunluAlan(web::Edit& e) : control_(e), ok_(!base::trimmed(e.text).empty()) {}
  ZorunluAlan(web::DatePicker& d) : control_(d), ok_(!d.empty()) {}
  ZorunluAlan(web::LookupCombo& l) : control_(l), ok_(!l.keyValue.empty()) {}
  static ZorunluAlan TcKimlik(web::Edit& e);
  web::Control& control() const { return control_; }
  bool gecti() const { return ok_; }

 private:
  ZorunluAlan(web::Control& c, bool ok) : control_(c), ok_(ok) {}
  web::Control& control_;
  bool ok_;
};

// Zorunlu: tests every control (no stop at the first failure), paints each failing one red and
// answers whether all passed. It never clears a red mark itself.
bool Zorunlu(std::initializer_list<ZorunluAlan> alanlar);

// Gives a control its cream background back once it holds something (`dolu`).
void ZorunluRenkDuzelt(web::Control& c, bool dolu);

// The birth date of a registration form, checked against its registration day (today when that
// picker is blank): an implausible one is painted red and "Doğum tarihi geçerli değil." shown.
bool DogumTarihiKontrol(web::View& form, web::DatePicker& dogum, const web::DatePicker& kayit);

// Branch and course refill: reopens the session's Tbl_Dallar with the branches of a field, or
// Tbl_Dersler with the courses of a branch (an empty key lists none).
void dallar(Tdm& dm, std::string_view alanId);
void dersler(Tdm& dm, std::string_view dalId);

// vtb of the student form: runs the command on `genel`, then refreshes the workplace, master
// instructor, teacher and class lists so that open lookups offer the new row at once.
void vtbOgrenciFormu(Tdm& dm, std::string_view sorgu, const std::vector<data::Param>& degerler);
// Runs a save (web::attempt, named `ne`). A value the database refuses (too long, out of range, a
// character it cannot hold) ends in a message naming the input's label; the server's own text
// goes to the log only.
using SutunGirdisi = std::function<const web::InputControl*(std::string_view sutun)>;
void reddiBildir(const std::function<void()>& kaydet, const SutunGirdisi& girdi,
                 std::string_view ne = "Kayıt yapılamadı");
// vtb of the person and workplace form: the same without the class list, then closes the form.
void vtbUstaIsletmeFormu(Tdm& dm, std::string_view sorgu, const std::vector<data::Param>& degerler,
                         web::Form& form);

// The length of MepOgrenci.arsiv_tarihi, the limit of the archive-date prompts.
inline constexpr std::size_t ArsivTarihiUzunlugu = 50;

// A typed number as it enters a statement: an empty text is 0, anything but an integer is
// refused with `mesaj`.
data::Param Sayi(std::string_view text, std::string_view mesaj);

// The sky-blue bar atop a staff list: one light button `UniButton1` with the list's "new" caption.
web::Button& ListeCubugu(web::View& liste, const char* yeni);
