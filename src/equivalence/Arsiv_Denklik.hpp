#pragma once
// "Denklik Arşivi": the archived equivalence candidates of all periods, deleted for good or sent
// back to the equivalence list from here.
#include "common/ArsivCercevesi.hpp"

class TFrmArsivDenklik : public ArsivCercevesi {
 public:
  explicit TFrmArsivDenklik(const ScreenContext& ctx);
};
