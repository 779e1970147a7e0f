#pragma once
// "Yeni Öğrenci Kayıt": registers an apprentice student (mode 1) or edits one (mode 2, `id`),
// uploads the photo, and carries the quick-add panels for a workplace, master instructor,
// teacher and class that the lookups do not offer yet.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Fotograf.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/FieldBindings.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmYeniOgrenciKayit : public web::Form {
 public:
  explicit TFrmYeniOgrenciKayit(const ScreenContext& ctx);

  int mode = 1;  // 1 new student, 2 edit the student `id`
  int id = 0;

  void UniFormShow();
  void OgrenciKaydetClick();
  bool Zorunlu();
  void dallar(const std::string& alan);
  void AlaniChange();
  void UniFileUploadButton1Completed(const std::filesystem::path& stored, const std::string& originalName);
  // Quick-add panels: trigger 1 of a lookup opens its panel.
  void IsletmesiTriggerEvent(int button);
  void UstasiTriggerEvent(int button);
  void KoordOgrTriggerEvent(int button);
  void SinifiTriggerEvent(int button);
  void IsletmeKaydetClick();
  void UstaKaydetClick();
  void OgretmenKaydetClick();
  void SinifKaydetClick();
  // A panel's insert; `girdiler` names the input of each column for a refused value's message.
  void vtb(std::string_view sorgu, const std::vector<data::Param>& degerler,
           std::initializer_list<std::pair<std::string_view, const web::InputControl*>> girdiler);

 private:
  web::LookupCombo& secim(web::Control& grup, const char* name, data::Dataset& ds, const char* key,
                          const char* list);
  web::FieldSet& panel(const char* name, const char* title, const char* color);
  void butonlar(web::FieldSet& p, const char* vazgec, const char* kaydet,
                void (TFrmYeniOgrenciKayit::*save)());
  void paneliAc(web::FieldSet& p);
  void paneliKapat(web::FieldSet& p);

  ScreenContext ctx_;
  Tdm& dm_;
  std::vector<std::unique_ptr<web::DatasetSource>> kaynaklar_;  // one per lookup
  web::FieldBindings alanlar_;                                  // the student's columns
  std::unique_ptr<Fotograf> fotograf_;

 public:
  // Controls, named as in the layout.
  web::FieldSet *UniFieldSet1, *UniFieldSet2, *UniFieldSet3;
  web::Edit *TcNo, *Adi, *AnaAdi, *BabaAdi, *Telefon, *Adres, *OgrIBAN, *OkulNo, *VeliAdi, *VeliTcNo,
      *VeliTelefon;
  web::DatePicker *DTarihi, *BelgeTarihi, *Sig_Baslangic, *Sig_Bitis, *KayitTarihi;
  web::ComboBox* Cinsiyeti;
  web::LookupCombo *Mezuniyet, *BelgeTuru, *ProgramTurleri, *EgtOgrYili, *Alani, *Dali, *Isletmesi, *Ustasi,
      *KoordOgr, *Sinifi;
  web::Image* UniImage1;
  web::FileUpload* UniFileUploadButton1;
  web::Button* OgrenciKaydet;
  web::CheckBox* Devamsiz;
  // Quick-add panels.
  web::FieldSet *Isletme, *UstaOgretici, *Ogretmen, *Siniflar;
  web::Edit *IsletmeAdi, *Adresi, *IsletmeTelefon, *Temsilci, *Temsilci_TC, *Vergi, *Sicil, *IBAN;
  web::ComboBox *Durumu, *SinifSeviye;
  web::Edit *UstaAdi, *TC, *UstaTel, *Personel_Sayisi;
  web::Edit *OgrTcNo, *OgrAdiSoyadi, *SubeAdi;
  web::LookupCombo *OgretmenAlani, *Gorevi;
};
