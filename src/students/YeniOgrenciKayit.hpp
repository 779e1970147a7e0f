#pragma once
// "Yeni Öğrenci Kayıt": registers an apprentice student (mode 1) or edits one (mode 2, `id`),
// uploads the photo, and carries the quick-add panels for a workplace, master instructor,
// teacher and class that the lookups do not offer yet.
#include <filesystem>
#include <memory>
#include <string>

#include "common/Fotograf.hpp"
#include "common/KayitFormu.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Record.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmYeniOgrenciKayit : public web::Form {
 public:
  explicit TFrmYeniOgrenciKayit(const ScreenContext& ctx);

  int mode = 1;  // 1 new student, 2 edit the student `id`
  int id = 0;

  void UniFormShow();
  void OgrenciKaydetClick();

 private:
  void paneller();  // the quick-add panels and their records

  ScreenContext ctx_;
  Tdm& dm_;
  web::Record ogrenci_, isletme_, usta_, ogretmen_, sinif_;
  std::unique_ptr<EklemePanelleri> paneller_;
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
