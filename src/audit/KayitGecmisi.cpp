/*
 * Opens a modal list of the trail entries of one record. KayitGecmisi creates the form, sets its
 * table and record id and shows it; the show handler builds the filter from those two fields, so
 * they must be set before showModal.
 */
#include "audit/KayitGecmisi.hpp"

#include "audit/IslemAyrinti.hpp"
#include "platform/web/Session.hpp"

void KayitGecmisi(const ScreenContext& ctx, std::string tablo, long long kayitId) {
  auto& f = ctx.session().newForm<TFrmKayitGecmisi>(ctx);
  f.tablo = std::move(tablo);
  f.kayitId = kayitId;
  f.showModal();
}

TFrmKayitGecmisi::TFrmKayitGecmisi(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmKayitGecmisi"), liste_(ctx.dm().baglanti) {
  caption = "Kayıt Geçmişi";
  width = 1000;
  height = 560;
  Sayi = &add<web::Label>("Sayi");
  UniDBGrid1 = &islemIzgarasi(*this, "UniDBGrid1", liste_, ctx);
  UniDBGrid1->style = "max-height:440px;";
  onShow = [this] { UniFormShow(); };
}

void TFrmKayitGecmisi::UniFormShow() {
  IslemSuzgeci s;
  s.tablo = tablo;
  s.kayitId = kayitId;
  liste_.suz(s);
  caption = "Kayıt Geçmişi: " + tabloAdi(tablo) + " " + std::to_string(kayitId);
  // The count is the number of rows the filter returned.
  Sayi->caption = std::to_string(liste_.kaynak().rowCount()) + " işlem";
}
