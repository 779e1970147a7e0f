/*
 * Builds the workplace and coordinator tab: two panels, each with an "all" tick, a lookup list fed
 * from the data module's report datasets, and buttons that hand a ReportRequest to RaporGoster.
 * The two student lists go through ListeYazdir. With the tick set it runs a driver named after the
 * template; otherwise it binds the chosen key into a single-list statement. The four forms go
 * through FormYazdir, which passes the chosen teacher, or none when all teachers are ticked, to
 * the driver. It also adds a "Doldur" flag for the two forms that have their own tick. Each click
 * reads the controls as they stand at that moment.
 */
#include "reports/Rapor_Koord.hpp"

#include "common/Butonlar.hpp"
#include "platform/base/Text.hpp"
#include "platform/data/Statement.hpp"
#include "platform/web/Session.hpp"
#include "reports/RaporGoster.hpp"
#include "session/MainModule.hpp"

TFrmRapor_Koord::TFrmRapor_Koord(const ScreenContext& ctx)
    : web::Frame(ctx.session(), "FrmRapor_Koord"),
      UniPanel1(add<web::Panel>("UniPanel1", "İşletme Öğrenci Listesi")),
      IsletmeTumu(UniPanel1.add<web::CheckBox>("IsletmeTumu", "Tüm İşletmeler")),
      IsletmeListesi(UniPanel1.add<web::LookupCombo>("IsletmeListesi", &DsRprIsletmeListesi, "Isletme_id",
                                                     "IsletmeAdi")),
      UniButton1(
          dugme(UniPanel1, "UniButton1", "Öğrenci Listesi Al", buton::Liste, [this] { UniButton1Click(); })),
      UniPanel2(add<web::Panel>("UniPanel2", "Koord. Öğretmen Öğrenci Listesi")),
      OgretmenTumu(UniPanel2.add<web::CheckBox>("OgretmenTumu", "Tüm Öğretmenler")),
      OgretmenListesi(UniPanel2.add<web::LookupCombo>("OgretmenListesi", &DsRprOgretmenListesi, "Ogretmen_id",
                                                      "AdiSoyadi")),
      UniButton3(
          dugme(UniPanel2, "UniButton3", "Öğrenci Listesi Al", buton::Liste, [this] { UniButton3Click(); })),
      UniButton2(
          dugme(UniPanel2, "UniButton2", "Günlük Görev Formu", buton::Liste, [this] { UniButton2Click(); })),
      DevamsizlikDoldur(UniPanel2.add<web::CheckBox>("DevamsizlikDoldur", "Devamsızlık Formu Doldur")),
      UniButton5(dugme(UniPanel2, "UniButton5", "Aylık Devamsızlık Çizelgesi", buton::Liste,
                       [this] { UniButton5Click(); })),
      UniButton6(
          dugme(UniPanel2, "UniButton6", "Not Çizelgesi", buton::Liste, [this] { UniButton6Click(); })),
      AylikFormDoldur(UniPanel2.add<web::CheckBox>("AylikFormDoldur", "Aylık Formu Doldur")),
      UniButton4(dugme(UniPanel2, "UniButton4", "Aylık Rehberlik Formu", buton::Liste,
                       [this] { UniButton4Click(); })),
      ctx_(ctx),
      DsRprIsletmeListesi(ctx.dm().Rpr_IsletmeListesi),
      DsRprOgretmenListesi(ctx.dm().Rpr_OgretmenListesi) {
  // The two panels side by side, so that an office screen shows both whole.
  style = "flex-direction:row;flex-wrap:wrap;align-items:flex-start;gap:16px;";
  // With the 16px gap, the two 420px panels sit side by side only when the frame has at least
  // 856px of content width (420 + 16 + 420). Below that, the wrap moves the second panel under the
  // first.
  for (auto* p : {&UniPanel1, &UniPanel2}) p->width = 420;
  IsletmeListesi.listRows = 10;
  IsletmeListesi.accessibleName = "İşletmeler";
  OgretmenListesi.listRows = 10;
  OgretmenListesi.accessibleName = "Koordinatör Öğretmenler";
  // The ticks only enable or disable the lists and do not clear the chosen row. ListeYazdir and
  // FormYazdir look at the tick first and ignore the row while it is set.
  IsletmeTumu.onClick = [this] { IsletmeTumuClick(); };
  OgretmenTumu.onClick = [this] { OgretmenTumuClick(); };
}

