/*
 * Builds the exam report tab. A period chooser over Tbl_DenklikDonemleri has three period-level
 * buttons, and a date range feeds the two signature-sheet buttons. Below them, a multi-tick grid
 * of the period's exams has four per-exam document buttons. UniFrameReady sets both dates to today
 * and preselects Global_Sinav_id. Choosing a period reopens the data module's DenklikListesi and
 * SinavListesi for it, clears the ticks, and stores the period in Global_Denklik_id. Period
 * buttons read the chooser through secilenDonem, signature sheets read the two dates, and exam
 * documents read the ticked ids; every path ends in RaporGoster.
 */
#include "reports/Rapor_Sinav.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "common/Butonlar.hpp"
#include "common/DonemListeleri.hpp"
#include "common/Listeler.hpp"
#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"
#include "platform/web/Session.hpp"
#include "reports/RaporGoster.hpp"
#include "session/MainModule.hpp"

// Members are built in declaration order, which matches this list. Each get<> finds a panel added
// by an earlier member: UniPanel2 and UniPanel1 by Donem, UniPanel3 by UniDateTimePicker1,
// UniPanel4 by UniButton4. Reordering the declarations would look a panel up before it exists.
TFrmRapor_Sinav::TFrmRapor_Sinav(const ScreenContext& ctx)
    : web::Frame(ctx.session(), "FrmRapor_Sinav"),
      ctx_(ctx),
      donemler_(ctx.dm().Tbl_DenklikDonemleri),
      Donem(add<web::Panel>("UniPanel1")
                .add<web::Panel>("UniPanel2")
                .add<web::LookupCombo>("Donem", &donemler_, "Donem_id", "Donem")
                .label("Sınav Dönemi")),
      UniButton9(dugme(get<web::Panel>("UniPanel2"), "UniButton9", "SINAV LİSTESİ", buton::Liste,
                       [this] { UniButton9Click(); })),
      UniButton10(dugme(get<web::Panel>("UniPanel2"), "UniButton10", "ÖĞRETMEN EL PROGRAMLARI", buton::Liste,
                        [this] { UniButton10Click(); })),
      UniButton11(dugme(get<web::Panel>("UniPanel2"), "UniButton11", "ÖĞRETMEN GÖREV SAYILARI", buton::Liste,
                        [this] { UniButton11Click(); })),
      UniDateTimePicker1(get<web::Panel>("UniPanel1")
                             .add<web::Panel>("UniPanel3")
                             .add<web::DatePicker>("UniDateTimePicker1")
                             .label("Başlangıç Tarihi")),
      UniDateTimePicker2(
          get<web::Panel>("UniPanel3").add<web::DatePicker>("UniDateTimePicker2").label("Bitiş Tarihi")),
      UniButton12(dugme(get<web::Panel>("UniPanel3"), "UniButton12", "KOMİSYON İMZA ÇİZELGESİ", buton::Liste,
                        [this] { UniButton12Click(); })),
      UniButton13(dugme(get<web::Panel>("UniPanel3"), "UniButton13", "GÖZCÜ İMZA ÇİZELGESİ", buton::Liste,
                        [this] { UniButton13Click(); })),
      UniDBGrid1(add<web::Grid>("UniDBGrid1", ctx.dm().SinavListesi)),
      UniButton4(dugme(add<web::Panel>("UniPanel4"), "UniButton4", "NOT ÇİZELGESİ", buton::Liste,
                       [this] { UniButton4Click(); })),
      UniButton1(dugme(get<web::Panel>("UniPanel4"), "UniButton1", "ADAY İMZA ÇİZELGESİ", buton::Liste,
                       [this] { UniButton1Click(); })),
      UniButton2(dugme(get<web::Panel>("UniPanel4"), "UniButton2", "SINAV SONUÇ TUTANAĞI", buton::Liste,
                       [this] { UniButton2Click(); })),
      UniButton3(dugme(get<web::Panel>("UniPanel4"), "UniButton3", "SINAV TUTANAĞI", buton::Liste,
                       [this] { UniButton3Click(); })) {
  // UniPanel1 sets the period block and the date block side by side. UniPanel4, added after the
  // grid, lays the four exam buttons in a row beneath it.
  get<web::Panel>("UniPanel1").row = true;
  get<web::Panel>("UniPanel4").row = true;
  Donem.emptyText = "Seçiniz...";
  Donem.onChange = [this] { DonemChange(); };
  auto& g = UniDBGrid1;
  sutunlar(g, "Sınav Listesi",
           {{"Sinav_id", "Sinav_id", 64},
            {"MeslekKategorisi", "SEVİYE", 90},
            {"DalAdi", "DAL", 200},
            {"Ders", "DERS", 200},
            {"SinavTarihi", "SINAV TARİHİ", 130},
            {"OgrenciSayisi", "Ö.SY.", 60, Sutun::Ortali}});
  g.pageSize = 100;
  // Without singleTick, several exams can be ticked, and SinavBelgesi sends all their ids in one
  // request.
  g.ticks = true;
  g.loadMask = true;
  onReady = [this] { UniFrameReady(); };
}

