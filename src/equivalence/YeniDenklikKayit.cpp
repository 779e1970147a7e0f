#include "equivalence/YeniDenklikKayit.hpp"

#include "common/DenklikDurumu.hpp"
#include "common/EkranOrtak.hpp"
#include "common/Ortak.hpp"

namespace {
const char* zorunluMesaj = "Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.";
const char* yilMesaj = "Denklik Yılı dört rakam olmalıdır.";
const char* noMesaj = "Denklik No yalnızca rakamlardan oluşmalıdır.";
const char* kayitYok = "Öğrenci kaydı bulunamadı.";

bool dortRakam(std::string_view s) { return s.size() == 4 && base::digitsOnly(s); }

// The current year as four digits.
int buYil() { return static_cast<int>(base::localToday().year()); }
}  // namespace

TFrmYeniDenklikKayit::TFrmYeniDenklikKayit(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmYeniDenklikKayit"), ctx_(ctx), dm_(ctx.dm()) {
  caption = "Yeni Denklik Kayıt";
  color = "#E3E9F1";
  style = "min-width:782px;";
  auto& govde = add<web::ContainerPanel>("UniContainerPanel1");
  govde.row = true;
  govde.style = "position:relative;gap:12px;align-items:flex-start;";

  auto& g1 = govde.add<web::FieldSet>("UniFieldSet1", "Öğrenci Bilgileri");
  UniFieldSet1 = &g1;
  TcNo = &g1.add<web::Edit>("TcNo").label("T.C. No").maxLength(11).required();
  Adi = &g1.add<web::Edit>("Adi").label("Adı Soyadı").maxLength(80).required();
  AnaAdi = &g1.add<web::Edit>("AnaAdi").label("Ana Adı").maxLength(20);
  BabaAdi = &g1.add<web::Edit>("BabaAdi").label("Baba Adı").maxLength(20);
  DTarihi = &g1.add<web::DatePicker>("DTarihi").label("Doğum Tarihi").required();
  Cinsiyeti = &g1.add<web::ComboBox>("Cinsiyeti").label("Cinsiyeti");
  Cinsiyeti->items = {"Erkek", "Kadın"};
  Cinsiyeti->text = "Erkek";
  Telefon = &g1.add<web::Edit>("Telefon").label("Telefon").maxLength(25);
  Adres = &g1.add<web::Edit>("Adres").label("Adres").maxLength(100);
  Mezuniyet = &secim(g1, "Mezuniyet", dm_.Tbl_Mezuniyet, "Mezuniyet_id", "Mezuniyet").label("Mezuniyet");
  BelgeTuru = &secim(g1, "BelgeTuru", dm_.Tbl_BelgeTuru, "BelgeTuru_id", "BelgeTuru").label("Belge Türü");
  BelgeTarihi = &g1.add<web::DatePicker>("BelgeTarihi").label("Belge Tarihi");

  auto& sag = govde.add<web::Panel>("UniContainerPanel2");
  auto& g2 = sag.add<web::FieldSet>("UniFieldSet2", "Denklik Bilgileri");
  UniFieldSet2 = &g2;
  DenklikDonemi = &secim(g2, "DenklikDonemi", dm_.Tbl_DenklikDonemleri, "Donem_id", "Donem")
                       .label("Denklik Dönemi")
                       .required();
  DenklikDonemi->triggers = {{"plus-circle-fill", "Yeni Denklik Dönemi Ekle"}};
  Meslek =
      &secim(g2, "Meslek", dm_.Tbl_Meslek, "Meslek_id", "MeslekKategorisi").label("Denklik Türü").required();
  KayitTarihi = &g2.add<web::DatePicker>("KayitTarihi").label("Kayıt Tarihi");
  Alani = &secim(g2, "Alani", dm_.Tbl_Alanlar, "Alan_id", "AlanAdi").label("Alanı").required();
  Dali = &secim(g2, "Dali", dm_.Tbl_Dallar, "Dal_id", "DalAdi").label("Dalı").required();
  DenklikYili = &g2.add<web::Edit>("DenklikYili").label("Denklik Yılı").maxLength(4);
  DenklikNo = &g2.add<web::Edit>("DenklikNo").label("Denklik No");
  DenklikNo->digitsOnly = true;
  Kapsam = &secim(g2, "Kapsam", dm_.Tbl_Kapsam, "Kapsam_id", "Kapsam").label("Kapsamı");
  BelgeSuresi = &g2.add<web::Edit>("BelgeSuresi").label("Toplam Belge Süresi").maxLength(50);
  BelgeSuresi->text = "0 YIL 0 AY";
  Durumu = &secim(g2, "Durumu", dm_.Tbl_Durumlar, "Durum_id", "Durum").label("Denklik Sonucu");
  BeceriMi = &g2.add<web::CheckBox>("BeceriMi", "Beceri Sınavı Öğrencisi");

  auto& alt = sag.add<web::Panel>("UniContainerPanel3");
  alt.row = true;
  alt.style = "gap:8px;align-items:center;justify-content:flex-end;";
  UniImage1 = &alt.add<web::Image>("UniImage1");
  UniFileUploadButton1 = &alt.add<web::FileUpload>("UniFileUploadButton1", "Fotoğraf Yükle");
  fotograf_ = std::make_unique<Fotograf>(ctx_.settings(), *UniImage1, *UniFileUploadButton1);
  UniFileUploadButton1->onCompleted = [this](const std::filesystem::path& p, const std::string& n) {
    UniFileUploadButton1Completed(p, n);
  };
  UniButton1 = &alt.add<web::Button>("UniButton1", "KAYDET");
  UniButton1->cssClass = buton::Kaydet;
  UniButton1->style = "color:#FFFFFF;font-size:1.1875rem;";
  UniButton1->onClick = [this] { UniButton1Click(); };

  // Over the right field set while a period is being added.
  Siniflar = &govde.add<web::FieldSet>("Siniflar", "Denklik Dönemi Bilgileri");
  Siniflar->visible = false;
  Siniflar->cssClass = "tv-fieldset-over";
  Siniflar->color = "#F2DEDE";
  Siniflar->style =
      "position:absolute;top:0;right:0;width:50%;z-index:5;box-shadow:0 4px 12px rgba(0,0,0,.25);";
  DenklikYiliEkle = &Siniflar->add<web::ComboBox>("DenklikYiliEkle").label("Denklik Yılı");
  DenklikYiliEkle->allowTyping = true;
  DenklikAyi = &Siniflar->add<web::ComboBox>("DenklikAyi").label("Denklik Ayı");
  DenklikAyi->items = {"OCAK",   "ŞUBAT",   "MART",  "NİSAN", "MAYIS", "HAZİRAN",
                       "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM",  "KASIM", "ARALIK"};
  DenklikAyi->allowTyping = true;
  DenklikVazgec = &Siniflar->add<web::Button>("DenklikVazgec", "VAZGEÇ");
  DenklikVazgec->cssClass = buton::Vazgec;
  DenklikVazgec->style = "width:100%;";
  DenklikVazgec->onClick = [this] { DenklikVazgecClick(); };
  DenklikKaydet = &Siniflar->add<web::Button>("DenklikKaydet", "KAYDET");
  DenklikKaydet->cssClass = buton::Kaydet;
  DenklikKaydet->style = "width:100%;";
  DenklikKaydet->onClick = [this] { DenklikKaydetClick(); };

  // The columns of DenklikOgrenci in the order of the form's INSERT and UPDATE; Durum_id, which
  // holds both the result and the skill-exam flag, follows them.
  alanlar_.key(*DenklikDonemi, "Donem_id")
      .text(*TcNo, "TcNo", CheckTCK)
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
      .key(*Kapsam, "Kapsam_id")
      .key(*Meslek, "Meslek_id")
      .key(*Alani, "Alan_id")
      .key(*Dali, "Dal_id")
      .number(*DenklikYili, "DenklikYili")
      .number(*DenklikNo, "DenklikNo")
      .text(*BelgeSuresi, "ToplamBelgeSuresi");

  TcNo->onKeyUp = [this] { fotograf_->butonu(TcNo->text, UniButton1->enabled); };
  Alani->onChange = [this] { AlaniChange(); };
  DenklikDonemi->onChange = [this] { DenklikDonemiChange(); };
  DenklikDonemi->onTrigger = [this](int i) { DenklikDonemiTriggerEvent(i + 1); };
  onShow = [this] { UniFormShow(); };
}

