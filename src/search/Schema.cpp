/*
 * Adds a table's search columns when any of them is missing. It reads once which Ara columns
 * exist, then walks Columns one table at a time. For each such table it builds one ALTER TABLE
 * with every column as a persistent invisible generated column over the folded expression, an
 * index on each column, and that table's entries of OtherIndexes.
 */
#include "search/Schema.hpp"

#include <array>
#include <set>
#include <string>
#include <utility>

namespace search {
namespace {

struct Column {
  const char* table;
  const char* name;
  const char* source;  // the column folded
  bool lastWord;       // its last word only
};

// The entries of one table stand together, because ensureSchema takes consecutive entries with the
// same table as one statement.
constexpr std::array<Column, 11> Columns = {{
    {"MepOgrenci", "AraAd", "AdiSoyadi", false},
    {"MepOgrenci", "AraSoyad", "AdiSoyadi", true},
    {"DenklikOgrenci", "AraAd", "AdiSoyadi", false},
    {"DenklikOgrenci", "AraSoyad", "AdiSoyadi", true},
    {"Ogretmenler", "AraAd", "AdiSoyadi", false},
    {"Ogretmenler", "AraSoyad", "AdiSoyadi", true},
    {"UstaOgreticiler", "AraAd", "UstaAdi", false},
    {"UstaOgreticiler", "AraSoyad", "UstaAdi", true},
    {"Isletmeler", "AraAd", "IsletmeAdi", false},
    {"Isletmeler", "AraTemsilci", "Temsilci", false},
    {"Isletmeler", "AraTemsilciSoyad", "Temsilci", true},
}};

// Indexes the search needs beside those of its columns.
constexpr std::array<std::pair<const char*, const char*>, 1> OtherIndexes = {{
    {"Isletmeler", "Temsilci_TC"},
}};

// The same expression as db/schema.sql: LOWER takes İ to i and I to i (to ı in a Turkish
// collation, replaced next); the other Turkish and circumflexed letters are replaced.
std::string folded(const Column& c) {
  // LOWER(TRIM(source)) is wrapped in one REPLACE per pair, with the first pair innermost.
  std::string e = std::string("LOWER(TRIM(") + c.source + "))";
  for (const auto& [from, to] : {std::pair{"ı", "i"},
                                 {"ş", "s"},
                                 {"ğ", "g"},
                                 {"ü", "u"},
                                 {"ö", "o"},
                                 {"ç", "c"},
                                 {"â", "a"},
                                 {"î", "i"},
                                 {"û", "u"}})
    e = "REPLACE(" + e + ",'" + from + "','" + to + "')";
  // SUBSTRING_INDEX with -1 keeps what follows the last blank: "ayse nur yilmaz" gives "yilmaz"; a
  // one-word name stays whole.
  return c.lastWord ? "SUBSTRING_INDEX(" + e + ",' ',-1)" : e;
}

// Lowers ASCII letters only, to match the LOWER(...) applied to the names read from
// information_schema.
std::string lower(std::string s) {
  for (auto& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

}  // namespace

int ensureSchema(data::Connection& connection) {
  std::set<std::string> present;  // "table.column", lower case (table names may be stored so)
  const auto existing = connection.run(
      "SELECT LOWER(TABLE_NAME), LOWER(COLUMN_NAME) FROM information_schema.COLUMNS "
      "WHERE TABLE_SCHEMA = DATABASE() AND COLUMN_NAME LIKE 'Ara%'");
  for (const auto& row : existing.rows)
    present.insert(std::string(*row.view(0)) + "." + std::string(*row.view(1)));

  int altered = 0;
  for (std::size_t i = 0; i < Columns.size();) {
    const std::string table = Columns[i].table;
    std::string columns, indexes;
    bool missing = false;
    for (; i < Columns.size() && table == Columns[i].table; ++i) {
      const auto& c = Columns[i];
      missing = missing || !present.contains(lower(table + "." + c.name));
      columns += std::string(" ADD COLUMN IF NOT EXISTS ") + c.name + " VARCHAR(150) AS (" + folded(c) +
                 ") PERSISTENT INVISIBLE,";
      indexes += " ADD INDEX IF NOT EXISTS ix_" + table + "_" + c.name + " (" + c.name + "),";
    }
    // When every column is present no statement is run, and i is already past this table.
    if (!missing) continue;
    for (const auto& [t, column] : OtherIndexes)
      if (table == t) indexes += " ADD INDEX IF NOT EXISTS ix_" + table + "_" + column + " (" + column + "),";
    // Drops the last clause's comma; indexes is never empty, since each table has at least one
    // column.
    indexes.pop_back();
    // IF NOT EXISTS lets the database skip what exists: Isletmeler lacking only AraTemsilci still
    // gets one statement naming all three columns and four indexes.
    connection.run("ALTER TABLE " + table + columns + indexes);
    ++altered;
  }
  return altered;
}

}  // namespace search
