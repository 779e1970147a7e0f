#include "reports/RaporGoster.hpp"

#include "platform/web/Faults.hpp"
#include "platform/web/Session.hpp"

TFrmRaporGoster& FrmRaporGoster(const ScreenContext& ctx) {
  return ctx.session().newForm<TFrmRaporGoster>(ctx);
}

TFrmRaporGoster::TFrmRaporGoster(const ScreenContext& ctx)
    : web::Form(ctx.session(), "FrmRaporGoster"),
      TRaporCalistirici(ctx.mainModule(), RaporSablonKlasoru(ctx.settings())),
      UniURLFrame1(add<web::UrlFrame>("UniURLFrame1")) {
  caption = "Rapor";
  UniURLFrame1.style = "width:100%;height:calc(100vh - 4rem);border:0";
}

void TFrmRaporGoster::UniFormBeforeShow() {
  // Maximised: the window covers the browser's whole client area.
  style = "width:100vw;max-width:100vw;height:100vh;margin:0";
  const auto sonuc = Calistir(session().cacheDir());
  if (!sonuc.dosya.empty()) UniURLFrame1.url = session().cacheUrl(sonuc.dosya);
}

void TFrmRaporGoster::ShowModal() {
  try {
    web::attempt("Rapor oluşturulamadı", [this] { UniFormBeforeShow(); });
  } catch (...) {
    close();
    throw;
  }
  if (UniURLFrame1.url.empty()) {
    session().showMessage("Yazdırılacak kayıt bulunamadı.");
    close();
    return;
  }
  showModal();
}
