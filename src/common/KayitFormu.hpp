#pragma once
// Pieces the centre's record forms share: the texts of a save, the checks of typed numbers, the
// panels that add a row the form's lookups do not offer yet, the person's inputs of both
// registration forms and their photo.
#include <functional>
#include <string>
#include <vector>

#include "common/Fotograf.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Record.hpp"
#include "session/ScreenContext.hpp"
#include "session/data.hpp"

// The texts of a form's save: its message for blank required fields and for a record another
// user deleted meanwhile; a value the database refuses is named by its input's label.
web::RecordTexts kayitMetinleri(std::string zorunlu, std::string kayitYok = {},
                                std::string yapilamadi = "Kayıt yapılamadı");

// Checks of typed numbers: blank (stored as 0) or an integer; digits only, at least one.
bool tamSayiVeyaBos(const std::string& text);
bool yalnizRakam(const std::string& text);

// "Geçmiş": the trail's entries of the form's record (`kayit`'s table, key `id()`), beside the
// form's save button; disabled while the record is new (`id()` 0 as the form is shown). Records
// the labels the form gives its columns, which the trail's details name the fields by.
web::Button& gecmisDugmesi(web::Form& form, web::Control& parent, const ScreenContext& ctx,
                           const web::Record& kayit, std::function<long long()> id,
                           const char* name = "Gecmis");

// Panels over the right half of a form, hidden until a lookup's add button opens one. One is open
// at a time; while it is, the form's own parts (field sets, save button) are disabled.
class EklemePanelleri {
 public:
  EklemePanelleri(web::Control& govde, std::vector<web::Control*> formunParcalari)
      : govde_(govde), parcalar_(std::move(formunParcalari)) {}
  web::FieldSet& panel(const char* name, const char* title, const char* color);
  // VAZGEÇ (closes the panel) and KAYDET below the panel's inputs; a save that returns true
  // closes the panel too.
  void butonlar(web::FieldSet& p, const char* vazgec, const char* kaydet, std::function<bool()> kaydetme);
  void ac(web::FieldSet& p);
  void kapat(web::FieldSet& p);
  // Runs after a panel opened (false) or closed (true): the form's parts of its own follow.
  std::function<void(bool formAcik)> degisti;

 private:
  web::Control& govde_;
  std::vector<web::Control*> parcalar_;
  std::vector<web::FieldSet*> paneller_;
};

// A lookup over a dataset of the session, labelled.
web::LookupCombo& secim(web::Control& grup, const char* name, data::Dataset& ds, const char* key,
                        const char* list, const char* label);

// The body of both registration forms (a row over the form's blue-grey) and the person's field set
// it begins with ("Öğrenci Bilgileri"): national ID,
// names, birth date, sex, phone, address, graduation, document kind and date, bound to the same
// columns of either register. The student form (`ogrenci`) marks its required inputs with a star,
// requires the graduation, allows longer parents' names and stores an unchosen document kind as 0.
// The birth date is required and plausible on the registration day (`KayitTarihi`, made by the
// form later; today when blank).
struct KisiGirdileri {
  web::FieldSet*& grup;
  web::Edit *&TcNo, *&Adi, *&AnaAdi, *&BabaAdi;
  web::DatePicker*& DTarihi;
  web::ComboBox*& Cinsiyeti;
  web::Edit *&Telefon, *&Adres;
  web::LookupCombo *&Mezuniyet, *&BelgeTuru;
  web::DatePicker*& BelgeTarihi;
  web::DatePicker* const& KayitTarihi;
};
// Returns the body, for the form's other parts and its panels.
web::ContainerPanel& kisiBilgileri(web::Form& form, web::Record& r, Tdm& dm, bool ogrenci, KisiGirdileri g);

// The photo of a registration form follows its record: the upload button waits for a valid number
// in `tcNo` and for no panel over the form (`kaydet` enabled), and a saved record's waiting upload
// takes its place under the number. `tcNo`'s own key-up handler, set before, still runs.
void fotografiBagla(Fotograf& foto, web::View& form, web::Edit& tcNo, const web::Button& kaydet,
                    EklemePanelleri& paneller, web::Record& kayit);
