#pragma once
// "Öğrenci Arşivi": the archived apprentice students, deleted for good or sent back from here.
#include "common/ArsivCercevesi.hpp"

class TFrmArsiv : public ArsivCercevesi {
 public:
  explicit TFrmArsiv(const ScreenContext& ctx);
};
