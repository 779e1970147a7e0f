// The in-memory dataset against the real server: statement text, fields, local filter and
// indexes, cursor, keyed editing, multi-statement commands and change listeners.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/data/Dataset.hpp"
#include "platform/data/Texts.hpp"
#include "support/TestDatabase.hpp"

namespace {

// Integration tests that run a data::Dataset over a data::Connection against the shared test
// database, each starting from the same five teacher rows and three field rows that SetUp writes.
// Each test sets a statement, opens it and checks one area: cursor moves, local filters and named
// indexes on loaded rows, refresh, edit, post, cancel, remove and append writing back to the
// server, read-only columns, multi-statement commands and change listeners. Several tests change
// the server behind an open dataset with db.run, so that a passing result shows the dataset worked
// on the rows it had already loaded. The last test checks the error a connection raises for a
// wrong password.
class DatasetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The DELETEs come first so every test sees exactly these rows, whatever earlier tests wrote
    // to the shared database. Teacher 3 has Alan_id 0, which matches no Alanlar row, so the join
    // gives it a NULL AlanAdi. The names mix letter case and Turkish letters so the filter and
    // index tests can tell their rules apart.
    db.run(
        "DELETE FROM Ogretmenler; DELETE FROM Alanlar;"
        "INSERT INTO Alanlar VALUES (2, \"Bilişim\"), (9, \"Elektrik\"), (10, \"Ahşap\");"
        "INSERT INTO Ogretmenler VALUES"
        " (1, \"111\", \"Ahmet Yılmaz\", 10, 1),"
        " (2, \"222\", \"ahmet kaya\", 2, 1),"
        " (3, \"333\", \"Ali O'Neil\", 0, 2),"
        " (4, \"444\", \"Ayşe Şen\", 9, 1),"
        " (5, \"555\", \"Şule Ak\", 2, 2)");
  }

  // The names of the visible rows, walking the cursor as the screens do.
  static std::vector<std::string> names(data::Dataset& ds, const char* field = "AdiSoyadi") {
    std::vector<std::string> out;
    // All five names come back, so next() onto the last row leaves eof() false and only a step
    // past it ends the loop; on an empty dataset the result is an empty vector.
    for (ds.first(); !ds.eof(); ds.next()) out.push_back(ds.fieldByName(field).asString());
    return out;
  }

  // Members start in declaration order, and each one uses the one before it: the connection takes
  // db's parameters and the dataset takes the connection.
  TestDatabase& db = TestDatabase::shared();
  data::Connection connection{db.params()};
  data::Dataset ds{connection};
  // Ordering by Ogretmen_id makes recNo equal the teacher id in statement order, and the LEFT JOIN
  // keeps teacher 3 even though no field matches its Alan_id.
  const std::string teachers =
      "SELECT a.Ogretmen_id,a.AdiSoyadi,a.Alan_id,b.AlanAdi FROM Ogretmenler AS a "
      "LEFT JOIN Alanlar AS b ON a.Alan_id=b.Alan_id ORDER BY a.Ogretmen_id";
};

// Lines added one by one make one statement: "a" and "ORDER" never run together.
TEST_F(DatasetTest, StatementLinesMakeOneStatement) {
  ds.clearSql();
  ds.addSql("SELECT a.AdiSoyadi ");
  // The previous line ends in a space but this one does not, so the test passes only if the lines
  // are joined with a separator.
  ds.addSql("FROM Ogretmenler AS a");
  ds.addSql("ORDER BY a.AdiSoyadi");
  ds.open();
  EXPECT_TRUE(ds.active());
  EXPECT_EQ(ds.recordCount(), 5u);
  ds.close();
}

