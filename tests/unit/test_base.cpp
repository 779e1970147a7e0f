// The shared text and date helpers.
#include <gtest/gtest.h>

#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"

namespace {
using namespace std::chrono;

TEST(BaseText, TrimDigitsAndIntegers) {
  // trim removes spaces, tabs, CR and LF at both ends but keeps the inner ones; text that is all
  // blanks trims to empty.
  EXPECT_EQ(base::trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(base::trim("   "), "");
  struct Case {
    const char* text;
    bool digits;
    std::optional<long long> integer;
  } cases[] = {{"0123", true, 123}, {" 42 ", false, 42}, {"-7", false, -7},
               {"+7", false, 7},    {"", false, {}},     {"1 OR 1=1", false, {}},
               {"12a", false, {}},  {"++1", false, {}},  {"99999999999999999999", true, {}}};
  // digitsOnly accepts only runs of digits, so blanks and signs make it false, while toInteger
  // allows surrounding blanks and one sign. The 20-digit case is all digits but overflows long
  // long, so toInteger gives nothing for it.
  for (const auto& c : cases) {
    EXPECT_EQ(base::digitsOnly(c.text), c.digits) << c.text;
    EXPECT_EQ(base::toInteger(c.text), c.integer) << c.text;
  }
}

TEST(BaseText, Utf16DecodesPairsAndReplacesLoneSurrogates) {
  EXPECT_EQ(base::fromUtf16(std::string("\x5F\x01\x3D\xD8\x00\xDE", 6), false), "ş😀");
  EXPECT_EQ(base::fromUtf16(std::string("\x01\x5F", 2), true), "ş");
  // The lone surrogate becomes U+FFFD and the unit after it still decodes; the two calls above
  // show that the flag selects the byte order.
  EXPECT_EQ(base::fromUtf16(std::string("\x00\xD8\x41\x00", 4), false), "\uFFFDA");
}

TEST(BaseText, SplitKeepsQuotedDelimitersAndTrailingEmptyPiece) {
  EXPECT_EQ(base::split(';', "a; b;\"c;d\";\"e\"\"f\";"),
            (std::vector<std::string>{"a", " b", "c;d", "e\"f", ""}));
  // Empty input gives no pieces rather than one empty piece, while a trailing ; does add a final
  // empty piece.
  EXPECT_TRUE(base::split(';', "").empty());
}

TEST(BaseDates, StrictDaysAndStoredDates) {
  EXPECT_EQ(base::parseDay("29.02.2024"), year_month_day(year{2024}, February, day{29}));
  for (const char* bad :
       {"29.02.2023", "31.04.2024", "1.1.2024", "2024-01-01", "", "aa.bb.cccc", "01.13.2024"})
    EXPECT_FALSE(base::parseDay(bad)) << bad;
  EXPECT_EQ(base::dayText(year_month_day(year{2009}, June, day{5})), "05.06.2009");
  EXPECT_EQ(base::dateFromSql("2009-06-05"), "05.06.2009");
  EXPECT_EQ(base::dateFromSql("2009-06-05 10:30:00"), "05.06.2009");
  EXPECT_EQ(base::dateFromSql("05.06.2009"), "05.06.2009");
  // The all-zero SQL date gives empty text, as does anything that cannot be parsed.
  EXPECT_EQ(base::dateFromSql("0000-00-00"), "");
  EXPECT_EQ(base::dateFromSql("dün"), "");
  EXPECT_TRUE(base::parseDay(base::todayText()));
}

}  // namespace
