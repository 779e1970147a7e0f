// The schema as the screens' statements rely on it: positional inserts with exactly the listed
// number of values, table names in any letter case, texts that survive the quoting helper.
#include <gtest/gtest.h>

#include "support/TestDatabase.hpp"
#include "support/TestEnvironment.hpp"

namespace {

struct PositionalInsert {
  const char* table;
  std::vector<std::string> values;  // the key's NULL first, as the screens write it
};

// One row per table whose column order is fixed, with values of the kinds the screens write.
const std::vector<PositionalInsert> kInserts = {
    {"MepOgrenci",
     {"NULL",
      "\"12345678901\"",
      "\"Çağrı Öztürk\"",
      "\"Ayşe\"",
      "\"İsmail\"",
      "\"01.02.2008\"",
      "\"Erkek\"",
      "\"05321234567\"",
      "\"Şehit Cd. No:5\"",
      "3",
      "1",
      "\"15.06.2022\"",
      "STR_TO_DATE(\"12.09.2023\",\"%d.%m.%Y\")",
      "1",
      "2",
      "3",
      "4",
      "\"Hüseyin Öztürk\"",
      "\"05331234567\"",
      "\"10987654321\"",
      "125",
      "1",
      "2",
      "3",
      "0",
      "\"\"",
      "1",
      "\"01.10.2023\"",
      "\"30.06.2027\"",
      "\"TR000000000000000000000000\"",
      "0"}},
    {"DenklikOgrenci",
     {"NULL",
      "1",
      "\"12345678901\"",
      "\"Gül Şahin\"",
      "\"Fatma\"",
      "\"Mehmet\"",
      "\"03.04.1990\"",
      "\"Kadın\"",
      "\"05321234567\"",
      "\"Çarşı Mah.\"",
      "3",
      "1",
      "1",
      "\"01.01.2010\"",
      "\"05.03.2024\"",
      "1",
      "1",
      "2",
      "3",
      "2024",
      "17",
      "\"5 YIL 3 AY\"",
      "0",
      "\"\""}},
    {"Sinavlar",
     {"NULL", "1", "2", "3", "4", "1", "12", "\"10.03.2024 09:00\"", "\"15.03.2024 10:30\"", "1",
      "\"1-1-4-15.03.2024 10:30\""}},
    {"SinavGorevlileri", {"NULL", "1", "2", "1"}},
    {"Ogretmenler", {"NULL", "\"12345678901\"", "\"Ömer Çelik\"", "2", "1"}},
    {"Isletmeler",
     {"NULL", "\"Öz Ağaç Mobilya\"", "\"Sanayi Sitesi 4. Blok\"", "\"02121234567\"", "\"Ali Işık\"",
      "\"12345678901\"", "\"Özel\"", "\"1234567890\"", "\"34-5678\"", "\"TR000000000000000000000001\""}},
    {"UstaOgreticiler", {"NULL", "\"Şükrü Güneş\"", "\"12345678901\"", "\"05441234567\"", "7"}},
    {"Donemler", {"NULL", "\"2024-MART\""}},
    {"Siniflar", {"NULL", "10", "\"A\""}},
};

std::string insertOf(const std::string& table, const std::vector<std::string>& values) {
  std::string list;
  for (const auto& v : values) list += (list.empty() ? "" : ",") + v;
  return "INSERT INTO " + table + " VALUES (" + list + ")";
}

TEST(Schema, PositionalInsertsTakeExactlyTheListedValues) {
  auto& db = TestDatabase::shared();
  for (const auto& [table, values] : kInserts) {
    SCOPED_TRACE(table);
    const std::string before = db.scalar(std::string("SELECT COUNT(*) FROM ") + table);
    EXPECT_NO_THROW(db.run(insertOf(table, values)));
    EXPECT_EQ(std::stoi(db.scalar(std::string("SELECT COUNT(*) FROM ") + table)), std::stoi(before) + 1);

    auto fewer = values;
    fewer.pop_back();
    try {
      db.run(insertOf(table, fewer));
      ADD_FAILURE() << "an insert with one value too few was accepted";
    } catch (const data::Error& e) {
      EXPECT_EQ(e.code(), 1136u) << e.what();  // column count doesn't match value count
    }
  }
}

TEST(Schema, TableNamesResolveInAnyLetterCase) {
  auto& db = TestDatabase::shared();
  db.run("INSERT INTO EgtOgrDonem VALUES (NULL, \"2031-2032\")");
  const std::string id = db.scalar("SELECT max(Egt_id) FROM EgtOgrDonem");
  EXPECT_EQ(db.scalar("SELECT Donem FROM egtogrdonem WHERE Egt_id=" + id), "2031-2032");
  EXPECT_NO_THROW(db.run("SELECT * FROM programturleri; SELECT * FROM dallar; SELECT * FROM MEPOGRENCI"));
}

TEST(Schema, QuotedTextsAreStoredAndReadBackUnchanged) {
  auto& db = TestDatabase::shared();
  data::Connection c(db.params());
  const std::vector<std::string> texts = {
      "Şule \"Kuş\" Ağaoğlu",
      "O'Neil",
      "ters\\bölü \\\" ve \\' ve sonda \\",
      "\"); DROP TABLE Alanlar; --",
      "ÇĞİÖŞÜ çğıöşü",
      "Gülen \U0001F600 yüz",
      std::string("boş\0bayt", 8),
      "",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    c.run("INSERT INTO Alanlar VALUES (NULL, " + c.quote(text) + ")");
    const auto r = c.run("SELECT AlanAdi FROM Alanlar WHERE Alan_id=LAST_INSERT_ID()");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], text);
    // The same text finds its row again when it appears in a condition.
    EXPECT_EQ(
        c.run("SELECT COUNT(*) FROM Alanlar WHERE Alan_id=LAST_INSERT_ID() AND AlanAdi=" + c.quote(text))
            .rows[0][0],
        "1");
  }
  EXPECT_EQ(c.literal(std::nullopt), "NULL");
}

