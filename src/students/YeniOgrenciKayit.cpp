/*
 * Builds the student registration form, which adds a student in mode 1 and edits student id in
 * mode 2. Four quick-add panels create a workplace, master instructor, teacher or class without
 * leaving the form. The personal inputs come from kisiBilgileri, and the school and parent inputs
 * are added here, all bound to the MepOgrenci record. Each lookup's plus trigger opens its panel
 * through EklemePanelleri. UniFormShow fills in dates, loads an edited record and shows the photo,
 * and the save button writes the record and closes the form on success.
 */
#include "students/YeniOgrenciKayit.hpp"

#include "common/AlanDal.hpp"
#include "common/Butonlar.hpp"
#include "common/Girdiler.hpp"
#include "common/Ortak.hpp"
#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Session.hpp"
#include "staff/PersonelKayitlari.hpp"

using web::Rule;

namespace {
// This date is stored for an empty insurance end date and turned back into a blank when mode 2
// loads, so "no end" shows as an empty picker.
const char* sonsuzTarih = "30.12.2199";
const auto metinler = kayitMetinleri("Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.",
                                     "Öğrenci kaydı bulunamadı.");
// The quick-add panels share one refusal text, separate from the student record's.
const auto panelMetinleri =
    kayitMetinleri("Tüm Bilgilerin Girilmesi Zorunludur! Lütfen Bilgileri Kontrol Ediniz.");

// The student already registered under the number, archived or in an education year.
std::string kayitli(data::Dataset& g) {
  const auto kayit = g.fieldByName("id").asString();
  if (g.fieldByName("arsiv").asInteger() != 0)
    return "Bu TC Kimlik Numaralı öğrenci arşivinizde kayıtlı! Arşiv No:" + kayit;
  return "Bu TC Kimlik Numaralı öğrenci \"" + g.fieldByName("Donem").asString() +
         "\" Eğitim-Öğretim yılında zaten kayıtlı! Arşiv No:" + kayit;
}
}  // namespace

