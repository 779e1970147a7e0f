#pragma once
// "Sınav İşlemleri": the exams of the period chosen last on the equivalence list (the newest exam
// period before any choice), with the new, edit, delete and Excel export actions.
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmSinavlar : public web::Frame {
 public:
  explicit TFrmSinavlar(const ScreenContext& ctx);

  void UniButton1Click();
  void UniButton2Click();
  void UniDBGrid1ColumnActionClick(int button, const web::GridRow& row);

  web::Button& UniButton1;  // "Yeni Sınav Ekle", on the bar atop the list
  web::Grid& UniDBGrid1;

 private:
  ScreenContext ctx_;
  Tdm& dm_;
};
