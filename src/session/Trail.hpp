#pragma once
// The audit trail of this system (IslemGecmisi): its action names, its settings, the retention
// purge and the chain check. Entries are written with data::journal() (platform/data/Journal.hpp)
// on the connection of the change, inside its transaction.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/data/Journal.hpp"
#include "session/Settings.hpp"

// The action names (`islem`), exactly these texts.
namespace Islem {
inline constexpr const char* Ekleme = "Ekleme";
inline constexpr const char* Guncelleme = "Güncelleme";
inline constexpr const char* Silme = "Silme";
inline constexpr const char* Arsivleme = "Arşivleme";
inline constexpr const char* ArsivdenCikarma = "Arşivden Çıkarma";
inline constexpr const char* TopluDegisiklik = "Toplu Değişiklik";
inline constexpr const char* TopluEkleme = "Toplu Ekleme";
inline constexpr const char* HesapDegisikligi = "Hesap Değişikliği";
inline constexpr const char* Giris = "Giriş";
inline constexpr const char* HataliGiris = "Hatalı Giriş";
inline constexpr const char* Cikis = "Çıkış";
inline constexpr const char* OturumSonu = "Oturum Sonu";
inline constexpr const char* Yedekleme = "Yedekleme";
inline constexpr const char* GeriYukleme = "Geri Yükleme";
inline constexpr const char* Yazdirma = "Yazdırma";
inline constexpr const char* ExceleAktarma = "Excel'e Aktarma";
inline constexpr const char* SilineniGeriAlma = "Silineni Geri Alma";
inline constexpr const char* ReddedilenIslem = "Reddedilen İşlem";
inline constexpr const char* EskiKayitlarinSilinmesi = "Eski Kayıtların Silinmesi";
}  // namespace Islem

// The trail's tables and whether it is written (TUVEK_AUDIT), once per process: the first call's
// settings count. Everything that may write an entry first calls it (the host's texts, a session
// module, the login page, the command line).
void ConfigureTrail(const Settings& settings);

// {"kayitlar":["12","15"]}: the records of a bulk change, an import, a print or an export.
std::string KayitlarJson(const std::vector<long long>& ids);

// Purges the entries older than the retention (TUVEK_AUDIT_RETENTION_DAYS); the purge is an entry
// of its own. Returns how many were purged.
long long EskiKayitlariSil(data::Connection& connection, int days);

// --verify-audit: walks the chain of the settings' database, says in Turkish whether it is intact
// or which entry was changed or removed; 0 when intact, 1 otherwise.
int IslemGecmisiDogrula(const Settings& settings, std::ostream& out);
