#include "students/YeniOgrenciKayit.hpp"

#include <cctype>
#include <system_error>

#include "host/Settings.hpp"
#include "platform/web/Session.hpp"
#include "schema/EkranOrtak.hpp"
#include "schema/Ortak.hpp"

namespace {
const char* zorunluMesaj = "Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.";
const char* panelMesaj = "Tüm Bilgilerin Girilmesi Zorunldur! Lütfen Bilgileri Kontrol Ediniz.";
const char* gecersizSecim = "Geçersiz seçim.";
const char* bosTarih = "30.12.1899";
const char* sonsuzTarih = "30.12.2199";

// Groups are disabled as a whole: every control inside them follows.
void etkinlestir(web::Control& c, bool on) {
  c.enabled = on;
  for (auto& child : c.children()) etkinlestir(*child, on);
}

// A stored date as the text of a picker: dd.mm.yyyy as it stands, yyyy-mm-dd (a DATE column)
// turned round, anything else no date.
std::string tarihMetni(const std::string& v) {
  auto digits = [&](size_t from, size_t n) {
    for (size_t i = from; i < from + n; ++i)
      if (!std::isdigit(static_cast<unsigned char>(v[i]))) return false;
    return true;
  };
  if (v.size() == 10 && v[2] == '.' && v[5] == '.' && digits(0, 2) && digits(3, 2) && digits(6, 4)) return v;
  if (v.size() >= 10 && v[4] == '-' && v[7] == '-' && digits(0, 4) && digits(5, 2) && digits(8, 2))
    return v.substr(8, 2) + "." + v.substr(5, 2) + "." + v.substr(0, 4);
  return {};
}

bool yalnizRakam(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}
}  // namespace

