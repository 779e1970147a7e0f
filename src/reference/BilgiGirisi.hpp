#pragma once
// "Genel Bilgiler": the reference-data hub, one tab for each of its three screens.
#include "platform/web/Controls.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmSabitBilgiler;
class TFrmBlgGrsAlanDalDers;
class TFrmBlgGrsDonemler;

class TFrmBilgiGirisi : public web::Frame {
 public:
  explicit TFrmBilgiGirisi(const ScreenContext& ctx);

  void UniFrameReady();

  web::PageControl& UniPageControl1;
  web::TabSheet& Syf_SabitBilgiler;
  web::TabSheet& Syf_AlanDalDers;
  web::TabSheet& Syf_DonemBilgileri;
  // The screens in the tabs, made by UniFrameReady.
  TFrmSabitBilgiler* SabitBilgiler = nullptr;
  TFrmBlgGrsAlanDalDers* AlanDalDers = nullptr;
  TFrmBlgGrsDonemler* Donemler = nullptr;

 private:
  ScreenContext ctx_;
};
