#include "reference/BlgGrsAlanDalDers.hpp"

#include "common/EkranOrtak.hpp"

namespace {
const char* kaydetYazisi = "Kaydet";
const char* alanEkleYazisi = "Alan Ekle";
const char* alanGuncelleYazisi = "Alan Güncelle";
const char* alanSilSorusu = "Seçili Alanı silmek istediğinizden emin misiniz?";
const char* onceAlan = "Lütfen önce Alan seçiniz.";
const char* onceDal = "Lütfen önce Dal seçiniz.";

web::Grid& liste(web::Panel& p, const char* name, data::Dataset& ds) {
  auto& g = p.add<web::Grid>(name, ds);
  g.pageSize = 0;  // every row at once
  g.readOnly = false;
  g.style = "height:300px;overflow:auto;";
  return g;
}

// A navigator's delete or edit with no row chosen does nothing (no question about nothing).
bool satirYok(web::Navigator& nav, web::NavButton b) {
  const bool satirli = b == web::NavButton::Delete || b == web::NavButton::Edit;
  return satirli && (nav.grid.current < 0 || nav.grid.current >= nav.grid.source->rowCount());
}
}  // namespace

TFrmBlgGrsAlanDalDers::TFrmBlgGrsAlanDalDers(const ScreenContext& ctx)
    : Frame(ctx.session(), "TFrmBlgGrsAlanDalDers"),
      dm_(ctx.dm()),
      dallar_(dm_.baglanti),
      GrdAlan(liste(panel("UniPanel1", "ALANLAR"), "GrdAlan", dm_.Tbl_Alanlar)),
      DbNavAlan(GrdAlan.parent()->add<web::Navigator>("DbNavAlan", GrdAlan)),
      AlanEkle(GrdAlan.parent()
                   ->add<web::Panel>("UniContainerPanel1")
                   .add<web::Button>("AlanEkle", alanEkleYazisi)),
      AlanGuncelle(AlanEkle.parent()->add<web::Button>("AlanGuncelle", alanGuncelleYazisi)),
      AlanSil(AlanEkle.parent()->add<web::Button>("AlanSil", "Alan Sil")),
      Alani(secim(panel("UniPanel2", "DALLAR"), "Alani", "Alan Seçiniz", dm_.Tbl_Alanlar, "Alan_id",
                  "AlanAdi")),
      GrdDal(liste(static_cast<web::Panel&>(*Alani.parent()), "GrdDal", dallar_)),
      DbNavDal(GrdDal.parent()->add<web::Navigator>("DbNavDal", GrdDal)),
      Alani2(secim(panel("UniPanel3", "DERSLER"), "Alani2", "Alan Seçiniz", dm_.Tbl_Alanlar, "Alan_id",
                   "AlanAdi")),
      Dali(secim(*Alani2.parent(), "Dali", "Dal Seçiniz", dm_.Tbl_Dallar, "Dal_id", "DalAdi")),
      GrdDers(liste(static_cast<web::Panel&>(*Dali.parent()), "GrdDers", dm_.Tbl_Dersler)),
      DbNavDers(GrdDers.parent()->add<web::Navigator>("DbNavDers", GrdDers)) {
  caption = "Alan-Dal-Ders";

  GrdAlan.accessibleName = "Alanlar";
  GrdAlan.column("Alan_id", "Alan_id", 0).hidden();
  GrdAlan.column("AlanAdi", "ALAN ADI", 268).length(150, "Alan adı");
  GrdDal.accessibleName = "Dallar";
  GrdDal.column("Dal_id", "Dal_id", 0).hidden();
  GrdDal.column("Alan_id", "Alan_id", 0).hidden();
  GrdDal.column("DalAdi", "DAL ADI", 268).length(150, "Dal adı");
  GrdDers.accessibleName = "Dersler";
  GrdDers.column("Ders_id", "Ders_id", 0).hidden();
  GrdDers.column("Dal_id", "Dal_id", 0).hidden();
  GrdDers.column("Ders", "DERS ADI", 268).length(150, "Ders adı");
  DbNavAlan.accessibleName = "Alanlar";
  DbNavDal.accessibleName = "Dallar";
  DbNavDers.accessibleName = "Dersler";

  auto& butonlar = static_cast<web::Panel&>(*AlanEkle.parent());
  butonlar.row = true;
  butonlar.style = "gap:6px;margin-top:6px;";
  AlanEkle.onClick = [this] { AlanEkleClick(); };
  AlanGuncelle.onClick = [this] { AlanGuncelleClick(); };
  AlanSil.onClick = [this] { AlanSilClick(); };

  Alani.onCloseUp = [this] { AlaniCloseUp(); };
  Alani2.onCloseUp = [this] { Alani2CloseUp(); };
  Dali.onCloseUp = [this] { DaliCloseUp(); };
  DbNavAlan.onBeforeAction = [this](web::NavButton b) { return satirYok(DbNavAlan, b); };
  DbNavDal.onBeforeAction = [this](web::NavButton b) { return DbNavDalBeforeAction(b); };
  DbNavDers.onBeforeAction = [this](web::NavButton b) { return DbNavDersBeforeAction(b); };
  dallar_.journalAs("Dal", "DalAdi");
  // A branch stored or deleted here shows at once in the DERSLER box's list of the same field.
  dallarDegisti_ = dallar_.subscribe([this](data::Change c) {
    if (c == data::Change::Rows && dm_.Tbl_Dallar.active() &&
        dm_.Tbl_Dallar.state() == data::Dataset::State::Browse)
      dm_.Tbl_Dallar.refresh();
  });
  onReady = [this] { UniFrameReady(); };
}

