#include "students/Ogrenci_islemleri.hpp"

#include "host/ServerModule.hpp"
#include "schema/EkranOrtak.hpp"
#include "schema/GridExcel.hpp"
#include "students/YeniOgrenciKayit.hpp"

namespace {
const char* arialBuyuk = "font-family:Arial,sans-serif;font-size:16px;";
}

TFrmOgrenci_islemleri::TFrmOgrenci_islemleri(web::Session& s) : TFrmOgrenci_islemleri(s, dm(s)) {}

TFrmOgrenci_islemleri::TFrmOgrenci_islemleri(web::Session& s, Tdm& dm)
    : Frame(s, "TFrmOgrenci_islemleri"), dm_(dm), dsOgrenciBilgileri_(dm.OgrenciListesi) {
  caption = "Öğrenci İşlemleri";
  auto& bar = add<web::ContainerPanel>("UniContainerPanel1");
  bar.row = true;
  bar.height = 41;
  bar.color = "#87CEEB";
  auto& yeni = bar.add<web::Button>("UniButton1", "Yeni Öğrenci Ekle");
  yeni.cssClass = buton::Liste;
  yeni.style = arialBuyuk;
  yeni.onClick = [this] { UniButton1Click(); };
  auto& excel = bar.add<web::Button>("UniButton3", "Excel'e Aktar");
  excel.cssClass = buton::Liste;
  excel.style = arialBuyuk;
  excel.onClick = [this] { UniButton3Click(); };
  auto& toplu = bar.add<web::Button>("UniButton2", "E-tuvek Toplu Öğrenci Ekle");
  toplu.cssClass = buton::Liste;
  toplu.style = arialBuyuk;
  toplu.onClick = [this] { UniButton2Click(); };
  UniLabel1 = &bar.add<web::Label>("UniLabel1", "Öğrenci Sayısı: ");
  UniLabel1->style = "margin-left:auto;align-self:center;" + std::string(arialBuyuk);

  UniDBGrid1 = &add<web::Grid>("UniDBGrid1", &dsOgrenciBilgileri_);
  auto& gizli = add<web::Panel>("UniHiddenPanel1");
  gizli.visible = false;
  AraAdiSoyadi = &gizli.add<web::Edit>("AraAdiSoyadi");

  // Placeholder titles of the layout; bilgi_doldur sets the real ones when the screen is ready.
  auto& g = *UniDBGrid1;
  g.style = "font-size:13px;";
  g.accessibleName = "Öğrenci Listesi";
  g.column("id", "id", 64);
  g.column("TcNo", "TcNo", 64);
  g.column("AdiSoyadi", "AdiSoyadi", 64).sort().filter(*AraAdiSoyadi);
  g.column("DogumTarihi", "DogumTarihi", 64);
  g.column("Telefon", "Telefon", 64);
  g.column("ProgramAdi", "ProgramAdi", 64);
  g.column("AlanAdi", "AlanAdi", 64).sort();
  g.column("DalAdi", "DalAdi", 64).sort();
  g.column("IsletmeAdi", "IsletmeAdi", 64).sort();
  g.column("UstaAdi", "UstaAdi", 64).sort();
  g.column("OgrAdiSoyadi", "KOORD. ÖĞR.", 100).sort();
  g.actions("İŞLEMLER", 64,
            {{"Düzenle", "gear-wide-connected"}, {"Sil", "x-circle"}, {"Arşive Gönder", "inbox"}});
  g.pageSize = 100;
  g.onAction = [this](int b, const web::GridRow& r) { UniDBGrid1ColumnActionClick(b, r); };
  g.onDblClick = [this](const web::GridRow& r) { UniDBGrid1DblClick(r); };
  g.onSort = [this](const std::string& f, bool asc) { UniDBGrid1ColumnSort(f, asc); };

  AraAdiSoyadi->setEmptyText("Ara...");
  AraAdiSoyadi->accessibleName = "Ara";
  AraAdiSoyadi->onKeyUp = [this] { AraAdiSoyadiKeyUp(); };
  onReady = [this] { UniFrameReady(); };
}

void TFrmOgrenci_islemleri::bilgi_doldur() {
  UniDBGrid1->col(0).hidden();
  sutun_bilgileri(*UniDBGrid1, 1, 100, "T.C. NO");
  sutun_bilgileri(*UniDBGrid1, 2, 150, "ADI SOYADI");
  sutun_bilgileri(*UniDBGrid1, 3, 80, "D.TARİHİ");
  sutun_bilgileri(*UniDBGrid1, 4, 85, "TELEFON");
  sutun_bilgileri(*UniDBGrid1, 5, 150, "PROGRAM");
  sutun_bilgileri(*UniDBGrid1, 6, 150, "ALAN");
  sutun_bilgileri(*UniDBGrid1, 7, 150, "DAL");
  sutun_bilgileri(*UniDBGrid1, 8, 150, "İŞLETME");
  sutun_bilgileri(*UniDBGrid1, 9, 150, "USTA ÖĞRETİCİ");
}

