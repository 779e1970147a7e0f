/*
 * Answers a grid's cells from two callbacks, keeping the row count and one window of rows. text()
 * fetches again only when a row falls in another window, and reset() drops both so the next look
 * asks again.
 */
#include "platform/web/PagedSource.hpp"

namespace web {

PagedSource::PagedSource(std::vector<std::string> fields, int window, Count count, Fetch fetch)
    : fields_(std::move(fields)),
      window_(window > 0 ? window : 1),
      count_(std::move(count)),
      fetch_(std::move(fetch)) {}

int PagedSource::rowCount() const {
  if (rows_ < 0) rows_ = count_();
  return rows_;
}

std::string PagedSource::text(int row, int field) const {
  if (row < 0 || field < 0 || row >= rowCount()) return {};
  // Rounds down to the window start: with a window of 100, row 250 reads the window that begins at
  // row 200.
  const int first = row / window_ * window_;
  if (first != first_) {
    page_ = fetch_(first, window_);
    first_ = first;
  }
  // Rows removed since they were counted leave the window short.
  if (row - first_ >= static_cast<int>(page_.size())) return {};
  const auto& r = page_[static_cast<size_t>(row - first_)];
  return static_cast<size_t>(field) < r.size() ? r[static_cast<size_t>(field)] : std::string();
}

void PagedSource::reset() {
  rows_ = -1;
  first_ = -1;
  page_.clear();
}

PagedSource::Rows PagedSource::all() const { return rowCount() > 0 ? fetch_(0, rowCount()) : Rows{}; }

}  // namespace web
