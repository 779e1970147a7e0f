#include "exams/YeniSinav.hpp"

#include "common/AlanDal.hpp"
#include "common/Butonlar.hpp"
#include "common/KayitFormu.hpp"

using web::Rule;

namespace {
const auto metinler = kayitMetinleri("Zorunlu Alanların Doldurulması Gerekmektedir!",
                                     "Sınav kaydı bulunamadı.", "Sınav kaydedilemedi");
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
      gorevler_("SinavGorevlileri", "Sinav_id", "Ogretmen_id", "Gorev_id"),
      UniFieldSet1(add<web::ContainerPanel>("UniContainerPanel1")
                       .add<web::FieldSet>("UniFieldSet1", "Sınav Bilgileri")),
      KomisyonId(gorevler_.keys()),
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
  // Times from 08:00 to 20:00 in steps of half an hour; required, blank until chosen.
  KomTarihi =
      &g.add<web::DateTimePicker>("KomTarihi").label("Komisyon Tarih-Saati").times("08:00", "20:00", 30);
  SinTarihi = &g.add<web::DateTimePicker>("SinTarihi").label("Sınav Tarih-Saati").times("08:00", "20:00", 30);
  KomTarihi->onChange = [this] { saatDegisti(*KomTarihi); };
  SinTarihi->onChange = [this] { SinTarihiChange(); };
  OgrSayisi = &g.add<web::Edit>("OgrSayisi").label("Öğrenci Sayısı");
  OgrSayisi->text = "0";
  OgrSayisi->digitsOnly = true;
  UniButton1 = &dugme(g, "UniButton1", "KAYDET", buton::Kaydet, [this] { UniButton1Click(); });

  UniPanel1 = &govde.add<web::Panel>("UniPanel1");
  UniPanel1->row = true;
  UniPanel1->style = "gap:12px;align-items:flex-start;";
  KomisyonAd = &UniPanel1->add<web::CheckListBox>("KomisyonAd").label("Komisyon Üyeleri");
  GozetmenAd = &UniPanel1->add<web::CheckListBox>("GozetmenAd").label("Sınav Gözetmenleri");
  for (auto* l : {KomisyonAd, GozetmenAd}) {
    l->width = 200;
    l->height = 300;
  }
  gorevler_.list(*KomisyonAd, komisyon).list(*GozetmenAd, gozetmen);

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
  sinav_.shownIn({&dm_.SinavListesi}).describedAs("Sınav", "Kontrol").keeps("SinavGorevlileri", "Sinav_id");
  // The staff are written again with the exam, in the same transaction.
  sinav_.afterWrite = [this](long long sinav) { gorevler_.write(dm_.genel, sinav); };
  alanDalBagla(dm_, sinav_, *Alan, Dal);
  onShow = [this] { UniFormShow(); };
  gecmisDugmesi(*this, g, ctx_, sinav_, [this] { return mode == 2 ? id : 0u; });
}

// Every teacher of the session's list, in its order, unticked.
void TFrmYeniSinav::OgretmenListesiDoldur() {
  gorevler_.fill(dm_.OgretmenListesi, "Ogretmen_id", "AdiSoyadi", " ");
}

void TFrmYeniSinav::UniFormShow() {
  OgretmenListesiDoldur();
  if (mode != 2) return;
  sinav_.load(dm_.genel, id);
  // Duties of teachers no longer listed are left out.
  gorevler_.load(dm_.genel, id);
}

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
  gorevler_.leaveOut(dm_.genel.open(
      "SELECT DISTINCT g.Ogretmen_id FROM SinavGorevlileri AS g JOIN "
      "(SELECT Sinav_id, STR_TO_DATE(SinavTarihi,'%d.%m.%Y %H:%i') AS sinav, "
      "STR_TO_DATE(KomisyonTarihi,'%d.%m.%Y %H:%i') AS komisyon FROM Sinavlar WHERE Sinav_id<>?) AS s "
      "ON s.Sinav_id=g.Sinav_id JOIN (SELECT STR_TO_DATE(?,'%d.%m.%Y %H:%i') AS bas) AS b "
      "WHERE (s.sinav<b.bas+INTERVAL 30-MINUTE(b.bas)%30 MINUTE "
      "AND b.bas<s.sinav+INTERVAL 30-MINUTE(s.sinav)%30 MINUTE) "
      "OR (g.Gorev_id=? AND s.komisyon<b.bas+INTERVAL 30-MINUTE(b.bas)%30 MINUTE "
      "AND b.bas<s.komisyon+INTERVAL 30-MINUTE(s.komisyon)%30 MINUTE)",
      {mode == 2 ? static_cast<long long>(id) : 0LL, SinTarihi->text(), komisyon}));
  dm_.genel.close();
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
