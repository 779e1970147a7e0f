#include "students/Arsiv_Ogrenci.hpp"

TFrmArsiv::TFrmArsiv(const ScreenContext& ctx)
    : ArsivCercevesi(ctx, "TFrmArsiv", {"MepOgrenci", &Tdm::Arsiv_Ogrenci, &Tdm::OgrenciListesi}) {
  caption = "Öğrenci Arşivi";
}
