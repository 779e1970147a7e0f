// TEMPORARY until the trail's writer arrives from branch `audit`: unchained entries.
#include "platform/data/Journal.hpp"

#include <nlohmann/json.hpp>

namespace data {
void journal(Connection& connection, const JournalEntry& e) {
  Dataset ds(connection);
  ds.exec(
      "INSERT INTO IslemGecmisi (zaman, kullanici, adres, islem, tablo, kayit_id, ozet, once, sonra, "
      "onceki_hash, hash) VALUES (NOW(3), '', '', ?, ?, ?, ?, ?, ?, REPEAT('0', 64), REPEAT('0', 64))",
      {e.action, e.table, e.recordId ? Param(*e.recordId) : Param(std::nullopt), e.summary,
       e.before ? Param(*e.before) : Param(std::nullopt), e.after ? Param(*e.after) : Param(std::nullopt)});
}
std::string rowJson(Dataset& row) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (size_t i = 0; i < row.fields().size(); ++i) {
    auto v = row.field(i).value();
    j[row.fields()[i].name] = v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
  }
  return j.dump();
}
}  // namespace data
