#pragma once
// The person and workplace form: adds or edits a workplace (modes 1, 2), a master instructor
// (3, 4) or a teacher (5, 6), showing only that kind's field set. A save refreshes that kind's
// list, whose dataset every open lookup of the session shows, and closes the form.
#include "platform/web/Controls.hpp"
#include "platform/web/Record.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmYeni_Usta_Isletme : public web::Form {
 public:
  explicit TFrmYeni_Usta_Isletme(const ScreenContext& ctx);

  unsigned mode = 1;  // 1/2 workplace, 3/4 master instructor, 5/6 teacher: new/edit
  unsigned id = 0;    // the record an edit mode loads and writes

  void UniFormShow();
  void IsletmeKaydetClick() { kaydet(isletme_); }
  void UstaKaydetClick() { kaydet(usta_); }
  void OgretmenKaydetClick() { kaydet(ogretmen_); }

  web::FieldSet *Isletme, *UstaOgretici, *Ogretmen;
  web::Edit *IsletmeAdi, *Adresi, *Telefon, *Temsilci, *Temsilci_TC, *Vergi, *Sicil, *IBAN;
  web::ComboBox* Durumu;
  web::Edit *UstaAdi, *TC, *UstaTel, *Personel_Sayisi;
  web::Edit *OgrTcNo, *OgrAdiSoyadi;
  web::LookupCombo *Alani, *Gorevi;
  web::Button *IsletmeKaydet, *UstaKaydet, *OgretmenKaydet;

 private:
  void kaydet(const web::Record& kayit);

  Tdm& dm_;
  web::Record isletme_, usta_, ogretmen_;
};

// Opens the form modally in `mode`, for the record `id` in an edit mode.
void YeniUstaIsletme(const ScreenContext& ctx, unsigned mode, long long id = 0);