TEST_F(DatasetTest, FieldsReadByNameWithNullsAndClearErrors) {
  ds.setSql(teachers);
  ds.open();
  // Opening puts the cursor on the first row, and recNo counts from 1.
  EXPECT_EQ(ds.recNo(), 1u);
  EXPECT_EQ(ds.fieldByName("AdiSoyadi").asString(), "Ahmet Yılmaz");
  EXPECT_EQ(ds.fieldByName("Ogretmen_id").asInteger(), 1);
  ASSERT_TRUE(ds.moveTo(3));
  EXPECT_TRUE(ds.fieldByName("AlanAdi").isNull());  // nothing chosen: the join finds no row
  // A NULL field reads as an empty string rather than throwing.
  EXPECT_EQ(ds.fieldByName("AlanAdi").asString(), "");
  // The lookup ignores letter case, and name() gives the column's spelling from the statement.
  EXPECT_EQ(ds.fieldByName("alanadi").name(), "AlanAdi");

  try {
    ds.fieldByName("Yok");
    FAIL() << "a missing field was read";
  } catch (const data::Error& e) {
    EXPECT_NE(std::string(e.what()).find("Yok"), std::string::npos);
  }
  ds.setDisplayName("AdiSoyadi", "ADI SOYADI");
  EXPECT_EQ(ds.fieldByName("AdiSoyadi").displayName(), "ADI SOYADI");
  // Index 1 is AdiSoyadi, the second column of the teachers statement.
  EXPECT_EQ(ds.fields()[1].displayName, "ADI SOYADI");
  // A name that is not a number cannot be read as an integer.
  EXPECT_THROW(ds.fieldByName("AdiSoyadi").asInteger(), data::Error);

  ds.close();
  EXPECT_THROW(ds.fieldByName("AdiSoyadi"), data::Error);
}

TEST_F(DatasetTest, CursorWalksVisibleRows) {
  ds.setSql(teachers);
  ds.open();
  EXPECT_TRUE(ds.bof());
  ds.last();
  EXPECT_TRUE(ds.eof());
  EXPECT_EQ(ds.recNo(), 5u);
  ds.next();  // past the end stays on the last row
  EXPECT_EQ(ds.recNo(), 5u);
  ds.prior();
  EXPECT_EQ(ds.fieldByName("Ogretmen_id").asString(), "4");
  // There are five rows, so 6 is out of range and moveTo reports false.
  EXPECT_FALSE(ds.moveTo(6));
  EXPECT_TRUE(ds.locate("AdiSoyadi", "Ali O'Neil"));
  EXPECT_EQ(ds.recNo(), 3u);
  EXPECT_FALSE(ds.locate("AdiSoyadi", "Kimse"));
  // A failed locate leaves the cursor on the row it was on.
  EXPECT_EQ(ds.recNo(), 3u);
  // Both the row and the column index count from 0 here: row 4 is the fifth teacher and column 1
  // is AdiSoyadi.
  EXPECT_EQ(ds.valueAt(4, 1), "Şule Ak");

  data::Dataset empty{connection};
  empty.setSql("SELECT * FROM Ogretmenler WHERE 0");
  empty.open();
  EXPECT_TRUE(empty.eof());
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.recNo(), 0u);
  // The fields come from the statement, so they can be read with no rows, and they read as NULL.
  EXPECT_TRUE(empty.fieldByName("AdiSoyadi").isNull());
}

