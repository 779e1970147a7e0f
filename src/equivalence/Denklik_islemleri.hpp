#pragma once
// "Denklik İşlemleri": the equivalence candidates of one period that are not archived, with the
// period selector, the new, edit, delete, archive and documents actions, the Excel export and the
// start of the bulk import.
#include "common/ListFilter.hpp"
#include "common/WorkToDo.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmDenklik_islemleri : public web::Frame {
  // First: the bar's controls are made with them.
  ScreenContext ctx_;
  Tdm& dm_;
  web::DatasetSource donemler_;  // the period selector's rows

 public:
  explicit TFrmDenklik_islemleri(const ScreenContext& ctx);

  void UniFrameReady();
  void UniButton1Click();
  void UniButton2Click();
  void UniButton3Click();
  void DenklikDonemiChange();
  void UniDBGrid1ColumnActionClick(int button, const web::GridRow& row);
  // Shows only the candidates of the period `donem` with one piece of work to do (a link of the
  // home tab), until cleared or another period is chosen.
  void filterTo(ToDo kind, long long donem);

  web::RowCounter& UniLabel1;  // the rows of the list, whatever changed them
  web::LookupCombo& DenklikDonemi;
  web::Edit& AraAdiSoyadi;
  web::Grid& UniDBGrid1;
  ListFilter Suzgec;

 private:
  web::RowCounter& cubuk();
  void bilgi_doldur();
};
