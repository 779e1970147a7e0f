/*
 * Builds the equivalence list screen. A sky-blue bar holds the new, Excel export and bulk import
 * buttons, a row counter and a period selector, and sits over a grid of DenklikListesi with four
 * actions on each row. Choosing a period reopens both DenklikListesi and SinavListesi for it and
 * stores it as the session's Global_Denklik_id. On ready, the selector is set back to that stored
 * period. The row actions open the edit and document forms, or pass the row's id and name to the
 * shared delete and archive helpers.
 */
#include "equivalence/Denklik_islemleri.hpp"

#include "common/ArsivCercevesi.hpp"
#include "common/DonemListeleri.hpp"
#include "common/EkranOrtak.hpp"
#include "common/GridExcel.hpp"
#include "equivalence/Belgeler.hpp"
#include "equivalence/YeniDenklikKayit.hpp"
#include "import/TopluOgrenciEkle.hpp"

namespace {
// Shared by the three bar buttons and the row counter so they use the same font.
const char* arialBuyuk = "font-family:Arial,sans-serif;font-size:1rem;";
}  // namespace

TFrmDenklik_islemleri::TFrmDenklik_islemleri(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmDenklik_islemleri"),
      ctx_(ctx),
      dm_(ctx.dm()),
      donemler_(dm_.Tbl_DenklikDonemleri),
      UniLabel1(cubuk()),
      DenklikDonemi(get<web::LookupCombo>("DenklikDonemi")),
      AraAdiSoyadi(add<web::Panel>("UniHiddenPanel1").add<web::Edit>("AraAdiSoyadi")),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", dm_.DenklikListesi)) {
  caption = "Denklik İşlemleri";
  // The search box sits in a hidden panel, yet it still drives the filter on the name column set
  // below.
  AraAdiSoyadi.parent()->visible = false;
  AraAdiSoyadi.setEmptyText("Ara...");
  AraAdiSoyadi.accessibleName = "Ara";

  auto& g = UniDBGrid1;
  g.style = "font-size:.8125rem;";
  g.accessibleName = "Denklik Listesi";
  g.column("id", "id", 64).hidden();
  g.column("TcNo", "", 0).sort();
  g.column("AdiSoyadi", "", 0).filter(AraAdiSoyadi);
  g.column("DogumTarihi", "", 0);
  g.column("Telefon", "", 0);
  g.column("Adres", "", 0);
  g.column("AlanAdi", "", 0);
  g.column("DalAdi", "", 0);
  g.actions("İŞLEMLER", 90,
            {{"Düzenle", "gear-wide-connected"},
             {"Sil", "x-circle"},
             {"Arşive Gönder", "inbox"},
             {"Belgeler", "folder2-open"}});
  g.pageSize = 100;
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
  UniLabel1.rows = g.source;
  onReady = [this] { UniFrameReady(); };
}

// The sky-blue bar: the three buttons, then the counter and the period selector at the right.
web::RowCounter& TFrmDenklik_islemleri::cubuk() {
  auto& bar = add<web::ContainerPanel>("UniContainerPanel1");
  bar.row = true;
  bar.height = 41;
  bar.color = "#87CEEB";
  // Wraps a member-function pointer so the three buttons share one setup. Each click calls that
  // handler on this frame.
  const auto buton = [&](const char* name, const char* caption, void (TFrmDenklik_islemleri::*click)()) {
    auto& b = bar.add<web::Button>(name, caption);
    b.cssClass = buton::Liste;
    b.style = arialBuyuk;
    b.onClick = [this, click] { (this->*click)(); };
  };
  buton("UniButton1", "Yeni Denklik Kaydı Ekle", &TFrmDenklik_islemleri::UniButton1Click);
  buton("UniButton2", "Excel'e Aktar", &TFrmDenklik_islemleri::UniButton2Click);
  buton("UniButton3", "E-tuvek Toplu Öğrenci Ekle", &TFrmDenklik_islemleri::UniButton3Click);
  auto& sayi = bar.add<web::RowCounter>("UniLabel1", "Kayıt Sayısı: ");
  sayi.style = "margin-left:auto;margin-right:16px;align-self:center;" + std::string(arialBuyuk);
  auto& donem =
      bar.add<web::LookupCombo>("DenklikDonemi", &donemler_, "Donem_id", "Donem").label("Denklik Dönemi");
  donem.emptyText = "Seçiniz...";
  donem.style = "width:200px;";
  donem.onChange = [this] { DenklikDonemiChange(); };
  // Returned so that the constructor can bind UniLabel1 to it.
  return sayi;
}

