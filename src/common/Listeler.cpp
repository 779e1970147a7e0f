/*
 * Builds the parts of the list screens. ListeCubugu adds a sky-blue row of buttons. KayitCubugu
 * builds that row and finds it again as the parent of the first button returned, then gives the
 * buttons a larger font and appends a row counter. sutunlar and raporListesi add grid columns from
 * a table whose first entry is the hidden key.
 */
#include "common/Listeler.hpp"

#include "common/Butonlar.hpp"

namespace {
const char* arialBuyuk = "font-family:Arial,sans-serif;font-size:1rem;";
}  // namespace

web::Button& ListeCubugu(web::View& liste, const std::vector<CubukDugmesi>& dugmeler) {
  auto& bar = liste.add<web::ContainerPanel>("UniContainerPanel1");
  bar.row = true;
  bar.height = 41;
  bar.color = "#87CEEB";
  for (const auto& d : dugmeler) dugme(bar, d.name, d.caption, buton::Liste, d.tikla).right = d.hak;
  // dugmeler must not be empty: the first child of the new bar is taken to be the first button
  // added.
  return static_cast<web::Button&>(*bar.children().front());
}

web::RowCounter& KayitCubugu(web::View& liste, const std::vector<CubukDugmesi>& dugmeler, const char* sayac) {
  auto& bar = *ListeCubugu(liste, dugmeler).parent();
  // Only the buttons exist at this point, so the counter added next keeps its own style.
  for (auto& b : bar.children()) b->style = arialBuyuk;
  auto& sayi = bar.add<web::RowCounter>("UniLabel1", sayac);
  sayi.style = "margin-left:auto;margin-right:16px;align-self:center;" + std::string(arialBuyuk);
  return sayi;
}

web::Grid& sutunlar(web::Grid& g, const char* ad, const std::vector<Sutun>& liste) {
  g.accessibleName = ad;
  for (const auto& s : liste) {
    auto& sutun = g.column(s.alan, s.baslik, s.genislik);
    // Addresses are compared, so only the first entry is hidden, even when a later entry names the
    // same field.
    if (&s == &liste.front()) sutun.hidden();
    if (s.tur == Sutun::Sirali) sutun.sort();
    if (s.tur == Sutun::Ortali) sutun.centre();
  }
  return g;
}

web::Grid& raporListesi(web::Grid& g, const char* ad) {
  g.style += "font-size:.75rem;";
  // The titles " ALANI" and " DALI" keep their leading space.
  return sutunlar(g, ad,
                  {{"id", "id", 64},
                   {"AdiSoyadi", "ADI SOYADI", 200},
                   {"TcNo", "T.C. NO", 110, Sutun::Sirali},
                   {"AlanAdi", " ALANI", 200},
                   {"DalAdi", " DALI", 200}});
}

void sutun_bilgileri(web::GridColumn& sutun, int genislik, std::string baslik) {
  sutun.width = genislik;
  sutun.title = std::move(baslik);
}
