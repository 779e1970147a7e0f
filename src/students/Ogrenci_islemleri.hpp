#pragma once
// "Öğrenci İşlemleri": the working list of apprentice students (not archived), with the new,
// edit, delete, archive and Excel export actions and the start of the bulk import.
#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmOgrenci_islemleri : public web::Frame {
 public:
  explicit TFrmOgrenci_islemleri(const ScreenContext& ctx);

  void UniFrameReady();
  void UniButton1Click();
  void UniButton2Click();
  void UniButton3Click();
  void UniDBGrid1DblClick(const web::GridRow& row);
  void UniDBGrid1ColumnActionClick(int button, const web::GridRow& row);

  web::RowCounter& UniLabel1;  // the rows of the list, whatever changed them
  web::Edit& AraAdiSoyadi;
  web::Grid& UniDBGrid1;

 private:
  ScreenContext ctx_;
  Tdm& dm_;
};
