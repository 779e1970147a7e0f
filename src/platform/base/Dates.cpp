/*
 * Converts between dd.mm.yyyy text and std::chrono days, reads today's date from the local clock,
 * and turns stored date values into dd.mm.yyyy. The digit checks always run before number(), so
 * number() only ever sees digits.
 */
#include "platform/base/Dates.hpp"

#include <ctime>

namespace base {
namespace {
bool digitsAt(std::string_view s, std::size_t from, std::size_t n) {
  // The caller must keep from + n within s; each caller checks the size first.
  for (std::size_t i = from; i < from + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}
int number(std::string_view s, std::size_t from, std::size_t n) {
  int v = 0;
  for (std::size_t i = from; i < from + n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}
}  // namespace

std::optional<std::chrono::year_month_day> parseDay(std::string_view t) {
  // Positions are fixed, so a day or month without its leading zero fails the size or dot checks.
  if (t.size() != 10 || t[2] != '.' || t[5] != '.' || !digitsAt(t, 0, 2) || !digitsAt(t, 3, 2) ||
      !digitsAt(t, 6, 4))
    return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year{number(t, 6, 4)},
                                        std::chrono::month{static_cast<unsigned>(number(t, 3, 2))},
                                        std::chrono::day{static_cast<unsigned>(number(t, 0, 2))}};
  // The shape alone lets through day 31 in month 02; ok() rejects such days.
  if (!day.ok()) return std::nullopt;
  return day;
}

std::string dayText(std::chrono::year_month_day day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", static_cast<unsigned>(day.day()),
                static_cast<unsigned>(day.month()), static_cast<int>(day.year()));
  return buf;
}

std::chrono::year_month_day localToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, hence the adjustments below.
  localtime_r(&now, &local);
  return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::string dateFromSql(std::string_view v) {
  // dd.mm.yyyy is returned as it stands, without checking that the day exists.
  if (v.size() == 10 && v[2] == '.' && v[5] == '.' && digitsAt(v, 0, 2) && digitsAt(v, 3, 2) &&
      digitsAt(v, 6, 4))
    return std::string(v);
  // size >= 10 lets a DATETIME text through with its time dropped; a year of "0000" (the zero
  // date) gives "".
  if (v.size() >= 10 && v[4] == '-' && v[7] == '-' && digitsAt(v, 0, 4) && digitsAt(v, 5, 2) &&
      digitsAt(v, 8, 2) && !v.starts_with("0000"))
    return std::string(v.substr(8, 2)) + "." + std::string(v.substr(5, 2)) + "." +
           std::string(v.substr(0, 4));
  return {};
}

}  // namespace base
