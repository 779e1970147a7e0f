#pragma once
// What a report reads from the data it is bound to: a row count, a cursor, and the text of a field
// of the current row. Callers adapt their own datasets; MemorySource serves fixed rows.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

class DataSource {
 public:
  virtual ~DataSource() = default;
  virtual std::size_t rowCount() const = 0;
  // Makes `row` (0-based, below rowCount()) the current row.
  virtual void moveTo(std::size_t row) = 0;
  // The field's text in the current row: empty for NULL or when there is no current row;
  // std::nullopt when the source has no field of that name (see findColumn).
  virtual std::optional<std::string> field(std::string_view name) const = 0;
};

// The column a template means by `name` among columns named by `nameAt(0 .. count-1)`: the first
// of that name, or, where a result repeats a name (two joined tables each with a Telefon),
// "Telefon_1" for the second, "Telefon_2" for the third… A column really named so comes first.
std::optional<std::size_t> findColumn(std::size_t count,
                                      const std::function<std::string_view(std::size_t)>& nameAt,
                                      std::string_view name);

// Rows held in memory, fields by column name.
class MemorySource : public DataSource {
 public:
  MemorySource(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows);

  std::size_t rowCount() const override { return rows_.size(); }
  void moveTo(std::size_t row) override { current_ = row; }
  std::optional<std::string> field(std::string_view name) const override;

 private:
  std::vector<std::string> columns_;
  std::vector<std::vector<std::string>> rows_;
  std::size_t current_ = 0;
};

}  // namespace report
