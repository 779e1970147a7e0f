/*
 * Builds an editable grid of one candidate's documents and loads it when the form is shown. The
 * document kind is picked from a drop-down over BelgeCesitleri. The navigator's insert goes
 * through DbNavBelgelerBeforeAction, which appends a row already tied to the candidate. The caller
 * must set id and adi_soyadi before showing, since UniFormShow reads both.
 */
#include "equivalence/Belgeler.hpp"

#include "common/Butonlar.hpp"

TFrmBelgeler::TFrmBelgeler(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmBelgeler"),
      dm_(ctx.dm()),
      cesitler_(dm_.Tbl_BelgeCesitleri),
      GrdBelgeler(add<web::Panel>("UniPanel1").add<web::Grid>("GrdBelgeler", dm_.Belgeler)),
      DbNavBelgeler(GrdBelgeler.parent()->add<web::Navigator>("DbNavBelgeler", GrdBelgeler)) {
  style = "min-width:508px;";
  auto& g = GrdBelgeler;
  g.readOnly = false;
  g.pageSize = 0;
  g.accessibleName = "Belgeler";
  g.column("id", "", 0).hidden();
  g.column("Ogrenci_id", "", 0).hidden();
  g.column("BelgeCesidi", "", 0).hidden();
  // The stored key column shows the kind's name through cesitler_, while the hidden BelgeCesidi
  // comes from the join in UniFormShow.
  g.column("BelgeCesidi_id", "BELGE TÜRÜ", 150).lookup(cesitler_, "BelgeCesidi_id", "BelgeCesidi");
  g.column("VerenKurum", "VEREN KURUM", 100);
  g.column("Tarih", "Tarih", 80).date();
  g.column("Sayi", "SAYI", 50);
  g.column("Aciklamalar", "AÇIKLAMALAR", 120);
  DbNavBelgeler.height = 40;
  DbNavBelgeler.accessibleName = "Belge İşlemleri";
  DbNavBelgeler.onBeforeAction = [this](web::NavButton b) { return DbNavBelgelerBeforeAction(b); };
  onShow = [this] { UniFormShow(); };
}

void TFrmBelgeler::UniFormShow() {
  // Only rows whose Ogrenci_id equals id are loaded, so id must be set before the form is shown.
  dm_.Belgeler.open(
      "SELECT a.*,b.BelgeCesidi FROM Belgeler AS a LEFT JOIN BelgeCesitleri AS b ON "
      "a.BelgeCesidi_id=b.BelgeCesidi_id WHERE a.Ogrenci_id = ?",
      {id});
  caption = adi_soyadi;
  dbbutonbilgi(DbNavBelgeler);
}

bool TFrmBelgeler::DbNavBelgelerBeforeAction(web::NavButton button) {
  if (button != web::NavButton::Insert) return false;
  if (dm_.Belgeler.state() != data::Dataset::State::Browse) return true;  // a row is already open
  dm_.Belgeler.append();
  // Without this the new row would carry no Ogrenci_id, and the query in UniFormShow would not
  // list it when the form is opened again.
  dm_.Belgeler.fieldByName("Ogrenci_id").setInteger(id);
  return true;
}
