#pragma once
// Days as the screens write them (dd.mm.yyyy), as a DATE column gives them (yyyy-mm-dd), and the
// empty date that a blank picker reads.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// What a date picker left blank reads, and what stands for "no date" in stored texts.
inline constexpr std::string_view emptyDate = "30.12.1899";

// A real calendar day written exactly dd.mm.yyyy; nothing for anything else.
std::optional<std::chrono::year_month_day> parseDay(std::string_view ddmmyyyy);
std::string dayText(std::chrono::year_month_day day);  // dd.mm.yyyy

// The local calendar day, and its text.
std::chrono::year_month_day localToday();
inline std::string todayText() { return dayText(localToday()); }

// A stored date as dd.mm.yyyy: dd.mm.yyyy as it stands, yyyy-mm-dd (a DATE or DATETIME column)
// turned round, anything else (NULL, a zero date, free text) "".
std::string dateFromSql(std::string_view stored);

}  // namespace base
