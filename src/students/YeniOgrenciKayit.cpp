#include "students/YeniOgrenciKayit.hpp"

#include <cctype>
#include <optional>

#include "common/EkranOrtak.hpp"
#include "common/Ortak.hpp"
#include "platform/web/Session.hpp"

namespace {
const char* zorunluMesaj = "Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.";
const char* panelMesaj = "Tüm Bilgilerin Girilmesi Zorunludur! Lütfen Bilgileri Kontrol Ediniz.";
const char* sonsuzTarih = "30.12.2199";
const char* kayitYok = "Öğrenci kaydı bulunamadı.";

bool bos(const web::Edit* e) { return base::trimmed(e->text).empty(); }
}  // namespace

TFrmYeniOgrenciKayit::TFrmYeniOgrenciKayit(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmYeniOgrenciKayit"), ctx_(ctx), dm_(ctx.dm()) {
  caption = "Yeni Öğrenci Kayıt";
  color = "#E3E9F1";
  auto& govde = add<web::ContainerPanel>("UniContainerPanel1");
  govde.row = true;
  govde.style = "position:relative;gap:12px;align-items:flex-start;";

  auto& g1 = govde.add<web::FieldSet>("UniFieldSet1", "Öğrenci Bilgileri");
  UniFieldSet1 = &g1;
  TcNo = &g1.add<web::Edit>("TcNo").label("T.C. No *").maxLength(11).required();
  Adi = &g1.add<web::Edit>("Adi").label("Adı Soyadı *").maxLength(80).required();
  AnaAdi = &g1.add<web::Edit>("AnaAdi").label("Ana Adı").maxLength(50);
  BabaAdi = &g1.add<web::Edit>("BabaAdi").label("Baba Adı").maxLength(50);
  DTarihi = &g1.add<web::DatePicker>("DTarihi").label("Doğum Tarihi *").required();
  Cinsiyeti = &g1.add<web::ComboBox>("Cinsiyeti").label("Cinsiyeti");
  Cinsiyeti->items = {"Erkek", "Kadın"};
  Cinsiyeti->text = "Erkek";
  Telefon = &g1.add<web::Edit>("Telefon").label("Telefon").maxLength(25);
  Adres = &g1.add<web::Edit>("Adres").label("Adres").maxLength(100);
  Mezuniyet =
      &secim(g1, "Mezuniyet", dm_.Tbl_Mezuniyet, "Mezuniyet_id", "Mezuniyet").label("Mezuniyet *").required();
  BelgeTuru = &secim(g1, "BelgeTuru", dm_.Tbl_BelgeTuru, "BelgeTuru_id", "BelgeTuru").label("Belge Türü");
  BelgeTarihi = &g1.add<web::DatePicker>("BelgeTarihi").label("Belge Tarihi");
  ProgramTurleri = &secim(g1, "ProgramTurleri", dm_.Tbl_ProgramTurleri, "Prg_id", "ProgramAdi")
                        .label("Program *")
                        .required();
  Sig_Baslangic = &g1.add<web::DatePicker>("Sig_Baslangic").label("Sigorta Başlangıcı");
  Sig_Bitis = &g1.add<web::DatePicker>("Sig_Bitis").label("Sigorta Bitiş");
  OgrIBAN = &g1.add<web::Edit>("OgrIBAN").label("IBAN NO").maxLength(100);
  OgrIBAN->text = "TR";

  auto& sag = govde.add<web::Panel>("UniContainerPanel2");
  auto& g2 = sag.add<web::FieldSet>("UniFieldSet2", "Okul Bilgileri");
  UniFieldSet2 = &g2;
  EgtOgrYili =
      &secim(g2, "EgtOgrYili", dm_.Tbl_EgtOgrYili, "Egt_id", "Donem").label("Eğt-Öğr. Yılı *").required();
  KayitTarihi = &g2.add<web::DatePicker>("KayitTarihi").label("Kayıt Tarihi");
  Alani = &secim(g2, "Alani", dm_.Tbl_Alanlar, "Alan_id", "AlanAdi").label("Alanı *").required();
  Dali = &secim(g2, "Dali", dm_.Tbl_Dallar, "Dal_id", "DalAdi").label("Dalı *").required();
  Isletmesi = &secim(g2, "Isletmesi", dm_.Tbl_Isletmeler, "Isletme_id", "IsletmeAdi").label("İşletmesi");
  Isletmesi->triggers = {{"plus-circle-fill", "Yeni İşletme Ekle"}};
  Ustasi = &secim(g2, "Ustasi", dm_.Tbl_UstaOgreticiler, "Usta_id", "UstaAdi").label("Usta Öğretici");
  Ustasi->triggers = {{"plus-circle-fill", "Yeni Usta Öğretici Ekle"}};
  KoordOgr = &secim(g2, "KoordOgr", dm_.OgretmenListesi, "Ogretmen_id", "AdiSoyadi").label("Koord. Öğretmen");
  KoordOgr->triggers = {{"plus-circle-fill", "Yeni Öğretmen Ekle"}};
  OkulNo = &g2.add<web::Edit>("OkulNo").label("Okul No");
  OkulNo->digitsOnly = true;
  Sinifi = &secim(g2, "Sinifi", dm_.SinifListesi, "id", "SinifAdi").label("Sınıfı").required();
  Sinifi->triggers = {{"plus-circle-fill", "Yeni Sınıf Ekle"}};

  auto& g3 = sag.add<web::FieldSet>("UniFieldSet3", "Veli Bilgileri");
  UniFieldSet3 = &g3;
  VeliAdi = &g3.add<web::Edit>("VeliAdi").label("Adı SOYADI").maxLength(50);
  VeliTcNo = &g3.add<web::Edit>("VeliTcNo").label("T.C. No").maxLength(11);
  VeliTelefon = &g3.add<web::Edit>("VeliTelefon").label("Telefon").maxLength(25);

  auto& alt = sag.add<web::Panel>("UniContainerPanel3");
  alt.row = true;
  alt.style = "gap:8px;align-items:center;justify-content:flex-end;";
  auto& resim = alt.add<web::Panel>("UniContainerPanel4");
  UniImage1 = &resim.add<web::Image>("UniImage1");
  Devamsiz = &resim.add<web::CheckBox>("Devamsiz", "Sürekli Devamsız");
  Devamsiz->style = "color:var(--tv-red);font-weight:bold;";
  UniFileUploadButton1 = &alt.add<web::FileUpload>("UniFileUploadButton1", "Fotoğraf Yükle");
  fotograf_ = std::make_unique<Fotograf>(ctx_.settings(), *UniImage1, *UniFileUploadButton1);
  UniFileUploadButton1->onCompleted = [this](const std::filesystem::path& p, const std::string& n) {
    UniFileUploadButton1Completed(p, n);
  };
  OgrenciKaydet = &alt.add<web::Button>("OgrenciKaydet", "KAYDET");
  OgrenciKaydet->cssClass = buton::Kaydet;
  OgrenciKaydet->style = "color:#FFFFFF;font-size:1.1875rem;";
  OgrenciKaydet->onClick = [this] { OgrenciKaydetClick(); };

  // The columns of MepOgrenci in the order of the form's INSERT and UPDATE.
  alanlar_.text(*TcNo, "TcNo", CheckTCK)
      .text(*Adi, "AdiSoyadi")
      .text(*AnaAdi, "AnaAdi")
      .text(*BabaAdi, "BabaAdi")
      .date(*DTarihi, "DogumTarihi")
      .text(*Cinsiyeti, "Cinsiyeti")
      .text(*Telefon, "Telefon")
      .text(*Adres, "Adres")
      .key(*Mezuniyet, "Mezuniyet_id")
      .key(*BelgeTuru, "BelgeTuru_id")
      .date(*BelgeTarihi, "BelgeTarihi")
      .date(*KayitTarihi, "KayitTarihi")
      .key(*Alani, "Alan_id")
      .key(*Dali, "Dal_id")
      .key(*Isletmesi, "Isletme_id")
      .key(*Ustasi, "Usta_id")
      .text(*VeliAdi, "VeliAdi")
      .text(*VeliTelefon, "VeliTelefon")
      .text(*VeliTcNo, "VeliTC")
      .number(*OkulNo, "OkulNo")
      .key(*Sinifi, "Sinifi")
      .key(*EgtOgrYili, "Egt_id")
      .key(*KoordOgr, "KoordOgr_id")
      .key(*ProgramTurleri, "Prg_id")
      .date(*Sig_Baslangic, "Sig_Baslangic")
      .date(*Sig_Bitis, "Sig_Bitis")
      .text(*OgrIBAN, "IBAN")
      .flag(*Devamsiz, "Devamsiz");

  // Quick-add panels over the right half, hidden until their add button is pressed.
  Isletme = &panel("Isletme", "İşletme Bilgileri", "#DFF0D8");
  IsletmeAdi = &Isletme->add<web::Edit>("IsletmeAdi").label("İşletme Adı").maxLength(100).required();
  Adresi = &Isletme->add<web::Edit>("Adresi").label("Adresi").maxLength(100).required();
  IsletmeTelefon = &Isletme->add<web::Edit>("IsletmeTelefon").label("Telefon").maxLength(25).required();
  Temsilci = &Isletme->add<web::Edit>("Temsilci").label("Temsilci").maxLength(100).required();
  Temsilci_TC = &Isletme->add<web::Edit>("Temsilci_TC").label("Temsilci T.C.").maxLength(11).required();
  Durumu = &Isletme->add<web::ComboBox>("Durumu").label("Durumu");
  Durumu->items = {"Kamu", "Özel"};
  Durumu->allowTyping = true;
  Durumu->text = "Kamu";
  Vergi = &Isletme->add<web::Edit>("Vergi").label("Vergi No").maxLength(20).required();
  Sicil = &Isletme->add<web::Edit>("Sicil").label("Sicil No").maxLength(40);
  IBAN = &Isletme->add<web::Edit>("IBAN").label("IBAN No").maxLength(32);
  IBAN->text = "TR";
  butonlar(*Isletme, "IsletmeVazgec", "IsletmeKaydet", &TFrmYeniOgrenciKayit::IsletmeKaydetClick);

  UstaOgretici = &panel("UstaOgretici", "Usta Öğretici Bilgileri", "#FCF8E3");
  UstaAdi = &UstaOgretici->add<web::Edit>("UstaAdi").label("Adı SOYADI").maxLength(150).required();
  TC = &UstaOgretici->add<web::Edit>("TC").label("T.C. No").maxLength(11).required();
  UstaTel = &UstaOgretici->add<web::Edit>("UstaTel").label("Telefon").maxLength(50).required();
  Personel_Sayisi = &UstaOgretici->add<web::Edit>("Personel_Sayisi").label("Personel Sayısı").required();
  Personel_Sayisi->text = "0";
  butonlar(*UstaOgretici, "UstaVazgec", "UstaKaydet", &TFrmYeniOgrenciKayit::UstaKaydetClick);

  Ogretmen = &panel("Ogretmen", "Öğretmen Bilgileri", "#D9EDF7");
  OgrTcNo = &Ogretmen->add<web::Edit>("OgrTcNo").label("TC Kimlik No").maxLength(11).required();
  OgrAdiSoyadi = &Ogretmen->add<web::Edit>("OgrAdiSoyadi").label("Adı SOYADI").maxLength(80).required();
  OgretmenAlani =
      &secim(*Ogretmen, "OgretmenAlani", dm_.Tbl_Alanlar, "Alan_id", "AlanAdi").label("Alanı").required();
  Gorevi = &secim(*Ogretmen, "Gorevi", dm_.Tbl_OgretmenGorevCesitleri, "Gorev_id", "Gorev")
                .label("Görevi")
                .required();
  butonlar(*Ogretmen, "OgrVazgec", "OgretmenKaydet", &TFrmYeniOgrenciKayit::OgretmenKaydetClick);

  Siniflar = &panel("Siniflar", "Sınıf Bilgileri", "#F2DEDE");
  SinifSeviye = &Siniflar->add<web::ComboBox>("SinifSeviye").label("Sınıf Seviyesi");
  SinifSeviye->items = {"9", "10", "11", "12"};
  SinifSeviye->allowTyping = true;
  SinifSeviye->text = "9";
  SubeAdi = &Siniflar->add<web::Edit>("SubeAdi").label("Şube Adı").maxLength(20).required();
  butonlar(*Siniflar, "SinifVazgec", "SinifKaydet", &TFrmYeniOgrenciKayit::SinifKaydetClick);

  // Colour resets while typing or choosing; Sinifi has none.
  TcNo->onKeyUp = [this] {
    ZorunluRenkDuzelt(*TcNo, !bos(TcNo));
    fotograf_->butonu(TcNo->text, OgrenciKaydet->enabled);
  };
  Adi->onKeyUp = [this] { ZorunluRenkDuzelt(*Adi, !bos(Adi)); };
  DTarihi->onChange = [this] { ZorunluRenkDuzelt(*DTarihi, !DTarihi->empty()); };
  for (auto* l : {Mezuniyet, ProgramTurleri, EgtOgrYili, Dali})
    l->onChange = [l] { ZorunluRenkDuzelt(*l, !l->keyValue.empty()); };
  Alani->onChange = [this] { AlaniChange(); };
  Isletmesi->onTrigger = [this](int i) { IsletmesiTriggerEvent(i + 1); };
  Ustasi->onTrigger = [this](int i) { UstasiTriggerEvent(i + 1); };
  KoordOgr->onTrigger = [this](int i) { KoordOgrTriggerEvent(i + 1); };
  Sinifi->onTrigger = [this](int i) { SinifiTriggerEvent(i + 1); };
  onShow = [this] { UniFormShow(); };
}

