#pragma once
// Rows of a result held compactly: each row is one block with the end offset of every value (its
// top bit marks NULL) followed by the values' bytes, so a row costs its text plus four bytes per
// column instead of a string object per value.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// A column value: std::nullopt is SQL NULL; everything else is the server's text (dates too).
using Value = std::optional<std::string>;
// A value read in place; valid while its row is neither replaced, erased nor dropped.
using ValueView = std::optional<std::string_view>;

class Rows {
 public:
  // One stored row, read in place.
  class Row {
   public:
    std::size_t size() const { return columns_; }
    bool empty() const { return columns_ == 0; }
    bool isNull(std::size_t column) const;
    ValueView view(std::size_t column) const;
    Value operator[](std::size_t column) const;
    std::vector<Value> values() const;

   private:
    friend class Rows;
    Row(const std::uint32_t* block, std::size_t columns) : block_(block), columns_(columns) {}
    const std::uint32_t* block_;
    std::size_t columns_;
  };

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Row;
    const_iterator() = default;
    Row operator*() const { return (*rows_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) { return const_iterator(rows_, index_++); }
    bool operator==(const const_iterator& other) const = default;

   private:
    friend class Rows;
    const_iterator(const Rows* rows, std::size_t index) : rows_(rows), index_(index) {}
    const Rows* rows_ = nullptr;
    std::size_t index_ = 0;
  };

  Rows() = default;
  explicit Rows(std::size_t columns) : columns_(columns) {}
  Rows(const Rows& other);
  Rows& operator=(const Rows& other);
  Rows(Rows&&) noexcept = default;
  Rows& operator=(Rows&&) noexcept = default;
  ~Rows() = default;

  std::size_t columns() const { return columns_; }
  std::size_t size() const { return blocks_.size(); }
  bool empty() const { return blocks_.empty(); }
  Row operator[](std::size_t row) const { return Row(blocks_[row].get(), columns_); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  void reserve(std::size_t rows) { blocks_.reserve(rows); }
  void clear() { blocks_.clear(); }
  // Each takes exactly columns() values; a NULL pointer is NULL.
  void append(const char* const* values, const unsigned long* lengths);
  void push_back(const std::vector<Value>& values);
  void replace(std::size_t row, const std::vector<Value>& values);
  void erase(std::size_t row);

 private:
  using Block = std::unique_ptr<std::uint32_t[]>;
  std::size_t columns_ = 0;
  std::vector<Block> blocks_;
};

}  // namespace data