TFrmYeniOgrenciKayit::TFrmYeniOgrenciKayit(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmYeniOgrenciKayit"),
      ctx_(ctx),
      dm_(ctx.dm()),
      ogrenci_("MepOgrenci", "id", metinler),
      isletme_("Isletmeler", "Isletme_id", panelMetinleri),
      usta_("UstaOgreticiler", "Usta_id", panelMetinleri),
      ogretmen_("Ogretmenler", "Ogretmen_id", panelMetinleri),
      sinif_("Siniflar", "id", kayitMetinleri("Şube Adı boş bırakılamaz!")) {
  caption = "Yeni Öğrenci Kayıt";
  // kisiBilgileri fills the listed pointers through references and returns the body panel, to
  // which the right-hand column is added.
  auto& govde = kisiBilgileri(*this, ogrenci_, dm_, true,
                              {UniFieldSet1, TcNo, Adi, AnaAdi, BabaAdi, DTarihi, Cinsiyeti, Telefon, Adres,
                               Mezuniyet, BelgeTuru, BelgeTarihi, KayitTarihi});
  // The program, insurance and IBAN inputs are added to the personal field set after the shared
  // inputs.
  ProgramTurleri =
      &secim(*UniFieldSet1, "ProgramTurleri", dm_.Tbl_ProgramTurleri, "Prg_id", "ProgramAdi", "Program *");
  Sig_Baslangic = &UniFieldSet1->add<web::DatePicker>("Sig_Baslangic").label("Sigorta Başlangıcı");
  Sig_Bitis = &UniFieldSet1->add<web::DatePicker>("Sig_Bitis").label("Sigorta Bitiş");
  OgrIBAN = &UniFieldSet1->add<web::Edit>("OgrIBAN").label("IBAN NO");
  // IBAN starts at the country prefix, and a save in mode 1 puts the prefix back if the field was
  // cleared.
  OgrIBAN->text = "TR";

  auto& sag = govde.add<web::Panel>("UniContainerPanel2");
  auto& g2 = sag.add<web::FieldSet>("UniFieldSet2", "Okul Bilgileri");
  UniFieldSet2 = &g2;
  EgtOgrYili = &secim(g2, "EgtOgrYili", dm_.Tbl_EgtOgrYili, "Egt_id", "Donem", "Eğt-Öğr. Yılı *");
  KayitTarihi = &g2.add<web::DatePicker>("KayitTarihi").label("Kayıt Tarihi");
  Alani = &secim(g2, "Alani", dm_.Tbl_Alanlar, "Alan_id", "AlanAdi", "Alanı *");
  Dali = &secim(g2, "Dali", dm_.Tbl_Dallar, "Dal_id", "DalAdi", "Dalı *");
  Isletmesi = &secim(g2, "Isletmesi", dm_.Tbl_Isletmeler, "Isletme_id", "IsletmeAdi", "İşletmesi");
  // Trigger index 0 is this plus icon; paneller() binds it to open the matching quick-add panel.
  Isletmesi->triggers = {{"plus-circle-fill", "Yeni İşletme Ekle"}};
  Ustasi = &secim(g2, "Ustasi", dm_.Tbl_UstaOgreticiler, "Usta_id", "UstaAdi", "Usta Öğretici");
  Ustasi->triggers = {{"plus-circle-fill", "Yeni Usta Öğretici Ekle"}};
  KoordOgr = &secim(g2, "KoordOgr", dm_.OgretmenListesi, "Ogretmen_id", "AdiSoyadi", "Koord. Öğretmen");
  KoordOgr->triggers = {{"plus-circle-fill", "Yeni Öğretmen Ekle"}};
  OkulNo = &g2.add<web::Edit>("OkulNo").label("Okul No");
  OkulNo->digitsOnly = true;
  Sinifi = &secim(g2, "Sinifi", dm_.SinifListesi, "id", "SinifAdi", "Sınıfı");
  Sinifi->triggers = {{"plus-circle-fill", "Yeni Sınıf Ekle"}};

  auto& g3 = sag.add<web::FieldSet>("UniFieldSet3", "Veli Bilgileri");
  UniFieldSet3 = &g3;
  VeliAdi = &g3.add<web::Edit>("VeliAdi").label("Adı SOYADI");
  VeliTcNo = &g3.add<web::Edit>("VeliTcNo").label("T.C. No");
  VeliTelefon = &g3.add<web::Edit>("VeliTelefon").label("Telefon");

  auto& alt = sag.add<web::Panel>("UniContainerPanel3");
  alt.row = true;
  alt.style = "gap:8px;align-items:center;justify-content:flex-end;";
  auto& resim = alt.add<web::Panel>("UniContainerPanel4");
  UniImage1 = &resim.add<web::Image>("UniImage1");
  Devamsiz = &resim.add<web::CheckBox>("Devamsiz", "Sürekli Devamsız");
  Devamsiz->style = "color:var(--tv-red);font-weight:bold;";
  UniFileUploadButton1 = &alt.add<web::FileUpload>("UniFileUploadButton1", "Fotoğraf Yükle");
  // Fotograf takes TcNo, UniImage1 and the upload button, so it is created only after all three
  // exist; on show it receives the TC number.
  fotograf_ = std::make_unique<Fotograf>(ctx_.settings(), *this, *TcNo, *UniImage1, *UniFileUploadButton1);
  OgrenciKaydet = &dugme(alt, "OgrenciKaydet", "KAYDET", buton::Kaydet, [this] { OgrenciKaydetClick(); });
  OgrenciKaydet->style = "color:#FFFFFF;font-size:1.1875rem;";

  // MepOgrenci. No unique index on TcNo: an existing register may hold duplicates.
  const auto zorunlu = Rule().required(), sifir = Rule().emptyAs("0");
  ogrenci_.date(*KayitTarihi, "KayitTarihi", Rule().dateColumn())
      .key(*Alani, "Alan_id", zorunlu)
      .key(*Dali, "Dal_id", zorunlu)
      .key(*Isletmesi, "Isletme_id", sifir)
      .key(*Ustasi, "Usta_id", sifir)
      .text(*VeliAdi, "VeliAdi", Rule().length(50))
      .text(*VeliTelefon, "VeliTelefon", Rule().length(25))
      .text(*VeliTcNo, "VeliTC", Rule().length(11))
      .number(*OkulNo, "OkulNo",
              Rule().check(tamSayiVeyaBos, "Okul No yalnızca rakamlardan oluşmalıdır.").emptyAs("0"))
      .key(*Sinifi, "Sinifi", zorunlu)
      .key(*EgtOgrYili, "Egt_id", zorunlu)
      .key(*KoordOgr, "KoordOgr_id", sifir)
      .key(*ProgramTurleri, "Prg_id", zorunlu)
      .date(*Sig_Baslangic, "Sig_Baslangic")
      .date(*Sig_Bitis, "Sig_Bitis", Rule().emptyAs(sonsuzTarih))
      .text(*OgrIBAN, "IBAN", Rule().length(100))
      .flag(*Devamsiz, "Devamsiz");
  // Each write sets arsiv to 0 and arsiv_tarihi to empty, so a record saved here is marked as not
  // archived; OgrenciListesi is the dataset it is shown in.
  ogrenci_.fixed("arsiv", 0).fixed("arsiv_tarihi", "").shownIn({&dm_.OgrenciListesi});
  // A duplicate TC number is searched for with this SELECT, joined to EgtOgrDonem so that kayitli
  // can name the education year; the LEFT JOIN still finds a student with no matching year.
  ogrenci_.unique({"TcNo"}, kayitli)
      .from(
          "SELECT a.id,a.arsiv,b.Donem FROM MepOgrenci AS a LEFT JOIN EgtOgrDonem AS b ON a.Egt_id=b.Egt_id");
  // paneller() sets the triggers of Isletmesi, Ustasi, KoordOgr and Sinifi, so it must run after
  // they are created above.
  paneller();

  // Colour resets while typing or choosing; Sinifi has none.
  for (auto* e : {TcNo, Adi}) e->onKeyUp = [e] { ZorunluRenkDuzelt(*e, !base::trimmed(e->text).empty()); };
  // fotografiBagla takes paneller_, so it runs after paneller().
  fotografiBagla(*fotograf_, *this, *TcNo, *OgrenciKaydet, *paneller_, ogrenci_);
  DTarihi->onChange = [this] { ZorunluRenkDuzelt(*DTarihi, !DTarihi->empty()); };
  for (auto* l : {Mezuniyet, ProgramTurleri, EgtOgrYili, Alani, Dali})
    l->onChange = [l] { ZorunluRenkDuzelt(*l, !l->keyValue.empty()); };
  alanDalBagla(dm_, ogrenci_, *Alani);
  onShow = [this] { UniFormShow(); };
  // The history button is given the edited student in mode 2 and 0 in mode 1.
  gecmisDugmesi(*this, alt, ctx_, ogrenci_, [this] { return mode == 2 ? id : 0; });
}

void TFrmYeniOgrenciKayit::paneller() {
  // find looks up UniContainerPanel1 by name, so that panel must already exist when paneller runs.
  paneller_ = std::make_unique<EklemePanelleri>(
      *find("UniContainerPanel1"),
      std::vector<web::Control*>{UniFieldSet1, UniFieldSet2, UniFieldSet3, OgrenciKaydet});
  auto& p = *paneller_;
  // kaydet turns a Record into a callback that saves it as a new record with key 0 and returns
  // save's result.
  const auto kaydet = [this](web::Record& kayit) {
    return [this, &kayit] { return kayit.save(*this, dm_.genel, 0); };
  };
  Isletme = &p.panel("Isletme", "İşletme Bilgileri", "#DFF0D8");
  isletmeGirdileri(*Isletme, isletme_, dm_, "IsletmeTelefon", true,
                   {IsletmeAdi, Adresi, IsletmeTelefon, Temsilci, Temsilci_TC, Durumu, Vergi, Sicil, IBAN});
  // The Vergi message names the workplace that already holds the number, read from the found row.
  isletme_
      .unique({"Vergi"},
              [](data::Dataset& g) {
                return "Bu Vergi Numarası \"" + g.fieldByName("IsletmeAdi").asString() +
                       "\" adlı işletmede zaten kayıtlı!";
              })
      .endsTheForm();
  // butonlar adds cancel and save buttons to the panel, and its save runs the callback built from
  // isletme_.
  p.butonlar(*Isletme, "IsletmeVazgec", "IsletmeKaydet", kaydet(isletme_));
  Isletmesi->onTrigger = [this](int i) {
    // Only trigger 0 exists here, so any other index does nothing.
    if (i == 0) paneller_->ac(*Isletme);
  };

  UstaOgretici = &p.panel("UstaOgretici", "Usta Öğretici Bilgileri", "#FCF8E3");
  ustaGirdileri(*UstaOgretici, usta_, dm_, true, {UstaAdi, TC, UstaTel, Personel_Sayisi});
  usta_.unique({"TC"}, "Bu TC Kimlik Numaralı usta öğretici zaten kayıtlı!").endsTheForm();
  p.butonlar(*UstaOgretici, "UstaVazgec", "UstaKaydet", kaydet(usta_));
  Ustasi->onTrigger = [this](int i) {
    if (i == 0) paneller_->ac(*UstaOgretici);
  };

  Ogretmen = &p.panel("Ogretmen", "Öğretmen Bilgileri", "#D9EDF7");
  ogretmenGirdileri(*Ogretmen, ogretmen_, dm_, "OgretmenAlani", true,
                    {OgrTcNo, OgrAdiSoyadi, OgretmenAlani, Gorevi});
  ogretmen_.unique({"TcNo"}, "Bu TC Kimlik Numaralı öğretmen zaten kayıtlı!").endsTheForm();
  p.butonlar(*Ogretmen, "OgrVazgec", "OgretmenKaydet", kaydet(ogretmen_));
  KoordOgr->onTrigger = [this](int i) {
    if (i == 0) paneller_->ac(*Ogretmen);
  };

  Siniflar = &p.panel("Siniflar", "Sınıf Bilgileri", "#F2DEDE");
  // Class levels are offered as 9 to 12, and typing is allowed; text that fails the check is
  // refused with the given message.
  SinifSeviye = &Siniflar->add<web::ComboBox>("SinifSeviye").label("Sınıf Seviyesi");
  SinifSeviye->items = {"9", "10", "11", "12"};
  SinifSeviye->allowTyping = true;
  SinifSeviye->text = "9";
  SubeAdi = &Siniflar->add<web::Edit>("SubeAdi").label("Şube Adı");
  p.butonlar(*Siniflar, "SinifVazgec", "SinifKaydet", kaydet(sinif_));
  sinif_.text(*SinifSeviye, "Sinif", Rule().check(tamSayiVeyaBos, "Sınıf Seviyesi bir sayı olmalıdır."))
      .text(*SubeAdi, "Sube", Rule().length(20).required());
  sinif_.shownIn({&dm_.SinifListesi}).describedAs("Sınıf", "Sube");
  // A class counts as a duplicate only when both its level and its branch match an existing class.
  sinif_.unique({"Sinif", "Sube"}, "Bu Sınıf zaten kayıtlı!").endsTheForm();
  Sinifi->onTrigger = [this](int i) {
    if (i == 0) paneller_->ac(*Siniflar);
  };
}

void TFrmYeniOgrenciKayit::UniFormShow() {
  const std::string bugun = base::todayText();
  // The birth date starts blank: a required field left alone must not become today.
  for (auto* d : {BelgeTarihi, KayitTarihi, Sig_Baslangic}) d->setText(bugun);
  Sig_Bitis->setText("");
  // The class list is opened on each show, before any load.
  dm_.SinifListesi.open();
  if (mode == 2) {
    ogrenci_.load(dm_.genel, id);
    // This turns the stored sonsuzTarih back into a blank insurance end date.
    if (Sig_Bitis->text() == sonsuzTarih) Sig_Bitis->setText("");
    caption = "Düzenle - " + Adi->text;
  }
  // The photo and its upload button are set from the TC number after loading, so an edit shows the
  // loaded student's photo.
  fotograf_->goster(TcNo->text);
  fotograf_->butonu(TcNo->text);
  TcNo->focus();
}

void TFrmYeniOgrenciKayit::OgrenciKaydetClick() {
  // A new student whose IBAN was cleared gets "TR" back before the save.
  if (mode == 1 && base::trimmed(OgrIBAN->text).empty()) OgrIBAN->text = "TR";
  // Mode 1 saves a new record with key 0 and mode 2 writes id; the form closes only on success.
  if (ogrenci_.save(*this, dm_.genel, mode == 1 ? 0 : id)) closeSaved();
}
