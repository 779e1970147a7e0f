// Mode 2, the daily signature sheets of commission members or invigilators: loops over GunSayisi
// days from baslangicTarihi.
#include <cstdio>
#include <stdexcept>

#include "reports/drivers/DonguSurucusu.hpp"

namespace {

// A date picker's text (dd.mm.yyyy) as a day.
std::chrono::sys_days Gun(const std::string& text) {
  unsigned d = 0, m = 0;
  int y = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%2u.%2u.%4d%c", &d, &m, &y, &tail) != 3)
    throw std::runtime_error("Geçersiz tarih: " + text);
  const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  if (!day.ok()) throw std::runtime_error("Geçersiz tarih: " + text);
  return day;
}

// The short date form: two-digit day and month, four-digit year.
std::string KisaTarih(std::chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(day.day()),
                static_cast<unsigned>(day.month()), static_cast<int>(day.year()));
  return text;
}

}  // namespace

void surucu::ImzaCizelgesi(TRaporDongusu& d) {
  const auto ilkGun = Gun(d.ayar.baslangicTarihi);
  const bool komisyon = d.ayar.tur2 == 1;
  const std::string saat = komisyon ? "b.KomisyonTarihi" : "b.SinavTarihi";
  for (int i = 1; i <= d.ayar.GunSayisi; ++i) {
    const auto tarih = KisaTarih(ilkGun + std::chrono::days(i - 1));
    d.Gecis(
        "SELECT DISTINCT "
        "a.Ogretmen_id,b.KomisyonTarihi,b.SinavTarihi,e.Gorev,f.Ders,h.AdiSoyadi,i.Donem, \"" +
        tarih + "\" AS Tarih, substr(" + saat +
        ", -5, 5) AS Saat FROM SinavGorevlileri AS a LEFT JOIN Sinavlar AS b ON a.Sinav_id=b.Sinav_id "
        "LEFT "
        "JOIN SinavGorevCesitleri AS e ON a.Gorev_id=e.Gorev_id LEFT JOIN Dersler AS f ON "
        "b.Ders_id=f.Ders_id LEFT JOIN Ogretmenler AS h ON a.Ogretmen_id=h.Ogretmen_id LEFT JOIN "
        "Donemler "
        "AS i ON b.Donem_id=i.Donem_id WHERE (" +
        saat + " LIKE \"" + tarih + "%\") AND " +
        (komisyon ? "(e.Gorev=\"Komisyon\" OR e.Gorev=\"Oda Tem.\")" : "(e.Gorev=\"Gözcü\")") +
        " ORDER BY h.AdiSoyadi");
  }
}
