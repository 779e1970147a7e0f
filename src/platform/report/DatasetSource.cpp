/*
 * Reads report fields from the dataset's current record. Names are tried as the dataset's own
 * fields first, then as numbered repeats through findColumn().
 */
#include "platform/report/DatasetSource.hpp"

namespace report {

std::optional<std::string> DatasetSource::field(std::string_view name) const {
  // An inactive dataset has no fields to match, so every name is reported as unknown.
  if (!dataset_.active()) return std::nullopt;
  if (dataset_.hasField(name))
    return dataset_.isEmpty() ? std::string() : dataset_.fieldByName(name).asString();
  const auto& fields = dataset_.fields();
  const auto column = findColumn(
      fields.size(), [&](std::size_t i) { return std::string_view(fields[i].name); }, name);
  if (!column) return std::nullopt;
  return dataset_.isEmpty() ? std::string() : dataset_.field(*column).asString();
}

}  // namespace report