TEST_F(DatasetTest, LocalFilterIsCaseSensitiveLikeOnLoadedRows) {
  ds.setSql(teachers);
  ds.open();
  // The server table is now empty, so any row the filter shows must come from the rows loaded at
  // open.
  db.run("DELETE FROM Ogretmenler");  // the filter must not ask the server again

  struct Case {
    std::string expression;
    std::vector<std::string> expected;
  };
  // Matching is case-sensitive: 'A%' leaves out "ahmet kaya", '%AHMET%' finds nothing, and a
  // doubled quote stands for one quote inside the pattern.
  const std::vector<Case> cases = {
      {"AdiSoyadi LIKE '%hmet%'", {"Ahmet Yılmaz", "ahmet kaya"}},
      {"AdiSoyadi LIKE 'A%'", {"Ahmet Yılmaz", "Ali O'Neil", "Ayşe Şen"}},
      {"AdiSoyadi LIKE '%O''Neil%'", {"Ali O'Neil"}},
      {"AdiSoyadi LIKE 'Ay_e Şen'", {"Ayşe Şen"}},  // _ is one letter, even a two-byte one
      {"AdiSoyadi LIKE '%ş%'", {"Ayşe Şen"}},       // Ş of Şule is another letter
      {"AdiSoyadi LIKE '%Ş%'", {"Ayşe Şen", "Şule Ak"}},
      {"AdiSoyadi LIKE 'A_i%'", {"Ali O'Neil"}},
      {"AdiSoyadi LIKE '%%'", {"Ahmet Yılmaz", "ahmet kaya", "Ali O'Neil", "Ayşe Şen", "Şule Ak"}},
      {"AdiSoyadi LIKE '%AHMET%'", {}},
      {"AlanAdi LIKE '%'", {"Ahmet Yılmaz", "ahmet kaya", "Ayşe Şen", "Şule Ak"}},  // NULL never matches
      {"  AdiSoyadi   like   '%Ak'  ", {"Şule Ak"}},
      {"", {"Ahmet Yılmaz", "ahmet kaya", "Ali O'Neil", "Ayşe Şen", "Şule Ak"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    // Each case turns filtering off, sets the new expression and turns it on again, the same order
    // a screen would follow.
    ds.setFiltered(false);
    ds.setFilter(c.expression);
    ds.setFiltered(true);
    // recordCount counts only the rows the filter lets through.
    EXPECT_EQ(ds.recordCount(), c.expected.size());
    EXPECT_EQ(names(ds), c.expected);
  }
  ds.setFiltered(false);
  EXPECT_EQ(ds.recordCount(), 5u);

  // Only the form field LIKE 'pattern' is accepted, and a malformed expression is rejected as soon
  // as it is set.
  for (const char* bad : {"AdiSoyadi = 'x'", "AdiSoyadi LIKE 'x", "AdiSoyadi LIKE 'x' OR 1", "LIKE 'x'"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ds.setFilter(bad), data::Error);
  }
  // A field name the rows do not have passes setFilter and fails only when filtering is turned on.
  ds.setFilter("Yok LIKE 'x'");
  EXPECT_THROW(ds.setFiltered(true), data::Error);
  EXPECT_FALSE(ds.filtered());
  EXPECT_EQ(ds.recordCount(), 5u);  // the rows are left as they were

  // A filter that a new statement's columns no longer fit does not hide its rows.
  ds.setFilter("AdiSoyadi LIKE 'A%'");
  ds.setFiltered(true);
  ds.close();
  ds.setSql("SELECT Alan_id FROM Alanlar");
  ds.open();
  // All three Alanlar rows show, even though filtering stayed on with a pattern on AdiSoyadi, a
  // column this statement does not have.
  EXPECT_EQ(ds.recordCount(), 3u);
}

TEST_F(DatasetTest, NamedIndexesOrderLoadedRows) {
  ds.setSql(teachers);
  ds.open();
  ds.addIndex("ad", "AdiSoyadi");
  // The third argument orders the index from highest to lowest.
  ds.addIndex("alanTersten", "Alan_id", true);
  ds.addIndex("alan", "Alan_id");

  ds.setIndexName("ad");  // alphabetical, whatever the letter case; Ş after S
  EXPECT_EQ(names(ds),
            (std::vector<std::string>{"ahmet kaya", "Ahmet Yılmaz", "Ali O'Neil", "Ayşe Şen", "Şule Ak"}));
  // Numbers compare as numbers (10 after 9), equal keys keep statement order.
  ds.setIndexName("alan");
  // Alan_id by teacher is 1→10, 2→2, 3→0, 4→9, 5→2, so ascending gives 0, 2, 2, 9, 10: teachers 3,
  // 2, 5, 4, 1, with 2 before 5 because of their statement order.
  EXPECT_EQ(names(ds, "Ogretmen_id"), (std::vector<std::string>{"3", "2", "5", "4", "1"}));
  ds.setIndexName("alanTersten");
  // Descending gives 10, 9, 2, 2, 0, and teachers 2 and 5 still keep their statement order rather
  // than swapping.
  EXPECT_EQ(names(ds, "Ogretmen_id"), (std::vector<std::string>{"1", "4", "2", "5", "3"}));

  // The filter and the index work together; changing the index keeps the current row.
  ds.setFilter("AdiSoyadi LIKE '%l%'");
  ds.setFiltered(true);
  // '%l%' matches Yılmaz, Ali and Şule but neither kaya nor Şen; under alanTersten their Alan_id
  // values 10, 2 and 0 give this order.
  EXPECT_EQ(names(ds), (std::vector<std::string>{"Ahmet Yılmaz", "Şule Ak", "Ali O'Neil"}));
  ds.locate("AdiSoyadi", "Ali O'Neil");
  EXPECT_EQ(ds.recNo(), 3u);
  ds.setIndexName("ad");
  EXPECT_EQ(ds.fieldByName("AdiSoyadi").asString(), "Ali O'Neil");
  // Under "ad" the visible rows are Ahmet Yılmaz, Ali O'Neil and Şule Ak, so the same row is now
  // at position 2.
  EXPECT_EQ(ds.recNo(), 2u);

  // An empty index name brings back statement order with the filter still applied.
  ds.setIndexName("");
  EXPECT_EQ(names(ds), (std::vector<std::string>{"Ahmet Yılmaz", "Ali O'Neil", "Şule Ak"}));
  EXPECT_THROW(ds.setIndexName("yok"), data::Error);
}

TEST_F(DatasetTest, TextIndexesFollowTheTurkishAlphabet) {
  // In byte order Ç, Ğ, İ, Ö, Ş, Ü and ı would all come after z.
  const std::vector<std::string> ascending = {"Agah",   "Ağaoğlu", "Ali Veli", "Alican", "cem",   "Cem",
                                              "Çağla",  "Dağ",     "Dal",      "ılgın",  "Irmak", "İlker",
                                              "ismail", "Kazım",   "Kâzım",    "Kemal",  "Orhan", "Öykü",
                                              "Sevgi",  "Şeyma",   "Umut",     "Ünal",   "Zeki"};
  std::vector<std::string> shuffled = ascending;
  // Reversing the first nine names and then rotating the list puts every name away from its sorted
  // place.
  std::reverse(shuffled.begin(), shuffled.begin() + 9);
  std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
  // The first SELECT names the column Ad, and its NULL gives the index one row with no value.
  std::string sql = "SELECT NULL AS Ad";
  for (const auto& name : shuffled) sql += " UNION ALL SELECT " + connection.quote(name);
  ds.setSql(sql);
  ds.open();
  ds.addIndex("ad", "Ad");
  ds.addIndex("adTersten", "Ad", true);

  ds.setIndexName("ad");
  EXPECT_TRUE(ds.fieldByName("Ad").isNull());  // NULL first
  ds.next();
  std::vector<std::string> seen;
  for (; !ds.eof(); ds.next()) seen.push_back(ds.fieldByName("Ad").asString());
  // The expected list puts ı before I, İ before i, Ç, Ğ, Ö, Ş and Ü right after C, G, O, S and U,
  // and Kâzım after Kazım.
  EXPECT_EQ(seen, ascending);

  ds.setIndexName("adTersten");
  seen.clear();
  for (ds.first(); !ds.eof(); ds.next()) seen.push_back(ds.fieldByName("Ad").asString());
  // In descending order the NULL row comes last and reads as an empty string.
  EXPECT_EQ(seen.back(), "");  // the NULL, now last
  seen.pop_back();
  EXPECT_EQ(seen, std::vector<std::string>(ascending.rbegin(), ascending.rend()));
}

TEST_F(DatasetTest, RefreshKeepsFilterIndexAndCurrentRow) {
  ds.setSql(teachers);
  ds.open();
  ds.addIndex("ad", "AdiSoyadi", true);
  ds.setIndexName("ad");
  ds.setFilter("AdiSoyadi LIKE 'A%'");
  ds.setFiltered(true);
  ASSERT_TRUE(ds.locate("AdiSoyadi", "Ali O'Neil"));
  // The A% rows in descending name order are Ayşe Şen, Ali O'Neil and Ahmet Yılmaz, so Ali is at
  // position 2.
  EXPECT_EQ(ds.recNo(), 2u);

  db.run("INSERT INTO Ogretmenler VALUES (6, \"666\", \"Aysel Kara\", 0, 1)");
  ds.refresh();
  // The new row matches A% and takes its place in the index order; Ayşe comes before Aysel because
  // ş sorts after s.
  EXPECT_EQ(names(ds), (std::vector<std::string>{"Ayşe Şen", "Aysel Kara", "Ali O'Neil", "Ahmet Yılmaz"}));
  ds.locate("AdiSoyadi", "Ali O'Neil");
  db.run("INSERT INTO Ogretmenler VALUES (7, \"777\", \"Ayla Su\", 0, 1)");
  ds.refresh();
  EXPECT_EQ(ds.fieldByName("Ogretmen_id").asString(), "3");  // the same row, now one further down
  // Ayla Su sorts between Aysel Kara and Ali O'Neil, which moves Ali from position 3 to 4.
  EXPECT_EQ(ds.recNo(), 4u);

  db.run("DELETE FROM Ogretmenler WHERE Ogretmen_id=3");
  ds.refresh();  // gone: the cursor stays where it was
  // The row at position 4 is now Ahmet Yılmaz, the one that followed the deleted row.
  EXPECT_EQ(ds.recNo(), 4u);
  EXPECT_EQ(ds.fieldByName("AdiSoyadi").asString(), "Ahmet Yılmaz");
}

TEST_F(DatasetTest, EditPostAndDeleteWriteOnlyTheirRow) {
  ds.setSql(teachers);
  ds.open();
  ds.locate("Ogretmen_id", "2");
  ds.edit();
  ds.fieldByName("AdiSoyadi").setString("Ahmet \"Hoca\" Kaya");
  // Before post, the field reads the edit buffer.
  EXPECT_EQ(ds.fieldByName("AdiSoyadi").asString(), "Ahmet \"Hoca\" Kaya");  // the edit buffer
  ds.post();
  EXPECT_EQ(ds.state(), data::Dataset::State::Browse);
  EXPECT_EQ(db.scalar("SELECT AdiSoyadi FROM Ogretmenler WHERE Ogretmen_id=2"), "Ahmet \"Hoca\" Kaya");
  // Teacher 1 has a similar name but is unchanged, so the write reached only the edited row.
  EXPECT_EQ(db.scalar("SELECT AdiSoyadi FROM Ogretmenler WHERE Ogretmen_id=1"), "Ahmet Yılmaz");
  // The double quotes in the new name are stored as they were typed.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Ogretmenler WHERE AdiSoyadi LIKE 'Ahmet \"Hoca%'"), "1");
  EXPECT_EQ(ds.fieldByName("AdiSoyadi").asString(), "Ahmet \"Hoca\" Kaya");

  // Cancel writes nothing.
  ds.edit();
  ds.fieldByName("AdiSoyadi").setString("Vazgeçildi");
  ds.cancel();
  EXPECT_EQ(ds.fieldByName("AdiSoyadi").asString(), "Ahmet \"Hoca\" Kaya");
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Ogretmenler WHERE AdiSoyadi=\"Vazgeçildi\""), "0");

  // Moving the cursor posts a pending edit, as leaving a grid row does.
  ds.edit();
  ds.fieldByName("Alan_id").setInteger(9);
  // The next row is not checked; the test only needs next() to write the pending Alan_id.
  ds.next();
  EXPECT_EQ(db.scalar("SELECT Alan_id FROM Ogretmenler WHERE Ogretmen_id=2"), "9");

  ds.locate("Ogretmen_id", "4");
  ds.remove();
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Ogretmenler"), "4");
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Ogretmenler WHERE Ogretmen_id=4"), "0");
  EXPECT_EQ(ds.recordCount(), 4u);
  // With teacher 4 removed, the cursor sits on the row that followed it.
  EXPECT_EQ(ds.fieldByName("Ogretmen_id").asString(), "5");  // the next row takes its place
}

