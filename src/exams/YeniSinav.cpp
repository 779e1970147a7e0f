#include "exams/YeniSinav.hpp"

#include <algorithm>
#include <unordered_set>

#include "common/EkranOrtak.hpp"
#include "common/KayitFormu.hpp"

using web::Rule;

namespace {
const auto metinler =
    kayitMetinleri("Zorunlu Alanların Doldurulması Gerekmektedir!", "Sınav kaydı bulunamadı.",
                   "Sınav kaydedilemedi");
const char* saatMesaj =
    "Saat 08:00 ile 20:00 arasında, tam saat ya da buçuk olmalıdır (ör. 09:00, 09:30). "
    "Lütfen kontrol ediniz.";
constexpr long long komisyon = 2, gozetmen = 1;  // SinavGorevlileri.Gorev_id

// A required exam time among those the picker offers.
Rule sinavSaati(const web::DateTimePicker& p) {
  return Rule().required().check([&p](const std::string&) { return p.empty() || p.offersTime(); }, saatMesaj);
}
}  // namespace

TFrmYeniSinav::TFrmYeniSinav(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmYeniSinav"),
      UniFieldSet1(add<web::ContainerPanel>("UniContainerPanel1")
                       .add<web::FieldSet>("UniFieldSet1", "Sınav Bilgileri")),
      ctx_(ctx),
      dm_(ctx.dm()),
      sinav_("Sinavlar", "Sinav_id", metinler) {
  caption = "Yeni Sınav Ekle";
  auto& govde = *static_cast<web::Panel*>(UniFieldSet1.parent());
  govde.row = true;
  govde.style = "gap:12px;align-items:flex-start;";
  UniFieldSet1.width = 420;

  auto& g = UniFieldSet1;
  Donem = &secim(g, "Donem", dm_.Tbl_DenklikDonemleri, "Donem_id", "Donem", "Dönemi");
  Seviye = &secim(g, "Seviye", dm_.Tbl_Meslek, "Meslek_id", "MeslekKategorisi", "Seviyesi");
  Alan = &secim(g, "Alan", dm_.Tbl_Alanlar, "Alan_id", "AlanAdi", "Alanı");
  Dal = &secim(g, "Dal", dm_.Tbl_Dallar, "Dal_id", "DalAdi", "Dalı");
  Ders = &secim(g, "Ders", dm_.Tbl_Dersler, "Ders_id", "Ders", "Dersi");
  Sekil = &secim(g, "Sekil", dm_.Tbl_SinavSekilleri, "SinavSekli_id", "SinavSekli", "Sınav Şekli");
  KomTarihi = &saat("KomTarihi", "Komisyon Tarih-Saati");
  SinTarihi = &saat("SinTarihi", "Sınav Tarih-Saati");
  KomTarihi->onChange = [this] { saatDegisti(*KomTarihi); };
  SinTarihi->onChange = [this] { SinTarihiChange(); };
  OgrSayisi = &g.add<web::Edit>("OgrSayisi").label("Öğrenci Sayısı");
  OgrSayisi->text = "0";
  OgrSayisi->digitsOnly = true;
  UniButton1 = &dugme(g, "UniButton1", "KAYDET", buton::Kaydet, [this] { UniButton1Click(); });

  UniPanel1 = &govde.add<web::Panel>("UniPanel1");
  UniPanel1->row = true;
  UniPanel1->style = "gap:12px;align-items:flex-start;";
  KomisyonAd = &liste("KomisyonAd", "Komisyon Üyeleri");
  GozetmenAd = &liste("GozetmenAd", "Sınav Gözetmenleri");

  Alan->onCloseUp = [this] { AlanCloseUp(); };
  Dal->onCloseUp = [this] { DalCloseUp(); };

  // Sinavlar; Kontrol keeps a second identical exam out: period, level, course and date-time.
  const auto zorunlu = Rule().required();
  sinav_.key(*Seviye, "Meslek_id", zorunlu)
      .key(*Alan, "Alan_id", zorunlu)
      .key(*Dal, "Dal_id", zorunlu)
      .key(*Ders, "Ders_id", zorunlu)
      .key(*Sekil, "SinavSekli_id", zorunlu)
      .key(*Donem, "Donem_id", zorunlu)
      .dateTime(*KomTarihi, "KomisyonTarihi", sinavSaati(*KomTarihi))
      .dateTime(*SinTarihi, "SinavTarihi", sinavSaati(*SinTarihi))
      .number(*OgrSayisi, "OgrenciSayisi",
              Rule().required().check(yalnizRakam, "Öğrenci Sayısı bir sayı olmalıdır."));
  sinav_.computed("Kontrol", [this] {
    const auto anahtar = [](const web::LookupCombo* l) { return data::Param::key(l->keyValue).text(); };
    return anahtar(Donem) + "-" + anahtar(Seviye) + "-" + anahtar(Ders) + "-" + SinTarihi->text();
  });
  sinav_.unique({"Kontrol"}, "Belirtilen Sınav Tarihinde bu derse ait sınav zaten kayıtlı!").newRecordsOnly();
  sinav_.shownIn({&dm_.SinavListesi}).describedAs("Sınav", "Kontrol");
  // The staff are written again with the exam, in the same transaction.
  sinav_.afterWrite = [this](long long sinav) {
    if (mode == 2) dm_.genel.exec("DELETE FROM SinavGorevlileri WHERE Sinav_id=?", {sinav});
    gorevliler(sinav);
  };
  onShow = [this] { UniFormShow(); };
  gecmisDugmesi(*this, g, ctx_, sinav_, [this] { return mode == 2 ? id : 0u; });
}

// Times from 08:00 to 20:00 in steps of half an hour; required, blank until chosen.
web::DateTimePicker& TFrmYeniSinav::saat(const char* name, const char* label) {
  auto& p = UniFieldSet1.add<web::DateTimePicker>(name).label(label);
  p.firstTime = "08:00";
  p.lastTime = "20:00";
  p.minuteStep = 30;
  return p;
}

web::CheckListBox& TFrmYeniSinav::liste(const char* name, const char* label) {
  auto& l = UniPanel1->add<web::CheckListBox>(name).label(label);
  l.width = 200;
  l.height = 300;
  return l;
}

void TFrmYeniSinav::OgretmenListesiDoldur() {
  KomisyonAd->clear();
  GozetmenAd->clear();
  KomisyonId.clear();
  auto& liste = dm_.OgretmenListesi;
  const auto sutun = [&](std::string_view ad) {
    const auto& alanlar = liste.fields();
    return static_cast<size_t>(
        std::find_if(alanlar.begin(), alanlar.end(), [&](const auto& f) { return f.name == ad; }) -
        alanlar.begin());
  };
  const size_t kimlik = sutun("Ogretmen_id"), ad = sutun("AdiSoyadi");
  // Read in place: the teachers' own screens keep their cursor.
  for (size_t r = 0; r < liste.recordCount(); ++r) {
    const auto adi = " " + liste.valueAt(r, ad).value_or("");
    KomisyonAd->append(adi);
    GozetmenAd->append(adi);
    KomisyonId.push_back(base::toInteger(liste.valueAt(r, kimlik).value_or("")).value_or(0));
  }
}

void TFrmYeniSinav::UniFormShow() {
  OgretmenListesiDoldur();
  if (mode != 2) return;
  auto& g = sinav_.load(dm_.genel, id);
  dallar(dm_, g.fieldByName("Alan_id").asString());
  dersler(dm_, g.fieldByName("Dal_id").asString());
  auto& gorevler = dm_.genel.open("SELECT * FROM SinavGorevlileri WHERE Sinav_id=?", {id});
  for (gorevler.first(); !gorevler.eof(); gorevler.next()) {
    const auto ogretmen = gorevler.fieldByName("Ogretmen_id").asInteger();
    const auto gorev = gorevler.fieldByName("Gorev_id").asInteger();
    // Duties of teachers no longer listed are left out.
    for (size_t i = 0; i < KomisyonId.size(); ++i) {
      if (KomisyonId[i] != ogretmen) continue;
      if (gorev == gozetmen) GozetmenAd->setChecked(i, true);
      if (gorev == komisyon) KomisyonAd->setChecked(i, true);
    }
  }
  dm_.genel.close();
}

void TFrmYeniSinav::AlanCloseUp() { dallar(dm_, Alan->keyValue); }

void TFrmYeniSinav::DalCloseUp() { dersler(dm_, Dal->keyValue); }

// A time that is no exam time is said at once and painted red; the save refuses it too.
void TFrmYeniSinav::saatDegisti(const web::DateTimePicker& p) {
  if (const auto mesaj = sinav_.recheck(p); !mesaj.empty()) showMessage(mesaj);
}

void TFrmYeniSinav::SinTarihiChange() {
  saatDegisti(*SinTarihi);
  OgretmenListesiDoldur();
  if (SinTarihi->empty()) return;
  // Every teacher with a duty in another exam that overlaps this one, whatever the duty: an exam
  // lasts until the next half hour (09:00 until 09:30, 09:15 until 09:30), and a commission member
  // is also busy at the commission's time. The exam being edited is not another exam: its own
  // staff stay free to choose.
  auto& g = dm_.genel.open(
      "SELECT DISTINCT g.Ogretmen_id FROM SinavGorevlileri AS g JOIN "
      "(SELECT Sinav_id, STR_TO_DATE(SinavTarihi,'%d.%m.%Y %H:%i') AS sinav, "
      "STR_TO_DATE(KomisyonTarihi,'%d.%m.%Y %H:%i') AS komisyon FROM Sinavlar WHERE Sinav_id<>?) AS s "
      "ON s.Sinav_id=g.Sinav_id JOIN (SELECT STR_TO_DATE(?,'%d.%m.%Y %H:%i') AS bas) AS b "
      "WHERE (s.sinav<b.bas+INTERVAL 30-MINUTE(b.bas)%30 MINUTE "
      "AND b.bas<s.sinav+INTERVAL 30-MINUTE(s.sinav)%30 MINUTE) "
      "OR (g.Gorev_id=? AND s.komisyon<b.bas+INTERVAL 30-MINUTE(b.bas)%30 MINUTE "
      "AND b.bas<s.komisyon+INTERVAL 30-MINUTE(s.komisyon)%30 MINUTE)",
      {mode == 2 ? static_cast<long long>(id) : 0LL, SinTarihi->text(), komisyon});
  std::unordered_set<long long> dolu;
  for (size_t r = 0; r < g.recordCount(); ++r)
    if (const auto n = base::toInteger(g.valueAt(r, 0).value_or(""))) dolu.insert(*n);
  dm_.genel.close();
  for (size_t i = KomisyonId.size(); i-- > 0;) {
    if (!dolu.count(KomisyonId[i])) continue;
    KomisyonAd->remove(i);
    GozetmenAd->remove(i);
    KomisyonId.erase(KomisyonId.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TFrmYeniSinav::UniButton1Click() {
  // The commission meets on the exam's day; another day is saved only when the user says so.
  if (!sinav_.valid(*this)) return;
  const auto kaydet = [this] {
    if (sinav_.save(*this, dm_.genel, mode == 2 ? id : 0)) closeSaved();
  };
  const auto gun = [](const web::DateTimePicker* p) { return p->text().substr(0, 10); };
  if (gun(KomTarihi) != gun(SinTarihi))
    return confirm("Komisyon tarihi (" + gun(KomTarihi) + ") sınav gününde (" + gun(SinTarihi) +
                       ") değil. Yine de kaydedilsin mi?",
                   kaydet);
  kaydet();
}

// The exam's staff in list order: for each teacher his commission duty, then his invigilation.
void TFrmYeniSinav::gorevliler(long long sinavId) {
  std::vector<data::Param> satirlar;
  for (size_t i = 0; i < KomisyonId.size(); ++i) {
    for (const auto& [liste, gorev] : {std::pair{KomisyonAd, komisyon}, std::pair{GozetmenAd, gozetmen}}) {
      if (liste->checked(i)) satirlar.push_back(data::Param::list({sinavId, KomisyonId[i], gorev}));
    }
  }
  // Nobody ticked: the exam is saved without staff.
  if (!satirlar.empty())
    dm_.genel.exec("INSERT INTO SinavGorevlileri (Sinav_id, Ogretmen_id, Gorev_id) VALUES ?",
                   {data::Param::list(std::move(satirlar))});
}
