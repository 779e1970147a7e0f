#include "staff/Isletmeler.hpp"

#include "common/EkranOrtak.hpp"
#include "staff/BelgeYukle.hpp"
#include "staff/Yeni_Usta_Isletme.hpp"

TFrmIsletmeler::TFrmIsletmeler(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmIsletmeler"),
      UniButton1(ListeCubugu(*this, "Yeni İşletme Ekle")),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().Tbl_Isletmeler)),
      ctx_(ctx) {
  caption = "İşletmeler";
  auto& g = UniDBGrid1;
  g.accessibleName = "İşletme Listesi";
  g.column("Isletme_id", "Isletme_id", 64).hidden();
  g.column("IsletmeAdi", "İŞLETME ADI", 245);
  g.column("Adresi", "ADRES", 220);
  g.column("IsletmeTel", "TELEFON", 80);
  g.column("Temsilci", "TEMSİLCİ", 150);
  g.actions("İŞLEMLER", 64,
            {{"Düzenle", "gear-wide-connected"}, {"Sil", "x-circle"}, {"Belge Yükle", "file-earmark-pdf"}});
  g.pageSize = 100;
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
  UniButton1.onClick = [this] { UniButton1Click(); };
}

void TFrmIsletmeler::UniButton1Click() { YeniUstaIsletme(ctx_, 1); }

void TFrmIsletmeler::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  const auto id = row.integer(0);
  if (button == 0) {
    YeniUstaIsletme(ctx_, 2, id);
  } else if (button == 1) {
    confirm(row.text(1) + " adlı işletmeyi silmek istediğinizden emin misiniz?", [this, id] {
      auto& dm = ctx_.dm();
      web::attempt("İşletme silinemedi",
                   [&] { dm.genel.exec("DELETE FROM Isletmeler WHERE Isletme_id=?", {id}); });
      dm.Tbl_Isletmeler.refresh();
    });
  } else if (button == 2) {
    BelgeYukle(ctx_, "isletme", id);
  }
}
