#include "exams/YeniSinav.hpp"

#include <algorithm>
#include <unordered_set>

#include "common/EkranOrtak.hpp"

namespace {
const char* zorunluMesaj = "Zorunlu Alanların Doldurulması Gerekmektedir!";
const char* sayiMesaj = "Öğrenci Sayısı bir sayı olmalıdır.";
const char* ayniSinav = "Belirtilen Sınav Tarihinde bu derse ait sınav zaten kayıtlı!";
const char* sinavYok = "Sınav kaydı bulunamadı.";
const char* saatMesaj =
    "Saat 08:00 ile 20:00 arasında, tam saat ya da buçuk olmalıdır (ör. 09:00, 09:30). "
    "Lütfen kontrol ediniz.";
constexpr long long komisyon = 2, gozetmen = 1;  // SinavGorevlileri.Gorev_id
}  // namespace

TFrmYeniSinav::TFrmYeniSinav(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmYeniSinav"),
      UniFieldSet1(add<web::ContainerPanel>("UniContainerPanel1")
                       .add<web::FieldSet>("UniFieldSet1", "Sınav Bilgileri")),
      ctx_(ctx),
      dm_(ctx.dm()) {
  caption = "Yeni Sınav Ekle";
  auto& govde = *static_cast<web::Panel*>(UniFieldSet1.parent());
  govde.row = true;
  govde.style = "gap:12px;align-items:flex-start;";
  UniFieldSet1.width = 420;

  Donem = &secim("Donem", "Dönemi", dm_.Tbl_DenklikDonemleri, "Donem_id", "Donem");
  Seviye = &secim("Seviye", "Seviyesi", dm_.Tbl_Meslek, "Meslek_id", "MeslekKategorisi");
  Alan = &secim("Alan", "Alanı", dm_.Tbl_Alanlar, "Alan_id", "AlanAdi");
  Dal = &secim("Dal", "Dalı", dm_.Tbl_Dallar, "Dal_id", "DalAdi");
  Ders = &secim("Ders", "Dersi", dm_.Tbl_Dersler, "Ders_id", "Ders");
  Sekil = &secim("Sekil", "Sınav Şekli", dm_.Tbl_SinavSekilleri, "SinavSekli_id", "SinavSekli");
  KomTarihi = &saat("KomTarihi", "Komisyon Tarih-Saati");
  SinTarihi = &saat("SinTarihi", "Sınav Tarih-Saati");
  KomTarihi->onChange = [this] { saatDegisti(*KomTarihi); };
  SinTarihi->onChange = [this] { SinTarihiChange(); };
  OgrSayisi = &UniFieldSet1.add<web::Edit>("OgrSayisi").label("Öğrenci Sayısı").required();
  OgrSayisi->text = "0";
  OgrSayisi->digitsOnly = true;
  UniButton1 = &UniFieldSet1.add<web::Button>("UniButton1", "KAYDET");
  UniButton1->cssClass = buton::Kaydet;
  UniButton1->onClick = [this] { UniButton1Click(); };

  UniPanel1 = &govde.add<web::Panel>("UniPanel1");
  UniPanel1->row = true;
  UniPanel1->style = "gap:12px;align-items:flex-start;";
  KomisyonAd = &liste("KomisyonAd", "Komisyon Üyeleri");
  GozetmenAd = &liste("GozetmenAd", "Sınav Gözetmenleri");

  Alan->onCloseUp = [this] { AlanCloseUp(); };
  Dal->onCloseUp = [this] { DalCloseUp(); };

  // The columns of Sinavlar in the order of the form's INSERT, without the key and Kontrol.
  alanlar_.key(*Seviye, "Meslek_id")
      .key(*Alan, "Alan_id")
      .key(*Dal, "Dal_id")
      .key(*Ders, "Ders_id")
      .key(*Sekil, "SinavSekli_id")
      .number(*OgrSayisi, "OgrenciSayisi")
      .dateTime(*KomTarihi, "KomisyonTarihi")
      .dateTime(*SinTarihi, "SinavTarihi")
      .key(*Donem, "Donem_id");
  onShow = [this] { UniFormShow(); };
}

web::LookupCombo& TFrmYeniSinav::secim(const char* name, const char* label, data::Dataset& ds,
                                       const char* key, const char* list) {
  kaynaklar_.push_back(std::make_unique<web::DatasetSource>(ds));
  return UniFieldSet1.add<web::LookupCombo>(name, kaynaklar_.back().get(), key, list).label(label).required();
}

// Times from 08:00 to 20:00 in steps of half an hour; required, blank until chosen.
web::DateTimePicker& TFrmYeniSinav::saat(const char* name, const char* label) {
  auto& p = UniFieldSet1.add<web::DateTimePicker>(name).label(label).required();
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
  auto& g = dm_.genel.open("SELECT * FROM Sinavlar WHERE Sinav_id=?", {id});
  if (g.isEmpty()) throw web::UserError(sinavYok);
  dallar(dm_, g.fieldByName("Alan_id").asString());
  dersler(dm_, g.fieldByName("Dal_id").asString());
  alanlar_.load(g);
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
bool TFrmYeniSinav::saatDegisti(web::DateTimePicker& p) {
  if (p.empty() || p.offersTime()) {
    ZorunluRenkDuzelt(p, !p.empty());
    return true;
  }
  p.color = renk::Hata();
  showMessage(saatMesaj);
  return false;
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

bool TFrmYeniSinav::Zorunlu() { return alanlar_.check(); }

void TFrmYeniSinav::UniButton1Click() {
  // The commission meets on the exam's day; another day is saved only when the user says so.
  if (!denetle()) return;
  const auto gun = [](const web::DateTimePicker* p) { return p->text().substr(0, 10); };
  if (gun(KomTarihi) != gun(SinTarihi))
    return confirm("Komisyon tarihi (" + gun(KomTarihi) + ") sınav gününde (" + gun(SinTarihi) +
                       ") değil. Yine de kaydedilsin mi?",
                   [this] { kaydetVeKapat(); });
  kaydetVeKapat();
}

void TFrmYeniSinav::kaydetVeKapat() {
  // Whatever the outcome, the scratch query is closed and the list shows what is stored.
  const auto yenile = [this] {
    dm_.genel.close();
    dm_.SinavListesi.refresh();
  };
  bool kaydedildi = false;
  try {
    web::attempt("Sınav kaydedilemedi", [&] { kaydedildi = kaydet(); });
  } catch (...) {
    yenile();
    throw;
  }
  yenile();
  if (kaydedildi) closeSaved();
}

// The required fields, the exam times and the number of students; each refusal says why.
bool TFrmYeniSinav::denetle() {
  if (!Zorunlu()) {
    showMessage(zorunluMesaj);
    return false;
  }
  for (auto* p : {KomTarihi, SinTarihi})
    if (!saatDegisti(*p)) return false;
  // The number is written as a number: digits only.
  const auto sayi = base::trimmed(OgrSayisi->text);
  if (!base::digitsOnly(sayi) || !base::toInteger(sayi)) {
    OgrSayisi->color = renk::Hata();
    showMessage(sayiMesaj);
    return false;
  }
  return true;
}

bool TFrmYeniSinav::kaydet() {
  auto degerler = alanlar_.values();
  const auto anahtar = [](const web::LookupCombo* l) { return data::Param::key(l->keyValue).text(); };
  degerler.emplace_back(anahtar(Donem) + "-" + anahtar(Seviye) + "-" + anahtar(Ders) + "-" +
                        SinTarihi->text());
  const auto girdi = [this](std::string_view sutun) { return alanlar_.input(sutun); };
  auto& baglanti = dm_.genel.connection();
  if (mode == 1) {
    // The check for the same exam and the insert under one lock: two sessions saving it at once
    // cannot both find it free.
    const data::NamedLock kilit(baglanti, "Sinavlar.Kontrol");
    data::Transaction islem(baglanti);
    if (!dm_.genel.open("SELECT Sinav_id FROM Sinavlar WHERE Kontrol=?", {degerler.back()}).isEmpty()) {
      showMessage(ayniSinav);
      return false;
    }
    reddiBildir(
        [&] { dm_.genel.exec("INSERT INTO Sinavlar VALUES (NULL, ?, ?, ?, ?,?,?,?,?,?,?)", degerler); },
        girdi);
    gorevliler(static_cast<long long>(baglanti.insertId()));
    islem.commit();
    return true;
  }
  data::Transaction islem(baglanti);
  degerler.emplace_back(id);
  std::uint64_t yazilan = 0;
  reddiBildir(
      [&] {
        yazilan = dm_.genel.exec(
            "UPDATE Sinavlar SET Meslek_id=?, Alan_id=?,Dal_id=?,Ders_id=?,SinavSekli_id=?,OgrenciSayisi=?,"
            "KomisyonTarihi=?,SinavTarihi=?,Donem_id=?,Kontrol=? WHERE Sinav_id=?",
            degerler);
      },
      girdi);
  // No row changed: nothing was edited, or another user deleted the exam meanwhile.
  if (yazilan == 0 && dm_.genel.open("SELECT Sinav_id FROM Sinavlar WHERE Sinav_id=?", {id}).isEmpty())
    throw web::UserError(sinavYok);
  dm_.genel.exec("DELETE FROM SinavGorevlileri WHERE Sinav_id=?", {id});
  gorevliler(id);
  islem.commit();
  return true;
}

// The exam's staff in list order: for each teacher his commission duty, then his invigilation.
void TFrmYeniSinav::gorevliler(long long sinavId) {
  std::vector<data::Param> satirlar;
  for (size_t i = 0; i < KomisyonId.size(); ++i) {
    for (const auto& [liste, gorev] : {std::pair{KomisyonAd, komisyon}, std::pair{GozetmenAd, gozetmen}}) {
      if (liste->checked(i))
        satirlar.push_back(data::Param::list({std::nullopt, sinavId, KomisyonId[i], gorev}));
    }
  }
  // Nobody ticked: the exam is saved without staff.
  if (!satirlar.empty())
    dm_.genel.exec("INSERT INTO SinavGorevlileri VALUES ?", {data::Param::list(std::move(satirlar))});
}
