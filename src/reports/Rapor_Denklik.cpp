/*
 * Builds the equivalence report frame: a row panel with the document date, the EK-2 sort choice
 * and five report buttons, above the ticked candidate list. Period-based reports take the period
 * from the main module's Global_Denklik_id. EK-3 uses the ticked candidates, and the envelope uses
 * the list's current row. Each handler shows a message and returns when an input is missing.
 * Otherwise it passes a template name, its variables and a statement or driver call to
 * RaporGoster.
 */
#include "reports/Rapor_Denklik.hpp"

#include <system_error>

#include "common/Butonlar.hpp"
#include "common/Listeler.hpp"
#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"
#include "platform/data/Statement.hpp"
#include "platform/web/Session.hpp"
#include "reports/RaporGoster.hpp"
#include "session/MainModule.hpp"

TFrmRapor_Denklik::TFrmRapor_Denklik(const ScreenContext& ctx)
    : web::Frame(ctx.session(), "FrmRapor_Denklik"),
      UniPanel1(add<web::Panel>("UniPanel1")),
      BelgeTarihi(UniPanel1.add<web::DatePicker>("BelgeTarihi").label("Denklik Belge Tarihi")),
      SiralamaTuru(
          UniPanel1.add<web::ComboBox>("SiralamaTuru").label("Değerlendirme Listesi (EK-2) Sıralama Türü")),
      UniButton5(dugme(UniPanel1, "UniButton5", "BAŞVURU DEĞERLENDİRME LİSTESİ (EK-2)", buton::Liste,
                       [this] { UniButton5Click(); })),
      UniButton6(dugme(UniPanel1, "UniButton6", "BAŞVURU SONUÇ BELGESİ (EK-3)", buton::Liste,
                       [this] { UniButton6Click(); })),
      UniButton7(
          dugme(UniPanel1, "UniButton7", "DENKLİK DEFTERİ", buton::Liste, [this] { UniButton7Click(); })),
      UniButton8(dugme(UniPanel1, "UniButton8", "DALLARA GÖRE BAŞVURU SAYILARI", buton::Liste,
                       [this] { UniButton8Click(); })),
      UniButton1(dugme(UniPanel1, "UniButton1", "KAYIT ZARFI", buton::Liste, [this] { UniButton1Click(); })),
      UniDBGrid2(add<web::Grid>("UniDBGrid2", ctx.dm().DenklikListesi)),
      ctx_(ctx) {
  UniPanel1.row = true;
  // UniButton5 sorts by level for any text other than "Denklik No", so the first item is also the
  // default.
  SiralamaTuru.items = {"Denklik No", "Başvuru Seviyesi"};
  SiralamaTuru.text = "Denklik No";
  auto& g = UniDBGrid2;
  raporListesi(g, "Denklik Listesi");
  g.pageSize = 0;  // every candidate of the period on one page
  g.ticks = true;
  g.loadMask = true;
  onReady = [this] { UniFrameReady(); };
}

// The date starts as today's text each time the frame is ready, and the user may change it before
// printing.
void TFrmRapor_Denklik::UniFrameReady() { BelgeTarihi.setText(base::todayText()); }