web::LookupCombo& TFrmYeniDenklikKayit::secim(web::Control& grup, const char* name, data::Dataset& ds,
                                              const char* key, const char* list) {
  kaynaklar_.push_back(std::make_unique<web::DatasetSource>(ds));
  return grup.add<web::LookupCombo>(name, kaynaklar_.back().get(), key, list);
}

void TFrmYeniDenklikKayit::UniFormShow() {
  const int yil = buYil();
  for (int y = yil - 3; y <= yil + 10; ++y) DenklikYiliEkle->items.push_back(std::to_string(y));
  DenklikYiliEkle->text = std::to_string(yil);
  const std::string bugun = base::todayText();
  // The birth date starts blank: a required field left alone must not become today.
  for (auto* d : {BelgeTarihi, KayitTarihi}) d->setText(bugun);
  DenklikYili->text = std::to_string(yil);
  if (mode == 2) {
    auto& g = dm_.genel.open(
        "SELECT a.*,b.AlanAdi,c.DalAdi FROM DenklikOgrenci AS a LEFT JOIN Alanlar AS b ON "
        "a.Alan_id=b.Alan_id "
        "LEFT JOIN Dallar AS c ON a.Dal_id=c.Dal_id WHERE id=?",
        {id});
    if (g.isEmpty()) throw web::UserError(kayitYok);
    ::dallar(dm_, std::to_string(g.fieldByName("Alan_id").asInteger()));
    alanlar_.load(g);
    const auto durum = DurumCoz(g.fieldByName("Durum_id").asInteger());
    Durumu->keyValue = durum.sonuc > 0 ? std::to_string(durum.sonuc) : std::string();
    BeceriMi->checked = durum.beceri;
    caption = "Düzenle - " + Adi->text;
    kayitliYil_ = DenklikYili->text;
    kayitliNo_ = g.fieldByName("DenklikNo").asInteger();
  }
  fotograf_->goster(TcNo->text);
  fotograf_->butonu(TcNo->text);
  TcNo->focus();
}

