#pragma once
// "İşletmeler": the workplaces apprentices train in; added and edited in the person and workplace
// form (modes 1 and 2), each with one PDF document kept in the document form.
#include "staff/PersonelListesi.hpp"

class TFrmIsletmeler : public PersonelListesi {
 public:
  explicit TFrmIsletmeler(const ScreenContext& ctx);
};