// Decode example: Durum_id 3991 gives DurumSonucu 3 (3991 DIV 1000) and DurumBeceri 1 (3991 MOD 10
// = 1), while a bare key 3 gives 3 and 0. Both branches return the same columns, so the template
// reads them whatever the order.
ReportStatement TFrmRapor_Denklik::Ek2Sorgusu(long long donemId, bool basvuruSeviyesi) {
  // DurumSonucu and DurumBeceri decode Durum_id (see DenklikDurumu.hpp). By level: by the decoded
  // result, so that an older bare key sorts with its result.
  if (basvuruSeviyesi)
    return {
        "SELECT a.*,b.AlanAdi,c.DalAdi,d.Donem,IF(a.Durum_id>=990,a.Durum_id DIV 1000,a.Durum_id) AS "
        "DurumSonucu,IF(a.Durum_id>=990 AND a.Durum_id MOD 10=1,1,0) AS DurumBeceri FROM DenklikOgrenci AS a "
        "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN "
        "Donemler AS d ON a.Donem_id=d.Donem_id WHERE a.DenklikNo>0 AND a.Donem_id=? ORDER BY "
        "DurumSonucu,a.Durum_id,a.DenklikNo",
        {donemId}};
  return {
      "SELECT a.*,b.AlanAdi,c.DalAdi,d.Donem,IF(a.Durum_id>=990,a.Durum_id DIV 1000,a.Durum_id) AS "
      "DurumSonucu,IF(a.Durum_id>=990 AND a.Durum_id MOD 10=1,1,0) AS DurumBeceri FROM DenklikOgrenci AS a "
      "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN "
      "Donemler AS d ON a.Donem_id=d.Donem_id WHERE a.DenklikNo>0 AND a.Donem_id=? ORDER BY a.DenklikNo",
      {donemId}};
}

// Belge lists the candidate's document kinds joined by group_concat, which is NULL when the
// candidate has none.
ReportStatement TFrmRapor_Denklik::DefterSorgusu(long long donemId) {
  // The status joins on the decoded result: the stored code never equals a Durumlar key.
  return {
      "SELECT a.DenklikNo,a.AdiSoyadi,a.KayitTarihi,a.ToplamBelgeSuresi,c.DalAdi,e.Durum, (SELECT "
      "group_concat(f.BelgeCesidi) FROM Belgeler AS b INNER JOIN DenklikOgrenci AS d ON "
      "b.Ogrenci_id=d.id INNER JOIN BelgeCesitleri AS f ON b.BelgeCesidi_id=f.BelgeCesidi_id WHERE "
      "b.Ogrenci_id=a.id) AS Belge FROM DenklikOgrenci AS a LEFT JOIN Dallar AS c ON "
      "a.Dal_id=c.Dal_id LEFT JOIN Durumlar AS e ON e.Durum_id=IF(a.Durum_id>=990,a.Durum_id DIV "
      "1000,a.Durum_id) "
      "WHERE a.DenklikNo > 0 AND a.Donem_id=? ORDER BY a.AdiSoyadi",
      {donemId}};
}

ReportStatement TFrmRapor_Denklik::DalSayilariSorgusu(long long donemId) {
  // COUNT skips the NULL that CASE yields for other levels, so Meslek_id 1 counts toward Kalfalik
  // and 2 toward Ustalik, per Dal. This statement has no DenklikNo filter, so every candidate of
  // the period is counted.
  return {
      "SELECT COUNT(CASE WHEN a.Meslek_id = 1 THEN a.Meslek_id END) as Kalfalik,COUNT(CASE WHEN "
      "a.Meslek_id = 2 THEN a.Meslek_id END) as Ustalik,b.DalAdi FROM DenklikOgrenci AS a LEFT "
      "JOIN Dallar AS b ON a.Dal_id=b.Dal_id WHERE a.Donem_id=? GROUP BY a.Dal_id",
      {donemId}};
}

ReportStatement TFrmRapor_Denklik::KayitZarfiSorgusu(long long id) {
  // The LEFT JOINs keep the candidate when a lookup row is missing, leaving that column NULL.
  return {
      "SELECT a.AdiSoyadi,a.AnaAdi,a.BabaAdi,a.TcNo,a.DogumTarihi,b.DalAdi,c.Kapsam,d.Donem,"
      "e.Mezuniyet,f.MeslekKategorisi FROM DenklikOgrenci AS a LEFT JOIN Dallar AS b ON "
      "a.Dal_id=b.Dal_id LEFT JOIN KapsamMaddeleri AS c ON a.Kapsam_id=c.Kapsam_id LEFT JOIN "
      "Donemler AS d ON a.Donem_id=d.Donem_id LEFT JOIN Mezuniyet AS e ON "
      "a.Mezuniyet_id=e.Mezuniyet_id LEFT JOIN MeslekKategorileri AS f ON a.Meslek_id=f.Meslek_id "
      "WHERE a.id=?",
      {id}};
}