void TFrmYeniDenklikKayit::AlaniChange() { ::dallar(dm_, Alani->keyValue); }

void TFrmYeniDenklikKayit::DenklikDonemiChange() {
  if (DenklikDonemi->keyValue.empty()) return;
  // Period names begin with their year; a name renamed otherwise gives no year to count in.
  const std::string ad = DenklikDonemi->displayText();
  const std::string yil = ad.substr(0, 4);
  if (!dortRakam(yil)) return showMessage("Dönem adı yıl ile başlamadığından denklik numarası önerilemedi.");
  DenklikYili->text = yil;
  // A candidate already numbered in that year keeps the number.
  if (mode == 2 && yil == kayitliYil_ && kayitliNo_ > 0) {
    DenklikNo->text = std::to_string(kayitliNo_);
    return;
  }
  auto& m = dm_.Max_DenklikNo.open("SELECT max(DenklikNo) as Max_No FROM DenklikOgrenci WHERE DenklikYili=?",
                                   {std::stoi(yil)});
  const auto enBuyuk = m.fieldByName("Max_No");
  if (enBuyuk.isNull()) {
    showMessage(yil + " yılı için ilk denklik kaydı yapılacaktır.");
    DenklikNo->text = "1";
  } else {
    DenklikNo->text = std::to_string(enBuyuk.asInteger() + 1);
  }
}

void TFrmYeniDenklikKayit::DenklikDonemiTriggerEvent(int button) {
  if (button != 1) return;
  Siniflar->visible = true;
  for (auto* g : {UniFieldSet1, UniFieldSet2}) etkinlestir(*g, false);
  UniButton1->enabled = false;
  fotograf_->butonu(TcNo->text, false);
}

void TFrmYeniDenklikKayit::paneliKapat() {
  Siniflar->visible = false;
  for (auto* g : {UniFieldSet1, UniFieldSet2}) etkinlestir(*g, true);
  UniButton1->enabled = true;
  fotograf_->butonu(TcNo->text);
}

void TFrmYeniDenklikKayit::DenklikVazgecClick() { paneliKapat(); }

void TFrmYeniDenklikKayit::DenklikKaydetClick() {
  if (!Siniflar->visible) return;
  if (base::trimmed(DenklikAyi->text).empty()) return showMessage("Denklik Ayı seçimi yapmadınız!");
  // The number proposal reads the year from the name: a period must begin with four digits.
  if (!dortRakam(DenklikYiliEkle->text)) return showMessage(yilMesaj);
  const std::string donem = DenklikYiliEkle->text + "-" + DenklikAyi->text;
  if (!dm_.genel.open("SELECT Donem_id FROM Donemler WHERE Donem=?", {donem}).isEmpty()) {
    showMessage("Bu Dönem zaten kayıtlı!");
  } else {
    web::attempt("Dönem eklenemedi",
                 [&] { dm_.genel.exec("INSERT INTO Donemler VALUES (NULL,?)", {donem}); });
    dm_.genel.close();
    dm_.Tbl_DenklikDonemleri.refresh();
  }
  paneliKapat();
}

bool TFrmYeniDenklikKayit::Zorunlu() { return alanlar_.check(); }

