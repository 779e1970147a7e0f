#pragma once
// Rows of a grid kept where they live (a database table too long to hold): the number of rows and
// the rows of one window are asked for when the grid needs them and kept until reset(). A grid
// over it pages as over any source; the window it asks for is its own page.
#include <functional>
#include <string>
#include <vector>

#include "platform/web/RowSource.hpp"

namespace web {

class PagedSource : public RowSource {
 public:
  using Rows = std::vector<std::vector<std::string>>;
  using Count = std::function<int()>;
  // Rows `offset` to `offset + limit`, in the order the source keeps, each with the fields' texts.
  using Fetch = std::function<Rows(int offset, int limit)>;

  PagedSource(std::vector<std::string> fields, int window, Count count, Fetch fetch);

  int rowCount() const override;
  std::vector<std::string> fieldNames() const override { return fields_; }
  std::string text(int row, int field) const override;
  void refresh() override { reset(); }
  // Forgets the count and the window: the next look reads them again.
  void reset();
  // Every row at once (an export), in one read.
  Rows all() const;

 private:
  std::vector<std::string> fields_;
  int window_;
  Count count_;
  Fetch fetch_;
  mutable int rows_ = -1;
  mutable int first_ = -1;  // row number of the window's first row; -1: none read
  mutable Rows page_;
};

}  // namespace web
