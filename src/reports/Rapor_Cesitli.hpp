#pragma once
// "Çeşitli Raporlar": the class list of one class.
#include <chrono>
#include <string>

#include "platform/data/Statement.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/View.hpp"
#include "reports/ReportRequest.hpp"
#include "session/ScreenContext.hpp"

class TFrmRapor_Cesitli : public web::Frame {
 public:
  explicit TFrmRapor_Cesitli(const ScreenContext& ctx);

  // The class list statement for a class id on a given day: from September on, every active
  // student registered so far; before, only those registered before 1 January of this year.
  static ReportStatement SinifListesiSorgusu(long long sinifId, std::chrono::year_month_day bugun);

  void UniButton1Click();

  web::LookupCombo& SinifListesi;
  web::Button& UniButton1;

 private:
  ScreenContext ctx_;
  web::DatasetSource DsSinifListesi;
};
