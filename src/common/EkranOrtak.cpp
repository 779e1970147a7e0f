#include "common/EkranOrtak.hpp"

void dbbutonbilgi(web::Navigator& nav) {
  nav.buttons = {web::NavButton::Insert, web::NavButton::Delete, web::NavButton::Edit,
                 web::NavButton::Post,   web::NavButton::Cancel, web::NavButton::Refresh};
  nav.hints = {"Kayıt Ekle", "Kayıt Sil", "Kayıt Düzenle", "Kaydet", "İptal", "Yenile"};
}

void etkinlestir(web::Control& c, bool on) {
  c.enabled = on;
  for (auto& child : c.children()) etkinlestir(*child, on);
}

void sutun_bilgileri(web::GridColumn& sutun, int genislik, std::string baslik) {
  sutun.width = genislik;
  sutun.title = std::move(baslik);
}

void ZorunluRenkDuzelt(web::Control& c, bool dolu) {
  if (dolu) c.color = renk::Zorunlu();
}

void dallar(data::Dataset& ds, std::string_view alanId) {
  ds.open("SELECT * FROM Dallar WHERE Alan_id=?", {data::Param::key(alanId, 0)});
}

void dallar(Tdm& dm, std::string_view alanId) { dallar(dm.Tbl_Dallar, alanId); }

void dersler(Tdm& dm, std::string_view dalId) {
  dm.Tbl_Dersler.open("SELECT * FROM Dersler WHERE Dal_id=?", {data::Param::key(dalId, 0)});
}

web::Button& ListeCubugu(web::View& liste, const char* yeni) {
  auto& bar = liste.add<web::ContainerPanel>("UniContainerPanel1");
  bar.row = true;
  bar.height = 41;
  bar.color = "#87CEEB";
  auto& b = bar.add<web::Button>("UniButton1", yeni);
  b.cssClass = buton::Liste;
  return b;
}
