#pragma once
// "İşlem Geçmişi": the trail of the centre's work, newest first, 100 entries a page read by the
// database: filtered by date range, user, action, kind of record and a person's name or national
// ID; an entry opens its details; the filtered entries go to Excel (itself an entry).
#include "audit/Gecmis.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmIslemGecmisi : public web::Frame {
 public:
  explicit TFrmIslemGecmisi(const ScreenContext& ctx);

  void UniFrameReady();
  void SuzClick();
  void TemizleClick();
  void ExcelClick();

  web::DatePicker *Baslangic, *Bitis;
  web::ComboBox *Kullanici, *Islem, *Tablo;
  web::Edit* Kisi;
  web::Button *Suz, *Temizle, *Excel;
  web::Label* Sayi;
  web::Grid* UniDBGrid1;

 private:
  void sayiyiYaz();
  ScreenContext ctx_;
  IslemListesi liste_;
};
