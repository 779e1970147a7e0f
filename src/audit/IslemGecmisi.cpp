/*
 * Builds the audit-trail screen: a filter bar over a grid fed by an IslemListesi, with a count
 * label and an Excel export. When the frame is ready it fills the user chooser from the trail and
 * runs the filter once. Süz turns the bar's values into an IslemSuzgeci, hands it to the list and
 * rewinds the grid. Temizle empties the bar and filters again. The count and the export both read
 * the same list, so they follow the last filter applied.
 */
#include "audit/IslemGecmisi.hpp"

#include "audit/IslemAyrinti.hpp"
#include "common/Butonlar.hpp"
#include "common/GridExcel.hpp"
#include "common/KayitFormu.hpp"
#include "platform/web/Session.hpp"

TFrmIslemGecmisi::TFrmIslemGecmisi(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmIslemGecmisi"), ctx_(ctx), liste_(ctx.dm().baglanti) {
  caption = "İşlem Geçmişi";
  auto& bar = add<web::ContainerPanel>("UniContainerPanel1");
  bar.row = true;
  bar.color = "#87CEEB";
  bar.style = "gap:8px;align-items:flex-end;flex-wrap:wrap;padding:4px 8px;";
  Baslangic = &bar.add<web::DatePicker>("Baslangic").label("Başlangıç Tarihi");
  Bitis = &bar.add<web::DatePicker>("Bitis").label("Bitiş Tarihi");
  Kullanici = &bar.add<web::ComboBox>("Kullanici").label("Kullanıcı");
  Islem = &bar.add<web::ComboBox>("Islem").label("İşlem");
  for (const auto& a : islemAdlari()) Islem->items.push_back(a);
  Tablo = &bar.add<web::ComboBox>("Tablo").label("Kayıt Türü");
  // The chooser holds only display names; SuzClick maps the chosen name back to its table key.
  for (const auto& [t, ad] : tabloAdlari()) Tablo->items.push_back(ad);
  Kisi = &bar.add<web::Edit>("Kisi").label("Ad Soyad veya T.C. Kimlik No");
  Kisi->maxChars = 150;
  Suz = &dugme(bar, "Suz", "Süz", buton::Liste, [this] { SuzClick(); });
  Temizle = &dugme(bar, "Temizle", "Temizle", buton::Liste, [this] { TemizleClick(); });
  Excel = &dugme(bar, "Excel", "Excel'e Aktar", buton::Liste, [this] { ExcelClick(); });
  defaultButton = "Suz";
  Sayi = &add<web::Label>("Sayi");
  UniDBGrid1 = &islemIzgarasi(*this, "UniDBGrid1", liste_, ctx_);
  onReady = [this] { UniFrameReady(); };
}

void TFrmIslemGecmisi::UniFrameReady() {
  data::Dataset ds(ctx_.dm().baglanti);
  // The users that made entries, one index seek each: DISTINCT would pass over every entry.
  Kullanici->items.clear();
  std::string son;
  // Each step asks for the smallest user above the last one found, so the loop ends when scalar
  // yields no value; three users cost three lookups plus the one that finds none.
  while (auto ad = ds.scalar("SELECT MIN(kullanici) FROM IslemGecmisi WHERE kullanici > ?", {son})) {
    Kullanici->items.push_back(*ad);
    son = std::move(*ad);
  }
  // The first filter runs only after the user list is filled, so the screen opens with entries
  // shown.
  SuzClick();
}

void TFrmIslemGecmisi::SuzClick() {
  IslemSuzgeci s;
  // An empty picker gives an empty bound instead of whatever text() would return for it.
  s.baslangic = Baslangic->empty() ? std::string() : Baslangic->text();
  s.bitis = Bitis->empty() ? std::string() : Bitis->text();
  s.kullanici = Kullanici->text;
  s.islem = Islem->text;
  // A name not in the table, such as the cleared chooser, leaves s.tablo at its default; with
  // duplicate names the last match wins.
  for (const auto& [t, ad] : tabloAdlari())
    if (ad == Tablo->text) s.tablo = t;
  s.kisi = Kisi->text;
  liste_.suz(s);
  // Rewinding to page 0 and clearing the selection keeps the grid from pointing at a page or row
  // of the previous result.
  UniDBGrid1->page = 0;
  UniDBGrid1->current = -1;
  sayiyiYaz();
}

void TFrmIslemGecmisi::TemizleClick() {
  Baslangic->setText("");
  Bitis->setText("");
  Kullanici->text.clear();
  Islem->text.clear();
  Tablo->text.clear();
  Kisi->text.clear();
  SuzClick();
}

void TFrmIslemGecmisi::sayiyiYaz() {
  const int n = liste_.kaynak().rowCount();
  // When sinirda() holds, the list stopped at its limit, so n is a lower bound and not the full
  // count.
  Sayi->caption = liste_.sinirda()
                      ? "En az " + std::to_string(n) + " işlem; daha eskilere ulaşmak için süzgeci daraltın."
                      : std::to_string(n) + " işlem";
}

void TFrmIslemGecmisi::ExcelClick() {
  // Exports the rows from hepsi() with the list's field names, not the grid's current page.
  const auto satirlar = liste_.hepsi();
  web::TableSource tablo(liste_.kaynak().fieldNames(), satirlar);
  GridExcelAktar(session(), ctx_.dm().baglanti, *UniDBGrid1, "IslemGecmisi", "İşlem Geçmişi", &tablo);
}
