/*
 * Builds each staff kind's inputs inside a given control and binds them to a Record. Each created
 * control is written back through the caller's pointer references, so the form keeps named handles
 * to it. Every builder adds its controls first and binds them after. It ends by tying the record
 * to the dataset that lists the kind, with a kind name and a name column.
 */
#include "staff/PersonelKayitlari.hpp"

#include "common/KayitFormu.hpp"
#include "common/Ortak.hpp"
#include "platform/web/DatasetSource.hpp"

using web::Rule;

namespace {
// ad is the control name the form can later look up; the label and required flag are set on the
// same new input.
web::Edit& girdi(web::Control& grup, const char* ad, const char* etiket, bool zorunlu) {
  return grup.add<web::Edit>(ad).label(etiket).required(zorunlu);
}
}  // namespace

// g holds references to the caller's pointers, so assigning g.adi sets the form's own member.
// telefonAdi lets two forms name the phone input differently, such as "Telefon" and
// "IsletmeTelefon".
void isletmeGirdileri(web::Control& grup, web::Record& r, Tdm& dm, const char* telefonAdi, bool zorunlu,
                      IsletmeGirdileri g) {
  g.adi = &girdi(grup, "IsletmeAdi", "İşletme Adı", zorunlu);
  g.adres = &girdi(grup, "Adresi", "Adresi", zorunlu);
  g.telefon = &girdi(grup, telefonAdi, "Telefon", zorunlu);
  g.temsilci = &girdi(grup, "Temsilci", "Temsilci", zorunlu);
  g.temsilciTc = &girdi(grup, "Temsilci_TC", "Temsilci T.C.", zorunlu);
  // Nothing chosen or typed is an empty text: "Seçiniz..." is only the combo's prompt.
  g.durumu = &grup.add<web::ComboBox>("Durumu").label("Durumu");
  g.durumu->items = {"Kamu", "Özel"};
  g.durumu->allowTyping = true;
  g.durumu->emptyText = "Seçiniz...";
  // Only a required form pre-chooses "Kamu", so a quick-add panel starts with a status.
  if (zorunlu) g.durumu->text = "Kamu";
  g.vergi = &girdi(grup, "Vergi", "Vergi No", zorunlu);
  g.sicil = &girdi(grup, "Sicil", "Sicil No", false);
  g.iban = &girdi(grup, "IBAN", "IBAN No", false);
  // IBAN starts with the country prefix "TR"; if it is left unchanged, that prefix is what gets
  // saved.
  g.iban->text = "TR";
  // Column names need not match control names: the phone input is saved to IsletmeTel and the IBAN
  // input to IsletmeIBAN.
  r.text(*g.adi, "IsletmeAdi", Rule().length(100))
      .text(*g.adres, "Adresi", Rule().length(100))
      .text(*g.telefon, "IsletmeTel", Rule().length(25))
      .text(*g.temsilci, "Temsilci", Rule().length(100))
      .text(*g.temsilciTc, "Temsilci_TC", Rule().length(11).check(CheckTCK))
      .text(*g.durumu, "Durumu")
      .text(*g.vergi, "Vergi", Rule().length(20))
      .text(*g.sicil, "Sicil", Rule().length(40))
      .text(*g.iban, "IsletmeIBAN", Rule().length(32));
  // shownIn names Tbl_Isletmeler as the dataset that lists workplaces, with IsletmeAdi as the name
  // column.
  r.shownIn({&dm.Tbl_Isletmeler}).describedAs("İşletme", "IsletmeAdi");
}

void ustaGirdileri(web::Control& grup, web::Record& r, Tdm& dm, bool zorunlu, UstaGirdileri g) {
  g.adi = &girdi(grup, "UstaAdi", "Adı SOYADI", zorunlu);
  g.tc = &girdi(grup, "TC", "T.C. No", zorunlu);
  g.telefon = &girdi(grup, "UstaTel", "Telefon", zorunlu);
  g.sayi = &girdi(grup, "Personel_Sayisi", "Personel Sayısı", zorunlu);
  // The personnel count starts at "0"; if its check fails, the given message is the refusal.
  g.sayi->text = "0";
  // The phone input is named UstaTel but is written to the column Telefon; each length caps what
  // is stored.
  r.text(*g.adi, "UstaAdi", Rule().length(150))
      .text(*g.tc, "TC", Rule().length(11).check(CheckTCK))
      .text(*g.telefon, "Telefon", Rule().length(50))
      .number(*g.sayi, "Personel_Sayisi",
              Rule().check(tamSayiVeyaBos, "Personel Sayısı bir sayı olmalıdır."));
  r.shownIn({&dm.Tbl_UstaOgreticiler}).describedAs("Usta öğretici", "UstaAdi");
}

void ogretmenGirdileri(web::Control& grup, web::Record& r, Tdm& dm, const char* alanAdi, bool zorunlu,
                       OgretmenGirdileri g) {
  g.tc = &girdi(grup, "OgrTcNo", "TC Kimlik No", zorunlu);
  g.adi = &girdi(grup, "OgrAdiSoyadi", "Adı SOYADI", zorunlu);
  // The field lookup lists Tbl_Alanlar by Alan_id and shows AlanAdi; alanAdi lets each form name
  // it, such as "Alani" or "OgretmenAlani".
  g.alan = &grup.add<web::DatasetLookup>(alanAdi, dm.Tbl_Alanlar, "Alan_id", "AlanAdi")
                .label("Alanı")
                .required(zorunlu);
  g.gorev = &grup.add<web::DatasetLookup>("Gorevi", dm.Tbl_OgretmenGorevCesitleri, "Gorev_id", "Gorev")
                 .label("Görevi")
                 .required(zorunlu);
  // OgrTcNo is written to TcNo and OgrAdiSoyadi to AdiSoyadi, while the two lookups store their
  // selected keys.
  r.text(*g.tc, "TcNo", Rule().length(11).check(CheckTCK))
      .text(*g.adi, "AdiSoyadi", Rule().length(80))
      .key(*g.alan, "Alan_id")
      .key(*g.gorev, "Gorev_id");
  // Teachers are bound to OgretmenListesi, the same dataset that the teacher list and the student
  // form's coordinator lookup show.
  r.shownIn({&dm.OgretmenListesi}).describedAs("Öğretmen", "AdiSoyadi");
}
