/*
 * Builds the candidate form around the record aday_, which binds each control to a DenklikOgrenci
 * column, validates it and saves it. The left field set comes from kisiBilgileri and the right one
 * holds the equivalence data. A slide-over panel adds new periods to Donemler and refreshes the
 * period lookup. Picking a period proposes the next equivalence number in the year its name starts
 * with. The caller sets mode and id before showing: UniFormShow then loads the stored row in mode
 * 2, and UniButton1Click saves with key 0 for a new row or id otherwise.
 */
#include "equivalence/YeniDenklikKayit.hpp"

#include "common/AlanDal.hpp"
#include "common/Butonlar.hpp"
#include "common/DenklikDurumu.hpp"
#include "common/IslemKaydi.hpp"
#include "common/Ortak.hpp"
#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Faults.hpp"

namespace {
// Shared by the year rule of the record and the check on the period panel.
const char* yilMesaj = "Denklik Yılı dört rakam olmalıdır.";
const auto metinler = kayitMetinleri("Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.",
                                     "Öğrenci kaydı bulunamadı.");

// Exactly four characters, all digits: "2024" passes, while "24" and "2024a" fail.
bool dortRakam(std::string_view s) { return s.size() == 4 && base::digitsOnly(s); }

// The candidate already registered under the number, archived or in a period.
std::string kayitli(data::Dataset& g) {
  // Reads the row the uniqueness check found, where a non-zero arsiv means the candidate is
  // archived.
  if (g.fieldByName("arsiv").asInteger() != 0)
    return "Bu TC Kimlik Numaralı öğrenci denklik arşivinizde kayıtlı!";
  // Otherwise names the candidate's period, taken from the join with Donemler in the check's query
  // below.
  return "Bu TC Kimlik Numaralı öğrenci " + g.fieldByName("Donem").asString() + " döneminde zaten kayıtlı!";
}
}  // namespace