TEST(Schema, ReferenceRowsArePresent) {
  auto& db = TestDatabase::shared();
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SabitBilgiler WHERE id=1"), "1");
  EXPECT_EQ(db.scalar("SELECT Gorev FROM SinavGorevCesitleri WHERE Gorev_id=1"), "Gözcü");
}

// A database made with the older 3-byte utf8 is moved to utf8mb4 by the documented migration: rows
// kept, lengths in characters kept, every table in the one collation, an emoji then stored.
TEST(Schema, OldUtf8DatabaseIsConvertedByTheMigration) {
  TestDatabase db(false);
  // Every column with its type, e.g. "MepOgrenci.AdiSoyadi varchar(150)".
  const auto columns = [&] {
    std::vector<std::string> out;
    for (const auto& row : db.run("SELECT CONCAT(TABLE_NAME, '.', COLUMN_NAME, ' ', COLUMN_TYPE) FROM "
                                  "information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() ORDER BY 1")
                               .rows)
      out.push_back(*row[0]);
    return out;
  };
  const auto tablesIn = [&](const std::string& collation) {
    return db.scalar(
        "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
        "AND TABLE_COLLATION='" +
        collation + "'");
  };
  const auto tables = tablesIn("utf8mb4_general_ci");
  ASSERT_EQ(tables, "25");
  const auto types = columns();
  // The registers as an old database holds them; the audit trail came after utf8mb4 and is made so.
  for (const auto& row :
       db.run("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
              "AND TABLE_COLLATION='utf8mb4_general_ci'")
           .rows)
    db.run("ALTER TABLE `" + *row[0] + "` CONVERT TO CHARACTER SET utf8 COLLATE utf8_general_ci");
  db.run("ALTER DATABASE CHARACTER SET utf8 COLLATE utf8_general_ci");
  db.run("SET NAMES utf8mb4; INSERT INTO Alanlar VALUES (NULL, 'Eski ÇĞİÖŞÜ çğıöşü')");
  EXPECT_THROW(db.run("INSERT INTO Alanlar VALUES (NULL, 'Gülen \U0001F600')"), data::Error);
  ASSERT_EQ(tablesIn("utf8mb3_general_ci"), tables);

  db.load((sourceDir() / "db/utf8mb4.sql").string());
  EXPECT_EQ(tablesIn("utf8mb4_general_ci"), tables);
  EXPECT_EQ(
      db.scalar(
          "SELECT DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=DATABASE()"),
      "utf8mb4_general_ci");
  EXPECT_EQ(columns(), types);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Alanlar WHERE AlanAdi='Eski ÇĞİÖŞÜ çğıöşü'"), "1");
  db.run("INSERT INTO Alanlar VALUES (NULL, 'Gülen \U0001F600')");
  EXPECT_EQ(db.scalar("SELECT AlanAdi FROM Alanlar WHERE AlanAdi LIKE 'Gülen%'"), "Gülen \U0001F600");
}

}  // namespace
