/*
 * Builds the pieces the record forms share: save texts, checks for typed numbers, the history
 * button, the overlay add-panels, the person inputs of the registration forms and the photo
 * wiring. gecmisDugmesi and fotografiBagla take a handler the form already set, keep it and run it
 * first. Because of that, they must be called after the form sets its own handlers.
 * EklemePanelleri keeps the panels it created and the form parts it disables while one of them is
 * open.
 */
#include "common/KayitFormu.hpp"

#include "audit/Gecmis.hpp"
#include "audit/KayitGecmisi.hpp"
#include "common/Butonlar.hpp"
#include "common/Girdiler.hpp"
#include "common/Ortak.hpp"
#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"
#include "platform/web/DatasetSource.hpp"
#include "session/Roles.hpp"

using web::Rule;

web::RecordTexts kayitMetinleri(std::string zorunlu, std::string kayitYok, std::string yapilamadi) {
  // The third text keeps "{field}" so that the save can put the refusing input's label there.
  return {std::move(zorunlu), std::move(kayitYok),
          "Kayıt yapılamadı: {field} için girilen değer uygun değil.", std::move(yapilamadi)};
}

bool tamSayiVeyaBos(const std::string& text) {
  // Blank after trimming passes; otherwise toInteger must accept the text exactly as given.
  return base::trimmed(text).empty() || base::toInteger(text).has_value();
}

bool yalnizRakam(const std::string& text) {
  const auto t = base::trimmed(text);
  // Both tests run on the trimmed text: " 0012 " passes, and "-5" fails because a sign is not a
  // digit.
  return base::digitsOnly(t) && base::toInteger(t).has_value();
}

web::Button& gecmisDugmesi(web::Form& form, web::Control& parent, const ScreenContext& ctx,
                           const web::Record& kayit, std::function<long long()> id, const char* name) {
  etiketleriKaydet(kayit.table(), kayit);
  // kayit is captured by reference and must live as long as the button does. The key is read at
  // click time, so a record saved after the form opened shows its history, and a key of 0 or less
  // does nothing.
  auto& b = dugme(parent, name, "Geçmiş", buton::Liste, [ctx, &kayit, id] {
    if (const auto k = id(); k > 0) KayitGecmisi(ctx, kayit.table(), k);
  });
  b.icon = "clock-history";
  b.right = rights::administer;  // the trail is the administrators'
  // The form's own show handler is set before this, and runs first.
  form.onShow = [&b, id, onceki = std::move(form.onShow)] {
    if (onceki) onceki();
    b.enabled = id() > 0;
    b.hint = b.enabled ? "Bu kaydın işlem geçmişi" : "Yeni kaydın geçmişi kaydedildikten sonra görülür.";
  };
  return b;
}

web::FieldSet& EklemePanelleri::panel(const char* name, const char* title, const char* color) {
  // Each panel is absolutely placed over the right half of govde_, above its siblings, and starts
  // hidden. It is registered so that ac can see whether any panel is open.
  auto& p = govde_.add<web::FieldSet>(name, title);
  p.visible = false;
  p.cssClass = "tv-fieldset-over";
  p.color = color;
  p.style = "position:absolute;top:0;right:0;width:50%;z-index:5;box-shadow:0 4px 12px rgba(0,0,0,.25);";
  paneller_.push_back(&p);
  return p;
}

void EklemePanelleri::butonlar(web::FieldSet& p, const char* vazgec, const char* kaydet,
                               std::function<bool()> kaydetme) {
  auto& kapatma = dugme(p, vazgec, "VAZGEÇ", buton::Vazgec, [this, &p] { kapat(p); });
  kapatma.style = "width:100%;";
  // Closing a panel needs only the read right.
  kapatma.right = rights::read;
  dugme(p, kaydet, "KAYDET", buton::Kaydet, [this, &p, kaydetme = std::move(kaydetme)] {
    // A click on a hidden panel is ignored, and the panel closes only when kaydetme returns true.
    if (p.visible && kaydetme()) kapat(p);
  }).style = "width:100%;";
}

void EklemePanelleri::ac(web::FieldSet& p) {
  // Opening is refused while any registered panel is visible, p included, so the form's parts are
  // disabled only once.
  for (auto* q : paneller_)
    if (q->visible) return;
  p.visible = true;
  // Disables the form's own parts recursively, then tells degisti that the form is now closed
  // (false).
  for (auto* c : parcalar_) etkinlestir(*c, false);
  if (degisti) degisti(false);
}

void EklemePanelleri::kapat(web::FieldSet& p) {
  p.visible = false;
  // Re-enables every listed part without checking its state before the panel opened.
  for (auto* c : parcalar_) etkinlestir(*c, true);
  if (degisti) degisti(true);
}

