#pragma once
// The documents of one equivalence candidate (`id`), edited in the grid itself through the
// session's dataset Belgeler and a navigator; the caption is `adi_soyadi`.
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmBelgeler : public web::Form {
  Tdm& dm_;
  web::DatasetSource cesitler_;  // the kinds offered by the "BELGE TÜRÜ" drop-down

 public:
  explicit TFrmBelgeler(const ScreenContext& ctx);

  int id = 0;
  std::string adi_soyadi;

  void UniFormShow();
  // Takes over the insert button: one new row, already tied to the candidate.
  bool DbNavBelgelerBeforeAction(web::NavButton button);

  web::Grid& GrdBelgeler;
  web::Navigator& DbNavBelgeler;
};
