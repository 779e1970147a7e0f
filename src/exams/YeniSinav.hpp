#pragma once
// "Yeni Sınav Ekle": records an exam (mode 1) or edits one (mode 2, `id`) with its commission
// members and invigilators. Both date-times are exam times (08:00 to 20:00 on the half hour), the
// commission's on the exam's day unless the user confirms another. Choosing an exam date-time
// leaves out the teachers whose duties in another exam overlap it.
#include <memory>
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/FieldBindings.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmYeniSinav : public web::Form {
 public:
  explicit TFrmYeniSinav(const ScreenContext& ctx);

  int mode = 1;  // 1 new exam, 2 edit the exam `id`
  unsigned id = 0;

  void UniFormShow();
  void AlanCloseUp();
  void DalCloseUp();
  void SinTarihiChange();
  void UniButton1Click();
  void OgretmenListesiDoldur();
  bool Zorunlu();

  web::FieldSet& UniFieldSet1;
  web::LookupCombo *Donem, *Seviye, *Alan, *Dal, *Ders, *Sekil;
  web::DateTimePicker *KomTarihi, *SinTarihi;
  web::Edit* OgrSayisi;
  web::Button* UniButton1;
  web::Panel* UniPanel1;
  web::CheckListBox *KomisyonAd, *GozetmenAd;
  std::vector<long long> KomisyonId;  // entry i is the teacher of entry i of both lists

 private:
  web::DateTimePicker& saat(const char* name, const char* label);
  web::CheckListBox& liste(const char* name, const char* label);
  web::LookupCombo& secim(const char* name, const char* label, data::Dataset& ds, const char* key,
                          const char* list);
  bool saatDegisti(web::DateTimePicker& p);
  bool denetle();
  void kaydetVeKapat();
  bool kaydet();
  void gorevliler(long long sinavId);

  ScreenContext ctx_;
  Tdm& dm_;
  std::vector<std::unique_ptr<web::DatasetSource>> kaynaklar_;  // one per lookup
  web::FieldBindings alanlar_;                                  // the exam's columns
};
