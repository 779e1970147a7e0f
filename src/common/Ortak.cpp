#include "common/Ortak.hpp"

#include <utility>

#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"

bool CheckTCK(std::string_view atck) {
  if (atck.size() != 11 || atck[0] == '0') return false;
  int d[11];
  for (int i = 0; i < 11; ++i) {
    if (atck[i] < '0' || atck[i] > '9') return false;
    d[i] = atck[i] - '0';
  }
  int sum = 0;
  for (int i = 0; i < 10; ++i) sum += d[i];
  if (sum % 10 != d[10]) return false;
  const int difference = 7 * (d[0] + d[2] + d[4] + d[6] + d[8]) - (d[1] + d[3] + d[5] + d[7]);
  return difference % 10 == d[9];  // C++ truncates: a negative difference gives a negative remainder
}

bool DogumTarihiGecerli(std::string_view dogum, std::string_view kayit) {
  const auto d = base::parseDay(dogum), k = base::parseDay(kayit);
  if (!d || !k) return false;
  // Full years: one less while the birthday of the registration year is still to come.
  int yas = static_cast<int>(k->year()) - static_cast<int>(d->year());
  if (std::pair{unsigned(k->month()), unsigned(k->day())} <
      std::pair{unsigned(d->month()), unsigned(d->day())})
    --yas;
  return yas >= 13 && yas <= 100;
}

void MetinBol(char delimiter, std::string_view text, std::vector<std::string>& pieces) {
  pieces = base::split(delimiter, text);
}
