#pragma once
// "Raporlar": the entry to every printed form and list, one selection screen per tab.
#include "platform/web/Controls.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmRaporlar : public web::Frame {
 public:
  explicit TFrmRaporlar(const ScreenContext& ctx);

  // Creates the five selection screens in their tabs and shows the first tab.
  void UniFrameReady();

  web::PageControl& UniPageControl1;
  web::TabSheet& UniTabSheet1;
  web::TabSheet& UniTabSheet2;
  web::TabSheet& UniTabSheet3;
  web::TabSheet& UniTabSheet4;
  web::TabSheet& UniTabSheet5;

 private:
  ScreenContext ctx_;
};
