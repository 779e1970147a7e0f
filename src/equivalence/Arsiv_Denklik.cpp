/*
 * Opens the equivalence archive on the shared archive frame over DenklikArsivi.
 */
#include "equivalence/Arsiv_Denklik.hpp"

TFrmArsivDenklik::TFrmArsivDenklik(const ScreenContext& ctx)
    : ArsivCercevesi(ctx, "TFrmArsivDenklik", DenklikArsivi) {
  caption = "Denklik Arşivi";
}