// Each group_concat subquery gives one comma-joined name list per exam for one Gorev_id. An exam
// with no one in that duty gets null there. The period id is bound once, in the outer WHERE.
ReportStatement TFrmRapor_Sinav::SinavListesiSorgusu(long long donem) {
  return {
      "SELECT a.KomisyonTarihi,a.SinavTarihi,a.OgrenciSayisi,b.MeslekKategorisi,c.Ders,d.DalAdi,e.SinavSekli,"
      "f.Donem,i.AlanAdi,(SELECT group_concat(h.AdiSoyadi) FROM SinavGorevlileri AS g INNER JOIN Ogretmenler "
      "AS h ON g.Ogretmen_id=h.Ogretmen_id WHERE g.Sinav_id=a.Sinav_id AND g.Gorev_id=2) AS Komisyon,(SELECT "
      "group_concat(h.AdiSoyadi) FROM SinavGorevlileri AS g INNER JOIN Ogretmenler AS h ON "
      "g.Ogretmen_id=h.Ogretmen_id WHERE g.Sinav_id=a.Sinav_id AND g.Gorev_id=1) AS Gozcu FROM Sinavlar AS a "
      "LEFT JOIN MeslekKategorileri AS b ON a.Meslek_id=b.Meslek_id LEFT JOIN Dersler AS c ON "
      "a.Ders_id=c.Ders_id LEFT JOIN Dallar AS d ON c.Dal_id=d.Dal_id LEFT JOIN SinavSekilleri AS e ON "
      "a.SinavSekli_id=e.SinavSekli_id LEFT JOIN Donemler AS f ON a.Donem_id=f.Donem_id LEFT JOIN Alanlar AS "
      "i ON d.Alan_id=i.Alan_id WHERE a.Donem_id=? ORDER BY i.AlanAdi,d.DalAdi,c.Ders",
      {donem}};
}

// The period id is bound four times, in placeholder order: three subqueries and then the outer
// WHERE. Removing a placeholder shifts the later binds. Example: a teacher with three Gorev_id=2
// and two Gorev_id=1 rows in the period gets KomSayisi 3, GozSayisi 2 and, with no other kinds,
// Toplam 5.
ReportStatement TFrmRapor_Sinav::GorevSayilariSorgusu(long long donem) {
  return {
      "SELECT a.Ogretmen_id,b.AdiSoyadi,c.AlanAdi, (SELECT count(Ogretmen_id) FROM SinavGorevlileri WHERE "
      "Ogretmen_id=a.Ogretmen_id AND Gorev_id=2 AND Sinav_id IN (SELECT Sinav_id FROM Sinavlar WHERE "
      "Donem_id=?)) AS KomSayisi, (SELECT count(Ogretmen_id) FROM SinavGorevlileri WHERE "
      "Ogretmen_id=a.Ogretmen_id AND Gorev_id=1 AND Sinav_id IN (SELECT Sinav_id FROM Sinavlar WHERE "
      "Donem_id=?)) AS GozSayisi, (SELECT count(Ogretmen_id) FROM SinavGorevlileri WHERE "
      "Ogretmen_id=a.Ogretmen_id AND Sinav_id IN (SELECT Sinav_id FROM Sinavlar WHERE Donem_id=?)) AS Toplam "
      "FROM SinavGorevlileri AS a LEFT JOIN Ogretmenler AS b ON a.Ogretmen_id=b.Ogretmen_id LEFT JOIN "
      "Alanlar AS c ON b.Alan_id=c.Alan_id LEFT JOIN Sinavlar AS d ON a.Sinav_id=d.Sinav_id WHERE "
      "d.Donem_id=? GROUP BY a.Ogretmen_id ORDER BY c.AlanAdi, b.AdiSoyadi",
      {donem, donem, donem, donem}};
}

void TFrmRapor_Sinav::UniFrameReady() {
  const auto bugun = base::todayText();
  UniDateTimePicker1.setText(bugun);
  UniDateTimePicker2.setText(bugun);
  // A Global_Sinav_id that does not convert to a number leaves the key empty, so the chooser shows
  // "Seçiniz...".
  const auto donem = base::toInteger(ctx_.mainModule().Global_Sinav_id);
  Donem.keyValue = donem ? std::to_string(*donem) : std::string();
}

