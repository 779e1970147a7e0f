/*
 * Builds the working student list. At the top is a sky-blue bar of buttons with a row counter,
 * followed by a hidden search box and a grid over OgrenciListesi. The search box filters the name
 * column even though its panel is hidden. Each row can be edited, deleted or sent to the archive,
 * and a double click also edits it. The dataset is refreshed whenever the frame is ready.
 */
#include "students/Ogrenci_islemleri.hpp"

#include "common/ArsivCercevesi.hpp"
#include "common/EkranOrtak.hpp"
#include "common/GridExcel.hpp"
#include "import/TopluOgrenciEkle.hpp"
#include "students/YeniOgrenciKayit.hpp"

namespace {
const char* arialBuyuk = "font-family:Arial,sans-serif;font-size:1rem;";
}

TFrmOgrenci_islemleri::TFrmOgrenci_islemleri(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmOgrenci_islemleri"),
      UniLabel1(cubuk()),
      AraAdiSoyadi(add<web::Panel>("UniHiddenPanel1").add<web::Edit>("AraAdiSoyadi")),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().OgrenciListesi)),
      ctx_(ctx),
      dm_(ctx.dm()) {
  caption = "Öğrenci İşlemleri";
  // Only the panel is hidden; the box inside it still drives the name column's filter.
  AraAdiSoyadi.parent()->visible = false;
  AraAdiSoyadi.setEmptyText("Ara...");
  AraAdiSoyadi.accessibleName = "Ara";

  auto& g = UniDBGrid1;
  g.style = "font-size:.8125rem;";
  g.accessibleName = "Öğrenci Listesi";
  // The hidden id is column 0, which the actions read as the key, and AdiSoyadi becomes column 2.
  g.column("id", "id", 64).hidden();
  g.column("TcNo", "T.C. NO", 100);
  g.column("AdiSoyadi", "ADI SOYADI", 150).sort().filter(AraAdiSoyadi);
  g.column("DogumTarihi", "D.TARİHİ", 80);
  g.column("Telefon", "TELEFON", 85);
  g.column("ProgramAdi", "PROGRAM", 150);
  g.column("AlanAdi", "ALAN", 150).sort();
  g.column("DalAdi", "DAL", 150).sort();
  g.column("IsletmeAdi", "İŞLETME", 150).sort();
  g.column("UstaAdi", "USTA ÖĞRETİCİ", 150).sort();
  g.column("OgrAdiSoyadi", "KOORD. ÖĞR.", 100).sort();
  g.actions("İŞLEMLER", 64,
            {{"Düzenle", "gear-wide-connected"}, {"Sil", "x-circle"}, {"Arşive Gönder", "inbox"}});
  g.pageSize = 100;
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
  g.onDblClick = [this](const web::GridRow& r) { UniDBGrid1DblClick(r); };
  UniLabel1.rows = g.source;
  onReady = [this] { UniFrameReady(); };
}

// The sky-blue bar: the three buttons, then the count at the right.
web::RowCounter& TFrmOgrenci_islemleri::cubuk() {
  auto& bar = add<web::ContainerPanel>("UniContainerPanel1");
  bar.row = true;
  bar.height = 41;
  bar.color = "#87CEEB";
  // Each button stores a member function pointer and calls it on this, so the three buttons differ
  // only in name, caption and handler.
  const auto buton = [&](const char* name, const char* caption, void (TFrmOgrenci_islemleri::*click)()) {
    auto& b = bar.add<web::Button>(name, caption);
    b.cssClass = buton::Liste;
    b.style = arialBuyuk;
    b.onClick = [this, click] { (this->*click)(); };
  };
  buton("UniButton1", "Yeni Öğrenci Ekle", &TFrmOgrenci_islemleri::UniButton1Click);
  buton("UniButton3", "Excel'e Aktar", &TFrmOgrenci_islemleri::UniButton3Click);
  buton("UniButton2", "E-tuvek Toplu Öğrenci Ekle", &TFrmOgrenci_islemleri::UniButton2Click);
  // The counter is added last and pushed to the right edge by margin-left:auto.
  auto& sayi = bar.add<web::RowCounter>("UniLabel1", "Öğrenci Sayısı: ");
  sayi.style = "margin-left:auto;margin-right:16px;align-self:center;" + std::string(arialBuyuk);
  return sayi;
}

// Refreshing each time the frame is ready brings in records that were changed from other screens.
void TFrmOgrenci_islemleri::UniFrameReady() { dm_.OgrenciListesi.refresh(); }

void TFrmOgrenci_islemleri::UniButton1Click() {
  auto& f = session().newForm<TFrmYeniOgrenciKayit>(ctx_);
  f.mode = 1;
  f.showModal();
}

void TFrmOgrenci_islemleri::UniButton2Click() {
  session().newForm<TFrmTopluOgrenciEkle>(ctx_, 1).showModal();
}

void TFrmOgrenci_islemleri::UniButton3Click() {
  GridExcelAktar(session(), dm_.baglanti, UniDBGrid1, "Ogrenci_Listesi", "Öğrenci Listesi");
}

void TFrmOgrenci_islemleri::duzenle(long long id) {
  auto& f = session().newForm<TFrmYeniOgrenciKayit>(ctx_);
  f.mode = 2;
  // The key is narrowed to int for the student form's id.
  f.id = static_cast<int>(id);
  f.showModal();
}

void TFrmOgrenci_islemleri::UniDBGrid1DblClick(const web::GridRow& row) { duzenle(row.integer(0)); }

void TFrmOgrenci_islemleri::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  const auto id = row.integer(0);
  // Column 2 is AdiSoyadi, counting the hidden id as column 0; it is passed along with the id to
  // delete and archive.
  const std::string adi = row.text(2);
  // The indices follow the actions list: 0 edits, 1 deletes and 2 sends to the archive; any other
  // index does nothing.
  switch (button) {
    case 0:
      duzenle(id);
      break;
    case 1:
      ListedenSil(*this, dm_, OgrenciArsivi, id, adi);
      break;
    case 2:
      ArsiveGonder(*this, dm_, OgrenciArsivi, id, adi);
      break;
    default:
      break;
  }
}