std::filesystem::path TFrmRapor_Denklik::KayitZarfiResmi(const std::filesystem::path& home,
                                                         const std::string& tcNo) {
  // Only a national number names a file: nothing typed into TcNo can reach another folder.
  const auto klasor = home / "files" / "resimler";
  // The error_code form does not throw. A failed check counts as no file, so the placeholder is
  // used.
  if (tcNo.size() == 11 && base::digitsOnly(tcNo)) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(klasor / (tcNo + ".jpg"), ec)) return klasor / (tcNo + ".jpg");
  }
  return klasor / "bos.jpg";
}

std::optional<long long> TFrmRapor_Denklik::donem() {
  const auto& id = ctx_.mainModule().Global_Denklik_id;
  // digitsOnly rejects signs and spaces before conversion. An empty id, or one of zero, ends in
  // the message.
  const auto donem = base::digitsOnly(id) ? base::toInteger(id) : std::nullopt;
  if (!donem || *donem <= 0) {
    showMessage("Lütfen Dönem Seçiniz.");
    return std::nullopt;
  }
  return donem;
}

std::optional<std::string> TFrmRapor_Denklik::belgeTarihi() {
  if (BelgeTarihi.empty()) {
    showMessage("Lütfen tarih seçiniz.");
    return std::nullopt;
  }
  return BelgeTarihi.text();  // dd.mm.yyyy, as every date on the printed forms
}

void TFrmRapor_Denklik::UniButton5Click() {
  const auto d = donem();
  if (!d) return;
  // The sort flag is true for "Başvuru Seviyesi", which orders the list by decoded result instead
  // of by number.
  RaporGoster(ctx_, {"Denklik_Ek2", {}, Ek2Sorgusu(*d, SiralamaTuru.text != "Denklik No")});
}

void TFrmRapor_Denklik::UniButton6Click() {
  // The ticked rows in the list's order; the list's current row stays where it was.
  auto ids = tickedIds(UniDBGrid2);
  if (ids.empty()) return showMessage("Lütfen aday seçimi yapınız!");
  const auto tarih = belgeTarihi();
  if (!tarih) return;
  // The EK-3 driver gets the ticked ids. The date goes to the template variable "Tarih", and the
  // runner rejects a variable the template does not declare.
  RaporGoster(ctx_, {"Denklik_Ek3", {{"Tarih", *tarih}}, DriverCall{"Denklik_Ek3", {.ids = std::move(ids)}}});
}

void TFrmRapor_Denklik::UniButton7Click() {
  const auto d = donem();
  if (!d) return;
  const auto tarih = belgeTarihi();
  if (!tarih) return;
  // This template names its date variable "BelgeTarihi", unlike the "Tarih" of EK-3.
  RaporGoster(ctx_, {"DenklikDefteri", {{"BelgeTarihi", *tarih}}, DefterSorgusu(*d)});
}

void TFrmRapor_Denklik::UniButton8Click() {
  const auto d = donem();
  if (!d) return;
  RaporGoster(ctx_, {"DalBasvuruSayilari", {}, DalSayilariSorgusu(*d)});
}

void TFrmRapor_Denklik::UniButton1Click() {
  auto& liste = ctx_.dm().DenklikListesi;
  // The envelope uses the list's current row, not its ticks. An inactive or empty list gives no
  // id.
  const auto id =
      liste.active() && !liste.isEmpty() ? base::toInteger(liste.fieldByName("id").asString()) : std::nullopt;
  if (!id || *id <= 0) return showMessage("Lütfen aday seçimi yapınız!");
  // The picture path travels as a text variable, which the runner quotes as a template literal.
  const auto resim = KayitZarfiResmi(ctx_.settings().home, liste.fieldByName("TcNo").asString());
  RaporGoster(ctx_, {"DenklikKayitZarfi", {{"resim", resim.string()}}, KayitZarfiSorgusu(*id)});
}
