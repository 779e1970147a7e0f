#pragma once
// "Yeni Denklik Kayıt": registers an equivalence candidate (mode 1) or edits one (mode 2, `id`),
// proposes the equivalence number of a period's year, adds new periods on its period panel and
// uploads the candidate's photo.
#include <memory>
#include <string>

#include "common/Fotograf.hpp"
#include "common/KayitFormu.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Record.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmYeniDenklikKayit : public web::Form {
 public:
  explicit TFrmYeniDenklikKayit(const ScreenContext& ctx);

  int mode = 1;  // 1 new candidate, 2 edit the candidate `id`
  int id = 0;

  void UniFormShow();
  void DenklikDonemiChange();
  bool DenklikKaydetClick();  // true when the panel is done
  void UniButton1Click();

 private:
  ScreenContext ctx_;
  Tdm& dm_;
  web::Record aday_;
  std::unique_ptr<EklemePanelleri> panel_;
  std::unique_ptr<Fotograf> fotograf_;
  std::string kayitliYil_;  // mode 2: the number the candidate holds, kept on a period change
  long long kayitliNo_ = 0;

 public:
  // Controls, named as in the layout.
  web::FieldSet *UniFieldSet1, *UniFieldSet2;
  web::Edit *TcNo, *Adi, *AnaAdi, *BabaAdi, *Telefon, *Adres, *DenklikYili, *DenklikNo, *BelgeSuresi;
  web::DatePicker *DTarihi, *BelgeTarihi, *KayitTarihi;
  web::ComboBox* Cinsiyeti;
  web::LookupCombo *Mezuniyet, *BelgeTuru, *DenklikDonemi, *Meslek, *Alani, *Dali, *Kapsam, *Durumu;
  web::CheckBox* BeceriMi;
  web::Image* UniImage1;
  web::FileUpload* UniFileUploadButton1;
  web::Button* UniButton1;
  // Period panel.
  web::FieldSet* Siniflar;
  web::ComboBox *DenklikYiliEkle, *DenklikAyi;
};
