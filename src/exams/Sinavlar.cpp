#include "exams/Sinavlar.hpp"

#include "common/GridExcel.hpp"
#include "common/IslemKaydi.hpp"
#include "common/Listeler.hpp"
#include "exams/YeniSinav.hpp"
#include "platform/web/Faults.hpp"
#include "session/Roles.hpp"

TFrmSinavlar::TFrmSinavlar(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmSinavlar"),
      UniButton1(
          ListeCubugu(*this, {{"UniButton1", "Yeni Sınav Ekle", [this] { UniButton1Click(); }},
                              {"UniButton2", "Excel'e Aktar", [this] { UniButton2Click(); }, rights::read}})),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().SinavListesi)),
      ctx_(ctx),
      dm_(ctx.dm()) {
  caption = "Sınav İşlemleri";
  // Read-only: exams change only through the exam form.
  auto& g = sutunlar(UniDBGrid1, "Sınav Listesi",
                     {{"Sinav_id", "Sinav_id", 0},
                      {"Donem", "DÖNEM", 90},
                      {"MeslekKategorisi", "SEVİYE", 60},
                      {"AlanAdi", "ALAN", 150},
                      {"DalAdi", "DAL", 150},
                      {"Ders", "DERS", 150},
                      {"KomisyonTarihi", "KOMİSYON TARİHİ", 110},
                      {"SinavTarihi", "SINAV TARİHİ", 110},
                      {"OgrenciSayisi", "Ö.SY.", 40, Sutun::Ortali},
                      {"SinavSekli", "S.ŞEKLİ", 65}});
  g.style = "font-size:.8125rem;";
  g.actions(" İŞLEMLER", 64, {{"Düzenle", "gear-wide-connected", rights::read}, {"Sil", "x-circle"}});
  g.pageSize = 100;
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
}

void TFrmSinavlar::UniButton1Click() { formAc<TFrmYeniSinav>(ctx_); }

void TFrmSinavlar::UniButton2Click() {
  GridExcelAktar(session(), dm_.baglanti, UniDBGrid1, "Sinav_Listesi", "Sınav Listesi");
}

void TFrmSinavlar::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  const auto sinavId = row.integer(0);
  if (button == 0) {
    formAc<TFrmYeniSinav>(ctx_, sinavId);
  } else if (button == 1) {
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
              dm_.SinavListesi.refresh();
            });
  }
}