web::LookupCombo& secim(web::Control& grup, const char* name, data::Dataset& ds, const char* key,
                        const char* list, const char* label) {
  return grup.add<web::DatasetLookup>(name, ds, key, list).label(label);
}

web::ContainerPanel& kisiBilgileri(web::Form& form, web::Record& r, Tdm& dm, bool ogrenci, KisiGirdileri g) {
  form.color = "#E3E9F1";
  r.describedAs(ogrenci ? "Öğrenci" : "Denklik adayı", "AdiSoyadi");
  auto& govde = form.add<web::ContainerPanel>("UniContainerPanel1");
  govde.row = true;
  govde.style = "position:relative;gap:12px;align-items:flex-start;";
  // On the student form, labels get a star: "T.C. No" becomes "T.C. No *".
  const auto etiket = [ogrenci](const char* ad) { return ad + std::string(ogrenci ? " *" : ""); };
  auto& g1 = govde.add<web::FieldSet>("UniFieldSet1", "Öğrenci Bilgileri");
  g.grup = &g1;
  g.TcNo = &g1.add<web::Edit>("TcNo").label(etiket("T.C. No"));
  g.Adi = &g1.add<web::Edit>("Adi").label(etiket("Adı Soyadı"));
  g.AnaAdi = &g1.add<web::Edit>("AnaAdi").label("Ana Adı");
  g.BabaAdi = &g1.add<web::Edit>("BabaAdi").label("Baba Adı");
  g.DTarihi = &g1.add<web::DatePicker>("DTarihi").label(etiket("Doğum Tarihi"));
  g.Cinsiyeti = &g1.add<web::ComboBox>("Cinsiyeti").label("Cinsiyeti");
  g.Cinsiyeti->items = {"Erkek", "Kadın"};
  g.Cinsiyeti->text = "Erkek";
  g.Telefon = &g1.add<web::Edit>("Telefon").label("Telefon");
  g.Adres = &g1.add<web::Edit>("Adres").label("Adres");
  g.Mezuniyet = &secim(g1, "Mezuniyet", dm.Tbl_Mezuniyet, "Mezuniyet_id", "Mezuniyet",
                       ogrenci ? "Mezuniyet *" : "Mezuniyet");
  g.BelgeTuru = &secim(g1, "BelgeTuru", dm.Tbl_BelgeTuru, "BelgeTuru_id", "BelgeTuru", "Belge Türü");
  g.BelgeTarihi = &g1.add<web::DatePicker>("BelgeTarihi").label("Belge Tarihi");
  // Parents' names may be 50 characters on the student form and 20 on the candidate form.
  const int ebeveyn = ogrenci ? 50 : 20;
  r.text(*g.TcNo, "TcNo", Rule().length(11).required().check(CheckTCK))
      .text(*g.Adi, "AdiSoyadi", Rule().length(80).required())
      .text(*g.AnaAdi, "AnaAdi", Rule().length(ebeveyn))
      .text(*g.BabaAdi, "BabaAdi", Rule().length(ebeveyn))
      .date(*g.DTarihi, "DogumTarihi",
            Rule().required().check(
                [&kayit = g.KayitTarihi](const std::string& dogum) {
                  return DogumTarihiGecerli(dogum, kayit->empty() ? base::todayText() : kayit->text());
                },
                DogumTarihiHatasi))
      .text(*g.Cinsiyeti, "Cinsiyeti")
      .text(*g.Telefon, "Telefon", Rule().length(25))
      .text(*g.Adres, "Adres", Rule().length(100))
      .key(*g.Mezuniyet, "Mezuniyet_id", Rule().required(ogrenci))
      .key(*g.BelgeTuru, "BelgeTuru_id", Rule().emptyAs(ogrenci ? "0" : ""))
      .date(*g.BelgeTarihi, "BelgeTarihi");
  return govde;
}

void fotografiBagla(Fotograf& foto, web::View& form, web::Edit& tcNo, const web::Button& kaydet,
                    EklemePanelleri& paneller, web::Record& kayit) {
  tcNo.onKeyUp = [&foto, &tcNo, &kaydet, kendi = std::move(tcNo.onKeyUp)] {
    if (kendi) kendi();
    // The upload button follows the typed number and the save button's enabled state, which goes
    // false while a panel is open.
    foto.butonu(tcNo.text, kaydet.enabled);
  };
  // On a panel change, acik gives the form's state directly instead of reading it from the save
  // button.
  paneller.degisti = [&foto, &tcNo](bool acik) { foto.butonu(tcNo.text, acik); };
  // afterSave is replaced, not chained, so any handler set earlier on kayit no longer runs.
  kayit.afterSave = [&foto, &form, &tcNo](long long) { foto.kaydedildi(form, tcNo.text); };
}
