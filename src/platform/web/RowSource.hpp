#pragma once
// What a grid or lookup needs of a table of rows: the rows as filtered and ordered, by field.
// The data layer's datasets are adapted to it (DatasetSource); tests may use a plain table.
#include <optional>
#include <string>
#include <vector>

namespace web {

class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int rowCount() const = 0;
  virtual std::vector<std::string> fieldNames() const = 0;
  virtual std::string text(int row, int field) const = 0;
  int fieldIndex(const std::string& name) const;
  // The user chose a row (click, double click, action button): a dataset moves its cursor there.
  virtual void select(int) {}

  // Order by one field and the contains-filter of a header box; a source that cannot do either
  // keeps its rows as they are.
  struct Sort {
    std::string field;
    bool ascending = true;
  };
  virtual void sortBy(const std::string&, bool) {}
  virtual std::optional<Sort> sortOrder() const { return std::nullopt; }
  virtual void filterContains(const std::string&, const std::string&) {}
  virtual std::string containsText(const std::string&) const { return {}; }

  // Editing through a navigator; a read-only source refuses.
  virtual bool editable() const { return false; }
  virtual void insert() { refuse(); }
  virtual void edit(int) { refuse(); }
  virtual void setText(int, const std::string&) { refuse(); }
  virtual void post() { refuse(); }
  virtual void cancel() {}
  virtual void remove(int) { refuse(); }
  virtual void refresh() {}
  virtual int editingRow() const { return -1; }  // -1: not editing; rowCount(): a new row
  virtual bool editing() const { return false; }

 private:
  [[noreturn]] static void refuse();
};

// An in-memory table: test screens and static lists.
class TableSource : public RowSource {
 public:
  TableSource(std::vector<std::string> fields, std::vector<std::vector<std::string>> rows = {});
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::vector<std::string> fieldNames() const override { return fields; }
  std::string text(int row, int field) const override;
  // Stable; numbers compare as numbers when both texts are numbers.
  void sortBy(const std::string& field, bool ascending) override;
  std::optional<Sort> sortOrder() const override { return sort_; }

  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> rows;

 private:
  std::optional<Sort> sort_;
};

}  // namespace web