TFrmBlgGrsAlanDalDers::~TFrmBlgGrsAlanDalDers() {
  dm_.Tbl_Alanlar.cancel();
  dm_.Tbl_Dersler.cancel();
}

// The three panels side by side.
web::Panel& TFrmBlgGrsAlanDalDers::panel(const char* name, const char* title) {
  if (children().empty()) {
    auto& govde = add<web::Panel>("UniContainerPanel0");
    govde.row = true;
    govde.style = "gap:12px;align-items:flex-start;";
  }
  auto& p = children().front()->add<web::Panel>(name, title);
  p.width = 300;
  return p;
}

web::LookupCombo& TFrmBlgGrsAlanDalDers::secim(web::Control& panel, const char* name, const char* label,
                                               data::Dataset& ds, const char* key, const char* list) {
  return panel.add<web::DatasetLookup>(name, ds, key, list).label(label);
}

void TFrmBlgGrsAlanDalDers::UniFrameReady() {
  dbbutonbilgi(DbNavAlan);
  dbbutonbilgi(DbNavDal);
  dbbutonbilgi(DbNavDers);
}

// The DALLAR box fills its own grid; the DERSLER box the session's branch list that its branch
// box offers.
void TFrmBlgGrsAlanDalDers::AlaniCloseUp() { dallar(dallar_, Alani.keyValue); }
void TFrmBlgGrsAlanDalDers::Alani2CloseUp() { dallar(dm_, Alani2.keyValue); }
void TFrmBlgGrsAlanDalDers::DaliCloseUp() { dersler(dm_, Dali.keyValue); }

// Insert starts one row that already belongs to the chosen field; without one there is nothing
// to belong to, and the strict server would refuse the empty key on post.
bool TFrmBlgGrsAlanDalDers::DbNavDalBeforeAction(web::NavButton button) {
  if (button != web::NavButton::Insert) return satirYok(DbNavDal, button);
  if (Alani.keyValue.empty() || !dallar_.active()) throw web::UserError(onceAlan);
  dallar_.append();
  dallar_.fieldByName("Alan_id").setString(Alani.keyValue);
  return true;
}

bool TFrmBlgGrsAlanDalDers::DbNavDersBeforeAction(web::NavButton button) {
  if (button != web::NavButton::Insert) return satirYok(DbNavDers, button);
  if (Dali.keyValue.empty() || !dm_.Tbl_Dersler.active()) throw web::UserError(onceDal);
  dm_.Tbl_Dersler.append();
  dm_.Tbl_Dersler.fieldByName("Dal_id").setString(Dali.keyValue);
  return true;
}

void TFrmBlgGrsAlanDalDers::kaydetHali(web::Button& b, bool on, const char* caption) {
  b.caption = caption;
  b.color = on ? "#FF0000" : "";
  b.style = on ? "color:#FFFFFF;" : "";
}

bool TFrmBlgGrsAlanDalDers::seciliAlan() {
  if (GrdAlan.current >= 0 && GrdAlan.current < GrdAlan.source->rowCount())
    GrdAlan.source->select(GrdAlan.current);
  return !dm_.Tbl_Alanlar.isEmpty();
}

// Two states: a new row to fill in the grid, then its post. The caption comes back only once the
// row is stored; a refused post leaves the row and the red button for a correction.
void TFrmBlgGrsAlanDalDers::AlanEkleClick() {
  if (AlanEkle.caption != kaydetYazisi) {
    dm_.Tbl_Alanlar.append();
    kaydetHali(AlanEkle, true, kaydetYazisi);
    return;
  }
  web::attempt("Alan kaydedilemedi", [this] { dm_.Tbl_Alanlar.post(); });
  kaydetHali(AlanEkle, false, alanEkleYazisi);
}

void TFrmBlgGrsAlanDalDers::AlanGuncelleClick() {
  if (AlanGuncelle.caption != kaydetYazisi) {
    if (!seciliAlan()) return;
    dm_.Tbl_Alanlar.edit();
    kaydetHali(AlanGuncelle, true, kaydetYazisi);
    return;
  }
  web::attempt("Alan güncellenemedi", [this] { dm_.Tbl_Alanlar.post(); });
  kaydetHali(AlanGuncelle, false, alanGuncelleYazisi);
}

// The row is the one chosen when the button was pressed, whatever the cursor does meanwhile.
void TFrmBlgGrsAlanDalDers::AlanSilClick() {
  if (!seciliAlan()) return;
  const auto id = dm_.Tbl_Alanlar.fieldByName("Alan_id").asString();
  confirm(alanSilSorusu + ("\n" + dm_.Tbl_Alanlar.fieldByName("AlanAdi").asString()), [this, id] {
    if (dm_.Tbl_Alanlar.locate("Alan_id", id))
      web::attempt("Alan silinemedi", [this] { dm_.Tbl_Alanlar.remove(); });
  });
}