TEST_F(DatasetTest, AppendGetsTheServersKeyAndDefaults) {
  ds.setSql(teachers);
  ds.open();
  ds.append();
  EXPECT_EQ(ds.state(), data::Dataset::State::Insert);
  ds.fieldByName("AdiSoyadi").setString("Yeni Öğretmen");
  ds.post();
  const std::string id = db.scalar("SELECT max(Ogretmen_id) FROM Ogretmenler");
  // After post the row holds the key the server assigned, the same value as the largest id in the
  // table.
  EXPECT_EQ(ds.fieldByName("Ogretmen_id").asString(), id);
  EXPECT_EQ(ds.fieldByName("Alan_id").asString(), "0");  // the column's default, read back
  EXPECT_EQ(db.scalar("SELECT AdiSoyadi FROM Ogretmenler WHERE Ogretmen_id=" + id), "Yeni Öğretmen");
  EXPECT_EQ(ds.recordCount(), 6u);
}

TEST_F(DatasetTest, JoinedAndComputedColumnsAreNeverWritten) {
  ds.setSql(teachers);
  ds.open();
  EXPECT_TRUE(ds.fields()[1].writable);
  // Column 3, AlanAdi, comes from the joined Alanlar table, so it cannot be edited.
  EXPECT_FALSE(ds.fields()[3].writable);
  ds.edit();
  EXPECT_THROW(ds.fieldByName("AlanAdi").setString("Değişti"), data::Error);
  ds.fieldByName("Alan_id").setInteger(2);
  ds.post();
  // Teacher 1's Alan_id changed, but the Alanlar row it used to point to is untouched.
  EXPECT_EQ(db.scalar("SELECT AlanAdi FROM Alanlar WHERE Alan_id=10"), "Ahşap");
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Alanlar WHERE AlanAdi=\"Değişti\""), "0");

  data::Dataset computed{connection};
  // A computed column in a UNION has no table behind it, so the dataset refuses both edit and
  // append.
  computed.setSql("SELECT CONCAT(Sinif, '-', Sube) AS SinifAdi FROM Siniflar UNION SELECT 'x'");
  computed.open();
  EXPECT_THROW(computed.edit(), data::Error);
  EXPECT_THROW(computed.append(), data::Error);
}

