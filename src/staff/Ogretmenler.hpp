#pragma once
// "Öğretmenler": the teachers, ordered by duty then name; added and edited in the person and
// workplace form (modes 5 and 6), deleted from here.
#include "staff/PersonelListesi.hpp"

class TFrmOgretmenler : public PersonelListesi {
 public:
  explicit TFrmOgretmenler(const ScreenContext& ctx);
};
