/*
 * Builds the bulk-change screen from two panels: candidates on UniDBGrid2 over DenklikListesi, and
 * students on UniDBGrid1 over OgrenciListesi. Each panel holds a ticked grid and a bar of lookup
 * boxes, with a button under each lookup. All seven button handlers pass their lookup, their grid,
 * one of the fixed Islem records below and a prompt to VtbIslem. VtbIslem collects the ticked ids
 * and runs the record's UPDATE with the chosen key on dm_.genel inside TopluDegistir. It then
 * refreshes both lists and shows the composed message.
 */
#include "reference/TopluIslemler.hpp"

#include "common/EkranOrtak.hpp"
#include "common/IslemKaydi.hpp"
#include "common/KayitFormu.hpp"

namespace {
using Islem = TFrmTopluIslemler::Islem;

// Each statement binds the chosen key first and the id list second, in the order VtbIslem passes
// them. The message is built as mesajOnu + the lookup's display text + mesajSonu.
const Islem koordinator{"UPDATE MepOgrenci SET KoordOgr_id=? WHERE id IN (?)",
                        "Seçili öğrencilere Koordinatör Öğretmen olarak ", " atanmıştır."};
const Islem isletme{"UPDATE MepOgrenci SET Isletme_id=? WHERE id IN (?)",
                    "Seçili öğrencilere İşletme olarak ", " atanmıştır."};
const Islem usta{"UPDATE MepOgrenci SET Usta_id=? WHERE id IN (?)",
                 "Seçili öğrencilere Usta Öğretici olarak ", " atanmıştır."};
const Islem sinif{"UPDATE MepOgrenci SET Sinifi=? WHERE id IN (?)", "Seçili öğrencilerin Sınıfları ",
                  " olarak belirlenmiştir."};
const Islem donem{"UPDATE DenklikOgrenci SET Donem_id=? WHERE id IN (?)",
                  "Seçili öğrencilerin Denklik Dönemleri ", " olarak atanmıştır."};
const Islem seviye{"UPDATE DenklikOgrenci SET Meslek_id=? WHERE id IN (?)",
                   "Seçili öğrencilerin Sınav Seviyeleri ", " olarak atanmıştır."};
// The column holds the result and the skill-exam flag together (result × 1000 + 990 + flag): the
// new result keeps each candidate's flag, which only a coded value (990 and up) can carry.
const Islem durum{
    "UPDATE DenklikOgrenci SET Durum_id=?*1000+990+IF(Durum_id>=990 AND Durum_id MOD 10=1,1,0) WHERE id IN "
    "(?)",
    "Seçili öğrencilerin Sınav Durumları ", " olarak atanmıştır."};
}  // namespace

