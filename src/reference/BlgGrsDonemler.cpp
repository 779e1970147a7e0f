/*
 * Builds the screen of education years, equivalence periods and classes as three grids side by
 * side, each over a shared session dataset with its own navigator. Each navigator's press first
 * goes to a before-action handler. For years and periods, delete opens a prompt, and the typed
 * answer goes to PromptEgtOgrSil or PromptDonemSil. These delete the row and its students in one
 * logged change, then reload the session's lists that showed them. Changes to class rows reload
 * the session's class list through a subscription, and closing the screen cancels any unposted
 * row.
 */
#include "reference/BlgGrsDonemler.hpp"

#include "common/EkranOrtak.hpp"
#include "common/IslemKaydi.hpp"

namespace {
// The only answer that deletes. It is compared exactly, so "evet" or "EVET " with a trailing blank
// cancels.
const char* onay = "EVET";

// Each prompt is built as donemSoru or egtOgrSoru, then evetYazin, then dikkat, joined as markup.
constexpr web::Markup donemSoru =
    "<span style=\"color:red;font-weight:bold;\">Seçili dönemi silmek istediğinizden emin "
    "misiniz?</span><br/> "
    "Dönemi sildiğinizde bu döneme kayıtlı varsa TÜM ÖĞRENCİLER silinecektir. ";
constexpr web::Markup egtOgrSoru =
    "<span style=\"color:red;font-weight:bold;\">Seçili Eğitim-Öğretim yılını silmek istediğinizden emin "
    "misiniz?</span><br/> Dönemi sildiğinizde bu yıla kayıtlı varsa TÜM ÖĞRENCİLER silinecektir. ";
constexpr web::Markup evetYazin =
    "<br/>Yine de silmek istiyorsanız aşağıdaki kutucuğa BÜYÜK HARFLERLE <span "
    "style=\"color:red;font-weight:bold;\">EVET</span> yazarak Tamam butonuna basın!";
constexpr web::Markup dikkat =
    "<br/><span style=\"color:red;font-weight:bold;\">!!! DİKKAT BU İŞLEM GERİ DÖNDÜRÜLEMEZ !!!</span>";

// True when the grid's current index points at a real row; -1, or 3 in a list of 3 rows, means
// nothing is chosen.
bool satirli(const web::Grid& g) { return g.current >= 0 && g.current < g.source->rowCount(); }

// The row under deletion and every student registered in it go together or not at all, with the
// trail's entry that keeps them.
void birlikteSil(Tdm& dm, const KayitDegisikligi& silme, const char* kayit, const char* ogrenciler) {
  // The row and its students are deleted inside KayitDegistir, under the change record that
  // describes the deletion; both statements bind the same id.
  KayitDegistir(dm.genel, silme, [&] {
    dm.genel.exec(kayit, {silme.id});
    dm.genel.exec(ogrenciler, {silme.id});
  });
  // genel is the session's shared connection; it is closed once the deletion is done, as the other
  // uses of genel in these screens do.
  dm.genel.close();
}
}  // namespace

