#include "reference/BilgiGirisi.hpp"

#include <memory>

#include "reference/BlgGrsAlanDalDers.hpp"
#include "reference/BlgGrsDonemler.hpp"
#include "reference/SabitBilgiler.hpp"

namespace {
// Places the screen in the tab, which makes it ready.
template <class F>
F* yerlestir(web::TabSheet& tab, const ScreenContext& ctx) {
  auto frame = std::make_unique<F>(ctx);
  F* placed = frame.get();
  tab.adopt(std::move(frame));
  return placed;
}
}  // namespace

TFrmBilgiGirisi::TFrmBilgiGirisi(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmBilgiGirisi"),
      UniPageControl1(add<web::PageControl>("UniPageControl1")),
      Syf_SabitBilgiler(UniPageControl1.addTab("Sabit Bilgiler", false, "Syf_SabitBilgiler")),
      Syf_AlanDalDers(UniPageControl1.addTab("Alan-Dal-Ders", false, "Syf_AlanDalDers")),
      Syf_DonemBilgileri(UniPageControl1.addTab("Denklik / Eğt-Öğr. / Sınıf", false, "Syf_DonemBilgileri")),
      ctx_(ctx) {
  caption = "Genel Bilgiler";
  onReady = [this] { UniFrameReady(); };
}

// All three screens are made at once, so each loads when the hub opens.
void TFrmBilgiGirisi::UniFrameReady() {
  AlanDalDers = yerlestir<TFrmBlgGrsAlanDalDers>(Syf_AlanDalDers, ctx_);
  SabitBilgiler = yerlestir<TFrmSabitBilgiler>(Syf_SabitBilgiler, ctx_);
  Donemler = yerlestir<TFrmBlgGrsDonemler>(Syf_DonemBilgileri, ctx_);
  UniPageControl1.setActivePage(Syf_SabitBilgiler);
}