TFrmYeniOgrenciKayit::TFrmYeniOgrenciKayit(web::Session& s, Tdm& dm)
    : Form(s, "TFrmYeniOgrenciKayit"),
      resimKlasoru(Settings::fromEnvironment().home / "files" / "resimler"),
      dm_(dm),
      srcMezuniyet_(dm.Tbl_Mezuniyet),
      srcBelgeTuru_(dm.Tbl_BelgeTuru),
      srcProgram_(dm.Tbl_ProgramTurleri),
      srcEgtOgrYili_(dm.Tbl_EgtOgrYili),
      srcAlanlar_(dm.Tbl_Alanlar),
      srcDallar_(dm.Tbl_Dallar),
      srcIsletmeler_(dm.Tbl_Isletmeler),
      srcUstalar_(dm.Tbl_UstaOgreticiler),
      srcOgretmenler_(dm.OgretmenListesi),
      srcSiniflar_(dm.SinifListesi),
      srcGorevler_(dm.Tbl_OgretmenGorevCesitleri) {
  caption = "Yeni Öğrenci Kayıt";
  color = "#E3E9F1";
  auto& govde = add<web::ContainerPanel>("UniContainerPanel1");
  govde.row = true;
  govde.style = "position:relative;gap:12px;align-items:flex-start;";

  auto& g1 = govde.add<web::FieldSet>("UniFieldSet1", "Öğrenci Bilgileri");
  UniFieldSet1 = &g1;
  TcNo = &metin(g1, "TcNo", "T.C. No *", 11, true);
  Adi = &metin(g1, "Adi", "Adı Soyadı *", 80, true);
  AnaAdi = &metin(g1, "AnaAdi", "Ana Adı", 50, false);
  BabaAdi = &metin(g1, "BabaAdi", "Baba Adı", 50, false);
  DTarihi = &tarih(g1, "DTarihi", "Doğum Tarihi *", true);
  Cinsiyeti = &g1.add<web::ComboBox>("Cinsiyeti");
  Cinsiyeti->fieldLabel = "Cinsiyeti";
  Cinsiyeti->items = {"Erkek", "Kadın"};
  Cinsiyeti->text = "Erkek";
  Telefon = &metin(g1, "Telefon", "Telefon", 25, false);
  Adres = &metin(g1, "Adres", "Adres", 100, false);
  Mezuniyet = &secim(g1, "Mezuniyet", "Mezuniyet *", srcMezuniyet_, "Mezuniyet_id", "Mezuniyet", true);
  BelgeTuru = &secim(g1, "BelgeTuru", "Belge Türü", srcBelgeTuru_, "BelgeTuru_id", "BelgeTuru", false);
  BelgeTarihi = &tarih(g1, "BelgeTarihi", "Belge Tarihi", false);
  ProgramTurleri = &secim(g1, "ProgramTurleri", "Program *", srcProgram_, "Prg_id", "ProgramAdi", true);
  Sig_Baslangic = &tarih(g1, "Sig_Baslangic", "Sigorta Başlangıcı", false);
  Sig_Bitis = &tarih(g1, "Sig_Bitis", "Sigorta Bitiş", false);
  OgrIBAN = &metin(g1, "OgrIBAN", "IBAN NO", 100, false);
  OgrIBAN->text = "TR";

  auto& sag = govde.add<web::Panel>("UniContainerPanel2");
  auto& g2 = sag.add<web::FieldSet>("UniFieldSet2", "Okul Bilgileri");
  UniFieldSet2 = &g2;
  EgtOgrYili = &secim(g2, "EgtOgrYili", "Eğt-Öğr. Yılı *", srcEgtOgrYili_, "Egt_id", "Donem", true);
  KayitTarihi = &tarih(g2, "KayitTarihi", "Kayıt Tarihi", false);
  Alani = &secim(g2, "Alani", "Alanı *", srcAlanlar_, "Alan_id", "AlanAdi", true);
  Dali = &secim(g2, "Dali", "Dalı *", srcDallar_, "Dal_id", "DalAdi", true);
  Isletmesi = &secim(g2, "Isletmesi", "İşletmesi", srcIsletmeler_, "Isletme_id", "IsletmeAdi", false);
  Isletmesi->triggers = {{"plus-circle-fill", "Yeni İşletme Ekle"}};
  Ustasi = &secim(g2, "Ustasi", "Usta Öğretici", srcUstalar_, "Usta_id", "UstaAdi", false);
  Ustasi->triggers = {{"plus-circle-fill", "Yeni Usta Öğretici Ekle"}};
  KoordOgr = &secim(g2, "KoordOgr", "Koord. Öğretmen", srcOgretmenler_, "Ogretmen_id", "AdiSoyadi", false);
  KoordOgr->triggers = {{"plus-circle-fill", "Yeni Öğretmen Ekle"}};
  OkulNo = &metin(g2, "OkulNo", "Okul No", 0, false);
  OkulNo->digitsOnly = true;
  Sinifi = &secim(g2, "Sinifi", "Sınıfı", srcSiniflar_, "id", "SinifAdi", true);
  Sinifi->triggers = {{"plus-circle-fill", "Yeni Sınıf Ekle"}};

  auto& g3 = sag.add<web::FieldSet>("UniFieldSet3", "Veli Bilgileri");
  UniFieldSet3 = &g3;
  VeliAdi = &metin(g3, "VeliAdi", "Adı SOYADI", 50, false);
  VeliTcNo = &metin(g3, "VeliTcNo", "T.C. No", 11, false);
  VeliTelefon = &metin(g3, "VeliTelefon", "Telefon", 25, false);

  auto& alt = sag.add<web::Panel>("UniContainerPanel3");
  alt.row = true;
  alt.style = "gap:8px;align-items:center;justify-content:flex-end;";
  auto& resim = alt.add<web::Panel>("UniContainerPanel4");
  UniImage1 = &resim.add<web::Image>("UniImage1");
  UniImage1->width = 34;
  UniImage1->height = 38;
  UniImage1->alt = "Fotoğraf";
  Devamsiz = &resim.add<web::CheckBox>("Devamsiz", "Sürekli Devamsız");
  Devamsiz->style = "color:#FF0000;font-weight:bold;";
  UniFileUploadButton1 = &alt.add<web::FileUpload>("UniFileUploadButton1", "Fotograf Yükle");
  UniFileUploadButton1->filter = ".jpg";
  UniFileUploadButton1->onCompleted = [this](const std::filesystem::path& p, const std::string& n) {
    UniFileUploadButton1Completed(p, n);
  };
  OgrenciKaydet = &alt.add<web::Button>("OgrenciKaydet", "KAYDET");
  OgrenciKaydet->cssClass = buton::Kaydet;
  OgrenciKaydet->style = "color:#FFFFFF;font-size:19px;";
  OgrenciKaydet->onClick = [this] { OgrenciKaydetClick(); };

  // Quick-add panels over the right half, hidden until their add button is pressed.
  Isletme = &panel("Isletme", "İşletme Bilgileri", "#DFF0D8");
  IsletmeAdi = &metin(*Isletme, "IsletmeAdi", "İşletme Adı", 100, true);
  Adresi = &metin(*Isletme, "Adresi", "Adresi", 100, true);
  IsletmeTelefon = &metin(*Isletme, "IsletmeTelefon", "Telefon", 25, true);
  Temsilci = &metin(*Isletme, "Temsilci", "Temsilci", 100, true);
  Temsilci_TC = &metin(*Isletme, "Temsilci_TC", "Temsilci T.C.", 11, true);
  Durumu = &Isletme->add<web::ComboBox>("Durumu");
  Durumu->fieldLabel = "Durumu";
  Durumu->items = {"Kamu", "Özel"};
  Durumu->allowTyping = true;
  Durumu->text = "Kamu";
  Vergi = &metin(*Isletme, "Vergi", "Vergi No", 20, true);
  Sicil = &metin(*Isletme, "Sicil", "Sicil No", 40, false);
  IBAN = &metin(*Isletme, "IBAN", "IBAN No", 32, false);
  IBAN->text = "TR";
  butonlar(*Isletme, "IsletmeVazgec", "IsletmeKaydet", &TFrmYeniOgrenciKayit::IsletmeKaydetClick);

  UstaOgretici = &panel("UstaOgretici", "Usta Öğretici Bilgileri", "#FCF8E3");
  UstaAdi = &metin(*UstaOgretici, "UstaAdi", "Adı SOYADI", 0, true);
  TC = &metin(*UstaOgretici, "TC", "T.C. No", 11, true);
  UstaTel = &metin(*UstaOgretici, "UstaTel", "Telefon", 0, true);
  Personel_Sayisi = &metin(*UstaOgretici, "Personel_Sayisi", "Personel Sayısı", 0, true);
  Personel_Sayisi->text = "0";
  butonlar(*UstaOgretici, "UstaVazgec", "UstaKaydet", &TFrmYeniOgrenciKayit::UstaKaydetClick);

  Ogretmen = &panel("Ogretmen", "Öğretmen Bilgileri", "#D9EDF7");
  OgrTcNo = &metin(*Ogretmen, "OgrTcNo", "TC Kimlik No", 11, true);
  OgrAdiSoyadi = &metin(*Ogretmen, "OgrAdiSoyadi", "Adı SOYADI", 80, true);
  OgretmenAlani = &secim(*Ogretmen, "OgretmenAlani", "Alanı", srcAlanlar_, "Alan_id", "AlanAdi", true);
  Gorevi = &secim(*Ogretmen, "Gorevi", "Görevi", srcGorevler_, "Gorev_id", "Gorev", true);
  butonlar(*Ogretmen, "OgrVazgec", "OgretmenKaydet", &TFrmYeniOgrenciKayit::OgretmenKaydetClick);

  Siniflar = &panel("Siniflar", "Sınıf Bilgileri", "#F2DEDE");
  SinifSeviye = &Siniflar->add<web::ComboBox>("SinifSeviye");
  SinifSeviye->fieldLabel = "Sınıf Seviyesi";
  SinifSeviye->items = {"9", "10", "11", "12"};
  SinifSeviye->allowTyping = true;
  SinifSeviye->text = "9";
  SubeAdi = &metin(*Siniflar, "SubeAdi", "Şube Adı", 20, true);
  butonlar(*Siniflar, "SinifVazgec", "SinifKaydet", &TFrmYeniOgrenciKayit::SinifKaydetClick);

  // Colour resets while typing or choosing; Sinifi has none.
  TcNo->onKeyUp = [this] { ZorunluRenkDuzelt(*TcNo, !Kirp(TcNo->text).empty()); };
  Adi->onKeyUp = [this] { ZorunluRenkDuzelt(*Adi, !Kirp(Adi->text).empty()); };
  DTarihi->onChange = [this] { ZorunluRenkDuzelt(*DTarihi, !Kirp(DTarihi->text()).empty()); };
  for (auto* l : {Mezuniyet, ProgramTurleri, EgtOgrYili, Dali})
    l->onChange = [l] { ZorunluRenkDuzelt(*l, !l->keyValue.empty()); };
  Alani->onChange = [this] { AlaniChange(); };
  Isletmesi->onTrigger = [this](int i) { IsletmesiTriggerEvent(i + 1); };
  Ustasi->onTrigger = [this](int i) { UstasiTriggerEvent(i + 1); };
  KoordOgr->onTrigger = [this](int i) { KoordOgrTriggerEvent(i + 1); };
  Sinifi->onTrigger = [this](int i) { SinifiTriggerEvent(i + 1); };
  onShow = [this] { UniFormShow(); };
}