void TFrmOgrenci_islemleri::UniFrameReady() {
  bilgi_doldur();
  auto& liste = dm_.OgrenciListesi;
  liste.refresh();
  UniLabel1->caption = "Öğrenci Sayısı: " + std::to_string(liste.recordCount());
  // The sort indexes live in the shared dataset; defining one again changes nothing, but the
  // active one is left alone, as redefining it would sort the rows just loaded once more.
  const auto dizin = [&liste](const std::string& ad, const std::string& alan, bool azalan) {
    if (ad != liste.indexName()) liste.addIndex(ad, alan, azalan);
  };
  for (const auto& f : liste.fields()) {
    dizin(f.name + "_index_asc", f.name, false);
    dizin(f.name + "_index_des", f.name, true);
  }
  // Show the order and filter the shared dataset already has (they outlast the tab).
  AraAdiSoyadi->text.clear();
  const auto& index = liste.indexName();
  for (const char* yon : {"_index_asc", "_index_des"}) {
    const std::string ek = yon;
    if (index.size() > ek.size() && index.ends_with(ek)) {
      UniDBGrid1->sortField = index.substr(0, index.size() - ek.size());
      UniDBGrid1->sortAscending = ek == "_index_asc";
    }
  }
  const auto& filtre = liste.filter();
  const std::string bas = "AdiSoyadi LIKE '%", son = "%'";
  if (liste.filtered() && filtre.starts_with(bas) && filtre.ends_with(son)) {
    std::string t = filtre.substr(bas.size(), filtre.size() - bas.size() - son.size());
    for (size_t at = 0; (at = t.find("''", at)) != std::string::npos; ++at) t.erase(at, 1);
    AraAdiSoyadi->text = t;
  }
}

void TFrmOgrenci_islemleri::AraAdiSoyadiKeyUp() {
  AdiSoyadiFiltrele(dm_.OgrenciListesi, AraAdiSoyadi->text);
  UniDBGrid1->page = 0;
}

void TFrmOgrenci_islemleri::UniDBGrid1ColumnSort(const std::string& field, bool ascending) {
  dm_.OgrenciListesi.setIndexName(field + (ascending ? "_index_asc" : "_index_des"));
}

void TFrmOgrenci_islemleri::UniButton1Click() {
  auto& f = session().newForm<TFrmYeniOgrenciKayit>(dm_);
  f.mode = 1;
  f.showModal();
}

void TFrmOgrenci_islemleri::UniButton2Click() {
  // The bulk import form comes with its own screen; until then the button says so.
  showMessage("E-tuvek toplu öğrenci ekleme ekranı henüz kullanıma açılmadı.");
}

void TFrmOgrenci_islemleri::UniButton3Click() {
  GridExcelAktar(session(), *UniDBGrid1, "Ogrenci_Listesi", "Öğrenci Listesi");
}

void TFrmOgrenci_islemleri::duzenle(long long id) {
  auto& f = session().newForm<TFrmYeniOgrenciKayit>(dm_);
  f.mode = 2;
  f.id = static_cast<int>(id);
  f.showModal();
}

void TFrmOgrenci_islemleri::UniDBGrid1DblClick(const web::GridRow& row) { duzenle(row.integer(0)); }

void TFrmOgrenci_islemleri::UniDBGrid1ColumnActionClick(int button, const web::GridRow& row) {
  const auto id = std::to_string(row.integer(0));
  const std::string adi = row.text(2);
  switch (button) {
    case 0:
      duzenle(row.integer(0));
      break;
    case 1:
      confirm(adi + " adlı öğrenciyi silmek istediğinizden emin misiniz?", [this, id] {
        GenelCalistir(dm_.genel, "DELETE FROM MepOgrenci WHERE id=" + id);
        dm_.OgrenciListesi.refresh();
      });
      break;
    case 2:
      prompt(adi +
                 " adlı öğrenciyi arşive göndermek istediğinizden emin misiniz? Arşive gönderecekseniz arşiv "
                 "tarihini kontrol ediniz.",
             Bugun(), [this, id, adi](const std::string& tarih) {
               GenelCalistir(dm_.genel, "UPDATE MepOgrenci SET arsiv = 1, arsiv_tarihi=" +
                                            dm_.baglanti.quote(tarih) + " WHERE id=" + id);
               showMessage(adi + " arşive gönderildi.");
               dm_.OgrenciListesi.refresh();
               dm_.Arsiv_Ogrenci.refresh();
             });
      break;
    default:
      break;
  }
}
