/*
 * Resolves a template's field name to a column index and serves fixed in-memory rows through it.
 * findColumn() is shared, so numbered names for repeated columns work for every source that passes
 * in its own column names.
 */
#include "platform/report/DataSource.hpp"

#include <charconv>

namespace report {

MemorySource::MemorySource(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

std::optional<std::size_t> findColumn(std::size_t count,
                                      const std::function<std::string_view(std::size_t)>& nameAt,
                                      std::string_view name) {
  for (std::size_t i = 0; i < count; ++i)
    if (nameAt(i) == name) return i;
  // With no exact name, a name ending in `_N` is read as the N-th repeat of the name before the
  // underscore.
  const auto underscore = name.rfind('_');
  if (underscore == std::string_view::npos || underscore + 1 == name.size()) return std::nullopt;
  std::size_t repeat = 0;
  const auto digits = name.substr(underscore + 1);
  // Suffixes that are not all digits, or that are 0, are refused, so "Telefon_0" and "Telefon_x"
  // find nothing.
  if (std::from_chars(digits.data(), digits.data() + digits.size(), repeat).ptr !=
          digits.data() + digits.size() ||
      repeat == 0)
    return std::nullopt;
  const auto base = name.substr(0, underscore);
  for (std::size_t i = 0; i < count; ++i)
    if (nameAt(i) == base && repeat-- == 0) return i;
  return std::nullopt;
}

std::optional<std::string> MemorySource::field(std::string_view name) const {
  const auto found = findColumn(
      columns_.size(), [this](std::size_t i) { return std::string_view(columns_[i]); }, name);
  if (!found) return std::nullopt;
  const auto column = *found;
  // A row past the end, or a short row without this column, reads as empty text rather than as no
  // field.
  if (current_ >= rows_.size() || column >= rows_[current_].size()) return std::string();
  return rows_[current_][column];
}

}  // namespace report
