/*
 * Makes styled buttons with their click handlers and sets the Turkish hints of a data navigator.
 */
#include "common/Butonlar.hpp"

web::Button& dugme(web::Control& parent, const char* name, const char* caption, const char* sinif,
                   std::function<void()> tikla) {
  auto& b = parent.add<web::Button>(name, caption);
  b.cssClass = sinif;
  b.onClick = std::move(tikla);
  return b;
}

void dbbutonbilgi(web::Navigator& nav) {
  // Hints pair with buttons by position, so the two lists must keep the same order and length.
  nav.buttons = {web::NavButton::Insert, web::NavButton::Delete, web::NavButton::Edit,
                 web::NavButton::Post,   web::NavButton::Cancel, web::NavButton::Refresh};
  nav.hints = {"Kayıt Ekle", "Kayıt Sil", "Kayıt Düzenle", "Kaydet", "İptal", "Yenile"};
}