web::Edit& TFrmYeniOgrenciKayit::metin(web::Control& grup, const char* name, const char* label, int maxLength,
                                       bool zorunlu) {
  auto& e = grup.add<web::Edit>(name);
  e.fieldLabel = label;
  e.maxLength = maxLength;
  e.color = zorunlu ? renk::Zorunlu : "";
  return e;
}

web::LookupCombo& TFrmYeniOgrenciKayit::secim(web::Control& grup, const char* name, const char* label,
                                              web::DatasetSource& src, const char* key, const char* list,
                                              bool zorunlu) {
  auto& l = grup.add<web::LookupCombo>(name, &src, key, list);
  l.fieldLabel = label;
  l.color = zorunlu ? renk::Zorunlu : "";
  return l;
}

web::DatePicker& TFrmYeniOgrenciKayit::tarih(web::Control& grup, const char* name, const char* label,
                                             bool zorunlu) {
  auto& d = grup.add<web::DatePicker>(name);
  d.fieldLabel = label;
  d.color = zorunlu ? renk::Zorunlu : "";
  return d;
}

web::FieldSet& TFrmYeniOgrenciKayit::panel(const char* name, const char* title, const char* color) {
  auto& p = find("UniContainerPanel1")->add<web::FieldSet>(name, title);
  p.visible = false;
  p.color = color;
  p.style = "position:absolute;top:0;right:0;width:50%;z-index:5;box-shadow:0 4px 12px rgba(0,0,0,.25);";
  return p;
}

