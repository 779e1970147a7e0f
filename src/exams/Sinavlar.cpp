/*
 * Builds the exam list screen: a bar with the new and Excel export buttons sits over a read-only
 * grid of SinavListesi with edit and delete actions on each row. New and edit open the exam form
 * in mode 1 or 2. Delete asks for confirmation first, then removes the exam and its duties in one
 * logged change and refreshes the list.
 */
#include "exams/Sinavlar.hpp"

#include "common/EkranOrtak.hpp"
#include "common/GridExcel.hpp"
#include "common/IslemKaydi.hpp"
#include "exams/YeniSinav.hpp"

TFrmSinavlar::TFrmSinavlar(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmSinavlar"),
      UniContainerPanel1(add<web::ContainerPanel>("UniContainerPanel1")),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().SinavListesi)),
      ctx_(ctx),
      dm_(ctx.dm()) {
  caption = "Sınav İşlemleri";
  auto& bar = UniContainerPanel1;
  bar.row = true;
  bar.height = 41;
  bar.color = "#87CEEB";
  auto& yeni = bar.add<web::Button>("UniButton1", "Yeni Sınav Ekle");
  yeni.cssClass = buton::Liste;
  yeni.onClick = [this] { UniButton1Click(); };
  auto& excel = bar.add<web::Button>("UniButton2", "Excel'e Aktar");
  excel.cssClass = buton::Liste;
  excel.onClick = [this] { UniButton2Click(); };

  // Read-only: exams change only through the exam form.
  auto& g = UniDBGrid1;
  g.style = "font-size:.8125rem;";
  g.accessibleName = "Sınav Listesi";
  // Column 0 is the hidden id that the row actions read, and column 5 is the course name used in
  // the delete prompt.
  g.column("Sinav_id", "Sinav_id", 0).hidden();
  g.column("Donem", "DÖNEM", 90);
  g.column("MeslekKategorisi", "SEVİYE", 60);
  g.column("AlanAdi", "ALAN", 150);
  g.column("DalAdi", "DAL", 150);
  g.column("Ders", "DERS", 150);
  g.column("KomisyonTarihi", "KOMİSYON TARİHİ", 110);
  g.column("SinavTarihi", "SINAV TARİHİ", 110);
  g.column("OgrenciSayisi", "Ö.SY.", 40).centre();
  g.column("SinavSekli", "S.ŞEKLİ", 65);
  // Action indices: 0 is edit and 1 is delete, matching UniDBGrid1ColumnActionClick.
  g.actions(" İŞLEMLER", 64, {{"Düzenle", "gear-wide-connected"}, {"Sil", "x-circle"}});
  g.pageSize = 100;
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
}

void TFrmSinavlar::UniButton1Click() {
  auto& f = session().newForm<TFrmYeniSinav>(ctx_);
  f.mode = 1;
  f.showModal();
}

void TFrmSinavlar::UniButton2Click() {
  GridExcelAktar(session(), dm_.baglanti, UniDBGrid1, "Sinav_Listesi", "Sınav Listesi");
}

void TFrmSinavlar::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  const auto sinavId = row.integer(0);
  if (button == 0) {
    auto& f = session().newForm<TFrmYeniSinav>(ctx_);
    f.mode = 2;
    // The exam form's id is unsigned, hence the cast from the row's integer.
    f.id = static_cast<unsigned>(sinavId);
    f.showModal();
  } else if (button == 1) {
    // The course name is captured by value, so the confirmation callback no longer needs the row
    // once the prompt is answered.
    confirm(row.text(5) + " dersine ait sınavı silmek istediğinizden emin misiniz?",
            [this, sinavId, ders = row.text(5)] {
              // The exam and its duties go together or not at all: no duty outlives its exam.
              const KayitDegisikligi silme{"Sinavlar",
                                           "Sinav_id",
                                           sinavId,
                                           Islem::Silme,
                                           "'" + ders + "' dersinin sınavı silindi.",
                                           {{"SinavGorevlileri", "Sinav_id"}}};
              web::attempt("Sınav silinemedi", [&] {
                KayitDegistir(dm_.genel, silme, [&] {
                  dm_.genel.exec("DELETE FROM Sinavlar WHERE Sinav_id=?", {sinavId});
                  dm_.genel.exec("DELETE FROM SinavGorevlileri WHERE Sinav_id=?", {sinavId});
                });
              });
              // The refresh sits outside attempt, so it runs whether or not the deletion went
              // through and the list shows the table as it now stands.
              dm_.SinavListesi.refresh();
            });
  }
}
