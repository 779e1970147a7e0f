#pragma once
// "İşletme-Koord. Raporları": the student lists of a workplace and of a coordinator teacher, and
// the forms printed per coordinator teacher and workplace, for one or for all of them.
#include <optional>
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/View.hpp"
#include "reports/ReportRequest.hpp"
#include "session/ScreenContext.hpp"

class TFrmRapor_Koord : public web::Frame {
 public:
  explicit TFrmRapor_Koord(const ScreenContext& ctx);

  // The single-list statements, their key bound.
  static ReportStatement IsletmeListesiSorgusu(long long isletmeId);
  static ReportStatement KoordListesiSorgusu(long long koordId);

  void IsletmeTumuClick();
  void OgretmenTumuClick();
  void UniButton1Click();  // workplace student list
  void UniButton3Click();  // teacher student list
  void UniButton2Click();  // daily duty forms
  void UniButton5Click();  // monthly attendance charts
  void UniButton6Click();  // term grade sheets
  void UniButton4Click();  // monthly guidance reports

  web::Panel& UniPanel1;
  web::CheckBox& IsletmeTumu;
  web::LookupCombo& IsletmeListesi;
  web::Button& UniButton1;
  web::Panel& UniPanel2;
  web::CheckBox& OgretmenTumu;
  web::LookupCombo& OgretmenListesi;
  web::Button& UniButton3;
  web::Button& UniButton2;
  // Each tick stands before the button whose form it fills in.
  web::CheckBox& DevamsizlikDoldur;
  web::Button& UniButton5;
  web::Button& UniButton6;
  web::CheckBox& AylikFormDoldur;
  web::Button& UniButton4;

 private:
  // The chosen row's key: digits only (the list's own keys), nothing otherwise.
  static std::optional<long long> Secilen(const web::LookupCombo& liste);
  // The student list of the row chosen in `liste`, or of every row (through the driver of the
  // template's name) when `tumu` is ticked.
  void ListeYazdir(const char* rapor, const web::CheckBox& tumu, const web::LookupCombo& liste,
                   const char* secilmedi, ReportStatement (*sorgu)(long long));
  // One form per (teacher, workplace) pair of the chosen or of every teacher, through the driver of
  // the template's name; `doldur` is the template's "Doldur" flag, when it has one.
  void FormYazdir(const char* rapor, std::optional<bool> doldur);

  ScreenContext ctx_;
  web::DatasetSource DsRprIsletmeListesi;
  web::DatasetSource DsRprOgretmenListesi;
};
