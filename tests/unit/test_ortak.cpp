#include <gtest/gtest.h>

#include "common/Ortak.hpp"

TEST(CheckTCK, RefusesMalformedAndAcceptsValidNumbers) {
  struct Case {
    const char* text;
    bool valid;
    const char* why;
  };
  const Case cases[] = {
      {"10000000146", true, "valid"},
      {"38293428706", true, "valid"},
      {"56789123416", true, "valid"},
      {"1000000014", false, "10 characters"},
      {"100000001460", false, "12 characters"},
      {"", false, "empty"},
      {"01234567890", false, "leading zero"},
      {"A0000000146", false, "letter first"},
      {"1000000A146", false, "letter in the middle"},
      {"1000000014A", false, "letter last"},
      {"10000000135", false, "wrong 10th digit, right 11th"},
      {"10000000147", false, "wrong 11th digit, right 10th"},
      // 7*(1+0+0+0+0) - (9+9+9+9) = -29: the remainder -9 equals no digit. A floored modulo
      // would give 1 and accept the first of these.
      {"19090909018", false, "negative weighted difference, d10 = 1"},
      {"19090909096", false, "negative weighted difference, d10 = 9"},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckTCK(c.text), c.valid) << c.text << " (" << c.why << ")";
}

TEST(DogumTarihiGecerli, ThirteenToAHundredFullYearsOnTheRegistrationDay) {
  const struct {
    const char* dogum;
    const char* kayit;
    bool gecerli;
  } durumlar[] = {
      {"01.09.2012", "01.09.2025", true},   // thirteen on the day
      {"02.09.2012", "01.09.2025", false},  // a day short of thirteen
      {"01.09.1925", "01.09.2025", true},   // a hundred
      {"31.08.1924", "01.09.2025", false},  // a hundred and one
      {"01.09.1925", "31.08.2025", true},   // a hundred and a birthday still to come
      {"29.02.2012", "28.02.2025", false},  // born on a leap day: thirteen only from 1 March
      {"29.02.2012", "01.03.2025", true},  {"02.09.2025", "01.09.2025", false},  // born after registering
      {"01.09.2025", "01.09.2025", false}, {"", "01.09.2025", false},
      {"30.12.1899", "01.09.2025", false},  // a blank picker
      {"31.02.2000", "01.09.2025", false}, {"2000-01-01", "01.09.2025", false},
      {"01.01.2000", "", false},
  };
  for (const auto& d : durumlar)
    EXPECT_EQ(DogumTarihiGecerli(d.dogum, d.kayit), d.gecerli) << d.dogum << " " << d.kayit;
}

TEST(MetinBol, SplitsAtTheDelimiterOnly) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"", {}},
      {"tek", {"tek"}},
      {" a b # c ", {" a b ", " c "}},
      {"bir#iki#", {"bir", "iki", ""}},
      {"#", {"", ""}},
      {"a##b", {"a", "", "b"}},
      {"\"x#y\"#z", {"x#y", "z"}},
      {"\"dedi ki \"\"merhaba\"\"\"#son", {"dedi ki \"merhaba\"", "son"}},
      {"\"açık", {"açık"}},
      {"Duyuru: ğüşıöç#İkinci", {"Duyuru: ğüşıöç", "İkinci"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> pieces{"eski"};
    MetinBol('#', c.text, pieces);
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
}