void TFrmDenklik_islemleri::bilgi_doldur() {
  // Indices follow the constructor's column order: 0 is the hidden id, and 1 through 7 run from
  // TcNo to DalAdi.
  sutun_bilgileri(UniDBGrid1.col(1), 100, "T.C. NO");
  sutun_bilgileri(UniDBGrid1.col(2), 150, "ADI SOYADI");
  sutun_bilgileri(UniDBGrid1.col(3), 80, "D.TARİHİ");
  sutun_bilgileri(UniDBGrid1.col(4), 85, "TELEFON");
  sutun_bilgileri(UniDBGrid1.col(5), 150, "ADRES");
  sutun_bilgileri(UniDBGrid1.col(6), 150, "ALAN");
  sutun_bilgileri(UniDBGrid1.col(7), 150, "DAL");
  UniDBGrid1.col(0).hidden();
}

void TFrmDenklik_islemleri::UniFrameReady() {
  dm_.DenklikListesi.refresh();
  bilgi_doldur();
  // Without any candidate the session has no period yet: nothing is chosen.
  DenklikDonemi.keyValue = ctx_.mainModule().Global_Denklik_id;
}

void TFrmDenklik_islemleri::DenklikDonemiChange() {
  if (DenklikDonemi.keyValue.empty()) return;  // "Seçiniz...": the list stays as it is
  // The selected key text becomes the query parameter. Its text() is stored back in the session so
  // UniFrameReady can restore the choice.
  const auto donem = data::Param::key(DenklikDonemi.keyValue);
  dm_.DenklikListesi.open(DenklikListesiSql, {donem});
  // The exam list follows the same period, so the exam screen shows that period's exams too.
  dm_.SinavListesi.open(SinavListesiSql, {donem});
  ctx_.mainModule().Global_Denklik_id = donem.text();
}

void TFrmDenklik_islemleri::UniButton1Click() {
  auto& f = session().newForm<TFrmYeniDenklikKayit>(ctx_);
  // Mode 1 opens the form empty, for a new candidate.
  f.mode = 1;
  f.showModal();
}

void TFrmDenklik_islemleri::UniButton2Click() {
  GridExcelAktar(session(), dm_.baglanti, UniDBGrid1, "Denklik_Listesi", "Denklik Listesi");
}

void TFrmDenklik_islemleri::UniButton3Click() {
  // The second argument 2 is passed to the bulk import form as it stands.
  session().newForm<TFrmTopluOgrenciEkle>(ctx_, 2).showModal();
}

void TFrmDenklik_islemleri::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  // Column 0 is the hidden id and column 2 the name, in the grid's column order. The documents
  // caption also adds column 3, the birth date.
  const auto id = row.integer(0);
  const std::string adi = row.text(2);
  // Button indices follow the actions list: 0 edit, 1 delete, 2 archive, 3 documents. Any other
  // value does nothing.
  switch (button) {
    case 0: {
      auto& f = session().newForm<TFrmYeniDenklikKayit>(ctx_);
      f.mode = 2;
      f.id = static_cast<int>(id);
      f.showModal();
      break;
    }
    case 1:
      // Delete and archive both receive DenklikArsivi, the same archive the archive screen is
      // built on.
      ListedenSil(*this, dm_, DenklikArsivi, id, adi);
      break;
    case 2:
      ArsiveGonder(*this, dm_, DenklikArsivi, id, adi);
      break;
    case 3: {
      auto& f = session().newForm<TFrmBelgeler>(ctx_);
      f.id = static_cast<int>(id);
      f.adi_soyadi = adi + " " + row.text(3);
      f.showModal();
      break;
    }
    default:
      break;
  }
}
