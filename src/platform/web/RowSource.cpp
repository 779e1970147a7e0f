/*
 * Implements the field lookup and read-only refusal shared by every RowSource, and the in-memory
 * TableSource. TableSource reads out-of-range rows or fields as empty text, and sorts by one field
 * stably, recording the order it applied so that sortOrder reports it.
 */
#include "platform/web/RowSource.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/web/Control.hpp"
#include "platform/web/Texts.hpp"

namespace web {

// Linear search over a copy of fieldNames(): the first match wins when names repeat, and -1 means
// no such field.
int RowSource::fieldIndex(const std::string& name) const {
  auto names = fieldNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Every editing default of a read-only source lands here and throws the read-only message as a
// UserError.
void RowSource::refuse() { throw UserError(texts().readOnlyList); }

TableSource::TableSource(std::vector<std::string> f, std::vector<std::vector<std::string>> r)
    : fields(std::move(f)), rows(std::move(r)) {}

std::string TableSource::text(int row, int field) const {
  if (row < 0 || row >= rowCount()) return {};
  auto& r = rows[static_cast<size_t>(row)];
  // A row shorter than the field list reads as empty text for the fields it lacks.
  return field >= 0 && static_cast<size_t>(field) < r.size() ? r[static_cast<size_t>(field)] : std::string{};
}

void TableSource::sortBy(const std::string& field, bool ascending) {
  const int f = fieldIndex(field);
  // An unknown field leaves both the rows and the recorded order untouched.
  if (f < 0) return;
  const auto at = static_cast<std::size_t>(f);
  const auto number = [](const std::string& t) -> std::optional<double> {
    double d = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    // Only a whole text that parses counts as a number: "12" gives 12, while "12a" and "" give
    // none.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return d;
  };
  const auto less = [&](const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const auto& x = at < a.size() ? a[at] : std::string();
    const auto& y = at < b.size() ? b[at] : std::string();
    const auto nx = number(x), ny = number(y);
    // Numbers compare as numbers only when both texts parse, so "9" sorts before "10", but "9"
    // against "abc" compares as text.
    return nx && ny ? *nx < *ny : x < y;
  };
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const auto& a, const auto& b) { return ascending ? less(a, b) : less(b, a); });
  sort_ = Sort{field, ascending};
}

}  // namespace web