void TFrmYeniOgrenciKayit::butonlar(web::FieldSet& p, const char* vazgec, const char* kaydet,
                                    void (TFrmYeniOgrenciKayit::*save)()) {
  auto& v = p.add<web::Button>(vazgec, "VAZGEÇ");
  v.cssClass = buton::Vazgec;
  v.style = "width:100%;";
  v.onClick = [this, &p] { paneliKapat(p); };
  auto& k = p.add<web::Button>(kaydet, "KAYDET");
  k.cssClass = buton::Kaydet;
  k.style = "width:100%;";
  k.onClick = [this, save] { (this->*save)(); };
}

std::string TFrmYeniOgrenciKayit::key(const web::LookupCombo& l) const {
  return Sayi(l.keyValue, gecersizSecim);
}

void TFrmYeniOgrenciKayit::UniFormShow() {
  const std::string bugun = Bugun();
  for (auto* d : {DTarihi, BelgeTarihi, KayitTarihi, Sig_Baslangic}) d->setText(bugun);
  Sig_Bitis->setText("");
  dm_.SinifListesi.open();
  if (mode == 2) {
    GenelAc(
        dm_.genel,
        "SELECT a.*,b.AlanAdi,c.DalAdi,d.IsletmeAdi,e.UstaAdi FROM MepOgrenci AS a LEFT JOIN Alanlar AS b ON "
        "a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN Isletmeler AS d ON "
        "a.Isletme_id=d.Isletme_id LEFT JOIN UstaOgreticiler AS e ON a.Usta_id=e.Usta_id WHERE id=" +
            std::to_string(id));
    auto& g = dm_.genel;
    if (g.isEmpty()) throw web::UserError("Öğrenci kaydı bulunamadı.");
    auto s = [&](const char* f) { return g.fieldByName(f).asString(); };
    auto k = [&](const char* f) { return std::to_string(g.fieldByName(f).asInteger()); };
    dallar(k("Alan_id"));
    TcNo->text = s("TcNo");
    Adi->text = s("AdiSoyadi");
    AnaAdi->text = s("AnaAdi");
    BabaAdi->text = s("BabaAdi");
    DTarihi->setText(s("DogumTarihi"));
    Cinsiyeti->text = s("Cinsiyeti");
    Telefon->text = s("Telefon");
    Adres->text = s("Adres");
    Mezuniyet->keyValue = k("Mezuniyet_id");
    BelgeTuru->keyValue = k("BelgeTuru_id");
    BelgeTarihi->setText(tarihMetni(s("BelgeTarihi")));
    KayitTarihi->setText(tarihMetni(s("KayitTarihi")));
    Alani->keyValue = k("Alan_id");
    Dali->keyValue = k("Dal_id");
    Isletmesi->keyValue = k("Isletme_id");
    Ustasi->keyValue = k("Usta_id");
    VeliAdi->text = s("VeliAdi");
    VeliTelefon->text = s("VeliTelefon");
    VeliTcNo->text = s("VeliTC");
    OkulNo->text = s("OkulNo");
    Sinifi->keyValue = k("Sinifi");
    EgtOgrYili->keyValue = k("Egt_id");
    KoordOgr->keyValue = k("KoordOgr_id");
    ProgramTurleri->keyValue = k("Prg_id");
    OgrIBAN->text = s("IBAN");
    Devamsiz->checked = g.fieldByName("Devamsiz").asInteger() == 1;
    Sig_Baslangic->setText(s("Sig_Baslangic"));
    const auto bitis = s("Sig_Bitis");
    Sig_Bitis->setText(bitis == sonsuzTarih ? std::string() : bitis);
    caption = "Düzenle - " + s("AdiSoyadi");
  }
  resmiGoster();
  TcNo->focus();
}

