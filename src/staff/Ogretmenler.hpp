#pragma once
// "Öğretmenler": the teachers, ordered by duty then name; added and edited in the person and
// workplace form (modes 5 and 6), deleted from here.
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmOgretmenler : public web::Frame {
 public:
  explicit TFrmOgretmenler(const ScreenContext& ctx);

  void UniButton1Click();
  void UniDBGrid1ColumnActionClick(int button, const web::GridRow& row);

  web::Button& UniButton1;
  web::Grid& UniDBGrid1;

 private:
  ScreenContext ctx_;
};
