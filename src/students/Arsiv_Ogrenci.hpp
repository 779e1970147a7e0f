#pragma once
// "Öğrenci Arşivi": the archived apprentice students, deleted for good or sent back from here.
#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/data.hpp"

class TFrmArsiv : public web::Frame {
 public:
  explicit TFrmArsiv(web::Session& s);
  TFrmArsiv(web::Session& s, Tdm& dm);

  void UniFrameReady();
  void AraAdiSoyadiKeyUp();
  void UniDBGrid1ColumnActionClick(int button, const web::GridRow& row);

 private:
  Tdm& dm_;
  web::DatasetSource DsArsivOgrenci_;
  web::Grid* UniDBGrid1 = nullptr;
  web::Edit* AraAdiSoyadi = nullptr;
};