void TFrmYeniOgrenciKayit::resmiGoster() {
  // The address names the number's photo; a text that is not a number names none.
  const auto& tc = TcNo->text;
  UniImage1->url =
      yalnizRakam(tc) ? "/resimler/" + tc + ".jpg?v=" + std::to_string(resimSurumu_) : std::string();
}

void TFrmYeniOgrenciKayit::dallar(const std::string& alan) { ::dallar(dm_, alan); }

void TFrmYeniOgrenciKayit::AlaniChange() {
  dallar(Alani->keyValue);
  ZorunluRenkDuzelt(*Alani, !Alani->keyValue.empty());
}

bool TFrmYeniOgrenciKayit::Zorunlu() {
  return ::Zorunlu({ZorunluAlan::TcKimlik(*TcNo), *Adi, *DTarihi, *Alani, *Dali, *Mezuniyet, *ProgramTurleri,
                    *EgtOgrYili, *Sinifi});
}

void TFrmYeniOgrenciKayit::OgrenciKaydetClick() {
  if (!Zorunlu()) return showMessage(zorunluMesaj);
  auto& db = dm_.baglanti;
  GenelAc(dm_.genel,
          "SELECT a.id,a.arsiv,b.Donem FROM MepOgrenci AS a LEFT JOIN EgtOgrDonem AS b ON a.Egt_id=b.Egt_id "
          "WHERE a.TcNo=" +
              db.quote(TcNo->text));
  if (mode == 1 && !dm_.genel.isEmpty()) {
    auto& g = dm_.genel;
    const auto kayit = g.fieldByName("id").asString();
    if (g.fieldByName("arsiv").asInteger() != 0)
      return showMessage("Bu TC Kimlik Numaralı öğrenci arşivinizde kayıtlı! Arşiv No:" + kayit);
    return showMessage("Bu TC Kimlik Numaralı öğrenci \"" + g.fieldByName("Donem").asString() +
                       "\" Eğitim-Öğretim yılında zaten kayıtlı! Arşiv No:" + kayit);
  }
  const std::string devamsiz = Devamsiz->checked ? "1" : "0";
  if (Sig_Bitis->text() == bosTarih) Sig_Bitis->setText(sonsuzTarih);
  for (auto* l : {BelgeTuru, Isletmesi, Ustasi, KoordOgr})
    if (l->keyValue.empty()) l->keyValue = "0";
  if (Kirp(OkulNo->text).empty()) OkulNo->text = "0";
  if (mode == 1 && Kirp(OgrIBAN->text).empty()) OgrIBAN->text = "TR";

  auto q = [&](const web::Edit* e) { return db.quote(e->text); };
  auto t = [&](const web::DatePicker* d) { return db.quote(d->text()); };
  const std::string okulNo = Sayi(OkulNo->text, "Okul No yalnızca rakamlardan oluşmalıdır.");
  const std::string kayitTarihi = "STR_TO_DATE(" + t(KayitTarihi) + ",\"%d.%m.%Y\")";
  std::string sql;
  if (mode == 1) {
    sql = "INSERT INTO MepOgrenci VALUES (NULL, " + q(TcNo) + "," + q(Adi) + "," + q(AnaAdi) + "," +
          q(BabaAdi) + "," + t(DTarihi) + "," + db.quote(Cinsiyeti->text) + "," + q(Telefon) + "," +
          q(Adres) + "," + key(*Mezuniyet) + "," + key(*BelgeTuru) + "," + t(BelgeTarihi) + "," +
          kayitTarihi + "," + key(*Alani) + "," + key(*Dali) + "," + key(*Isletmesi) + "," + key(*Ustasi) +
          "," + q(VeliAdi) + "," + q(VeliTelefon) + "," + q(VeliTcNo) + "," + okulNo + "," + key(*Sinifi) +
          "," + key(*EgtOgrYili) + "," + key(*KoordOgr) + ",0,\"\"," + key(*ProgramTurleri) + "," +
          t(Sig_Baslangic) + "," + t(Sig_Bitis) + "," + q(OgrIBAN) + "," + devamsiz + ")";
  } else {
    sql = "UPDATE MepOgrenci SET TcNo=" + q(TcNo) + ",AdiSoyadi=" + q(Adi) + ",AnaAdi=" + q(AnaAdi) +
          ",BabaAdi=" + q(BabaAdi) + ",DogumTarihi=" + t(DTarihi) +
          ",Cinsiyeti=" + db.quote(Cinsiyeti->text) + ",Telefon=" + q(Telefon) + ",Adres=" + q(Adres) +
          ",Mezuniyet_id=" + key(*Mezuniyet) + ",BelgeTuru_id=" + key(*BelgeTuru) +
          ",BelgeTarihi=" + t(BelgeTarihi) + ",KayitTarihi=" + kayitTarihi + ",Alan_id=" + key(*Alani) +
          ",Dal_id=" + key(*Dali) + ",Isletme_id=" + key(*Isletmesi) + ",Usta_id=" + key(*Ustasi) +
          ",VeliAdi=" + q(VeliAdi) + ",VeliTelefon=" + q(VeliTelefon) + ",VeliTC=" + q(VeliTcNo) +
          ",OkulNo=" + okulNo + ",Sinifi=" + key(*Sinifi) + ",Egt_id=" + key(*EgtOgrYili) +
          ",KoordOgr_id=" + key(*KoordOgr) + ",Prg_id=" + key(*ProgramTurleri) +
          ",Sig_Baslangic=" + t(Sig_Baslangic) + ",Sig_Bitis=" + t(Sig_Bitis) + ",IBAN=" + q(OgrIBAN) +
          ",Devamsiz=" + devamsiz + " WHERE id=" + std::to_string(id);
  }
  GenelCalistir(dm_.genel, sql);
  dm_.OgrenciListesi.refresh();
  close();
}

