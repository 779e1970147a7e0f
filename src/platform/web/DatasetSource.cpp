/*
 * Adapts a data::Dataset to RowSource: grid rows count from zero and the dataset's record numbers
 * from one, so row-taking methods move to row + 1 before acting. While the dataset is in edit or
 * insert state, the row being edited is read from the current field buffer, and select leaves the
 * cursor on that record.
 */
#include "platform/web/DatasetSource.hpp"

namespace web {

// The dataset stores a descending flag and RowSource an ascending one, so it is inverted here as
// sortBy inverts it going in.
std::optional<RowSource::Sort> DatasetSource::sortOrder() const {
  const auto s = ds_.sortOrder();
  if (!s) return std::nullopt;
  return Sort{s->field, !s->descending};
}

int DatasetSource::rowCount() const { return ds_.active() ? static_cast<int>(ds_.recordCount()) : 0; }

std::vector<std::string> DatasetSource::fieldNames() const {
  std::vector<std::string> out;
  for (auto& f : ds_.fields()) out.push_back(f.name);
  return out;
}

std::string DatasetSource::text(int row, int field) const {
  if (field < 0 || static_cast<size_t>(field) >= ds_.fields().size()) return {};
  // Checked before the range test because an inserted row sits at rowCount(), one past the last
  // stored row.
  if (editing() && row == editingRow()) return ds_.field(static_cast<size_t>(field)).asString();
  if (row < 0 || row >= rowCount()) return {};
  const auto& v = ds_.valueAt(static_cast<size_t>(row), static_cast<size_t>(field));
  return v.value_or(std::string{});
}

void DatasetSource::select(int row) {
  if (ds_.active() && !editing() && row >= 0 && row < rowCount()) ds_.moveTo(static_cast<size_t>(row) + 1);
}

void DatasetSource::insert() { ds_.append(); }

void DatasetSource::edit(int row) {
  if (ds_.moveTo(static_cast<size_t>(row) + 1)) ds_.edit();
}

void DatasetSource::setText(int field, const std::string& value) {
  auto& def = ds_.fields().at(static_cast<size_t>(field));
  // A field that is not writable keeps its value without any error.
  if (def.writable) ds_.field(static_cast<size_t>(field)).setString(value);
}

void DatasetSource::remove(int row) {
  if (ds_.moveTo(static_cast<size_t>(row) + 1)) ds_.remove();
}

bool DatasetSource::editing() const {
  return ds_.state() == data::Dataset::State::Edit || ds_.state() == data::Dataset::State::Insert;
}

int DatasetSource::editingRow() const {
  // A row being inserted is shown after the last one: with 3 rows it is row 3.
  if (ds_.state() == data::Dataset::State::Insert) return rowCount();
  if (ds_.state() == data::Dataset::State::Edit) return static_cast<int>(ds_.recNo()) - 1;
  return -1;
}

}  // namespace web
