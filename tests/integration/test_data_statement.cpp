// Typed statements against the real server: each kind of value bound into `?` places, hostile
// texts stored exactly as typed, keys and dates refused unless they are what they claim, the
// insert id, and the transaction guard.
#include <gtest/gtest.h>

#include "platform/data/Dataset.hpp"
#include "platform/data/Statement.hpp"
#include "support/TestDatabase.hpp"

namespace {

// Each test starts with Alanlar emptied, so ids and counts begin from a known state; connection is
// declared before ds, so it is built first and ds can take it.
class StatementTest : public ::testing::Test {
 protected:
  void SetUp() override { db.run("DELETE FROM Alanlar"); }
  TestDatabase& db = TestDatabase::shared();
  data::Connection connection{db.params()};
  data::Dataset ds{connection};
};

TEST_F(StatementTest, TextsAreStoredExactlyAsGivenWhateverTheyHold) {
  // One text per quoting hazard: apostrophe, double quotes, trailing backslash, SQL fragments, an
  // embedded NUL (8 bytes, hence the explicit length), a literal ? that must not become a place,
  // and non-ASCII letters.
  const std::string hostile[] = {"O'Neil",
                                 "say \"hi\"",
                                 "back\\slash\\",
                                 "1 OR 1=1",
                                 "x'); DROP TABLE Alanlar; --",
                                 std::string("nul\0byte", 8),
                                 "soru ? işareti",
                                 "Çağrı Şişmanoğlu"};
  int id = 100;
  for (const auto& text : hostile) {
    ds.exec("INSERT INTO Alanlar VALUES (?, ?)", {id, text});
    EXPECT_EQ(ds.scalar("SELECT AlanAdi FROM Alanlar WHERE Alan_id=?", {id}), text);
    ++id;
  }
  // Eight texts, eight rows: a fragment run as SQL would change this count.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Alanlar"), std::to_string(std::size(hostile)));
}

TEST_F(StatementTest, PlacesInsideQuotesAndCommentsAreText) {
  // A ? inside single, double or backtick quotes, or after -- up to the newline, is text; only the
  // last ? is a place, so 7 lands there.
  EXPECT_EQ(data::bind(connection, "SELECT '?', \"?\", `a?` -- ?\n, ?", {7}),
            "SELECT '?', \"?\", `a?` -- ?\n, 7");
  // The doubled apostrophe does not close the literal, and an empty optional binds as NULL.
  EXPECT_EQ(data::bind(connection, "SELECT 'it''s ?', ?", {std::nullopt}), "SELECT 'it''s ?', NULL");
  // Too few values, too many, and a quote never closed are each refused.
  EXPECT_THROW(data::bind(connection, "SELECT ?, ?", {1}), data::Error);
  EXPECT_THROW(data::bind(connection, "SELECT ?", {1, 2}), data::Error);
  EXPECT_THROW(data::bind(connection, "SELECT 'open ?", {1}), data::Error);
}

TEST_F(StatementTest, ListsFillOnePlaceWithKeysOrWithRows) {
  // A list of lists fills the one ? with three rows; the flat list further down fills IN (?) with
  // the keys 1 and 2.
  ds.exec("INSERT INTO Alanlar VALUES ?",
          {data::Param::list({data::Param::list({1, "O'Neil"}), data::Param::list({2, "b"}),
                              data::Param::list({3, "x'); DROP TABLE Alanlar; --"})})});
  EXPECT_EQ(ds.scalar("SELECT AlanAdi FROM Alanlar WHERE Alan_id=3"), "x'); DROP TABLE Alanlar; --");
  EXPECT_EQ(ds.scalar("SELECT GROUP_CONCAT(AlanAdi ORDER BY Alan_id) FROM Alanlar WHERE Alan_id IN (?)",
                      {data::Param::list({1, 2})}),
            "O'Neil,b");
  EXPECT_THROW(data::Param::list({}), data::Error);
}

// Keys allow a sign and surrounding spaces but not hex, trailing letters, empty text, or 20
// digits, past the 19 of the signed 64-bit range; dates need dd.mm.yyyy with two-digit day and
// month, 29 February only in a leap year such as 2024, and 30.12.1899 is accepted.
TEST_F(StatementTest, KeysAndDatesAreRefusedUnlessTheyAreWhatTheyClaim) {
  struct Case {
    const char* text;
    bool key, date;
  } cases[] = {
      {"42", true, false},
      {" 42 ", true, false},
      {"-3", true, false},
      {"1 OR 1=1", false, false},
      {"0x10", false, false},
      {"12a", false, false},
      {"", false, false},
      {"99999999999999999999", false, false},
      {"05.04.2008", false, true},
      {"29.02.2024", false, true},
      {"30.12.1899", false, true},
      {"29.02.2023", false, false},
      {"5.4.2008", false, false},
      {"2008-04-05", false, false},
      {"05.04.2008'", false, false},
  };
  for (const auto& c : cases) {
    if (c.key)
      EXPECT_EQ(data::Param::key(c.text).kind(), data::Param::Kind::Integer) << c.text;
    else
      EXPECT_THROW(data::Param::key(c.text), data::BadValue) << c.text;
    if (c.date)
      EXPECT_EQ(data::Param::date(c.text).text(), c.text);
    else
      EXPECT_THROW(data::Param::date(c.text), data::BadValue) << c.text;
  }
  // With a second argument, blank text gives that value, 0 here, instead of BadValue.
  EXPECT_EQ(data::Param::key("  ", 0).text(), "0");
}

// Each connection keeps its own insert id: the insert on other leaves connection's unchanged and
// gets the next number, mine + 1.
TEST_F(StatementTest, InsertIdComesFromTheSameConnection) {
  data::Connection other{db.params()};
  data::Dataset ds2{other};
  ds.exec("INSERT INTO Siniflar VALUES (NULL, ?, ?)", {9, "Z"});
  const auto mine = connection.insertId();
  ds2.exec("INSERT INTO Siniflar VALUES (NULL, ?, ?)", {10, "Z"});
  EXPECT_GT(mine, 0u);
  EXPECT_EQ(connection.insertId(), mine);
  EXPECT_EQ(other.insertId(), mine + 1);
  EXPECT_EQ(ds.scalar("SELECT Sube FROM Siniflar WHERE id=?", {mine}), "Z");
}

TEST_F(StatementTest, TransactionRollsBackUnlessCommittedAndDoesNotNest) {
  try {
    // The guard is destroyed during unwinding without commit, so the insert is rolled back and the
    // count stays 0.
    data::Transaction t(connection);
    ds.exec("INSERT INTO Alanlar VALUES (?, ?)", {1, "Biri"});
    throw std::runtime_error("failure in the middle");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Alanlar"), "0");

  {
    data::Transaction t(connection);
    ds.exec("INSERT INTO Alanlar VALUES (?, ?)", {2, "İkisi"});
    // A second guard on a connection that already has an open one is refused.
    EXPECT_THROW(data::Transaction inner(connection), data::Error);
    t.commit();
  }
  EXPECT_EQ(db.scalar("SELECT AlanAdi FROM Alanlar"), "İkisi");
  // After a guard ends, the next one may begin.
  data::Transaction again(connection);
  again.commit();
}

}  // namespace
