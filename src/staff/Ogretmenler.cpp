#include "staff/Ogretmenler.hpp"

#include "common/EkranOrtak.hpp"
#include "staff/Yeni_Usta_Isletme.hpp"

TFrmOgretmenler::TFrmOgretmenler(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmOgretmenler"),
      UniButton1(ListeCubugu(*this, "Yeni Öğretmen Ekle")),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().OgretmenListesi)),
      ctx_(ctx) {
  caption = "Öğretmenler";
  auto& g = UniDBGrid1;
  g.accessibleName = "Öğretmen Listesi";
  g.column("Ogretmen_id", "Ogretmen_id", 64).hidden();
  g.column("AdiSoyadi", "ADI SOYADI", 150);
  g.column("AlanAdi", "ALANI", 150);
  g.column("Gorev", "GÖREVİ", 150);
  g.actions(" İŞLEMLER", 64, {{"Düzenle", "gear-wide-connected"}, {"Sil", "x-circle"}});
  g.pageSize = 100;
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
  UniButton1.onClick = [this] { UniButton1Click(); };
}

void TFrmOgretmenler::UniButton1Click() { YeniUstaIsletme(ctx_, 5); }

void TFrmOgretmenler::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  const auto id = row.integer(0);
  if (button == 0) {
    YeniUstaIsletme(ctx_, 6, id);
  } else if (button == 1) {
    confirm(row.text(1) + " adlı öğretmeni silmek istediğinizden emin misiniz?", [this, id] {
      auto& dm = ctx_.dm();
      web::attempt("Öğretmen silinemedi",
                   [&] { dm.genel.exec("DELETE FROM Ogretmenler WHERE Ogretmen_id=?", {id}); });
      dm.OgretmenListesi.refresh();
    });
  }
}
