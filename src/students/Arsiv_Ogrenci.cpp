#include "students/Arsiv_Ogrenci.hpp"

#include "common/EkranOrtak.hpp"

TFrmArsiv::TFrmArsiv(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmArsiv"),
      AraAdiSoyadi(add<web::Panel>("UniHiddenPanel1").add<web::Edit>("AraAdiSoyadi")),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().Arsiv_Ogrenci)),
      dm_(ctx.dm()) {
  caption = "Öğrenci Arşivi";
  AraAdiSoyadi.parent()->visible = false;
  AraAdiSoyadi.setEmptyText("Ara...");

  auto& g = UniDBGrid1;
  g.style = "font-size:13px;";
  g.column("id", "id", 64).hidden();
  g.column("TcNo", "T.C. No", 100);
  g.column("AdiSoyadi", "ADI SOYADI", 180).filter(AraAdiSoyadi);
  g.column("DogumTarihi", "D. TARİHİ", 80);
  g.column("Telefon", "TELEFON", 85);
  g.column("arsiv_tarihi", "ARŞİV TARİHİ", 85);
  g.actions("İŞLEMLER", 64, {{"Sil", "x-circle"}, {"Asıl Kayda Gönder", "inbox"}});
  g.pageSize = 100;
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
  onReady = [this] { UniFrameReady(); };
}

// Only the working list is reloaded: archiving there refreshes this list itself.
void TFrmArsiv::UniFrameReady() { dm_.OgrenciListesi.refresh(); }

void TFrmArsiv::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  const auto id = row.integer(0);
  const std::string adi = row.text(2);
  if (button == 0) {
    confirm(adi + " adlı öğrenciyi KALICI OLARAK silmek istediğinizden emin misiniz?", [this, id] {
      dm_.genel.exec("DELETE FROM MepOgrenci WHERE id=?", {id});
      dm_.Arsiv_Ogrenci.refresh();
      dm_.OgrenciListesi.refresh();
    });
  } else if (button == 1) {
    prompt(
        adi +
            " adlı öğrenciyi asıl kayda göndermek istediğinizden emin misiniz? Asıl Kayda gönderecekseniz "
            "kayıt tarihi giriniz.",
        "00.00.0000",
        [this, id, adi](const std::string& tarih) {
          dm_.genel.exec("UPDATE MepOgrenci SET arsiv = 0, arsiv_tarihi=? WHERE id=?", {tarih, id});
          showMessage(adi + " asıl kayda gönderildi.");
          dm_.Arsiv_Ogrenci.refresh();
          dm_.OgrenciListesi.refresh();
        },
        ArsivTarihiUzunlugu);
  }
}
