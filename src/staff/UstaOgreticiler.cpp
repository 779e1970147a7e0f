#include "staff/UstaOgreticiler.hpp"

#include "common/EkranOrtak.hpp"
#include "staff/BelgeYukle.hpp"
#include "staff/Yeni_Usta_Isletme.hpp"

TFrmUstaOgreticiler::TFrmUstaOgreticiler(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmUstaOgreticiler"),
      UniButton1(ListeCubugu(*this, "Usta Öğretici Ekle")),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().Tbl_UstaOgreticiler)),
      ctx_(ctx) {
  caption = "Usta Öğreticiler";
  auto& g = UniDBGrid1;
  g.accessibleName = "Usta Öğretici Listesi";
  g.column("Usta_id", "Usta_id", 64).hidden();
  g.column("UstaAdi", "ADI SOYADI", 150);
  g.column("TC", "T.C. NO", 100);
  g.column("Telefon", "TELEFON", 100);
  g.column("Personel_Sayisi", "ÇALIŞAN PERS. SAY.", 110);
  g.actions("İŞLEMLER", 64,
            {{"Düzenle", "gear-wide-connected"}, {"Sil", "x-circle"}, {"Belge Yükle", "file-earmark-pdf"}});
  g.pageSize = 100;
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
  UniButton1.onClick = [this] { UniButton1Click(); };
}

void TFrmUstaOgreticiler::UniButton1Click() { YeniUstaIsletme(ctx_, 3); }

void TFrmUstaOgreticiler::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  const auto id = row.integer(0);
  if (button == 0) {
    YeniUstaIsletme(ctx_, 4, id);
  } else if (button == 1) {
    confirm(row.text(1) + " adlı usta öğreticiyi silmek istediğinizden emin misiniz?", [this, id] {
      auto& dm = ctx_.dm();
      web::attempt("Usta öğretici silinemedi",
                   [&] { dm.genel.exec("DELETE FROM UstaOgreticiler WHERE Usta_id=?", {id}); });
      dm.Tbl_UstaOgreticiler.refresh();
    });
  } else if (button == 2) {
    BelgeYukle(ctx_, "usta", id);
  }
}
