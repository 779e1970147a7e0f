#include "staff/Yeni_Usta_Isletme.hpp"

#include <stdexcept>
#include <string>

#include "common/EkranOrtak.hpp"
#include "platform/web/Session.hpp"

namespace {
const char* kayitYok = "Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir.";

bool bos(const web::Edit* e) { return base::trimmed(e->text).empty(); }
}  // namespace

void YeniUstaIsletme(const ScreenContext& ctx, unsigned mode, long long id) {
  auto& f = ctx.session().newForm<TFrmYeni_Usta_Isletme>(ctx);
  f.mode = mode;
  f.id = static_cast<unsigned>(id);
  f.showModal();
}

TFrmYeni_Usta_Isletme::TFrmYeni_Usta_Isletme(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmYeni_Usta_Isletme"), dm_(ctx.dm()) {
  cssClass = "tv-fields-beside";
  auto& i = add<web::FieldSet>("Isletme", "İşletme Bilgileri");
  Isletme = &i;
  IsletmeAdi = &i.add<web::Edit>("IsletmeAdi").label("İşletme Adı").maxLength(100);
  Adresi = &i.add<web::Edit>("Adresi").label("Adresi").maxLength(100);
  Telefon = &i.add<web::Edit>("Telefon").label("Telefon").maxLength(25);
  Temsilci = &i.add<web::Edit>("Temsilci").label("Temsilci").maxLength(100);
  Temsilci_TC = &i.add<web::Edit>("Temsilci_TC").label("Temsilci T.C.").maxLength(11);
  // Nothing chosen or typed is an empty text: "Seçiniz..." is only the combo's prompt.
  Durumu = &i.add<web::ComboBox>("Durumu").label("Durumu");
  Durumu->items = {"Kamu", "Özel"};
  Durumu->allowTyping = true;
  Durumu->emptyText = "Seçiniz...";
  Vergi = &i.add<web::Edit>("Vergi").label("Vergi No").maxLength(20);
  Sicil = &i.add<web::Edit>("Sicil").label("Sicil No").maxLength(40);
  IBAN = &i.add<web::Edit>("IBAN").label("IBAN No").maxLength(32);
  IBAN->text = "TR";
  IsletmeKaydet = &kaydet(i, "IsletmeKaydet", &TFrmYeni_Usta_Isletme::IsletmeKaydetClick);

  auto& u = add<web::FieldSet>("UstaOgretici", "Usta Öğretici Bilgileri");
  UstaOgretici = &u;
  UstaAdi = &u.add<web::Edit>("UstaAdi").label("Adı SOYADI").maxLength(50);
  TC = &u.add<web::Edit>("TC").label("T.C. No").maxLength(11);
  UstaTel = &u.add<web::Edit>("UstaTel").label("Telefon").maxLength(25);
  Personel_Sayisi = &u.add<web::Edit>("Personel_Sayisi").label("Personel Sayısı");
  Personel_Sayisi->text = "0";
  UstaKaydet = &kaydet(u, "UstaKaydet", &TFrmYeni_Usta_Isletme::UstaKaydetClick);

  auto& o = add<web::FieldSet>("Ogretmen", "Öğretmen Bilgileri");
  Ogretmen = &o;
  OgrTcNo = &o.add<web::Edit>("OgrTcNo").label("TC Kimlik No").maxLength(11);
  OgrAdiSoyadi = &o.add<web::Edit>("OgrAdiSoyadi").label("Adı SOYADI").maxLength(80);
  Alani = &secim(o, "Alani", dm_.Tbl_Alanlar, "Alan_id", "AlanAdi").label("Alanı");
  Gorevi = &secim(o, "Gorevi", dm_.Tbl_OgretmenGorevCesitleri, "Gorev_id", "Gorev").label("Görevi");
  OgretmenKaydet = &kaydet(o, "OgretmenKaydet", &TFrmYeni_Usta_Isletme::OgretmenKaydetClick);

  isletme_.text(*IsletmeAdi, "IsletmeAdi")
      .text(*Adresi, "Adresi")
      .text(*Telefon, "IsletmeTel")
      .text(*Temsilci, "Temsilci")
      .text(*Temsilci_TC, "Temsilci_TC")
      .text(*Durumu, "Durumu")
      .text(*Vergi, "Vergi")
      .text(*Sicil, "Sicil")
      .text(*IBAN, "IsletmeIBAN");
  usta_.text(*UstaAdi, "UstaAdi")
      .text(*TC, "TC")
      .text(*UstaTel, "Telefon")
      .number(*Personel_Sayisi, "Personel_Sayisi");
  ogretmen_.text(*OgrTcNo, "TcNo")
      .text(*OgrAdiSoyadi, "AdiSoyadi")
      .key(*Alani, "Alan_id")
      .key(*Gorevi, "Gorev_id");
  onShow = [this] { UniFormShow(); };
}

web::Button& TFrmYeni_Usta_Isletme::kaydet(web::FieldSet& grup, const char* name,
                                           void (TFrmYeni_Usta_Isletme::*save)()) {
  auto& b = grup.add<web::Button>(name, "KAYDET");
  b.cssClass = buton::Kaydet;
  b.style = "color:#FFFFFF;width:100%;";
  b.onClick = [this, save] { (this->*save)(); };
  return b;
}

web::LookupCombo& TFrmYeni_Usta_Isletme::secim(web::Control& grup, const char* name, data::Dataset& ds,
                                               const char* key, const char* list) {
  kaynaklar_.push_back(std::make_unique<web::DatasetSource>(ds));
  return grup.add<web::LookupCombo>(name, kaynaklar_.back().get(), key, list);
}

