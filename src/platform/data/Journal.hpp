#pragma once
// TEMPORARY until the trail's writer arrives from branch `audit`: the shape agreed for it.
#include <optional>
#include <string>

#include "platform/data/Connection.hpp"
#include "platform/data/Dataset.hpp"

namespace data {
struct JournalEntry {
  std::string action, table;
  std::optional<long long> recordId;
  std::string summary;
  std::optional<std::string> before, after;
};
void journal(Connection& connection, const JournalEntry& entry);
std::string rowJson(Dataset& row);
}  // namespace data
