#include "reports/RaporGoster.hpp"

#include "common/IslemKaydi.hpp"
#include "platform/web/Faults.hpp"
#include "platform/web/Session.hpp"

namespace {
// The records a request prints, by their keys: a driver's ids, or the whole numbers bound to its
// statement (a student's, a class's, a teacher's key).
std::vector<long long> yazdirilanlar(const ReportRequest& istek) {
  if (const auto* surucu = std::get_if<DriverCall>(&istek.data)) return surucu->args.ids;
  std::vector<long long> idler;
  for (const auto& p : std::get<ReportStatement>(istek.data).params)
    if (p.kind() == data::Param::Kind::Integer) idler.push_back(std::stoll(p.text()));
  return idler;
}
}  // namespace

void RaporGoster(const ScreenContext& ctx, ReportRequest istek) {
  auto& session = ctx.session();
  TRaporCalistirici calistirici(ctx.mainModule(), RaporSablonKlasoru(ctx.settings()));
  TRaporCalistirici::Sonuc sonuc;
  web::attempt("Rapor oluşturulamadı", [&] {
    sonuc = calistirici.Calistir(istek, session.cacheDir());
    // Who printed whose records is in the trail before the document is shown.
    if (!sonuc.dosya.empty())
      KayitlariYaz(ctx.dm().baglanti, Islem::Yazdirma, "", "'" + istek.report + "' yazdırıldı.",
                   yazdirilanlar(istek));
  });
  if (sonuc.dosya.empty()) {
    session.showMessage("Yazdırılacak kayıt bulunamadı.");
    return;
  }
  session.newForm<TFrmRaporGoster>(ctx, std::move(istek), std::move(sonuc)).showModal();
}

TFrmRaporGoster::TFrmRaporGoster(const ScreenContext& ctx, ReportRequest istek,
                                 TRaporCalistirici::Sonuc sonuc)
    : web::Form(ctx.session(), "FrmRaporGoster"),
      istek(std::move(istek)),
      sonuc(std::move(sonuc)),
      UniURLFrame1(add<web::UrlFrame>("UniURLFrame1")),
      Sigmayanlar(add<web::Label>("Sigmayanlar")) {
  caption = "Rapor";
  // Maximised: the window covers the browser's whole client area.
  style = "width:100vw;max-width:100vw;height:100vh;margin:0";
  UniURLFrame1.url = session().cacheUrl(this->sonuc.dosya);
  const auto& kesik = this->sonuc.sigmayanlar;
  Sigmayanlar.visible = !kesik.empty();
  Sigmayanlar.caption = "Bazı alanlar sığmadı:";
  for (std::size_t i = 0; i < kesik.size(); ++i)
    Sigmayanlar.caption += (i ? ", \"" : " \"") + kesik[i] + "\"";
  Sigmayanlar.style = "display:block;color:#A00000;padding:0.25rem 0.5rem";
  UniURLFrame1.style =
      std::string("width:100%;border:0;height:calc(100vh - ") + (kesik.empty() ? "4rem" : "6rem") + ")";
}
