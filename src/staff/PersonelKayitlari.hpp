#pragma once
// The staff records (workplaces, master instructors, teachers) as the person and workplace form
// and the student form's quick-add panels both show and write them: each kind's inputs, added to a
// field set under the names the form gives them, bound to the kind's record with their columns,
// lengths and checks and the list that shows the kind. `zorunlu`: the quick-add panels require
// every input but a workplace's status, registry and IBAN numbers, and a valid national ID.
// Refusal texts and unique rules are each form's own.
#include "platform/web/Controls.hpp"
#include "platform/web/Record.hpp"
#include "session/data.hpp"

struct IsletmeGirdileri {
  web::Edit *&adi, *&adres, *&telefon, *&temsilci, *&temsilciTc;
  web::ComboBox*& durumu;
  web::Edit *&vergi, *&sicil, *&iban;
};
void isletmeGirdileri(web::Control& grup, web::Record& r, Tdm& dm, const char* telefonAdi, bool zorunlu,
                      IsletmeGirdileri g);

struct UstaGirdileri {
  web::Edit *&adi, *&tc, *&telefon, *&sayi;
};
void ustaGirdileri(web::Control& grup, web::Record& r, Tdm& dm, bool zorunlu, UstaGirdileri g);

struct OgretmenGirdileri {
  web::Edit *&tc, *&adi;
  web::LookupCombo *&alan, *&gorev;
};
void ogretmenGirdileri(web::Control& grup, web::Record& r, Tdm& dm, const char* alanAdi, bool zorunlu,
                       OgretmenGirdileri g);