TFrmYeniDenklikKayit::TFrmYeniDenklikKayit(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmYeniDenklikKayit"),
      ctx_(ctx),
      dm_(ctx.dm()),
      aday_("DenklikOgrenci", "id", metinler) {
  caption = "Yeni Denklik Kayıt";
  style = "min-width:782px;";
  // Labels beside their boxes: the whole form, photo and KAYDET included, fits an office screen.
  cssClass = "tv-fields-beside";
  // The listed pointers are assigned by this call and nowhere else in this file. Every later use
  // of TcNo, Adi, BelgeTarihi and the rest depends on it.
  auto& govde = kisiBilgileri(*this, aday_, dm_, false,
                              {UniFieldSet1, TcNo, Adi, AnaAdi, BabaAdi, DTarihi, Cinsiyeti, Telefon, Adres,
                               Mezuniyet, BelgeTuru, BelgeTarihi, KayitTarihi});

  auto& sag = govde.add<web::Panel>("UniContainerPanel2");
  auto& g2 = sag.add<web::FieldSet>("UniFieldSet2", "Denklik Bilgileri");
  UniFieldSet2 = &g2;
  DenklikDonemi =
      &secim(g2, "DenklikDonemi", dm_.Tbl_DenklikDonemleri, "Donem_id", "Donem", "Denklik Dönemi");
  // Its single trigger button opens the period panel; see onTrigger below.
  DenklikDonemi->triggers = {{"plus-circle-fill", "Yeni Denklik Dönemi Ekle"}};
  Meslek = &secim(g2, "Meslek", dm_.Tbl_Meslek, "Meslek_id", "MeslekKategorisi", "Denklik Türü");
  KayitTarihi = &g2.add<web::DatePicker>("KayitTarihi").label("Kayıt Tarihi");
  Alani = &secim(g2, "Alani", dm_.Tbl_Alanlar, "Alan_id", "AlanAdi", "Alanı");
  Dali = &secim(g2, "Dali", dm_.Tbl_Dallar, "Dal_id", "DalAdi", "Dalı");
  DenklikYili = &g2.add<web::Edit>("DenklikYili").label("Denklik Yılı");
  DenklikNo = &g2.add<web::Edit>("DenklikNo").label("Denklik No");
  DenklikNo->digitsOnly = true;
  Kapsam = &secim(g2, "Kapsam", dm_.Tbl_Kapsam, "Kapsam_id", "Kapsam", "Kapsamı");
  BelgeSuresi = &g2.add<web::Edit>("BelgeSuresi").label("Toplam Belge Süresi");
  // Start text for a new record. The record binds this box to ToplamBelgeSuresi with a
  // 50-character limit.
  BelgeSuresi->text = "0 YIL 0 AY";
  Durumu = &secim(g2, "Durumu", dm_.Tbl_Durumlar, "Durum_id", "Durum", "Denklik Sonucu");
  BeceriMi = &g2.add<web::CheckBox>("BeceriMi", "Beceri Sınavı Öğrencisi");

  auto& alt = sag.add<web::Panel>("UniContainerPanel3");
  alt.row = true;
  alt.style = "gap:8px;align-items:center;justify-content:flex-end;";
  UniImage1 = &alt.add<web::Image>("UniImage1");
  UniFileUploadButton1 = &alt.add<web::FileUpload>("UniFileUploadButton1", "Fotoğraf Yükle");
  // Fotograf takes TcNo, so it can only be built after kisiBilgileri has set that pointer.
  fotograf_ = std::make_unique<Fotograf>(ctx_.settings(), *this, *TcNo, *UniImage1, *UniFileUploadButton1);
  UniButton1 = &dugme(alt, "UniButton1", "KAYDET", buton::Kaydet, [this] { UniButton1Click(); });
  UniButton1->style = "color:#FFFFFF;font-size:1.1875rem;";

  // Over the right field set while a period is being added.
  panel_ = std::make_unique<EklemePanelleri>(
      govde, std::vector<web::Control*>{UniFieldSet1, UniFieldSet2, UniButton1});
  Siniflar = &panel_->panel("Siniflar", "Denklik Dönemi Bilgileri", "#F2DEDE");
  // Both panel combos accept typed text. The year list is filled in UniFormShow, and the month
  // list is fixed to the twelve month names.
  DenklikYiliEkle = &Siniflar->add<web::ComboBox>("DenklikYiliEkle").label("Denklik Yılı");
  DenklikYiliEkle->allowTyping = true;
  DenklikAyi = &Siniflar->add<web::ComboBox>("DenklikAyi").label("Denklik Ayı");
  DenklikAyi->items = {"OCAK",   "ŞUBAT",   "MART",  "NİSAN", "MAYIS", "HAZİRAN",
                       "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM",  "KASIM", "ARALIK"};
  DenklikAyi->allowTyping = true;
  panel_->butonlar(*Siniflar, "DenklikVazgec", "DenklikKaydet", [this] { return DenklikKaydetClick(); });

  // DenklikOgrenci; Durum_id holds both the result and the skill-exam flag.
  const auto zorunlu = web::Rule().required();
  // Only the period, profession, field and branch are required; Kapsam and the registration date
  // may stay blank.
  aday_.key(*DenklikDonemi, "Donem_id", zorunlu)
      .date(*KayitTarihi, "KayitTarihi")
      .key(*Kapsam, "Kapsam_id")
      .key(*Meslek, "Meslek_id", zorunlu)
      .key(*Alani, "Alan_id", zorunlu)
      .key(*Dali, "Dal_id", zorunlu)
      .number(*DenklikYili, "DenklikYili",
              web::Rule().length(4).check([](const std::string& v) { return dortRakam(base::trimmed(v)); },
                                          yilMesaj))
      .number(
          *DenklikNo, "DenklikNo",
          web::Rule().check([](const std::string& v) { return base::trimmed(v).empty() || yalnizRakam(v); },
                            "Denklik No yalnızca rakamlardan oluşmalıdır."))
      .text(*BelgeSuresi, "ToplamBelgeSuresi", web::Rule().length(50));
  durumBagla(aday_, *Durumu, *BeceriMi);
  // Every saved row is written as not archived with an empty archive date, and DenklikListesi is
  // named as the list that shows it.
  aday_.fixed("arsiv", 0).fixed("arsiv_tarihi", "").shownIn({&dm_.DenklikListesi});
  // A national ID already registered ends the form; a taken number leaves it open to be changed.
  aday_.unique({"TcNo"}, kayitli)
      .from(
          "SELECT a.arsiv,b.Donem FROM DenklikOgrenci AS a LEFT JOIN Donemler AS b ON a.Donem_id=b.Donem_id")
      .newRecordsOnly()
      .endsTheForm();
  // Without newRecordsOnly, the year and number pair is checked on edits too, for example 2024/5
  // already held by another candidate.
  aday_.unique({"DenklikYili", "DenklikNo"}, [](data::Dataset& g) {
    return "Bu denklik numarası (" + g.fieldByName("DenklikYili").asString() + "/" +
           g.fieldByName("DenklikNo").asString() + ") başka bir adaya verilmiş!";
  });

  fotografiBagla(*fotograf_, *this, *TcNo, *UniButton1, *panel_, aday_);
  alanDalBagla(dm_, aday_, *Alani);
  DenklikDonemi->onChange = [this] { DenklikDonemiChange(); };
  DenklikDonemi->onTrigger = [this](int) { panel_->ac(*Siniflar); };  // its one button
  onShow = [this] { UniFormShow(); };
  // The history button receives the candidate id only in mode 2, and 0 otherwise.
  gecmisDugmesi(*this, alt, ctx_, aday_, [this] { return mode == 2 ? id : 0; });
}

void TFrmYeniDenklikKayit::UniFormShow() {
  // The panel's year list runs from three years back to ten ahead, for example 2021 to 2034 in
  // 2024, which gives fourteen entries.
  const int yil = static_cast<int>(base::localToday().year());
  for (int y = yil - 3; y <= yil + 10; ++y) DenklikYiliEkle->items.push_back(std::to_string(y));
  DenklikYiliEkle->text = std::to_string(yil);
  const std::string bugun = base::todayText();
  // The birth date starts blank: a required field left alone must not become today.
  for (auto* d : {BelgeTarihi, KayitTarihi}) d->setText(bugun);
  // Default year for a new record. In mode 2, load overwrites it before it is remembered below.
  DenklikYili->text = std::to_string(yil);
  if (mode == 2) {
    // load fills the bound controls, so Adi and DenklikYili hold the stored values on the
    // following lines.
    auto& g = aday_.load(dm_.genel, id);
    caption = "Düzenle - " + Adi->text;
    kayitliYil_ = DenklikYili->text;
    // Remembered so that switching back to a period of the same year restores this number instead
    // of proposing a new one.
    kayitliNo_ = g.fieldByName("DenklikNo").asInteger();
  }
  // The photo and the upload button are set from the loaded TcNo, or from a blank one for a new
  // candidate.
  fotograf_->goster(TcNo->text);
  fotograf_->butonu(TcNo->text);
  TcNo->focus();
}

void TFrmYeniDenklikKayit::DenklikDonemiChange() {
  if (DenklikDonemi->keyValue.empty()) return;
  // Period names begin with their year; a name renamed otherwise gives no year to count in.
  const std::string ad = DenklikDonemi->displayText();
  // For example "2024-MART" gives "2024". A name shorter than four characters yields itself and
  // fails the check below.
  const std::string yil = ad.substr(0, 4);
  if (!dortRakam(yil)) return showMessage("Dönem adı yıl ile başlamadığından denklik numarası önerilemedi.");
  DenklikYili->text = yil;
  // A candidate already numbered in that year keeps the number.
  if (mode == 2 && yil == kayitliYil_ && kayitliNo_ > 0) {
    DenklikNo->text = std::to_string(kayitliNo_);
    return;
  }
  // The maximum covers every candidate of that year, archived ones included, since the query has
  // no arsiv filter.
  auto& m = dm_.Max_DenklikNo.open("SELECT max(DenklikNo) as Max_No FROM DenklikOgrenci WHERE DenklikYili=?",
                                   {std::stoi(yil)});
  const auto enBuyuk = m.fieldByName("Max_No");
  // With no candidate in that year numbering starts at 1; otherwise the number is the maximum plus
  // one, so 17 gives 18.
  if (enBuyuk.isNull()) {
    showMessage(yil + " yılı için ilk denklik kaydı yapılacaktır.");
    DenklikNo->text = "1";
  } else {
    DenklikNo->text = std::to_string(enBuyuk.asInteger() + 1);
  }
}

bool TFrmYeniDenklikKayit::DenklikKaydetClick() {
  // The number proposal reads the year from the name: a period must begin with four digits.
  if (const char* ret = base::trimmed(DenklikAyi->text).empty() ? "Denklik Ayı seçimi yapmadınız!"
                        : dortRakam(DenklikYiliEkle->text)      ? nullptr
                                                                : yilMesaj) {
    // ret is null only when a month is given and the year is four digits; the month is checked
    // first.
    showMessage(ret);
    return false;
  }
  // The period name is year, hyphen, month, for example "2024-MART", which is the form
  // DenklikDonemiChange reads the year from.
  const std::string donem = DenklikYiliEkle->text + "-" + DenklikAyi->text;
  // A name that already exists is reported, and the method still returns true, which closes the
  // panel.
  if (!dm_.genel.open("SELECT Donem_id FROM Donemler WHERE Donem=?", {donem}).isEmpty()) {
    showMessage("Bu Dönem zaten kayıtlı!");
  } else {
    web::attempt("Dönem eklenemedi", [&] {
      // The insert runs inside KayitDegistir with an Ekleme log entry describing the new period,
      // and any failure is reported under "Dönem eklenemedi".
      KayitDegistir(dm_.genel,
                    {"Donemler", "Donem_id", 0, Islem::Ekleme, "Denklik dönemi '" + donem + "' eklendi."},
                    [&] { dm_.genel.exec("INSERT INTO Donemler (Donem) VALUES (?)", {donem}); });
    });
    dm_.genel.close();
    // The period selector reads Tbl_DenklikDonemleri, so refreshing it lets the new period appear
    // there.
    dm_.Tbl_DenklikDonemleri.refresh();
  }
  // Reached after a duplicate name and after every insert attempt, whatever its outcome; only a
  // bad month or year returns false.
  return true;
}

void TFrmYeniDenklikKayit::UniButton1Click() {
  // Key 0 makes save insert a new row, while id updates the candidate being edited. The form
  // closes only when save reports success.
  if (aday_.save(*this, dm_.genel, mode == 1 ? 0 : id)) closeSaved();
}
