/*
 * Runs a screen's change inside one transaction and writes an audit-trail entry with the rows as
 * JSON. KayitDegistir locks and reads one row before the callback and reads it again after. For a
 * delete it also reads the rows listed in bagli. TopluDegistir locks every row by key first, and
 * KayitlariYaz writes a key-only entry. The callback must use the dataset's connection, or its
 * statements fall outside the locks and the transaction.
 */
#include "common/IslemKaydi.hpp"

#include "platform/data/Statement.hpp"

namespace {
std::optional<std::string> satir(data::Dataset& genel, const KayitDegisikligi& d, long long id,
                                 bool kilitle) {
  // A key of 0 is a record not yet inserted, so there is nothing to read.
  if (id == 0) return std::nullopt;
  auto& r = genel.open(
      "SELECT * FROM " + d.tablo + " WHERE " + d.anahtar + "=?" + (kilitle ? " FOR UPDATE" : ""), {id});
  if (r.isEmpty()) return std::nullopt;
  return data::rowJson(r);
}

// The rows of a statement as a JSON array of objects.
std::string satirlar(data::Dataset& genel, const std::string& sql, const std::vector<data::Param>& degerler) {
  auto& r = genel.open(sql, degerler);
  std::string out = "[";
  // A comma goes in only once out holds more than "[", so no object gets a leading comma.
  for (r.first(); !r.eof(); r.next()) out += (out.size() > 1 ? "," : "") + data::rowJson(r);
  return out + "]";
}
}  // namespace

void KayitDegistir(data::Dataset& genel, const KayitDegisikligi& d, const std::function<void()>& degistir) {
  data::Transaction islem(genel.connection());
  // With the journal off, the change still runs in the transaction but no rows are read.
  if (!data::journalSettings().enabled) {
    degistir();
    return islem.commit();
  }
  auto once = satir(genel, d, d.id, true);
  if (once && !d.bagli.empty()) {
    std::string bagli;
    for (const auto& [tablo, sutun] : d.bagli)
      bagli += (bagli.empty() ? "" : ",") + data::jsonString(tablo) + ":" +
               satirlar(genel, "SELECT * FROM " + tablo + " WHERE " + sutun + "=?", {d.id});
    // Removes the row object's last character so that "_bagli" joins as one more member; the
    // appended text closes the object again.
    once->pop_back();
    *once += ",\"_bagli\":{" + bagli + "}}";
  }
  degistir();
  // For an insert, the new key is the connection's last insert id, read straight after the
  // callback.
  const long long id = d.id != 0 ? d.id : static_cast<long long>(genel.connection().insertId());
  const auto sonra = satir(genel, d, id, false);
  // Equal texts write no entry: both absent, or the row unchanged.
  if (once != sonra)
    data::journal(genel.connection(), {d.islem, d.tablo, id, d.ozet, std::move(once), sonra});
  islem.commit();
}

void TopluDegistir(data::Dataset& genel, const std::string& tablo, const std::string& anahtar,
                   const std::vector<long long>& idler, std::string ozet,
                   const std::function<void()>& degistir) {
  data::Transaction islem(genel.connection());
  if (!data::journalSettings().enabled || idler.empty()) {
    degistir();
    return islem.commit();
  }
  std::vector<data::Param> anahtarlar(idler.begin(), idler.end());
  const auto once = "{\"kayitlar\":" +
                    satirlar(genel, "SELECT * FROM " + tablo + " WHERE " + anahtar + " IN (?) FOR UPDATE",
                             {data::Param::list(std::move(anahtarlar))}) +
                    "}";
  degistir();
  // The after side holds only the keys, not the changed rows.
  data::journal(genel.connection(),
                {Islem::TopluDegisiklik, tablo, std::nullopt, std::move(ozet), once, KayitlarJson(idler)});
  islem.commit();
}

void KayitlariYaz(data::Connection& baglanti, const char* islem, std::string tablo, std::string ozet,
                  const std::vector<long long>& idler) {
  data::journal(baglanti,
                {islem, std::move(tablo), std::nullopt, std::move(ozet), std::nullopt, KayitlarJson(idler)});
}
