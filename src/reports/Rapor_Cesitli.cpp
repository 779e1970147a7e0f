/*
 * Builds the "Çeşitli Raporlar" frame: one green row panel holding a class lookup over the
 * session's class list and a button. The button checks the chosen key and hands the "SinifListesi"
 * template, with no variables and the statement from SinifListesiSorgusu, to RaporGoster.
 */
#include "reports/Rapor_Cesitli.hpp"

#include "common/Butonlar.hpp"
#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"
#include "platform/web/Session.hpp"
#include "reports/RaporGoster.hpp"
#include "session/MainModule.hpp"

TFrmRapor_Cesitli::TFrmRapor_Cesitli(const ScreenContext& ctx)
    : web::Frame(ctx.session(), "FrmRapor_Cesitli"),
      SinifListesi(add<web::Panel>("UniPanel1")
                       .add<web::LookupCombo>("SinifListesi", &DsSinifListesi, "id", "SinifAdi")),
      UniButton1(dugme(get<web::Panel>("UniPanel1"), "UniButton1", "SINIF LİSTESİ AL", buton::Liste,
                       [this] { UniButton1Click(); })),
      ctx_(ctx),
      DsSinifListesi(ctx.dm().SinifListesi) {
  auto& bar = get<web::Panel>("UniPanel1");
  bar.row = true;
  bar.color = "#2E8B57";
  SinifListesi.accessibleName = "Sınıf";
}

ReportStatement TFrmRapor_Cesitli::SinifListesiSorgusu(long long sinifId, std::chrono::year_month_day bugun) {
  // Example: on 15 September 2024 the month (9) is past 8, so yil is 2025 and the cut-off is
  // "2025-01-01". On 15 March 2024 the cut-off is "2024-01-01".
  const int yil = static_cast<int>(bugun.year()) + (static_cast<unsigned>(bugun.month()) > 8 ? 1 : 0);
  return {
      "SELECT a.AdiSoyadi,a.OkulNo,a.Devamsiz,b.AlanAdi,c.DalAdi,CONCAT(d.Sinif,\"-\",d.Sube) AS SinifAdi  "
      "FROM MepOgrenci AS a LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON "
      "a.Dal_id=c.Dal_id LEFT JOIN Siniflar AS d ON a.Sinifi=d.id WHERE a.arsiv=0 AND a.KayitTarihi < ? AND "
      "a.Sinifi=? ORDER BY b.AlanAdi,c.DalAdi,a.AdiSoyadi",
      {std::to_string(yil) + "-01-01", sinifId}};
}

void TFrmRapor_Cesitli::UniButton1Click() {
  // The key comes from the lookup's own list: digits only, never typed text.
  const auto sinif =
      base::digitsOnly(SinifListesi.keyValue) ? base::toInteger(SinifListesi.keyValue) : std::nullopt;
  // A lookup with nothing chosen, or a key that is not all digits, ends here with a message and no
  // report.
  if (!sinif) {
    showMessage("Lütfen bir sınıf seçiniz.");
    return;
  }
  RaporGoster(ctx_, {"SinifListesi", {}, SinifListesiSorgusu(*sinif, base::localToday())});
}
