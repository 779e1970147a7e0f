/*
 * Binds this system's trail table names and audit switch to the platform journal, and wraps its
 * retention purge and chain check with Turkish texts.
 */
#include "session/Trail.hpp"

#include <mutex>
#include <ostream>

void ConfigureTrail(const Settings& settings) {
  static std::once_flag once;
  // Later calls are ignored, so settings passed after the first call change neither the tables nor
  // the switch.
  std::call_once(once, [&] { data::setJournalSettings({"IslemGecmisi", "IslemGecmisiSonu", settings.audit}); });
}

std::string KayitlarJson(const std::vector<long long>& ids) {
  return "{\"kayitlar\":" + data::jsonKeys(ids) + "}";
}

long long EskiKayitlariSil(data::Connection& connection, int days) {
  // The lambda builds the purge entry's text once the count is known: 730 days and 15 rows give
  // "730 günden eski 15 işlem geçmişi kaydı silindi."
  return data::purgeJournal(connection, days, Islem::EskiKayitlarinSilinmesi, [days](long long deleted) {
    return std::to_string(days) + " günden eski " + std::to_string(deleted) + " işlem geçmişi kaydı silindi.";
  });
}

int IslemGecmisiDogrula(const Settings& settings, std::ostream& out) {
  try {
    data::Connection connection(settings.connection());
    const auto check = data::verifyJournal(connection);
    if (check.intact) {
      out << "İşlem geçmişi sağlam: " << check.entries << " kayıt doğrulandı.\n";
      return 0;
    }
    out << "İşlem geçmişi bozulmuş: " << check.entry << " numaralı kayıt "
        << (check.removed ? "silinmiş" : "değiştirilmiş") << ".\n";
  } catch (const data::Error& e) {
    out << "İşlem geçmişi doğrulanamadı: " << data::detailOf(e) << "\n";
  }
  return 1;
}
