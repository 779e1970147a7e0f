/*
 * Builds a staff list screen entirely from a PersonelTuru: a new button above a grid of the kind's
 * dataset, with edit and delete actions and, for a kind with a document, a document action. Each
 * action reads the row's key from column 0 and its name from column 1.
 */
#include "staff/PersonelListesi.hpp"

#include "common/EkranOrtak.hpp"
#include "common/IslemKaydi.hpp"
#include "platform/web/Faults.hpp"
#include "staff/BelgeYukle.hpp"
#include "staff/Yeni_Usta_Isletme.hpp"

PersonelListesi::PersonelListesi(const ScreenContext& ctx, std::string className, const PersonelTuru& tur)
    : Frame(ctx.session(), std::move(className)),
      UniButton1(ListeCubugu(*this, tur.yeni)),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().*tur.liste)),
      ctx_(ctx),
      tur_(tur) {
  caption = tur.baslik;
  auto& g = UniDBGrid1;
  g.accessibleName = tur.listeAdi;
  for (const auto& s : tur.sutunlar) {
    auto& sutun = g.column(s.alan, s.baslik, s.genislik);
    // The column is compared by address, so only the first, key column is hidden.
    if (&s == &tur.sutunlar.front()) sutun.hidden();
  }
  std::vector<web::GridAction> islemler = {{"Düzenle", "gear-wide-connected"}, {"Sil", "x-circle"}};
  if (tur.belgeTuru) islemler.push_back({"Belge Yükle", "file-earmark-pdf"});
  // Action indices follow the vector: 0 edits, 1 deletes and 2 opens the document, matching the
  // branches in UniDBGrid1ColumnActionClick.
  g.actions(tur.islemler, 64, islemler);
  g.pageSize = 100;
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
  UniButton1.onClick = [this] { UniButton1Click(); };
}

void PersonelListesi::UniButton1Click() { YeniUstaIsletme(ctx_, tur_.yeniKip); }

void PersonelListesi::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  const auto id = row.integer(0);
  if (button == 0) {
    // Edit uses the mode after the new one; for workplaces, new is 1 and edit is 2.
    YeniUstaIsletme(ctx_, tur_.yeniKip + 1, id);
  } else if (button == 1) {
    // The id and the name are copied into the callback passed to confirm.
    confirm(row.text(1) + tur_.soru, [this, id, adi = row.text(1)] {
      auto& dm = ctx_.dm();
      const KayitDegisikligi silme{tur_.tablo, tur_.sutunlar.front().alan, id, Islem::Silme,
                                   std::string(tur_.kayitTuru) + " '" + adi + "' silindi."};
      web::attempt(tur_.silinemedi,
                   [&] { KayitDegistir(dm.genel, silme, [&] { dm.genel.exec(tur_.sil, {id}); }); });
      (dm.*tur_.liste).refresh();
    });
  } else if (button == 2 && tur_.belgeTuru) {
    BelgeYukle(ctx_, tur_.belgeTuru, id);
  }
}