web::LookupCombo& TFrmYeniOgrenciKayit::secim(web::Control& grup, const char* name, data::Dataset& ds,
                                              const char* key, const char* list) {
  kaynaklar_.push_back(std::make_unique<web::DatasetSource>(ds));
  return grup.add<web::LookupCombo>(name, kaynaklar_.back().get(), key, list);
}

web::FieldSet& TFrmYeniOgrenciKayit::panel(const char* name, const char* title, const char* color) {
  auto& p = find("UniContainerPanel1")->add<web::FieldSet>(name, title);
  p.visible = false;
  p.cssClass = "tv-fieldset-over";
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

void TFrmYeniOgrenciKayit::UniFormShow() {
  const std::string bugun = base::todayText();
  // The birth date starts blank: a required field left alone must not become today.
  for (auto* d : {BelgeTarihi, KayitTarihi, Sig_Baslangic}) d->setText(bugun);
  Sig_Bitis->setText("");
  dm_.SinifListesi.open();
  if (mode == 2) {
    auto& g = dm_.genel.open(
        "SELECT a.*,b.AlanAdi,c.DalAdi,d.IsletmeAdi,e.UstaAdi FROM MepOgrenci AS a LEFT JOIN Alanlar AS b ON "
        "a.Alan_id=b.Alan_id LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id LEFT JOIN Isletmeler AS d ON "
        "a.Isletme_id=d.Isletme_id LEFT JOIN UstaOgreticiler AS e ON a.Usta_id=e.Usta_id WHERE id=?",
        {id});
    if (g.isEmpty()) throw web::UserError(kayitYok);
    dallar(std::to_string(g.fieldByName("Alan_id").asInteger()));
    alanlar_.load(g);
    if (Sig_Bitis->text() == sonsuzTarih) Sig_Bitis->setText("");
    caption = "Düzenle - " + Adi->text;
  }
  fotograf_->goster(TcNo->text);
  fotograf_->butonu(TcNo->text);
  TcNo->focus();
}

void TFrmYeniOgrenciKayit::dallar(const std::string& alan) { ::dallar(dm_, alan); }

void TFrmYeniOgrenciKayit::AlaniChange() {
  dallar(Alani->keyValue);
  ZorunluRenkDuzelt(*Alani, !Alani->keyValue.empty());
}

bool TFrmYeniOgrenciKayit::Zorunlu() { return alanlar_.check(); }

void TFrmYeniOgrenciKayit::OgrenciKaydetClick() {
  if (!Zorunlu()) return showMessage(zorunluMesaj);
  if (!DogumTarihiKontrol(*this, *DTarihi, *KayitTarihi)) return;
  // The check for the number and the write under one lock: two sessions saving the same number at
  // once cannot both find it free. No unique index: an existing register may hold duplicates.
  std::optional<data::NamedLock> kilit(std::in_place, dm_.genel.connection(), "MepOgrenci.TcNo");
  auto& g = dm_.genel.open(
      "SELECT a.id,a.arsiv,b.Donem FROM MepOgrenci AS a LEFT JOIN EgtOgrDonem AS b ON a.Egt_id=b.Egt_id "
      "WHERE a.TcNo=? AND a.id<>?",
      {TcNo->text, mode == 1 ? 0 : id});
  if (!g.isEmpty()) {
    const auto kayit = g.fieldByName("id").asString();
    if (g.fieldByName("arsiv").asInteger() != 0)
      return showMessage("Bu TC Kimlik Numaralı öğrenci arşivinizde kayıtlı! Arşiv No:" + kayit);
    return showMessage("Bu TC Kimlik Numaralı öğrenci \"" + g.fieldByName("Donem").asString() +
                       "\" Eğitim-Öğretim yılında zaten kayıtlı! Arşiv No:" + kayit);
  }
  // The defaults are written into the form, which shows them if the database refuses the save.
  if (Sig_Bitis->empty()) Sig_Bitis->setText(sonsuzTarih);
  for (auto* l : {BelgeTuru, Isletmesi, Ustasi, KoordOgr})
    if (l->keyValue.empty()) l->keyValue = "0";
  if (bos(OkulNo)) OkulNo->text = "0";
  if (mode == 1 && bos(OgrIBAN)) OgrIBAN->text = "TR";
  Sayi(OkulNo->text, "Okul No yalnızca rakamlardan oluşmalıdır.");
  auto degerler = alanlar_.values();
  const auto girdi = [this](std::string_view sutun) { return alanlar_.input(sutun); };
  if (mode == 1) {
    reddiBildir(
        [&] {
          dm_.genel.exec(
              "INSERT INTO MepOgrenci VALUES (NULL, "
              "?,?,?,?,?,?,?,?,?,?,?,STR_TO_DATE(?,\"%d.%m.%Y\"),?,?,?,?,?,?,?,?,?,?,"
              "?,0,\"\",?,?,?,?,?)",
              degerler);
        },
        girdi);
  } else {
    degerler.emplace_back(id);
    std::uint64_t yazilan = 0;
    reddiBildir(
        [&] {
          yazilan = dm_.genel.exec(
              "UPDATE MepOgrenci SET "
              "TcNo=?,AdiSoyadi=?,AnaAdi=?,BabaAdi=?,DogumTarihi=?,Cinsiyeti=?,Telefon=?,"
              "Adres=?,Mezuniyet_id=?,BelgeTuru_id=?,BelgeTarihi=?,KayitTarihi=STR_TO_DATE(?,\"%d.%m.%Y\"),"
              "Alan_id=?,Dal_id=?,Isletme_id=?,Usta_id=?,VeliAdi=?,VeliTelefon=?,VeliTC=?,OkulNo=?,Sinifi=?,"
              "Egt_id=?,KoordOgr_id=?,Prg_id=?,Sig_Baslangic=?,Sig_Bitis=?,IBAN=?,Devamsiz=? WHERE id=?",
              degerler);
        },
        girdi);
    // No row changed: either nothing was edited or another user deleted the student meanwhile.
    if (yazilan == 0 && dm_.genel.open("SELECT id FROM MepOgrenci WHERE id=?", {id}).isEmpty()) {
      dm_.OgrenciListesi.refresh();
      throw web::UserError(kayitYok);
    }
  }
  // Saved: an uploaded photo takes its place under the number. Every other session's save waits for
  // the lock: the list is read again without it.
  fotograf_->kaydedildi(*this, TcNo->text);
  kilit.reset();
  dm_.OgrenciListesi.refresh();
  closeSaved();
}

void TFrmYeniOgrenciKayit::UniFileUploadButton1Completed(const std::filesystem::path& stored,
                                                         const std::string&) {
  fotograf_->yuklendi(*this, TcNo->text, stored);
}

void TFrmYeniOgrenciKayit::paneliAc(web::FieldSet& p) {
  for (auto* q : {Isletme, UstaOgretici, Ogretmen, Siniflar})
    if (q->visible) return;  // one panel at a time
  p.visible = true;
  for (auto* g : {UniFieldSet1, UniFieldSet2, UniFieldSet3}) etkinlestir(*g, false);
  OgrenciKaydet->enabled = false;
  fotograf_->butonu(TcNo->text, false);
}

void TFrmYeniOgrenciKayit::paneliKapat(web::FieldSet& p) {
  p.visible = false;
  for (auto* g : {UniFieldSet1, UniFieldSet2, UniFieldSet3}) etkinlestir(*g, true);
  OgrenciKaydet->enabled = true;
  fotograf_->butonu(TcNo->text);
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

void TFrmYeniOgrenciKayit::vtb(
    std::string_view sorgu, const std::vector<data::Param>& degerler,
    std::initializer_list<std::pair<std::string_view, const web::InputControl*>> girdiler) {
  reddiBildir([&] { vtbOgrenciFormu(dm_, sorgu, degerler); },
              [&](std::string_view sutun) -> const web::InputControl* {
                for (const auto& [s, g] : girdiler)
                  if (s == sutun) return g;
                return nullptr;
              });
}

void TFrmYeniOgrenciKayit::IsletmeKaydetClick() {
  if (!Isletme->visible) return;
  if (!CheckTCK(Temsilci_TC->text)) return showMessage(panelMesaj);
  for (auto* e : {IsletmeAdi, Adresi, IsletmeTelefon, Temsilci, Vergi})
    if (bos(e)) return showMessage(panelMesaj);
  auto& g = dm_.genel.open("SELECT IsletmeAdi FROM Isletmeler WHERE Vergi=?", {Vergi->text});
  if (!g.isEmpty()) {
    showMessage("Bu Vergi Numarası \"" + g.fieldByName("IsletmeAdi").asString() +
                "\" adlı işletmede zaten kayıtlı!");
  } else {
    vtb("INSERT INTO Isletmeler VALUES (NULL, ?, ?,?,?,?,?,?,?,?)",
        {IsletmeAdi->text, Adresi->text, IsletmeTelefon->text, Temsilci->text, Temsilci_TC->text,
         Durumu->text, Vergi->text, Sicil->text, IBAN->text},
        {{"IsletmeAdi", IsletmeAdi},
         {"Adresi", Adresi},
         {"IsletmeTel", IsletmeTelefon},
         {"Temsilci", Temsilci},
         {"Temsilci_TC", Temsilci_TC},
         {"Durumu", Durumu},
         {"Vergi", Vergi},
         {"Sicil", Sicil},
         {"IsletmeIBAN", IBAN}});
  }
  paneliKapat(*Isletme);
}

void TFrmYeniOgrenciKayit::UstaKaydetClick() {
  if (!UstaOgretici->visible) return;
  if (!CheckTCK(TC->text)) return showMessage(panelMesaj);
  for (auto* e : {UstaAdi, UstaTel, Personel_Sayisi})
    if (bos(e)) return showMessage(panelMesaj);
  if (!dm_.genel.open("SELECT TC FROM UstaOgreticiler WHERE TC=?", {TC->text}).isEmpty()) {
    showMessage("Bu TC Kimlik Numaralı usta öğretici zaten kayıtlı!");
  } else {
    vtb("INSERT INTO UstaOgreticiler VALUES (NULL, ?, ?,?,?)",
        {UstaAdi->text, TC->text, UstaTel->text,
         Sayi(Personel_Sayisi->text, "Personel Sayısı bir sayı olmalıdır.")},
        {{"UstaAdi", UstaAdi}, {"TC", TC}, {"Telefon", UstaTel}, {"Personel_Sayisi", Personel_Sayisi}});
  }
  paneliKapat(*UstaOgretici);
}

void TFrmYeniOgrenciKayit::OgretmenKaydetClick() {
  if (!Ogretmen->visible) return;
  if (!CheckTCK(OgrTcNo->text) || bos(OgrAdiSoyadi) || OgretmenAlani->keyValue.empty() ||
      Gorevi->keyValue.empty())
    return showMessage(panelMesaj);
  if (!dm_.genel.open("SELECT TcNo FROM Ogretmenler WHERE TcNo=?", {OgrTcNo->text}).isEmpty()) {
    showMessage("Bu TC Kimlik Numaralı öğretmen zaten kayıtlı!");
  } else {
    vtb("INSERT INTO Ogretmenler VALUES (NULL, ?,?, ?,?)",
        {OgrTcNo->text, OgrAdiSoyadi->text, data::Param::key(OgretmenAlani->keyValue),
         data::Param::key(Gorevi->keyValue)},
        {{"TcNo", OgrTcNo}, {"AdiSoyadi", OgrAdiSoyadi}});
  }
  paneliKapat(*Ogretmen);
}

void TFrmYeniOgrenciKayit::SinifKaydetClick() {
  if (!Siniflar->visible) return;
  if (bos(SubeAdi)) return showMessage("Şube Adı boş bırakılamaz!");
  const auto sinif = Sayi(SinifSeviye->text, "Sınıf Seviyesi bir sayı olmalıdır.");
  if (!dm_.genel.open("SELECT id FROM Siniflar WHERE Sinif=? AND Sube=?", {sinif, SubeAdi->text}).isEmpty())
    showMessage("Bu Sınıf zaten kayıtlı!");
  else
    vtb("INSERT INTO Siniflar VALUES (NULL,?,?)", {sinif, SubeAdi->text},
        {{"Sinif", SinifSeviye}, {"Sube", SubeAdi}});
  paneliKapat(*Siniflar);
}
