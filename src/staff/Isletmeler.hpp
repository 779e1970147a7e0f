#pragma once
// "İşletmeler": the workplaces apprentices train in; added and edited in the person and workplace
// form (modes 1 and 2), each with one PDF document kept in the document form.
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmIsletmeler : public web::Frame {
 public:
  explicit TFrmIsletmeler(const ScreenContext& ctx);

  void UniButton1Click();
  void UniDBGrid1ColumnActionClick(int button, const web::GridRow& row);

  web::Button& UniButton1;
  web::Grid& UniDBGrid1;

 private:
  ScreenContext ctx_;
};
