#pragma once
// The person and workplace form: adds or edits a workplace (modes 1, 2), a master instructor
// (3, 4) or a teacher (5, 6), showing only that kind's field set. A save refreshes the three
// staff lists, whose datasets every open lookup of the session shows, and closes the form.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/FieldBindings.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmYeni_Usta_Isletme : public web::Form {
 public:
  explicit TFrmYeni_Usta_Isletme(const ScreenContext& ctx);

  unsigned mode = 1;  // 1/2 workplace, 3/4 master instructor, 5/6 teacher: new/edit
  unsigned id = 0;    // the record an edit mode loads and writes

  void UniFormShow();
  void IsletmeKaydetClick();
  void UstaKaydetClick();
  void OgretmenKaydetClick();
  // Runs the save on `genel`, refreshes the staff lists and closes; a value the database refuses
  // is named by its input in `alanlar`.
  void vtb(std::string_view sorgu, const std::vector<data::Param>& degerler,
           const web::FieldBindings& alanlar);

  web::FieldSet *Isletme, *UstaOgretici, *Ogretmen;
  web::Edit *IsletmeAdi, *Adresi, *Telefon, *Temsilci, *Temsilci_TC, *Vergi, *Sicil, *IBAN;
  web::ComboBox* Durumu;
  web::Edit *UstaAdi, *TC, *UstaTel, *Personel_Sayisi;
  web::Edit *OgrTcNo, *OgrAdiSoyadi;
  web::LookupCombo *Alani, *Gorevi;
  web::Button *IsletmeKaydet, *UstaKaydet, *OgretmenKaydet;

 private:
  web::Button& kaydet(web::FieldSet& grup, const char* name, void (TFrmYeni_Usta_Isletme::*save)());
  web::LookupCombo& secim(web::Control& grup, const char* name, data::Dataset& ds, const char* key,
                          const char* list);
  // In an edit mode: false, after the lists are refreshed, when the record is gone meanwhile.
  bool kayitVar(std::string_view sorgu);

  Tdm& dm_;
  std::vector<std::unique_ptr<web::DatasetSource>> kaynaklar_;
  web::FieldBindings isletme_, usta_, ogretmen_;  // each kind's columns in statement order
};

// Opens the form modally in `mode`, for the record `id` in an edit mode.
void YeniUstaIsletme(const ScreenContext& ctx, unsigned mode, long long id = 0);