void TFrmRapor_Sinav::DonemChange() {
  if (Donem.keyValue.empty()) return;  // "Seçiniz...": the lists stay as they are
  const auto donem = data::Param::key(Donem.keyValue);
  auto& dm = ctx_.dm();
  // Both datasets belong to the data module reached through ctx_, so they stay open on the new
  // period after this screen. The grid shows SinavListesi.
  dm.DenklikListesi.open(DenklikListesiSql, {donem});
  dm.SinavListesi.open(SinavListesiSql, {donem});
  // Ticks from the previous period would otherwise name exams that are no longer listed.
  UniDBGrid1.clearTicks();
  ctx_.mainModule().Global_Denklik_id = donem.text();
}

std::optional<long long> TFrmRapor_Sinav::secilenDonem() {
  // The key comes from the chooser's own list: digits only, never typed text.
  const auto donem = base::digitsOnly(Donem.keyValue) ? base::toInteger(Donem.keyValue) : std::nullopt;
  if (!donem) showMessage("Lütfen Dönem Seçiniz.");
  return donem;
}

void TFrmRapor_Sinav::UniButton9Click() {
  const auto donem = secilenDonem();
  if (!donem) return;
  RaporGoster(ctx_, {"SinavListesi", {}, SinavListesiSorgusu(*donem)});
}

void TFrmRapor_Sinav::UniButton10Click() {
  const auto donem = secilenDonem();
  if (!donem) return;
  // The hand programmes are built by the driver from the period id alone; nothing on the grid is
  // read.
  RaporGoster(ctx_, {"OgretmenElProgrami", {}, DriverCall{"OgretmenElProgrami", {.period = *donem}}});
}

void TFrmRapor_Sinav::UniButton11Click() {
  const auto donem = secilenDonem();
  if (!donem) return;
  // The chooser's shown text becomes the report's "Donem" parameter for the title, while the
  // statement binds the id.
  RaporGoster(ctx_,
              {"OgretmenGorevSayilari", {{"Donem", Donem.displayText()}}, GorevSayilariSorgusu(*donem)});
}

void TFrmRapor_Sinav::ImzaCizelgesi(bool komisyon) {
  const auto ilk = base::parseDay(UniDateTimePicker1.text());
  const auto son = base::parseDay(UniDateTimePicker2.text());
  // Both pickers must hold text, and both texts must parse as days. Either failure shows the one
  // message.
  if (UniDateTimePicker1.empty() || UniDateTimePicker2.empty() || !ilk || !son) {
    showMessage("Lütfen tarih seçiniz.");
    return;
  }
  // Whichever way round the dates were given, the sheets run from the earlier to the later day.
  const auto a = std::chrono::sys_days(*ilk), b = std::chrono::sys_days(*son);
  // Example: a first date of 10.06 and a second of 07.06 give b - a = -3 days. firstDay is 07.06
  // and days = |-3| + 1 = 4, covering the 7th to the 10th inclusive.
  ReportRequest istek{"ImzaCizelgesi",
                      {},
                      DriverCall{"ImzaCizelgesi",
                                 {.firstDay = std::chrono::year_month_day(std::min(a, b)),
                                  .days = static_cast<int>(std::abs((b - a).count())) + 1,
                                  .commission = komisyon}}};
  // The title of a day without exams names the chosen period.
  if (!Donem.keyValue.empty()) istek.parameters["Donem"] = Donem.displayText();
  RaporGoster(ctx_, std::move(istek));
}

void TFrmRapor_Sinav::UniButton12Click() { ImzaCizelgesi(true); }
void TFrmRapor_Sinav::UniButton13Click() { ImzaCizelgesi(false); }

void TFrmRapor_Sinav::SinavBelgesi(const char* rapor) {
  // Only ticks count here, not the grid's current row. An untouched grid shows the message even
  // with a row highlighted.
  auto ids = tickedIds(UniDBGrid1);
  if (ids.empty()) {
    showMessage("Lütfen sınav seçimi yapınız!");
    return;
  }
  RaporGoster(ctx_, {rapor, {}, DriverCall{rapor, {.ids = std::move(ids)}}});
}

// The four buttons differ only in the template and driver name. Each receives the same ticked ids.
void TFrmRapor_Sinav::UniButton1Click() { SinavBelgesi("AdayImzaCizelgesi"); }
void TFrmRapor_Sinav::UniButton2Click() { SinavBelgesi("SinavSonucTutanagi"); }
void TFrmRapor_Sinav::UniButton3Click() { SinavBelgesi("SinavTutanagi"); }
void TFrmRapor_Sinav::UniButton4Click() { SinavBelgesi("AdayNotCizelgesi"); }
