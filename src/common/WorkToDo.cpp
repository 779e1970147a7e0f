/*
 * Holds the fixed table of work kinds with their captions and SQL conditions, and finds one by its
 * kind. It also gives the values of a condition's places for a given day. Only the insurance kind
 * has places; every other kind gets none.
 */
#include "common/WorkToDo.hpp"

#include "platform/base/Dates.hpp"

namespace {
// Insurance that ends from today on, within this many days.
constexpr int insuranceDays = 30;

constexpr ToDoKind kinds[] = {
    {ToDo::NoWorkplace, "İşletmesi olmayan öğrenciler", "d.Isletme_id IS NULL", true},
    {ToDo::NoMaster, "Usta öğreticisi olmayan öğrenciler", "e.Usta_id IS NULL", true},
    {ToDo::NoCoordinator, "Koordinatör öğretmeni olmayan öğrenciler", "f.Ogretmen_id IS NULL", true},
    {ToDo::InsuranceEnding, "Sigortası 30 gün içinde bitecek öğrenciler",
     "STR_TO_DATE(a.Sig_Bitis,'%d.%m.%Y') BETWEEN STR_TO_DATE(?,'%d.%m.%Y') AND STR_TO_DATE(?,'%d.%m.%Y')",
     true},
    {ToDo::NoNumber, "Denklik numarası verilmemiş adaylar", "a.DenklikNo=0", false},
};
}  // namespace

std::span<const ToDoKind> toDoKinds() { return kinds; }

const ToDoKind& toDoKind(ToDo kind) {
  for (const auto& k : kinds)
    if (k.kind == kind) return k;
  // A kind missing from the table throws instead of falling back to a default.
  throw std::logic_error("unknown work to do");
}

std::vector<data::Param> toDoParams(ToDo kind, std::chrono::year_month_day today) {
  if (kind != ToDo::InsuranceEnding) return {};
  // A day D gives D and D+30, both included by BETWEEN. sys_days arithmetic carries the sum across
  // month and year ends.
  const auto last =
      std::chrono::year_month_day{std::chrono::sys_days(today) + std::chrono::days(insuranceDays)};
  return {base::dayText(today), base::dayText(last)};
}