// LEFT JOINs keep a student whose workplace, branch or coordinator is missing, with those columns
// null. Archived students (arsiv other than 0) are left out, and the database formats the
// registration date as dd.mm.yyyy.
ReportStatement TFrmRapor_Koord::IsletmeListesiSorgusu(long long isletmeId) {
  return {
      "SELECT a.TcNo, a.AdiSoyadi, DATE_FORMAT(a.KayitTarihi, \"%d.%m.%Y\") as KayitTarihi, b.IsletmeAdi, "
      "c.DalAdi, d.AdiSoyadi AS KoordOgr FROM MepOgrenci AS a LEFT JOIN Isletmeler AS b ON "
      "a.Isletme_id=b.Isletme_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN Ogretmenler AS d ON "
      "a.KoordOgr_id=d.Ogretmen_id WHERE a.arsiv=0 AND a.Isletme_id=? ORDER BY a.AdiSoyadi",
      {isletmeId}};
}

// Same row shape as the workplace list but filtered by coordinator and sorted by workplace name,
// then student name. The list reads as one block per workplace.
ReportStatement TFrmRapor_Koord::KoordListesiSorgusu(long long koordId) {
  return {
      "SELECT a.TcNo, a.AdiSoyadi, DATE_FORMAT(a.KayitTarihi, \"%d.%m.%Y\") as KayitTarihi, b.AdiSoyadi as "
      "KoordAdiSoyadi, c.IsletmeAdi FROM MepOgrenci AS a LEFT JOIN Ogretmenler AS b ON "
      "a.KoordOgr_id=b.Ogretmen_id LEFT JOIN Isletmeler AS c ON a.Isletme_id=c.Isletme_id WHERE a.arsiv=0 "
      "AND a.KoordOgr_id=? ORDER BY c.IsletmeAdi, a.AdiSoyadi",
      {koordId}};
}

// A key with any non-digit character gives nothing without reaching toInteger. The caller then
// shows its "please choose" message instead of binding the key.
std::optional<long long> TFrmRapor_Koord::Secilen(const web::LookupCombo& liste) {
  return base::digitsOnly(liste.keyValue) ? base::toInteger(liste.keyValue) : std::nullopt;
}

void TFrmRapor_Koord::IsletmeTumuClick() { IsletmeListesi.enabled = !IsletmeTumu.checked; }
void TFrmRapor_Koord::OgretmenTumuClick() { OgretmenListesi.enabled = !OgretmenTumu.checked; }

// The `return f();` forms inside a void function only end the call after showing the report or the
// message. The empty braces are the request's parameter map, which the student lists never fill.
void TFrmRapor_Koord::ListeYazdir(const char* rapor, const web::CheckBox& tumu, const web::LookupCombo& liste,
                                  const char* secilmedi, ReportStatement (*sorgu)(long long)) {
  if (tumu.checked) return RaporGoster(ctx_, {rapor, {}, DriverCall{rapor, {}}});
  const auto secilen = Secilen(liste);
  if (!secilen) return showMessage(secilmedi);
  RaporGoster(ctx_, {rapor, {}, sorgu(*secilen)});
}

void TFrmRapor_Koord::UniButton1Click() {
  ListeYazdir("IsletmeListesi", IsletmeTumu, IsletmeListesi, "Lütfen İşletme Seçiniz.",
              IsletmeListesiSorgusu);
}

void TFrmRapor_Koord::UniButton3Click() {
  ListeYazdir("KoordListesi", OgretmenTumu, OgretmenListesi, "Lütfen Öğretmen Seçiniz.", KoordListesiSorgusu);
}

// Example: with OgretmenTumu ticked, koord stays empty and the driver gets no teacher, so every
// teacher's forms are printed. Unticked with no valid row, the message is shown and nothing runs.
void TFrmRapor_Koord::FormYazdir(const char* rapor, std::optional<bool> doldur) {
  const auto koord = OgretmenTumu.checked ? std::nullopt : Secilen(OgretmenListesi);
  if (!OgretmenTumu.checked && !koord) {
    showMessage("Lütfen Öğretmen Seçiniz.");
    return;
  }
  ReportRequest istek{rapor, {}, DriverCall{rapor, {.teacher = koord}}};
  // The parameter is set only when the caller passes a flag. UniButton2 and UniButton6 pass
  // nullopt, so their templates get no "Doldur" entry at all. An unticked box on UniButton5 or
  // UniButton4 sends false.
  if (doldur) istek.parameters["Doldur"] = *doldur;
  RaporGoster(ctx_, std::move(istek));
}

void TFrmRapor_Koord::UniButton2Click() { FormYazdir("GunlukGorev", std::nullopt); }
void TFrmRapor_Koord::UniButton5Click() { FormYazdir("AylikDevamsizlik", DevamsizlikDoldur.checked); }
void TFrmRapor_Koord::UniButton6Click() { FormYazdir("NotFisi", std::nullopt); }
void TFrmRapor_Koord::UniButton4Click() { FormYazdir("AylikRehberlik", AylikFormDoldur.checked); }
