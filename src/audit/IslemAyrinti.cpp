/*
 * Builds the trail's detail dialog and the grid that opens it. islemIzgarasi binds a grid to an
 * IslemListesi's paged source; a row opens IslemAyrintisi with a callback that resets that source
 * after a restore. The dialog reads its entry when it is shown, lists the changed fields by their
 * form labels, and shows Geri Yükle as geriYuklemeDurumu reports. A click asks for confirmation,
 * then calls geriYukle.
 */
#include "audit/IslemAyrinti.hpp"

#include <nlohmann/json.hpp>

#include "audit/GeriYukle.hpp"
#include "common/Butonlar.hpp"
#include "common/KayitFormu.hpp"
#include "platform/web/Faults.hpp"
#include "platform/web/Session.hpp"

void IslemAyrintisi(const ScreenContext& ctx, long long islemId, std::function<void()> geriYuklendi) {
  // islemId and the callback are set before showModal because UniFormShow reads them when the form
  // is shown.
  auto& f = ctx.session().newForm<TFrmIslemAyrinti>(ctx);
  f.islemId = islemId;
  f.geriYuklendi = std::move(geriYuklendi);
  f.showModal();
}

web::Grid& islemIzgarasi(web::Control& ust, const char* name, IslemListesi& liste, const ScreenContext& ctx) {
  auto& g = ust.add<web::Grid>(name, &liste.kaynak());
  g.accessibleName = "İşlemler";
  // Hidden but read by r.integer(0) to open the entry.
  g.column("id", "No", 0).hidden();
  g.column("Zaman", "ZAMAN", 150);
  g.column("Kullanici", "KULLANICI", 110);
  g.column("Adres", "ADRES", 110);
  g.column("Islem", "İŞLEM", 140);
  g.column("Tablo", "KAYIT TÜRÜ", 120);
  g.column("KayitNo", "KAYIT NO", 80);
  g.column("Ozet", "ÖZET", 0);
  g.actions("AYRINTI", 60, {{"Ayrıntılar", "search"}});
  g.pageSize = IslemSayfasi;
  // Holds liste by reference, so the list must outlive the grid and its handlers; ctx is copied.
  const auto ac = [&liste, ctx](const web::GridRow& r) {
    IslemAyrintisi(ctx, r.integer(0), [&liste] { liste.kaynak().reset(); });
  };
  g.onAction = [ac](int, const web::GridRow& r) { ac(r); };
  g.onDblClick = ac;
  return g;
}

TFrmIslemAyrinti::TFrmIslemAyrinti(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmIslemAyrinti"), ctx_(ctx), alanlar_({"Alan", "Once", "Sonra"}) {
  caption = "İşlem Ayrıntısı";
  width = 820;
  height = 560;
  Bilgi = &add<web::Label>("Bilgi");
  Bilgi->style = "white-space:pre-line;";
  Degisiklikler = &add<web::Grid>("Degisiklikler", &alanlar_);
  Degisiklikler->accessibleName = "Değişen Alanlar";
  Degisiklikler->column("Alan", "ALAN", 200);
  Degisiklikler->column("Once", "ÖNCEKİ DEĞER", 280);
  Degisiklikler->column("Sonra", "YENİ DEĞER", 280);
  Degisiklikler->pageSize = 0;
  Degisiklikler->style = "max-height:330px;";
  Bagli = &add<web::Label>("Bagli");
  auto& alt = add<web::Panel>("Dugmeler");
  alt.row = true;
  alt.style = "gap:8px;justify-content:flex-end;";
  GeriYukle = &dugme(alt, "GeriYukle", "Geri Yükle", buton::Kaydet, [this] { GeriYukleClick(); });
  GeriYukle->visible = false;
  onShow = [this] { UniFormShow(); };
}

void TFrmIslemAyrinti::UniFormShow() {
  auto& dm = ctx_.dm();
  data::Dataset ds(dm.baglanti);
  ds.open(
      "SELECT DATE_FORMAT(zaman, '%d.%m.%Y %H:%i:%s.%f') AS Zaman, kullanici, adres, islem, tablo, kayit_id, "
      "ozet, "
      "once, sonra FROM IslemGecmisi WHERE id = ?",
      {islemId});
  if (ds.recordCount() != 1) throw web::UserError("İşlem bulunamadı.");
  auto zaman = ds.fieldByName("Zaman").asString();
  // %f gives six digits of microseconds; 23 characters keep three, so "…:12.345678" becomes
  // "…:12.345".
  if (zaman.size() > 23) zaman.resize(23);  // to the millisecond
  const auto tablo = ds.fieldByName("tablo").asString();
  const auto f = [&](const char* ad) { return ds.fieldByName(ad).asString(); };
  Bilgi->caption = "Zaman: " + zaman + "\nKullanıcı: " + f("kullanici") + "   Adres: " + f("adres") +
                   "\nİşlem: " + f("islem") + "   Kayıt türü: " + tabloAdi(tablo) +
                   "   Kayıt no: " + f("kayit_id") + "\nÖzet: " + f("ozet");
  // Read as optionals before close; a NULL side reaches degisiklikler as absent.
  const auto once = ds.fieldByName("once").value(), sonra = ds.fieldByName("sonra").value();
  ds.close();
  alanlar_.rows.clear();
  for (const auto& d : degisiklikler(once, sonra))
    alanlar_.rows.push_back({alanEtiketi(ctx_, tablo, d.sutun), d.once, d.sonra});
  Bagli->caption.clear();
  if (once) {
    const auto j = nlohmann::json::parse(*once, nullptr, false);
    if (j.is_object() && j.contains("_bagli") && j["_bagli"].is_object())
      for (const auto& [t, satirlar] : j["_bagli"].items())
        Bagli->caption += (Bagli->caption.empty() ? "Birlikte silinen bağlı kayıtlar: " : ", ") +
                          tabloAdi(t) + " (" + std::to_string(satirlar.size()) + ")";
  }
  const auto durum = geriYuklemeDurumu(ds, islemId);
  GeriYukle->visible = durum.silme;
  // A delete already undone still shows the button, disabled, with the reason as its hint.
  GeriYukle->enabled = durum.silme && !durum.yapildi;
  GeriYukle->hint = durum.yapildi ? "Bu silme işlemi daha önce geri alınmış." : "";
}

void TFrmIslemAyrinti::GeriYukleClick() {
  confirm("Silinen kayıt bağlı kayıtlarıyla birlikte geri yüklenecek. Devam edilsin mi?", [this] {
    std::string ozet;
    web::attempt("Kayıt geri yüklenemedi", [&] { ozet = geriYukle(ctx_.dm(), islemId); });
    // Set directly rather than reading the state again; the entry's delete now has an undo.
    GeriYukle->enabled = false;
    GeriYukle->hint = "Bu silme işlemi daha önce geri alınmış.";
    if (geriYuklendi) geriYuklendi();
    showMessage(ozet);
  });
}
