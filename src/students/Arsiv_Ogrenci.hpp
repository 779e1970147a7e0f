#pragma once
// "Öğrenci Arşivi": the archived apprentice students, deleted for good or sent back from here.
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmArsiv : public web::Frame {
 public:
  explicit TFrmArsiv(const ScreenContext& ctx);

  void UniFrameReady();
  void UniDBGrid1ColumnActionClick(int button, const web::GridRow& row);

  web::Edit& AraAdiSoyadi;
  web::Grid& UniDBGrid1;

 private:
  Tdm& dm_;
};
