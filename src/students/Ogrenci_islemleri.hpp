#pragma once
// "Öğrenci İşlemleri": the working list of apprentice students (not archived), with the new,
// edit, delete, archive and Excel export actions and the start of the bulk import.
#include "common/ListFilter.hpp"
#include "common/WorkToDo.hpp"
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
  // Shows only the students of one piece of work to do (a link of the home tab), until cleared.
  void filterTo(ToDo kind);

  web::RowCounter& UniLabel1;  // the rows of the list, whatever changed them
  web::Edit& AraAdiSoyadi;
  web::Grid& UniDBGrid1;
  ListFilter Suzgec;

 private:
  ScreenContext ctx_;
  Tdm& dm_;
};
