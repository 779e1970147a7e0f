#include "platform/report/DataSource.hpp"

#include <algorithm>

namespace report {

MemorySource::MemorySource(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

std::optional<std::string> MemorySource::field(std::string_view name) const {
  const auto it = std::find(columns_.begin(), columns_.end(), name);
  if (it == columns_.end()) return std::nullopt;
  const auto column = static_cast<std::size_t>(it - columns_.begin());
  if (current_ >= rows_.size() || column >= rows_[current_].size()) return std::string();
  return rows_[current_][column];
}

}  // namespace report
