#pragma once
// "Usta Öğreticiler": the master instructors who train apprentices at their workplace; added and
// edited in the person and workplace form (modes 3 and 4), each with one PDF document.
#include "staff/PersonelListesi.hpp"

class TFrmUstaOgreticiler : public PersonelListesi {
 public:
  explicit TFrmUstaOgreticiler(const ScreenContext& ctx);
};
