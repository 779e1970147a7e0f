/*
 * Shows the student archive through the shared archive frame, using OgrenciArsivi.
 */
#include "students/Arsiv_Ogrenci.hpp"

TFrmArsiv::TFrmArsiv(const ScreenContext& ctx) : ArsivCercevesi(ctx, "TFrmArsiv", OgrenciArsivi) {
  caption = "Öğrenci Arşivi";
}