TFrmBlgGrsDonemler::TFrmBlgGrsDonemler(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmBlgGrsDonemler"),
      dm_(ctx.dm()),
      GrdEgtOgrDonem(liste("UniPanel1", "EĞİTİM ÖĞRETİM DÖNEMLERİ", "GrdEgtOgrDonem", dm_.Tbl_EgtOgrYili)),
      DbNavEgtOgrDonem(GrdEgtOgrDonem.parent()->add<web::Navigator>("DbNavEgtOgrDonem", GrdEgtOgrDonem)),
      GrdDenklikDonem(liste("UniPanel2", "DENKLİK DÖNEMLERİ", "GrdDenklikDonem", dm_.Tbl_DenklikDonemleri)),
      DbNavDenklikDonem(GrdDenklikDonem.parent()->add<web::Navigator>("DbNavDenklikDonem", GrdDenklikDonem)),
      GrdSiniflar(liste("UniPanel3", "SINIFLAR", "GrdSiniflar", dm_.Tbl_Siniflar)),
      DbNavSiniflar(GrdSiniflar.parent()->add<web::Navigator>("DbNavSiniflar", GrdSiniflar)) {
  caption = "Denklik / Eğt-Öğr. / Sınıf";
  GrdEgtOgrDonem.accessibleName = "Eğitim Öğretim Dönemleri";
  GrdEgtOgrDonem.column("Egt_id", "Egt_id", 0).hidden();
  GrdEgtOgrDonem.column("Donem", "EĞİTİM ÖĞRETİM YILI", 170).length(50, "Eğitim öğretim yılı");
  GrdDenklikDonem.accessibleName = "Denklik Dönemleri";
  GrdDenklikDonem.column("Donem_id", "Donem_id", 0).hidden();
  GrdDenklikDonem.column("Donem", "DENKLİK DÖNEMİ", 170).length(50, "Denklik dönemi");
  GrdSiniflar.accessibleName = "Sınıflar";
  GrdSiniflar.column("id", "id", 0).hidden();
  GrdSiniflar.column("Sinif", "SINIF", 50);
  GrdSiniflar.column("Sube", "ŞUBE", 80).length(50, "Şube");
  DbNavEgtOgrDonem.accessibleName = GrdEgtOgrDonem.accessibleName;
  DbNavDenklikDonem.accessibleName = GrdDenklikDonem.accessibleName;
  DbNavSiniflar.accessibleName = GrdSiniflar.accessibleName;

  DbNavEgtOgrDonem.onBeforeAction = [this](web::NavButton b) { return DbNavEgtOgrDonemBeforeAction(b); };
  DbNavDenklikDonem.onBeforeAction = [this](web::NavButton b) { return DbNavDenklikDonemBeforeAction(b); };
  DbNavSiniflar.onBeforeAction = [this](web::NavButton b) { return DbNavSiniflarBeforeAction(b); };
  // A class stored, deleted or reloaded here is offered at once by the class lookups of the forms.
  siniflar_ = dm_.Tbl_Siniflar.subscribe([this](data::Change c) {
    // Only Change::Rows reloads SinifListesi; other kinds of change leave it as it is.
    if (c == data::Change::Rows) dm_.SinifListesi.refresh();
  });
  onReady = [this] { UniFrameReady(); };
}

TFrmBlgGrsDonemler::~TFrmBlgGrsDonemler() {
  dm_.Tbl_EgtOgrYili.cancel();
  dm_.Tbl_DenklikDonemleri.cancel();
  dm_.Tbl_Siniflar.cancel();
}

// One of the three panels side by side, a grid above its navigator.
web::Grid& TFrmBlgGrsDonemler::liste(const char* panel, const char* title, const char* name,
                                     data::Dataset& ds) {
  // The first call makes the row container, and every call, the first included, adds its panel to
  // children().front(), so that container must stay the frame's first child.
  if (children().empty()) {
    auto& govde = add<web::Panel>("UniContainerPanel0");
    govde.row = true;
    govde.style = "gap:12px;align-items:flex-start;";
  }
  auto& p = children().front()->add<web::Panel>(panel, title);
  p.width = 199;
  auto& g = p.add<web::Grid>(name, ds);
  g.pageSize = 0;  // every row at once
  g.readOnly = false;
  g.style = "height:300px;overflow:auto;";
  return g;
}

void TFrmBlgGrsDonemler::UniFrameReady() {
  dbbutonbilgi(DbNavEgtOgrDonem);
  dbbutonbilgi(DbNavDenklikDonem);
  dbbutonbilgi(DbNavSiniflar);
}

// Delete asks for the typed word instead of deleting; the row is taken now, when it is pressed.
// Refresh is the navigator's own: it reloads this very list.
bool TFrmBlgGrsDonemler::DbNavEgtOgrDonemBeforeAction(web::NavButton button) {
  // False lets the navigator do any other button itself (insert, edit, refresh); true means the
  // press was dealt with here and the navigator does nothing.
  if (button != web::NavButton::Delete) return false;
  // Delete with no row chosen is swallowed, with no prompt.
  if (!satirli(GrdEgtOgrDonem)) return true;
  const auto satir = GrdEgtOgrDonem.currentRow();
  // The id (column 0) and the period's text (column 1) are copied into the answer's callback, so
  // it deletes the row chosen at the press even if the grid moves while the prompt is open.
  promptMarkup(
      egtOgrSoru + evetYazin + dikkat,
      [this, id = satir.integer(0), donem = satir.text(1)](const std::string& yazilan) {
        PromptEgtOgrSil(yazilan, id, donem);
      },
      satir.text(1));
  return true;
}

bool TFrmBlgGrsDonemler::DbNavDenklikDonemBeforeAction(web::NavButton button) {
  if (button != web::NavButton::Delete) return false;
  if (!satirli(GrdDenklikDonem)) return true;
  const auto satir = GrdDenklikDonem.currentRow();
  promptMarkup(
      donemSoru + evetYazin + dikkat,
      [this, id = satir.integer(0), donem = satir.text(1)](const std::string& yazilan) {
        PromptDonemSil(yazilan, id, donem);
      },
      satir.text(1));
  return true;
}

bool TFrmBlgGrsDonemler::DbNavSiniflarBeforeAction(web::NavButton button) {
  // Classes are deleted without a typed word: only a delete with no row chosen is stopped, and
  // every other press goes to the navigator.
  return button == web::NavButton::Delete && !satirli(GrdSiniflar);
}

void TFrmBlgGrsDonemler::PromptEgtOgrSil(const std::string& AText, long long Egt_id,
                                         const std::string& Donem) {
  // For example, typing "evet" returns here, so nothing is deleted and no message is shown.
  if (AText != onay) return;
  web::attempt("Eğitim-öğretim yılı silinemedi", [&] {
    birlikteSil(dm_,
                {"EgtOgrDonem",
                 "Egt_id",
                 Egt_id,
                 Islem::Silme,
                 "Eğitim-öğretim yılı '" + Donem + "' ve öğrencileri silindi.",
                 {{"MepOgrenci", "Egt_id"}}},
                "DELETE FROM EgtOgrDonem WHERE Egt_id=?", "DELETE FROM MepOgrenci WHERE Egt_id=?");
  });
  // The year list, the student list and the student archive are reloaded so they stop showing the
  // year and the students deleted with it.
  dm_.Tbl_EgtOgrYili.refresh();
  dm_.OgrenciListesi.refresh();
  dm_.Arsiv_Ogrenci.refresh();
  showMessage(Donem + " Eğitim-Öğretim yılı ve bu yıla kayıtlı tüm öğrenciler silinmiştir.");
}

void TFrmBlgGrsDonemler::PromptDonemSil(const std::string& AText, long long Donem_id,
                                        const std::string& Donem) {
  // Same exact typed-word rule as PromptEgtOgrSil.
  if (AText != onay) return;
  web::attempt("Dönem silinemedi", [&] {
    // Deletes the period from Donemler and its candidates from DenklikOgrenci, both keyed by
    // Donem_id, in one logged change.
    birlikteSil(dm_,
                {"Donemler",
                 "Donem_id",
                 Donem_id,
                 Islem::Silme,
                 "Denklik dönemi '" + Donem + "' ve adayları silindi.",
                 {{"DenklikOgrenci", "Donem_id"}}},
                "DELETE FROM Donemler WHERE Donem_id=?", "DELETE FROM DenklikOgrenci WHERE Donem_id=?");
  });
  // The period list and the equivalence lists that showed its candidates are reloaded.
  dm_.Tbl_DenklikDonemleri.refresh();
  dm_.DenklikListesi.refresh();
  dm_.Arsiv_Denklik.refresh();
  showMessage(Donem + " dönemi ve bu döneme kayıtlı tüm öğrenciler silinmiştir.");
}
