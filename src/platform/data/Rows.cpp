/*
 * Holds each row in one block of 32-bit words: first one end offset per column, then all the
 * values' bytes back to back, padded to a whole word. pack() builds a block from any value source,
 * Row reads it in place, and the copy constructor uses words() to size its copies from the stored
 * offsets. A block's size is never stored apart, so the offsets alone must describe it.
 */
#include "platform/data/Rows.hpp"

#include <algorithm>
#include <cstring>

#include "platform/data/Connection.hpp"

namespace data {

namespace {

constexpr std::uint32_t kNull = 0x80000000u;  // marks the end offset of a NULL value
// The low 31 bits: an offset with the NULL mark masked off; it is also the largest total byte
// length a row may hold.
constexpr std::uint32_t kEnd = ~kNull;

const char* bytes(const std::uint32_t* block, std::size_t columns) {
  return reinterpret_cast<const char*>(block + columns);
}

// The block's length in words: the offsets, then the bytes rounded up to whole words.
std::size_t words(const std::uint32_t* block, std::size_t columns) {
  // The last column's end, with its NULL bit masked, is the total byte length, since a NULL column
  // still records the running end. For example, "ab" then NULL gives offsets 2 and 2|kNull, so the
  // length is 2, rounded up to one word, and the block is 3 words.
  const std::size_t length = columns ? block[columns - 1] & kEnd : 0;
  return columns + (length + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t);
}

// Packs the values `get(0)`…`get(columns - 1)` (each a ValueView) into one block.
template <class Get>
std::unique_ptr<std::uint32_t[]> pack(std::size_t columns, Get get) {
  std::size_t length = 0;
  for (std::size_t c = 0; c < columns; ++c)
    if (const ValueView v = get(c)) length += v->size();
  // Offsets hold only 31 bits, so a larger total would run into the NULL mark.
  if (length > kEnd) throw Error("a row's values are too large to be held as one row");
  const std::size_t size = columns + (length + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t);
  // A row of zero columns still gets one word, so the block pointer is never null; the copy
  // constructor allocates by the same rule.
  auto block = std::make_unique_for_overwrite<std::uint32_t[]>(std::max<std::size_t>(size, 1));
  auto* out = reinterpret_cast<char*>(block.get() + columns);
  std::uint32_t end = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    const ValueView v = get(c);
    if (v) {
      if (!v->empty()) std::memcpy(out + end, v->data(), v->size());
      end += static_cast<std::uint32_t>(v->size());
    }
    // A NULL repeats the previous end, so the next value's start is still read from this slot.
    block[c] = v ? end : end | kNull;
  }
  return block;
}

auto fromValues(const std::vector<Value>& values, std::size_t columns) {
  if (values.size() != columns)
    throw Error("the row's value count does not match its columns: " + std::to_string(values.size()) + " / " +
                std::to_string(columns));
  // The lambda keeps a reference to `values`, so it is only used inside the pack() call that
  // receives it.
  return [&values](std::size_t c) -> ValueView { return values[c] ? ValueView(*values[c]) : std::nullopt; };
}

}  // namespace

// ---- Row ----

bool Rows::Row::isNull(std::size_t column) const { return (block_[column] & kNull) != 0; }

ValueView Rows::Row::view(std::size_t column) const {
  if (isNull(column)) return std::nullopt;
  // A value starts where the previous column ended; column 0 starts at byte 0.
  const std::uint32_t begin = column ? block_[column - 1] & kEnd : 0;
  // This column is not NULL, so its offset has no mark and can be subtracted without masking.
  return std::string_view(bytes(block_, columns_) + begin, block_[column] - begin);
}

Value Rows::Row::operator[](std::size_t column) const {
  const ValueView v = view(column);
  return v ? Value(std::in_place, *v) : std::nullopt;
}

std::vector<Value> Rows::Row::values() const {
  std::vector<Value> out;
  out.reserve(columns_);
  for (std::size_t c = 0; c < columns_; ++c) out.push_back((*this)[c]);
  return out;
}

// ---- Rows ----

Rows::Rows(const Rows& other) : columns_(other.columns_) {
  blocks_.reserve(other.blocks_.size());
  for (const auto& b : other.blocks_) {
    const std::size_t n = std::max<std::size_t>(words(b.get(), columns_), 1);
    auto copy = std::make_unique_for_overwrite<std::uint32_t[]>(n);
    std::copy_n(b.get(), n, copy.get());
    blocks_.push_back(std::move(copy));
  }
}

Rows& Rows::operator=(const Rows& other) {
  // Builds a copy and then move-assigns it, so `*this` is only replaced once the copy has fully
  // succeeded.
  if (this != &other) *this = Rows(other);
  return *this;
}

void Rows::append(const char* const* values, const unsigned long* lengths) {
  blocks_.push_back(pack(columns_, [&](std::size_t c) -> ValueView {
    // `lengths[c]` is read only for non-NULL values, so a NULL may have any length.
    return values[c] ? ValueView(std::in_place, values[c], lengths[c]) : std::nullopt;
  }));
}

void Rows::push_back(const std::vector<Value>& values) {
  blocks_.push_back(pack(columns_, fromValues(values, columns_)));
}

void Rows::replace(std::size_t row, const std::vector<Value>& values) {
  // at() throws std::out_of_range for a missing row; a failed pack leaves the old row as it was.
  blocks_.at(row) = pack(columns_, fromValues(values, columns_));
}

void Rows::erase(std::size_t row) {
  if (row >= blocks_.size()) throw Error("no row to erase: " + std::to_string(row));
  blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(row));
}

}  // namespace data
