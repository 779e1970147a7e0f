#pragma once
// A data::Dataset as a report source. Moving through the rows moves the dataset's own cursor, as
// a bound grid would see it.
#include "platform/data/Dataset.hpp"
#include "platform/report/DataSource.hpp"

namespace report {

class DatasetSource : public DataSource {
 public:
  explicit DatasetSource(data::Dataset& dataset) : dataset_(dataset) {}

  std::size_t rowCount() const override { return dataset_.active() ? dataset_.recordCount() : 0; }
  void moveTo(std::size_t row) override { dataset_.moveTo(row + 1); }
  std::optional<std::string> field(std::string_view name) const override;

 private:
  data::Dataset& dataset_;
};

}  // namespace report
