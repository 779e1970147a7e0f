#include "students/Ogrenci_islemleri.hpp"

#include "common/ArsivCercevesi.hpp"
#include "common/GridExcel.hpp"
#include "common/Listeler.hpp"
#include "import/TopluOgrenciEkle.hpp"
#include "platform/base/Dates.hpp"
#include "session/Roles.hpp"
#include "students/YeniOgrenciKayit.hpp"

TFrmOgrenci_islemleri::TFrmOgrenci_islemleri(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmOgrenci_islemleri"),
      UniLabel1(KayitCubugu(*this,
                            {{"UniButton1", "Yeni Öğrenci Ekle", [this] { UniButton1Click(); }},
                             {"UniButton3", "Excel'e Aktar", [this] { UniButton3Click(); }, rights::read},
                             {"UniButton2", "E-tuvek Toplu Öğrenci Ekle", [this] { UniButton2Click(); }}},
                            "Öğrenci Sayısı: ")),
      AraAdiSoyadi(add<web::Panel>("UniHiddenPanel1").add<web::Edit>("AraAdiSoyadi")),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().OgrenciListesi)),
      Suzgec(UniDBGrid1, UniLabel1, ctx.dm().OgrenciListesi),
      ctx_(ctx),
      dm_(ctx.dm()) {
  caption = "Öğrenci İşlemleri";
  AraAdiSoyadi.parent()->visible = false;
  AraAdiSoyadi.setEmptyText("Ara...");
  AraAdiSoyadi.accessibleName = "Ara";

  auto& g = sutunlar(UniDBGrid1, "Öğrenci Listesi",
                     {{"id", "id", 64},
                      {"TcNo", "T.C. NO", 100},
                      {"AdiSoyadi", "ADI SOYADI", 150, Sutun::Sirali},
                      {"DogumTarihi", "D.TARİHİ", 80},
                      {"Telefon", "TELEFON", 85},
                      {"ProgramAdi", "PROGRAM", 150},
                      {"AlanAdi", "ALAN", 150, Sutun::Sirali},
                      {"DalAdi", "DAL", 150, Sutun::Sirali},
                      {"IsletmeAdi", "İŞLETME", 150, Sutun::Sirali},
                      {"UstaAdi", "USTA ÖĞRETİCİ", 150, Sutun::Sirali},
                      {"OgrAdiSoyadi", "KOORD. ÖĞR.", 100, Sutun::Sirali}});
  g.style = "font-size:.8125rem;";
  g.col(2).filter(AraAdiSoyadi);
  g.actions(
      "İŞLEMLER", 64,
      {{"Düzenle", "gear-wide-connected", rights::read}, {"Sil", "x-circle"}, {"Arşive Gönder", "inbox"}});
  g.pageSize = 100;
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
  g.onDblClick = [this](const web::GridRow& r) { UniDBGrid1DblClick(r); };
  UniLabel1.rows = g.source;
  onReady = [this] { UniFrameReady(); };
}

void TFrmOgrenci_islemleri::UniFrameReady() { dm_.OgrenciListesi.refresh(); }

void TFrmOgrenci_islemleri::filterTo(ToDo kind) {
  const auto& k = toDoKind(kind);
  Suzgec.show(k.caption,
              std::string(OgrenciListesiSecimi) + "WHERE a.arsiv=0 AND (" + k.condition +
                  ") ORDER BY a.AdiSoyadi ASC",
              toDoParams(kind, base::localToday()));
}

void TFrmOgrenci_islemleri::UniButton1Click() { formAc<TFrmYeniOgrenciKayit>(ctx_); }

void TFrmOgrenci_islemleri::UniButton2Click() {
  session().newForm<TFrmTopluOgrenciEkle>(ctx_, 1).showModal();
}

void TFrmOgrenci_islemleri::UniButton3Click() {
  GridExcelAktar(session(), dm_.baglanti, UniDBGrid1, "Ogrenci_Listesi", "Öğrenci Listesi");
}

void TFrmOgrenci_islemleri::UniDBGrid1DblClick(const web::GridRow& row) {
  formAc<TFrmYeniOgrenciKayit>(ctx_, row.integer(0));
}

void TFrmOgrenci_islemleri::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  if (button == 0) return UniDBGrid1DblClick(row);
  ListeIslemi(*this, dm_, OgrenciArsivi, button, row);
}