void TFrmYeni_Usta_Isletme::UniFormShow() {
  struct Kip {
    web::FieldSet* grup;
    int yukseklik;
    const char* baslik;
  };
  const Kip kipler[] = {{Isletme, 380, "İşletme Ekle"},
                        {Isletme, 380, "İşletme Düzenle"},
                        {UstaOgretici, 230, "Usta Öğretici Ekle"},
                        {UstaOgretici, 230, "Usta Öğretici Düzenle"},
                        {Ogretmen, 225, "Öğretmen Ekle"},
                        {Ogretmen, 225, "Öğretmen Düzenle"}};
  if (mode < 1 || mode > 6) throw std::logic_error("TFrmYeni_Usta_Isletme: no mode " + std::to_string(mode));
  const auto& kip = kipler[mode - 1];
  for (auto* g : {Isletme, UstaOgretici, Ogretmen}) g->visible = g == kip.grup;
  width = 355;
  height = kip.yukseklik;
  caption = kip.baslik;
  if (mode % 2 == 1) return;
  const std::pair<const char*, const web::FieldBindings*> kayitlar[] = {
      {"SELECT * FROM Isletmeler WHERE Isletme_id=?", &isletme_},
      {"SELECT * FROM UstaOgreticiler WHERE Usta_id=?", &usta_},
      {"SELECT * FROM Ogretmenler WHERE Ogretmen_id=?", &ogretmen_}};
  const auto& [sorgu, alanlar] = kayitlar[mode / 2 - 1];
  auto& g = dm_.genel.open(sorgu, {id});
  if (g.isEmpty()) throw web::UserError(kayitYok);
  alanlar->load(g);
}

bool TFrmYeni_Usta_Isletme::kayitVar(std::string_view sorgu) {
  if (!dm_.genel.open(sorgu, {id}).isEmpty()) return true;
  dm_.Tbl_Isletmeler.refresh();
  dm_.Tbl_UstaOgreticiler.refresh();
  dm_.OgretmenListesi.refresh();
  return false;
}

void TFrmYeni_Usta_Isletme::vtb(std::string_view sorgu, const std::vector<data::Param>& degerler,
                                const web::FieldBindings& alanlar) {
  reddiBildir([&] { vtbUstaIsletmeFormu(dm_, sorgu, degerler, *this); },
              [&](std::string_view sutun) { return alanlar.input(sutun); });
}

// The number tests below run only on a number given: a blank one would match every record
// stored without one.
void TFrmYeni_Usta_Isletme::IsletmeKaydetClick() {
  auto degerler = isletme_.values();
  if (mode == 1) {
    const data::NamedLock kilit(dm_.genel.connection(), "Isletmeler.Vergi");
    if (!bos(Vergi) && !dm_.genel.open("SELECT Vergi FROM Isletmeler WHERE Vergi=?", {Vergi->text}).isEmpty())
      return showMessage("Bu Vergi Numaralı işletme zaten kayıtlı!");
    return vtb("INSERT INTO Isletmeler VALUES (NULL, ?, ?,?,?,?,?,?,?,?)", degerler, isletme_);
  }
  if (!kayitVar("SELECT Isletme_id FROM Isletmeler WHERE Isletme_id=?")) return showMessage(kayitYok);
  degerler.emplace_back(id);
  vtb("UPDATE Isletmeler SET IsletmeAdi=?,Adresi=?,IsletmeTel=?,Temsilci=?,Temsilci_TC=?,Durumu=?,Vergi=?,"
      "Sicil=?,IsletmeIBAN=? WHERE Isletme_id=?",
      degerler, isletme_);
}

void TFrmYeni_Usta_Isletme::UstaKaydetClick() {
  Sayi(Personel_Sayisi->text, "Personel Sayısı bir sayı olmalıdır.");
  auto degerler = usta_.values();
  if (mode == 3) {
    const data::NamedLock kilit(dm_.genel.connection(), "UstaOgreticiler.TC");
    if (!bos(TC) && !dm_.genel.open("SELECT TC FROM UstaOgreticiler WHERE TC=?", {TC->text}).isEmpty())
      return showMessage("Bu TC Kimlik Numaralı usta öğretici zaten kayıtlı!");
    return vtb("INSERT INTO UstaOgreticiler VALUES (NULL, ?, ?,?,?)", degerler, usta_);
  }
  if (!kayitVar("SELECT Usta_id FROM UstaOgreticiler WHERE Usta_id=?")) return showMessage(kayitYok);
  degerler.emplace_back(id);
  vtb("UPDATE UstaOgreticiler SET UstaAdi=?,TC=?,Telefon=?,Personel_Sayisi=? WHERE Usta_id=?", degerler,
      usta_);
}

void TFrmYeni_Usta_Isletme::OgretmenKaydetClick() {
  auto degerler = ogretmen_.values();
  if (mode == 5) {
    const data::NamedLock kilit(dm_.genel.connection(), "Ogretmenler.TcNo");
    if (!bos(OgrTcNo) &&
        !dm_.genel.open("SELECT TcNo FROM Ogretmenler WHERE TcNo=?", {OgrTcNo->text}).isEmpty())
      return showMessage("Bu TC Kimlik Numaralı öğretmen zaten kayıtlı!");
    return vtb("INSERT INTO Ogretmenler VALUES (NULL, ?,?, ?,?)", degerler, ogretmen_);
  }
  if (!kayitVar("SELECT Ogretmen_id FROM Ogretmenler WHERE Ogretmen_id=?")) return showMessage(kayitYok);
  degerler.emplace_back(id);
  vtb("UPDATE Ogretmenler SET TcNo=?,AdiSoyadi=?,Alan_id=?,Gorev_id=? WHERE Ogretmen_id=?", degerler,
      ogretmen_);
}
