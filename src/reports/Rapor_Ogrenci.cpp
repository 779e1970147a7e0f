/*
 * Builds the student report tab: six buttons in a column beside a paged, single-tick grid over the
 * data module's OgrenciListesi. Each button prints one official form for the student in the
 * dataset's current row. Every click goes through Yazdir. It reads the id from that row, rejects
 * anything that is not a positive integer, and hands RaporGoster the template name with the
 * statement built for that id. Some forms share one statement: the two registration forms use
 * KayitFormuSorgusu, and the contract and envelope use SozlesmeSorgusu, so only the template
 * differs.
 */
#include "reports/Rapor_Ogrenci.hpp"

#include "common/Butonlar.hpp"
#include "common/Listeler.hpp"
#include "platform/base/Text.hpp"
#include "platform/data/Statement.hpp"
#include "platform/web/Session.hpp"
#include "reports/RaporGoster.hpp"
#include "session/MainModule.hpp"

TFrmRapor_Ogrenci::TFrmRapor_Ogrenci(const ScreenContext& ctx)
    : web::Frame(ctx.session(), "FrmRapor_Ogrenci"),
      UniPanel1(add<web::Panel>("UniPanel1")),
      UniButton1(dugme(UniPanel1, "UniButton1", "ÇIRAK ÖĞRENCİ KAYIT FORMU", buton::Liste,
                       [this] { UniButton1Click(); })),
      UniButton2(
          dugme(UniPanel1, "UniButton2", "USTALIK KAYIT FORMU", buton::Liste, [this] { UniButton2Click(); })),
      UniButton3(dugme(UniPanel1, "UniButton3", "SÖZLEŞME", buton::Liste, [this] { UniButton3Click(); })),
      UniButton4(dugme(UniPanel1, "UniButton4", "KAYIT ZARFI", buton::Liste, [this] { UniButton4Click(); })),
      UniButton5(dugme(UniPanel1, "UniButton5", "ASKERLİK EK-C2 BELGESİ", buton::Liste,
                       [this] { UniButton5Click(); })),
      UniButton6(dugme(UniPanel1, "UniButton6", "İŞ GÜVENLİĞİ TUTANAĞI", buton::Liste,
                       [this] { UniButton6Click(); })),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().OgrenciListesi)),
      ctx_(ctx) {
  // The buttons in a column beside the list: above it they take two rows and push the list's
  // foot off an office screen.
  style = "flex-direction:row;align-items:flex-start;gap:12px;";
  // flex:none keeps the button column at its own width, so the grid's flex:1 takes all the
  // remaining room.
  UniPanel1.style = "flex:none;";
  for (auto* b : {&UniButton1, &UniButton2, &UniButton3, &UniButton4, &UniButton5, &UniButton6})
    b->style = "align-self:stretch;";
  auto& g = UniDBGrid1;
  // min-width:0 lets the grid shrink below the total width of its columns instead of pushing the
  // row wider than the frame.
  g.style = "flex:1;min-width:0;";
  raporListesi(g, "Öğrenci Listesi");
  g.pageSize = 50;
  g.ticks = true;
  g.singleTick = true;
  g.loadMask = true;
}

// One row per student id. LEFT JOINs keep the student even when a field, branch, graduation,
// document type, workplace, master or period lookup is missing. a.* and f.* bring every student
// and workplace column to the template.
ReportStatement TFrmRapor_Ogrenci::KayitFormuSorgusu(long long id) {
  return {
      "SELECT a.*,b.AlanAdi,c.DalAdi,d.Mezuniyet,e.BelgeTuru,f.*,g.UstaAdi,g.TC,g.Telefon,g.Personel_Sayisi,"
      "h.Donem FROM MepOgrenci AS a LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON "
      "a.Dal_id=c.Dal_id LEFT JOIN Mezuniyet AS d ON a.Mezuniyet_id=d.Mezuniyet_id LEFT JOIN BelgeTurleri AS "
      "e "
      "ON a.BelgeTuru_id=e.BelgeTuru_id LEFT JOIN Isletmeler AS f ON a.Isletme_id=f.Isletme_id LEFT JOIN "
      "UstaOgreticiler AS g ON a.Usta_id=g.Usta_id LEFT JOIN EgtOgrDonem AS h ON a.Egt_id=h.Egt_id WHERE "
      "a.id=?",
      {id}};
}