void TFrmYeniOgrenciKayit::UniFileUploadButton1Completed(const std::filesystem::path& stored,
                                                         const std::string& originalName) {
  std::error_code ec;
  if (!CheckTCK(TcNo->text)) {
    std::filesystem::remove(stored, ec);
    return showMessage("T.C. Kimlik Numarasını girdikten sonra yükleyiniz.");
  }
  // The number, then the upload's own extension reduced to letters and digits.
  std::string uzanti;
  if (auto dot = originalName.rfind('.'); dot != std::string::npos)
    for (char c : originalName.substr(dot + 1))
      if (std::isalnum(static_cast<unsigned char>(c))) uzanti += c;
  std::filesystem::create_directories(resimKlasoru);
  const auto hedef = resimKlasoru / (TcNo->text + (uzanti.empty() ? "" : "." + uzanti));
  std::filesystem::copy_file(stored, hedef, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(stored, ec);
  showMessage("Fotograf başarıyla yüklenmiştir.");
  ++resimSurumu_;
  resmiGoster();
}

void TFrmYeniOgrenciKayit::paneliAc(web::FieldSet& p) {
  for (auto* q : {Isletme, UstaOgretici, Ogretmen, Siniflar})
    if (q->visible) return;  // one panel at a time
  p.visible = true;
  etkinlestir(*UniFieldSet1, false);
  etkinlestir(*UniFieldSet2, false);
  etkinlestir(*UniFieldSet3, false);
  OgrenciKaydet->enabled = false;
}

void TFrmYeniOgrenciKayit::paneliKapat(web::FieldSet& p) {
  p.visible = false;
  etkinlestir(*UniFieldSet1, true);
  etkinlestir(*UniFieldSet2, true);
  etkinlestir(*UniFieldSet3, true);
  OgrenciKaydet->enabled = true;
}

void TFrmYeniOgrenciKayit::IsletmesiTriggerEvent(int button) {
  if (button == 1) paneliAc(*Isletme);
}
void TFrmYeniOgrenciKayit::UstasiTriggerEvent(int button) {
  if (button == 1) paneliAc(*UstaOgretici);
}
void TFrmYeniOgrenciKayit::KoordOgrTriggerEvent(int button) {
  if (button == 1) paneliAc(*Ogretmen);
}
void TFrmYeniOgrenciKayit::SinifiTriggerEvent(int button) {
  if (button == 1) paneliAc(*Siniflar);
}

void TFrmYeniOgrenciKayit::vtb(const std::string& sorgu) { vtbOgrenciFormu(dm_, sorgu); }

void TFrmYeniOgrenciKayit::IsletmeKaydetClick() {
  if (!Isletme->visible) return;
  if (!CheckTCK(Temsilci_TC->text)) return showMessage(panelMesaj);
  for (auto* e : {IsletmeAdi, Adresi, IsletmeTelefon, Temsilci, Vergi})
    if (Kirp(e->text).empty()) return showMessage(panelMesaj);
  auto& db = dm_.baglanti;
  GenelAc(dm_.genel, "SELECT IsletmeAdi FROM Isletmeler WHERE Vergi=" + db.quote(Vergi->text));
  if (!dm_.genel.isEmpty()) {
    showMessage("Bu Vergi Numarası \"" + dm_.genel.fieldByName("IsletmeAdi").asString() +
                "\" adlı işletmede zaten kayıtlı!");
  } else {
    vtb("INSERT INTO Isletmeler VALUES (NULL, " + db.quote(IsletmeAdi->text) + ", " + db.quote(Adresi->text) +
        "," + db.quote(IsletmeTelefon->text) + "," + db.quote(Temsilci->text) + "," +
        db.quote(Temsilci_TC->text) + "," + db.quote(Durumu->text) + "," + db.quote(Vergi->text) + "," +
        db.quote(Sicil->text) + "," + db.quote(IBAN->text) + ")");
  }
  paneliKapat(*Isletme);
}

void TFrmYeniOgrenciKayit::UstaKaydetClick() {
  if (!UstaOgretici->visible) return;
  if (!CheckTCK(TC->text)) return showMessage(panelMesaj);
  for (auto* e : {UstaAdi, UstaTel, Personel_Sayisi})
    if (Kirp(e->text).empty()) return showMessage(panelMesaj);
  auto& db = dm_.baglanti;
  GenelAc(dm_.genel, "SELECT TC FROM UstaOgreticiler WHERE TC=" + db.quote(TC->text));
  if (!dm_.genel.isEmpty()) {
    showMessage("Bu TC Kimlik Numaralı usta öğretici zaten kayıtlı!");
  } else {
    const auto personel = Sayi(Personel_Sayisi->text, "Personel Sayısı bir sayı olmalıdır.");
    vtb("INSERT INTO UstaOgreticiler VALUES (NULL, " + db.quote(UstaAdi->text) + ", " + db.quote(TC->text) +
        "," + db.quote(UstaTel->text) + "," + personel + ")");
  }
  paneliKapat(*UstaOgretici);
}

void TFrmYeniOgrenciKayit::OgretmenKaydetClick() {
  if (!Ogretmen->visible) return;
  if (!CheckTCK(OgrTcNo->text) || Kirp(OgrAdiSoyadi->text).empty() || OgretmenAlani->keyValue.empty() ||
      Gorevi->keyValue.empty())
    return showMessage(panelMesaj);
  auto& db = dm_.baglanti;
  GenelAc(dm_.genel, "SELECT TcNo FROM Ogretmenler WHERE TcNo=" + db.quote(OgrTcNo->text));
  if (!dm_.genel.isEmpty()) {
    showMessage("Bu TC Kimlik Numaralı öğretmen zaten kayıtlı!");
  } else {
    vtb("INSERT INTO Ogretmenler VALUES (NULL, " + db.quote(OgrTcNo->text) + "," +
        db.quote(OgrAdiSoyadi->text) + ", " + key(*OgretmenAlani) + "," + key(*Gorevi) + ")");
  }
  paneliKapat(*Ogretmen);
}

void TFrmYeniOgrenciKayit::SinifKaydetClick() {
  if (!Siniflar->visible) return;
  if (Kirp(SubeAdi->text).empty()) return showMessage("Şube Adı boş bırakılamaz!");
  auto& db = dm_.baglanti;
  const auto sinif = Sayi(SinifSeviye->text, "Sınıf Seviyesi bir sayı olmalıdır.");
  GenelAc(dm_.genel, "SELECT id FROM Siniflar WHERE Sinif=" + sinif + " AND Sube=" + db.quote(SubeAdi->text));
  if (!dm_.genel.isEmpty())
    showMessage("Bu Sınıf zaten kayıtlı!");
  else
    vtb("INSERT INTO Siniflar VALUES (NULL," + sinif + "," + db.quote(SubeAdi->text) + ")");
  paneliKapat(*Siniflar);
}