void TFrmYeniDenklikKayit::UniButton1Click() {
  if (!Zorunlu()) return showMessage(zorunluMesaj);
  if (!DogumTarihiKontrol(*this, *DTarihi, *KayitTarihi)) return;
  // The year and the number enter the statement as integers: anything else is refused here.
  DenklikYili->text = std::string(base::trimmed(DenklikYili->text));
  DenklikNo->text = std::string(base::trimmed(DenklikNo->text));
  if (!dortRakam(DenklikYili->text)) return showMessage(yilMesaj);
  if (!DenklikNo->text.empty() && !base::digitsOnly(DenklikNo->text)) return showMessage(noMesaj);
  const auto no = base::toInteger(DenklikNo->text);
  if (!DenklikNo->text.empty() && !no) return showMessage(noMesaj);  // too long to be a number

  // The checks and the write under one lock: two sessions saving the same national ID number or
  // equivalence number at once cannot both find it free. The list is read again after the lock is
  // let go: every other session's save waits for whoever holds it.
  bool kayitli = false;
  {
    const data::NamedLock kilit(dm_.genel.connection(), "DenklikOgrenci");
    if (mode == 1) {
      auto& g = dm_.genel.open(
          "SELECT a.arsiv,b.Donem FROM DenklikOgrenci AS a LEFT JOIN Donemler AS b ON a.Donem_id=b.Donem_id "
          "WHERE TcNo=?",
          {TcNo->text});
      if (!g.isEmpty()) {
        if (g.fieldByName("arsiv").asInteger() != 0)
          showMessage("Bu TC Kimlik Numaralı öğrenci denklik arşivinizde kayıtlı!");
        else
          showMessage("Bu TC Kimlik Numaralı öğrenci " + g.fieldByName("Donem").asString() +
                      " döneminde zaten kayıtlı!");
        kayitli = true;
      }
    }
    if (!kayitli && !kaydet(no.value_or(0))) return;
  }
  // Saved: an uploaded photo takes its place under the number.
  if (!kayitli) fotograf_->kaydedildi(*this, TcNo->text);
  dm_.genel.close();
  dm_.DenklikListesi.refresh();
  closeSaved();
}

bool TFrmYeniDenklikKayit::kaydet(long long denklikNo) {
  data::Transaction islem(dm_.genel.connection());
  // The row lock makes a writer that holds the number uncommitted finish first.
  if (denklikNo > 0 &&
      !dm_.genel
           .open("SELECT id FROM DenklikOgrenci WHERE DenklikYili=? AND DenklikNo=? AND id<>? FOR UPDATE",
                 {data::Param::key(DenklikYili->text), denklikNo, mode == 1 ? 0 : id})
           .isEmpty()) {
    showMessage("Bu denklik numarası (" + DenklikYili->text + "/" + std::to_string(denklikNo) +
                ") başka bir adaya verilmiş!");
    return false;
  }
  auto degerler = alanlar_.values();
  degerler.emplace_back(
      DurumKodla({std::stoll(data::Param::key(Durumu->keyValue, 0).text()), BeceriMi->checked}));
  const auto girdi = [this](std::string_view sutun) { return alanlar_.input(sutun); };
  std::uint64_t yazilan = 0;
  reddiBildir(
      [&] {
        if (mode == 1) {
          yazilan = dm_.genel.exec(
              "INSERT INTO DenklikOgrenci "
              "(Donem_id,TcNo,AdiSoyadi,AnaAdi,BabaAdi,DogumTarihi,Cinsiyeti,Telefon,"
              "Adres,Mezuniyet_id,BelgeTuru_id,BelgeTarihi,KayitTarihi,Kapsam_id,Meslek_id,Alan_id,Dal_id,"
              "DenklikYili,DenklikNo,ToplamBelgeSuresi,Durum_id,arsiv,arsiv_tarihi) "
              "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,\"\")",
              degerler);
        } else {
          degerler.emplace_back(id);
          yazilan = dm_.genel.exec(
              "UPDATE DenklikOgrenci SET Donem_id=?,TcNo=?,AdiSoyadi=?,AnaAdi=?,BabaAdi=?,DogumTarihi=?,"
              "Cinsiyeti=?,Telefon=?,Adres=?,Mezuniyet_id=?,BelgeTuru_id=?,BelgeTarihi=?,KayitTarihi=?,"
              "Kapsam_id=?,Meslek_id=?,Alan_id=?,Dal_id=?,DenklikYili=?,DenklikNo=?,ToplamBelgeSuresi=?,"
              "Durum_id=? WHERE id=?",
              degerler);
        }
      },
      girdi);
  // No row changed on an edit: either nothing was edited or another user deleted the candidate.
  if (mode == 2 && yazilan == 0 &&
      dm_.genel.open("SELECT id FROM DenklikOgrenci WHERE id=?", {id}).isEmpty()) {
    dm_.DenklikListesi.refresh();
    throw web::UserError(kayitYok);
  }
  islem.commit();
  return true;
}

void TFrmYeniDenklikKayit::UniFileUploadButton1Completed(const std::filesystem::path& stored,
                                                         const std::string&) {
  fotograf_->yuklendi(*this, TcNo->text, stored);
}
