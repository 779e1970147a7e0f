#pragma once
// A data::Dataset seen as the rows of a grid or lookup: its visible rows (filtered and indexed),
// and navigator editing through the dataset's own append/edit/post/cancel/delete.
#include "platform/data/Dataset.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/RowSource.hpp"

namespace web {

class DatasetSource : public RowSource {
 public:
  explicit DatasetSource(data::Dataset& dataset) : ds_(dataset) {}
  data::Dataset& dataset() const { return ds_; }

  int rowCount() const override;
  std::vector<std::string> fieldNames() const override;
  std::string text(int row, int field) const override;

  void select(int row) override;
  void sortBy(const std::string& field, bool ascending) override { ds_.sortBy(field, !ascending); }
  std::optional<Sort> sortOrder() const override;
  void filterContains(const std::string& field, const std::string& text) override {
    ds_.filterContains(field, text);
  }
  std::string containsText(const std::string& field) const override { return ds_.containsText(field); }
  bool editable() const override { return true; }
  void insert() override;
  void edit(int row) override;
  void setText(int field, const std::string& value) override;
  void post() override { ds_.post(); }
  void cancel() override { ds_.cancel(); }
  void remove(int row) override;
  void refresh() override { ds_.refresh(); }
  bool editing() const override;
  int editingRow() const override;

 private:
  data::Dataset& ds_;
};

// A lookup over a dataset of the session, which it follows as the dataset is refilled.
class DatasetLookup : public LookupCombo {
 public:
  DatasetLookup(std::string name, data::Dataset& dataset, std::string keyField, std::string listField)
      : LookupCombo(std::move(name), nullptr, std::move(keyField), std::move(listField)), rows_(dataset) {
    source = &rows_;
  }

 private:
  DatasetSource rows_;
};

}  // namespace web
