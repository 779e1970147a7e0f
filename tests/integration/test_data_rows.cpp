// The packed row store and the text order of local indexes, without a server: the offsets must
// keep NULL apart from the empty text, bytes of any value intact, and rows independent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/Collation.hpp"
#include "platform/data/Connection.hpp"

namespace {

using data::Rows;
using data::Value;

// Four rows cover mixed, all-NULL, all-empty and byte-heavy values; isNull must follow has_value
// cell by cell, so the all-empty row reports no NULL while the all-NULL row reports four.
TEST(Rows, ValuesComeBackAsStoredWithNullApartFromEmpty) {
  // Five bytes with a NUL after the first letter; the length argument is needed, since building
  // from the literal alone would stop at that NUL and keep one byte.
  const std::string binary("a\0b\"\\", 5);
  // 70000 bytes is more than 65535, so a cell length here cannot fit in 16 bits.
  const std::string longText(70000, 'x');
  const std::vector<std::vector<Value>> stored = {
      {"1", "Ahmet Yılmaz", std::nullopt, ""},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"", "", "", ""},
      {binary, longText, "", std::nullopt},
  };
  Rows rows(4);
  for (const auto& row : stored) rows.push_back(row);
  ASSERT_EQ(rows.size(), stored.size());
  for (std::size_t r = 0; r < stored.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(rows[r].values(), stored[r]);
    for (std::size_t c = 0; c < 4; ++c) {
      EXPECT_EQ(rows[r].isNull(c), !stored[r][c].has_value());
      EXPECT_EQ(rows[r][c], stored[r][c]);
    }
  }
  EXPECT_EQ(rows[3].view(0)->size(), 5u);

  // Raw rows as the client library hands them over.
  const char* raw[] = {"12", nullptr, "Şule"};
  // Lengths travel beside the pointers: "Şule" is 5 bytes because Ş takes two in UTF-8, and the
  // null pointer with length 0 must read as NULL, not as empty text.
  const unsigned long lengths[] = {2, 0, 5};
  Rows fromServer(3);
  fromServer.append(raw, lengths);
  EXPECT_EQ(fromServer[0].values(), (std::vector<Value>{"12", std::nullopt, "Şule"}));

  // The store was made for 4 columns, so a two-value row is refused.
  EXPECT_THROW(rows.push_back({"too", "few"}), data::Error);
}

TEST(Rows, ReplaceEraseAndCopyTouchOnlyTheirRow) {
  Rows rows(2);
  rows.push_back({"1", "Bir"});
  rows.push_back({"2", "İki"});
  rows.push_back({"3", std::nullopt});
  const Rows copy = rows;

  rows.replace(1, {"2", "İki (değişti ve uzadı)"});
  // replace has just lengthened row 1; erasing row 0 then shifts it to index 0 and the NULL row to
  // index 1.
  rows.erase(0);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], "İki (değişti ve uzadı)");
  EXPECT_TRUE(rows[1].isNull(1));
  EXPECT_THROW(rows.erase(2), data::Error);

  std::vector<Value> names;
  // The copy was taken before replace and erase, so it must still yield all three original names.
  for (const auto row : copy) names.push_back(row[1]);
  EXPECT_EQ(names, (std::vector<Value>{"Bir", "İki", std::nullopt}));
}

TEST(CompareText, TurkishAlphabetThenCaseThenCodePoints) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Letters follow the Turkish alphabet (c<ç<d, g<ğ<h, ı<i, o<ö<p, s<ş<t, u<ü<v); case and the
  // circumflex only break ties, so "kâr" still sorts before "kas"; the last two pairs hold bytes
  // that are not valid UTF-8.
  const Case cases[] = {
      {"Zeki", "Çağla", 1},    {"cam", "çam", -1},         {"çam", "dam", -1},   {"gül", "ğ", -1},
      {"ğ", "h", -1},          {"Irmak", "İlker", -1},     {"ılık", "ilik", -1}, {"I", "ı", 1},
      {"İ", "i", 1},           {"ismail", "İsmail", -1},   {"ot", "öt", -1},     {"öt", "pot", -1},
      {"su", "şu", -1},        {"şu", "tu", -1},           {"un", "ün", -1},     {"ün", "vin", -1},
      {"Ali", "Ali Veli", -1}, {"Ali Veli", "Alican", -1}, {"kar", "kâr", -1},   {"Kâr", "kar", 1},
      {"kâr", "kas", -1},      {"Ahmet", "Ahmet", 0},      {"", "a", -1},        {"9", "a", -1},
      {"z", "ж", -1},          {"Émile", "Emre", -1},      {"\xff", "\xfe", 1},  {"a\xc4", "a\xc4\x9f", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(data::compareText(c.a, c.b), c.expected);
    // Each pair is also checked reversed, so the result must change sign.
    EXPECT_EQ(data::compareText(c.b, c.a), -c.expected);
  }
}

}  // namespace
