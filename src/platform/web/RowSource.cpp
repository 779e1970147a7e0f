#include "platform/web/RowSource.hpp"

#include <stdexcept>

#include "platform/web/Control.hpp"
#include "platform/web/Texts.hpp"

namespace web {

int RowSource::fieldIndex(const std::string& name) const {
  auto names = fieldNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

void RowSource::refuse() { throw UserError(texts().readOnlyList); }

TableSource::TableSource(std::vector<std::string> f, std::vector<std::vector<std::string>> r)
    : fields(std::move(f)), rows(std::move(r)) {}

std::string TableSource::text(int row, int field) const {
  if (row < 0 || row >= rowCount()) return {};
  auto& r = rows[static_cast<size_t>(row)];
  return field >= 0 && static_cast<size_t>(field) < r.size() ? r[static_cast<size_t>(field)] : std::string{};
}

}  // namespace web