ReportStatement TFrmRapor_Ogrenci::SozlesmeSorgusu(long long id) {
  // The registration form's row and the class.
  return {
      "SELECT a.*,b.AlanAdi,c.DalAdi,d.Mezuniyet,e.BelgeTuru,f.*,g.UstaAdi,g.TC,g.Telefon,g.Personel_Sayisi,"
      "h.Donem,CONCAT(i.Sinif,\"-\",i.Sube) AS SnfSube FROM MepOgrenci AS a LEFT JOIN Alanlar AS b ON "
      "a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN Mezuniyet AS d ON "
      "a.Mezuniyet_id=d.Mezuniyet_id LEFT JOIN BelgeTurleri AS e ON a.BelgeTuru_id=e.BelgeTuru_id LEFT JOIN "
      "Isletmeler AS f ON a.Isletme_id=f.Isletme_id LEFT JOIN UstaOgreticiler AS g ON a.Usta_id=g.Usta_id "
      "LEFT "
      "JOIN EgtOgrDonem AS h ON a.Egt_id=h.Egt_id LEFT JOIN Siniflar AS i ON a.Sinifi=i.id WHERE a.id=?",
      {id}};
}

// Reads only the student table, so the form prints even for a student with no workplace or class.
ReportStatement TFrmRapor_Ogrenci::AskerlikSorgusu(long long id) {
  return {"SELECT AdiSoyadi,BabaAdi,DogumTarihi,TcNo,KayitTarihi,OkulNo,Adres FROM MepOgrenci WHERE id=?",
          {id}};
}

ReportStatement TFrmRapor_Ogrenci::IsGuvenligiSorgusu(long long id) {
  return {
      "SELECT "
      "a.AdiSoyadi,a.BabaAdi,a.DogumTarihi,a.Sinifi,a.OkulNo,a.KayitTarihi,b.AlanAdi,c.DalAdi,d.AdiSoyadi AS "
      "KoordOgr,e.UstaAdi,CONCAT(f.Sinif,\"-\",f.Sube) AS SinifAdi FROM MepOgrenci AS a LEFT JOIN Alanlar AS "
      "b ON "
      "a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN Ogretmenler AS d ON "
      "a.KoordOgr_id=d.Ogretmen_id LEFT JOIN UstaOgreticiler AS e ON a.Usta_id=e.Usta_id LEFT JOIN Siniflar "
      "AS f "
      "ON a.Sinifi=f.id WHERE a.id=?",
      {id}};
}

void TFrmRapor_Ogrenci::Yazdir(const char* rapor, Sorgu sorgu) {
  // The list's current row; an empty list (a filter that left nothing) has none, and an id that
  // is not a number never reaches a statement.
  auto& liste = ctx_.dm().OgrenciListesi;
  // active() is checked before isEmpty() so a closed dataset is never read. The id arrives as text
  // and is converted here.
  const auto id =
      liste.active() && !liste.isEmpty() ? base::toInteger(liste.fieldByName("id").asString()) : std::nullopt;
  // Example: an id text "0" converts to 0 and is rejected like a failed conversion. Only ids of 1
  // and above reach a statement.
  if (!id || *id <= 0) {
    showMessage("Lütfen bir öğrenci seçiniz.");
    return;
  }
  RaporGoster(ctx_, {rapor, {}, sorgu(*id)});
}

// The apprentice and master registration forms bind the same statement. The template alone decides
// which fields each prints.
void TFrmRapor_Ogrenci::UniButton1Click() { Yazdir("CirakFormu", KayitFormuSorgusu); }
void TFrmRapor_Ogrenci::UniButton2Click() { Yazdir("UstaFormu", KayitFormuSorgusu); }
void TFrmRapor_Ogrenci::UniButton3Click() { Yazdir("Sozlesme", SozlesmeSorgusu); }
// The envelope reuses the contract's statement, which adds the class and section as SnfSube.
void TFrmRapor_Ogrenci::UniButton4Click() { Yazdir("BasvuruZarfi", SozlesmeSorgusu); }
void TFrmRapor_Ogrenci::UniButton5Click() { Yazdir("AskerlikEkC2", AskerlikSorgusu); }
void TFrmRapor_Ogrenci::UniButton6Click() { Yazdir("IsGuvenligiTutanagi", IsGuvenligiSorgusu); }
