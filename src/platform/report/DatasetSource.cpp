#include "platform/report/DatasetSource.hpp"

namespace report {

std::optional<std::string> DatasetSource::field(std::string_view name) const {
  if (!dataset_.active() || !dataset_.hasField(name)) return std::nullopt;
  if (dataset_.isEmpty()) return std::string();
  return dataset_.fieldByName(name).asString();
}

}  // namespace report