TEST_F(DatasetTest, MultiStatementCommandsReturnTheLastResult) {
  data::Dataset& genel = ds;
  genel.close();
  genel.clearSql();
  genel.addSql(
      "INSERT INTO Alanlar VALUES (NULL, \"Tekstil\"); INSERT INTO Alanlar VALUES (NULL, \"Kuaförlük\");"
      " SELECT COUNT(*) AS Sayi, max(AlanAdi) AS EnBuyuk FROM Alanlar WHERE Alan_id > 10");
  // Opening runs the two INSERTs and then the SELECT, whose result becomes the dataset's rows.
  genel.open();
  EXPECT_EQ(genel.fieldByName("Sayi").asInteger(), 2);

  genel.close();
  genel.clearSql();
  genel.addSql(
      "UPDATE Ogretmenler SET Gorev_id=3 WHERE Gorev_id=1; UPDATE Ogretmenler SET Gorev_id=4 WHERE "
      "Gorev_id=2");
  // The first UPDATE changes teachers 1, 2 and 4, and the second changes teachers 3 and 5, so the
  // count from the second UPDATE is 2.
  EXPECT_EQ(genel.execSql(), 2u);  // the last statement's count

  // An error in a later statement is an error, and the connection stays usable.
  genel.clearSql();
  genel.addSql(
      "UPDATE Ogretmenler SET Gorev_id=5; SELECT * FROM YokBoyleTablo; UPDATE Ogretmenler SET Gorev_id=6");
  try {
    genel.execSql();
    FAIL() << "the failing statement went unnoticed";
  } catch (const data::Error& e) {
    EXPECT_EQ(e.code(), 1146u);
    // The server's message gives the table name in lowercase, so the search uses lowercase too.
    EXPECT_NE(std::string(e.what()).find("yokboyletablo"), std::string::npos);  // names are folded
  }
  // Every teacher has Gorev_id 5, so the statement before the failing one did run, and the one
  // after it did not.
  EXPECT_EQ(connection.run("SELECT COUNT(*) FROM Ogretmenler WHERE Gorev_id=5").rows[0][0], "5");
  EXPECT_EQ(connection.run("SELECT COUNT(*) FROM Ogretmenler WHERE Gorev_id=6").rows[0][0], "0");
}

