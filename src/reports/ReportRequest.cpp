/*
 * Gathers the ids ticked in a grid, the form a DriverCall's DriverArgs::ids takes.
 */
#include "reports/ReportRequest.hpp"

#include "platform/base/Text.hpp"
#include "platform/web/Grid.hpp"

std::vector<long long> tickedIds(const web::Grid& grid) {
  std::vector<long long> ids;
  // A cell is read only when digitsOnly accepts it, and an empty result of toInteger is also
  // passed over, so each ticked row adds one id or none.
  for (const auto& row : grid.tickedRows())
    if (const auto id = base::digitsOnly(row.text(0)) ? base::toInteger(row.text(0)) : std::nullopt)
      ids.push_back(*id);
  return ids;
}