// dm_ is declared ahead of every control, so it is bound before liste and secim read its datasets.
// The initialiser order sets the left-to-right order of the boxes in each bar.
TFrmTopluIslemler::TFrmTopluIslemler(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmTopluIslemler"),
      dm_(ctx.dm()),
      UniDBGrid2(liste("UniPanel1", "UniDBGrid2", dm_.DenklikListesi)),
      DenklikDonemleri(secim(UniDBGrid2, "DenklikDonemleri",
                             "Denklik Dönemi Seçiniz:", dm_.Tbl_DenklikDonemleri, "Donem_id", "Donem")),
      UniButton4(dugme(DenklikDonemleri, "UniButton4", "DENKLİK DÖNEMİ DEĞİŞTİR",
                       &TFrmTopluIslemler::UniButton4Click)),
      SinavDurumu(
          secim(UniDBGrid2, "SinavDurumu", "Sınav Durumu Seçiniz:", dm_.Tbl_Durumlar, "Durum_id", "Durum")),
      UniButton7(
          dugme(SinavDurumu, "UniButton7", "SINAV DURUMU DEĞİŞTİR", &TFrmTopluIslemler::UniButton7Click)),
      SinavSeviyesi(secim(UniDBGrid2, "SinavSeviyesi", "Sınav Seviyesi Seçiniz:", dm_.Tbl_Meslek, "Meslek_id",
                          "MeslekKategorisi")),
      UniButton8(
          dugme(SinavSeviyesi, "UniButton8", "SINAV SEVİYESİ DEĞİŞTİR", &TFrmTopluIslemler::UniButton8Click)),
      UniDBGrid1(liste("UniPanel2", "UniDBGrid1", dm_.OgrenciListesi)),
      OgretmenListesi(secim(UniDBGrid1, "OgretmenListesi", "Koordinatör Öğretmen Seçiniz:",
                            dm_.OgretmenListesi, "Ogretmen_id", "AdiSoyadi")),
      UniButton5(dugme(OgretmenListesi, "UniButton5", "KOORDİNATÖR ÖĞRETMEN ATA",
                       &TFrmTopluIslemler::UniButton5Click)),
      SinifListesi(secim(UniDBGrid1, "SinifListesi", "Sınıf Seçiniz:", dm_.SinifListesi, "id", "SinifAdi")),
      UniButton1(dugme(SinifListesi, "UniButton1", "SINIF BELİRLE", &TFrmTopluIslemler::UniButton1Click)),
      UstaOgreticiListesi(secim(UniDBGrid1, "UstaOgreticiListesi",
                                "Usta Öğretici Seçiniz:", dm_.Tbl_UstaOgreticiler, "Usta_id", "UstaAdi")),
      UniButton2(
          dugme(UstaOgreticiListesi, "UniButton2", "USTA ÖĞRETİCİ ATA", &TFrmTopluIslemler::UniButton2Click)),
      IsletmeListesi(secim(UniDBGrid1, "IsletmeListesi", "İşletme Seçiniz:", dm_.Tbl_Isletmeler, "Isletme_id",
                           "IsletmeAdi")),
      UniButton3(dugme(IsletmeListesi, "UniButton3", "İŞLETME ATA", &TFrmTopluIslemler::UniButton3Click)) {
  caption = "Toplu İşlemler";
  auto& d = UniDBGrid2;
  d.accessibleName = "Denklik Öğrencileri";
  // The hidden id must stay the first column, because VtbIslem reads each ticked row's key as
  // integer(0).
  d.column("id", "id", 0).hidden();
  d.column("AdiSoyadi", "ADI SOYADI", 180);
  d.column("TcNo", "T.C. NO", 85).sort();
  d.column("AlanAdi", " ALANI", 100);
  d.column("DalAdi", " DALI", 100);
  d.column("Donem", "DÖNEMİ", 100);
  d.column("MeslekKategorisi", "SEVİYESİ", 70);
  d.column("Durum", "DURUMU", 130);
  auto& o = UniDBGrid1;
  o.accessibleName = "Öğrenciler";
  // As in the candidate grid, the id has to stay at column 0 for VtbIslem.
  o.column("id", "id", 0).hidden();
  o.column("AdiSoyadi", "ADI SOYADI", 180);
  o.column("TcNo", "T.C. NO", 85).sort();
  o.column("AlanAdi", " ALANI", 100);
  o.column("DalAdi", " DALI", 100);
  o.column("OgrAdiSoyadi", "KOORD. ÖĞR.", 100);
  o.column("UstaAdi", "USTA ÖĞRETİCİ", 100);
  o.column("IsletmeAdi", "İŞLETME", 100);
  // UniFrameReady refreshes only the student list. The candidate list is reread after each bulk
  // change in VtbIslem.
  onReady = [this] { UniFrameReady(); };
}

// A panel of a ticked grid and, below it, its bar of selector boxes.
web::Grid& TFrmTopluIslemler::liste(const char* panel, const char* name, data::Dataset& ds) {
  auto& p = add<web::Panel>(panel);
  p.style = "margin-bottom:12px;";
  auto& g = p.add<web::Grid>(name, ds);
  g.ticks = true;
  g.pageSize = 50;
  g.loadMask = true;
  g.style = "font-size:.8125rem;";
  // The bar must remain the panel's last child, because secim finds it as
  // grid.parent()->children().back().
  auto& bar = p.add<web::Panel>(std::string(name) + "Secim");
  bar.row = true;
  bar.style = "gap:12px;align-items:flex-end;flex-wrap:wrap;";
  return g;
}

web::LookupCombo& TFrmTopluIslemler::secim(web::Grid& grid, const char* name, const char* label,
                                           data::Dataset& ds, const char* key, const char* list) {
  // Each lookup gets its own 260px box inside the grid's bar. dugme later adds the button to that
  // same box, so the button sits under its lookup.
  auto& kutu = grid.parent()->children().back()->add<web::Panel>(std::string(name) + "Kutu");
  kutu.style = "width:260px;";
  return kutu.add<web::DatasetLookup>(name, ds, key, list).label(label);
}

web::Button& TFrmTopluIslemler::dugme(web::LookupCombo& secim, const char* name, const char* caption,
                                      void (TFrmTopluIslemler::*click)()) {
  // The qualified ::dugme reaches the shared helper; an unqualified call here would find this
  // member first. The member pointer is wrapped in a lambda that captures this.
  return ::dugme(*secim.parent(), name, caption, buton::Kaydet, [this, click] { (this->*click)(); });
}

void TFrmTopluIslemler::UniFrameReady() { dm_.OgrenciListesi.refresh(); }

void TFrmTopluIslemler::UniButton5Click() {
  VtbIslem(OgretmenListesi, UniDBGrid1, koordinator, "Lütfen Koordinatör Öğretmen seçiniz.");
}
void TFrmTopluIslemler::UniButton1Click() {
  VtbIslem(SinifListesi, UniDBGrid1, sinif, "Lütfen Sınıf seçiniz.");
}
void TFrmTopluIslemler::UniButton2Click() {
  VtbIslem(UstaOgreticiListesi, UniDBGrid1, usta, "Lütfen Usta Öğretici seçiniz.");
}
void TFrmTopluIslemler::UniButton3Click() {
  VtbIslem(IsletmeListesi, UniDBGrid1, isletme, "Lütfen İşletme seçiniz.");
}
void TFrmTopluIslemler::UniButton4Click() {
  VtbIslem(DenklikDonemleri, UniDBGrid2, donem, "Lütfen Denklik Dönemi seçiniz.");
}
void TFrmTopluIslemler::UniButton7Click() {
  VtbIslem(SinavDurumu, UniDBGrid2, durum, "Lütfen Sınav Durumunu seçiniz.");
}
void TFrmTopluIslemler::UniButton8Click() {
  VtbIslem(SinavSeviyesi, UniDBGrid2, seviye, "Lütfen Sınav Seviyesi seçiniz.");
}

// Only rows both ticked and shown by the list (its filter applied) are changed, in one statement:
// all of them or, on an error, none.
void TFrmTopluIslemler::VtbIslem(web::LookupCombo& islem, web::Grid& tablo, const Islem& ne,
                                 const char* yok) {
  // A missing or non-numeric key, a key of zero or less, or no ticked rows all raise the prompt
  // `yok` as a user error. No statement runs in that case.
  const auto anahtar = base::toInteger(islem.keyValue);
  const auto satirlar = tablo.tickedRows();
  if (!anahtar || *anahtar <= 0 || satirlar.empty()) throw web::UserError(yok);
  std::vector<long long> idler;
  idler.reserve(satirlar.size());
  for (const auto& satir : satirlar) idler.push_back(satir.integer(0));
  // Example: choosing the business "X" gives "Seçili öğrencilere İşletme olarak X atanmıştır.".
  // The same text goes to TopluDegistir and to the final message.
  const std::string ozet = ne.mesajOnu + islem.displayText() + ne.mesajSonu;
  web::attempt("Öğrenciler değiştirilemedi", [&] {
    // The table follows from the grid. Every handler pairs UniDBGrid1 with a MepOgrenci statement
    // and UniDBGrid2 with a DenklikOgrenci one, so the table name always matches the table being
    // updated.
    TopluDegistir(dm_.genel, &tablo == &UniDBGrid1 ? "MepOgrenci" : "DenklikOgrenci", "id", idler, ozet, [&] {
      // The id list fills the single IN (?) placeholder as one list parameter.
      dm_.genel.exec(ne.sorgu, {*anahtar, data::Param::list({idler.begin(), idler.end()})});
    });
  });
  // Both lists are reread so that the changed columns (teacher, class, period, status…) show the
  // new values.
  dm_.genel.close();
  dm_.OgrenciListesi.refresh();
  dm_.DenklikListesi.refresh();
  showMessage(ozet);
}