TEST_F(DatasetTest, ListenersFollowChangesUntilTheirSubscriptionEnds) {
  ds.setSql(teachers);
  std::vector<data::Change> seen;
  auto subscription = ds.subscribe([&](data::Change c) { seen.push_back(c); });
  ds.open();
  ds.next();
  ds.edit();
  ds.cancel();
  ds.refresh();
  // The expected changes are open (Rows), next (Cursor), edit and cancel (one State each), and
  // refresh (Rows).
  EXPECT_EQ(seen, (std::vector<data::Change>{data::Change::Rows, data::Change::Cursor, data::Change::State,
                                             data::Change::State, data::Change::Rows}));
  subscription.reset();
  ds.refresh();
  // After reset the listener is no longer called, so the refresh adds nothing.
  EXPECT_EQ(seen.size(), 5u);

  // A subscription may outlive its dataset.
  data::Subscription late;
  {
    data::Dataset shortLived{connection};
    late = shortLived.subscribe([](data::Change) {});
  }
  // The dataset is gone by now, and ending its subscription must still not fail.
  late.reset();
}

TEST(Connection, WrongCredentialsKeepTheServersMessageForTheLog) {
  auto params = TestDatabase::shared().params();
  params.password = "yanlis-parola";
  data::Connection c(params);
  try {
    c.open();
    FAIL() << "connected with a wrong password";
  } catch (const data::Unreachable& e) {
    EXPECT_EQ(e.code(), 1045u);
    // what() gives only the shared unreachable text; the server's message is kept in detail(), and
    // the test checks that the password does not appear in it.
    EXPECT_EQ(std::string(e.what()), data::texts().unreachable);
    EXPECT_NE(e.detail().find("Access denied"), std::string::npos);
    EXPECT_EQ(e.detail().find("yanlis-parola"), std::string::npos);
  }
  EXPECT_FALSE(c.connected());
}

}  // namespace
