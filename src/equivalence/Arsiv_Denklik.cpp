#include "equivalence/Arsiv_Denklik.hpp"

TFrmArsivDenklik::TFrmArsivDenklik(const ScreenContext& ctx)
    : ArsivCercevesi(ctx, "TFrmArsivDenklik", {"DenklikOgrenci", &Tdm::Arsiv_Denklik, &Tdm::DenklikListesi}) {
  caption = "Denklik Arşivi";
}
