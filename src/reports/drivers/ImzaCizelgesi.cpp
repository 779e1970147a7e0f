// The daily signature sheets of commission members or invigilators: a page for each of the
// argument's days from its first day.
#include <stdexcept>

#include "platform/base/Dates.hpp"
#include "reports/drivers/Drivers.hpp"

void driver::ImzaCizelgesi(DriverRun& d) {
  if (!d.args.firstDay || !d.args.firstDay->ok()) throw std::runtime_error("Geçersiz tarih");
  const std::chrono::sys_days ilkGun(*d.args.firstDay);
  // The commission's sheet by the commission's time, the invigilators' by the exam's.
  const char* komisyonSorgusu =
      "SELECT DISTINCT a.Ogretmen_id,b.KomisyonTarihi,b.SinavTarihi,e.Gorev,f.Ders,h.AdiSoyadi,i.Donem, ? AS "
      "Tarih, substr(b.KomisyonTarihi, -5, 5) AS Saat FROM SinavGorevlileri AS a LEFT JOIN Sinavlar AS b ON "
      "a.Sinav_id=b.Sinav_id LEFT JOIN SinavGorevCesitleri AS e ON a.Gorev_id=e.Gorev_id LEFT JOIN Dersler "
      "AS f "
      "ON b.Ders_id=f.Ders_id LEFT JOIN Ogretmenler AS h ON a.Ogretmen_id=h.Ogretmen_id LEFT JOIN Donemler "
      "AS i "
      "ON b.Donem_id=i.Donem_id WHERE (b.KomisyonTarihi LIKE ?) AND (e.Gorev=\"Komisyon\" OR e.Gorev=\"Oda "
      "Tem.\") ORDER BY h.AdiSoyadi";
  const char* gozcuSorgusu =
      "SELECT DISTINCT a.Ogretmen_id,b.KomisyonTarihi,b.SinavTarihi,e.Gorev,f.Ders,h.AdiSoyadi,i.Donem, ? AS "
      "Tarih, substr(b.SinavTarihi, -5, 5) AS Saat FROM SinavGorevlileri AS a LEFT JOIN Sinavlar AS b ON "
      "a.Sinav_id=b.Sinav_id LEFT JOIN SinavGorevCesitleri AS e ON a.Gorev_id=e.Gorev_id LEFT JOIN Dersler "
      "AS f "
      "ON b.Ders_id=f.Ders_id LEFT JOIN Ogretmenler AS h ON a.Ogretmen_id=h.Ogretmen_id LEFT JOIN Donemler "
      "AS i "
      "ON b.Donem_id=i.Donem_id WHERE (b.SinavTarihi LIKE ?) AND (e.Gorev=\"Gözcü\") ORDER BY h.AdiSoyadi";
  const char* sorgu = d.args.commission ? komisyonSorgusu : gozcuSorgusu;
  for (int i = 1; i <= d.args.days; ++i) {
    const auto tarih = base::dayText(ilkGun + std::chrono::days(i - 1));
    d.pass.setText("Tarih", tarih);  // the sheet's day, also on a day without duties
    d.pass.run(sorgu, {tarih, tarih + "%"});
  }
}
