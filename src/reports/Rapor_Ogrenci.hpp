#pragma once
// "Öğrenci Raporları": the official forms of one student chosen in the session's student list.
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "reports/ReportRequest.hpp"
#include "session/ScreenContext.hpp"

class TFrmRapor_Ogrenci : public web::Frame {
 public:
  explicit TFrmRapor_Ogrenci(const ScreenContext& ctx);

  // The report statement of each form for one student id, its value bound.
  static ReportStatement KayitFormuSorgusu(long long id);  // ÇIRAK, USTALIK
  static ReportStatement SozlesmeSorgusu(long long id);    // SÖZLEŞME, ZARF
  static ReportStatement AskerlikSorgusu(long long id);
  static ReportStatement IsGuvenligiSorgusu(long long id);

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
  using Sorgu = ReportStatement (*)(long long);
  // Runs `rapor` over the statement for the student of the list's current row.
  void Yazdir(const char* rapor, Sorgu sorgu);

  ScreenContext ctx_;
};
