#include "reports/RaporGoster.hpp"

#include <memory>
#include <system_error>

#include "common/IslemKaydi.hpp"
#include "platform/web/Faults.hpp"
#include "platform/web/Session.hpp"
#include "session/MainModule.hpp"

namespace {

// The PDF of a run until the viewer takes it: a run that is stopped, or whose session ends, before
// its result is shown leaves nothing in the cache.
class Cikti {
 public:
  explicit Cikti(std::filesystem::path dosya) : dosya_(std::move(dosya)) {}
  ~Cikti() {
    std::error_code ec;
    if (!dosya_.empty()) std::filesystem::remove(dosya_, ec);
  }
  Cikti(const Cikti&) = delete;
  Cikti& operator=(const Cikti&) = delete;
  void birak() { dosya_.clear(); }

 private:
  std::filesystem::path dosya_;
};

// What the run needs of the session, copied: it runs beside the session's events.
struct Oturum {
  Settings settings;
  std::string egtOgrId, egtOgrDonem, denklikId, sinavId;
};

}  // namespace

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
  const auto& mm = ctx.mainModule();
  const Oturum oturum{ctx.settings(), mm.Global_EgtOgr_id, mm.Global_EgtOgr_Donem, mm.Global_Denklik_id,
                      mm.Global_Sinav_id};
  auto calistir = [ctx, istek = std::move(istek), oturum,
                   klasor = session.cacheDir()](web::Progress& ilerleme) -> web::Work::Finish {
    auto sonuc = std::make_shared<TRaporCalistirici::Sonuc>();
    std::shared_ptr<Cikti> cikti;
    web::attempt("Rapor oluşturulamadı", [&] {
      // A session module of the run's own: its own connection and datasets, the session's globals.
      TUniMainModule modul(oturum.settings);
      modul.Global_EgtOgr_id = oturum.egtOgrId;
      modul.Global_EgtOgr_Donem = oturum.egtOgrDonem;
      modul.Global_Denklik_id = oturum.denklikId;
      modul.Global_Sinav_id = oturum.sinavId;
      TRaporCalistirici calistirici(modul, RaporSablonKlasoru(oturum.settings));
      *sonuc = calistirici.Calistir(istek, klasor, [&](std::size_t sayfa, std::size_t tahmin) {
        ilerleme.total(tahmin);
        ilerleme.done(sayfa);
      });
      cikti = std::make_shared<Cikti>(sonuc->dosya);
      // Who printed whose records is in the trail before the document is shown.
      if (!sonuc->dosya.empty())
        KayitlariYaz(modul.dm.baglanti, Islem::Yazdirma, "", "'" + istek.report + "' yazdırıldı.",
                     yazdirilanlar(istek));
    });
    return [ctx, istek, sonuc, cikti] {
      if (sonuc->dosya.empty()) return ctx.session().showMessage("Yazdırılacak kayıt bulunamadı.");
      cikti->birak();
      ctx.session().newForm<TFrmRaporGoster>(ctx, istek, std::move(*sonuc)).showModal();
    };
  };
  session.startWork("Rapor hazırlanıyor", "sayfa", std::move(calistir));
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
