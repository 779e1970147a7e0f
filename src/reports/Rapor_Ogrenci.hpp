#pragma once
// "Öğrenci Raporları": the official forms of one student chosen in the session's student list.
#include <string>

#include "platform/data/Connection.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmRapor_Ogrenci : public web::Frame {
 public:
  explicit TFrmRapor_Ogrenci(const ScreenContext& ctx);

  // The report statement of each form for one student id, its value bound.
  static std::string KayitFormuSorgusu(data::Connection& baglanti, long long id);  // ÇIRAK, USTALIK
  static std::string SozlesmeSorgusu(data::Connection& baglanti, long long id);    // SÖZLEŞME, ZARF
  static std::string AskerlikSorgusu(data::Connection& baglanti, long long id);
  static std::string IsGuvenligiSorgusu(data::Connection& baglanti, long long id);

  void UniButton1Click();
  void UniButton2Click();
  void UniButton3Click();
  void UniButton4Click();
  void UniButton5Click();
  void UniButton6Click();

  web::Panel& UniPanel1;  // the six buttons across the top
  web::Button& UniButton1;
  web::Button& UniButton2;
  web::Button& UniButton3;
  web::Button& UniButton4;
  web::Button& UniButton5;
  web::Button& UniButton6;
  web::Grid& UniDBGrid1;

 private:
  using Sorgu = std::string (*)(data::Connection&, long long);
  // Runs `rapor` over the statement for the student of the list's current row.
  void Yazdir(const char* rapor, Sorgu sorgu);
  web::Button& buton(const char* name, const char* caption, void (TFrmRapor_Ogrenci::*click)());

  ScreenContext ctx_;
};
