#pragma once
// "Usta Öğreticiler": the master instructors who train apprentices at their workplace; added and
// edited in the person and workplace form (modes 3 and 4), each with one PDF document.
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmUstaOgreticiler : public web::Frame {
 public:
  explicit TFrmUstaOgreticiler(const ScreenContext& ctx);

  void UniButton1Click();
  void UniDBGrid1ColumnActionClick(int button, const web::GridRow& row);

  web::Button& UniButton1;
  web::Grid& UniDBGrid1;

 private:
  ScreenContext ctx_;
};
