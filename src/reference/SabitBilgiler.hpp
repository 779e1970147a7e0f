#pragma once
// "Sabit Bilgiler": the centre's one row of fixed information (school, signing officials, the
// equivalence commission, the net minimum wage), in two panels saved separately.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/FieldBindings.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmSabitBilgiler : public web::Frame {
 public:
  explicit TFrmSabitBilgiler(const ScreenContext& ctx);

  void UniFrameReady();
  void UniButton1Click();
  void UniButton2Click();

  web::FieldSet& UniFieldSet1;
  web::Edit &OkulAdi, &OkulTel, &ili, &ilcesi, &MilliEgitimMuduru, &SubeMuduru, &Mudur, &MudBasYrd,
      &KoordMudYrd, &AsgariUcret;
  web::Button& UniButton1;
  web::FieldSet& UniFieldSet2;
  web::Edit &MudYrd1, &MudYrd2, &MudYrd3, &MudYrd4, &MudYrd5, &MudYrd6, &MudYrd7, &MudYrd8, &MudYrd9;
  web::Button& UniButton2;

 private:
  // Runs one panel's UPDATE of the row id 1: the names of `adlar` trimmed, then the bound
  // values in table order, then `ekler`.
  void kaydet(const web::FieldBindings& alanlar, std::initializer_list<web::Edit*> adlar,
              std::string_view sorgu, std::vector<data::Param> ekler);

  Tdm& dm_;
  web::FieldBindings okul_, komisyon_;
};
