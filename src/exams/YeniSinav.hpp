#pragma once
// "Yeni Sınav Ekle": records an exam (mode 1) or edits one (mode 2, `id`) with its commission
// members and invigilators. Both date-times are exam times (08:00 to 20:00 on the half hour), the
// commission's on the exam's day unless the user confirms another. Choosing an exam date-time
// leaves out the teachers whose duties in another exam overlap it.
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/Record.hpp"
#include "platform/web/TickLists.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmYeniSinav : public web::Form {
  // First: KomisyonId shows its entries' keys.
  web::TickLists gorevler_;  // the commission members and invigilators of the exam

 public:
  explicit TFrmYeniSinav(const ScreenContext& ctx);

  int mode = 1;  // 1 new exam, 2 edit the exam `id`
  unsigned id = 0;

  void UniFormShow();
  void SinTarihiChange();
  void UniButton1Click();
  void OgretmenListesiDoldur();

  web::FieldSet& UniFieldSet1;
  web::LookupCombo *Donem, *Seviye, *Alan, *Dal, *Ders, *Sekil;
  web::DateTimePicker *KomTarihi, *SinTarihi;
  web::Edit* OgrSayisi;
  web::Button* UniButton1;
  web::Panel* UniPanel1;
  web::CheckListBox *KomisyonAd, *GozetmenAd;
  const std::vector<long long>& KomisyonId;  // entry i is the teacher of entry i of both lists

 private:
  void saatDegisti(const web::DateTimePicker& p);

  ScreenContext ctx_;
  Tdm& dm_;
  web::Record sinav_;
};
