/*
 * Keeps several check lists over one set of entries. keys_ runs parallel to the entries, so index
 * i names the same row in every list. fill builds the entries and leaveOut drops some of them.
 * load ticks an owner's stored rows, and write replaces those rows from the ticks, using the
 * caller's scratch dataset.
 */
#include "platform/web/TickLists.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "platform/base/Text.hpp"

namespace web {

namespace {
std::size_t column(const data::Dataset& ds, std::string_view name) {
  const auto& fields = ds.fields();
  const auto f = std::find_if(fields.begin(), fields.end(), [&](const auto& d) { return d.name == name; });
  // A missing column is a programming error and is thrown as logic_error.
  if (f == fields.end()) throw std::logic_error("no column " + std::string(name) + " in the list");
  return static_cast<std::size_t>(f - fields.begin());
}

long long keyAt(const data::Dataset& ds, std::size_t row, std::size_t col) {
  // A null value is read as "", and a value that toInteger turns into no number becomes key 0.
  return base::toInteger(ds.valueAt(row, col).value_or("")).value_or(0);
}
}  // namespace

TickLists::TickLists(std::string table, std::string owner, std::string entry, std::string kind)
    : table_(std::move(table)), owner_(std::move(owner)), entry_(std::move(entry)), kind_(std::move(kind)) {}

TickLists& TickLists::list(CheckListBox& l, long long kind) {
  lists_.emplace_back(&l, kind);
  return *this;
}

void TickLists::fill(const data::Dataset& ds, std::string_view key, std::string_view text,
                     std::string_view prefix) {
  for (auto& [l, kind] : lists_) l->clear();
  keys_.clear();
  const std::size_t k = column(ds, key), t = column(ds, text);
  for (std::size_t r = 0; r < ds.recordCount(); ++r) {
    const auto shown = std::string(prefix) + ds.valueAt(r, t).value_or("");
    for (auto& [l, kind] : lists_) l->append(shown);
    keys_.push_back(keyAt(ds, r, k));
  }
}

void TickLists::leaveOut(const data::Dataset& ds) {
  std::unordered_set<long long> out;
  for (std::size_t r = 0; r < ds.recordCount(); ++r) out.insert(keyAt(ds, r, 0));
  // The loop walks backwards so that removing entry i leaves the indices still to visit unchanged.
  // Every entry with a left-out key is removed, duplicates included.
  for (std::size_t i = keys_.size(); i-- > 0;) {
    if (!out.count(keys_[i])) continue;
    for (auto& [l, kind] : lists_) l->remove(i);
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TickLists::load(data::Dataset& scratch, long long owner) {
  auto& rows =
      scratch.open("SELECT " + entry_ + "," + kind_ + " FROM " + table_ + " WHERE " + owner_ + "=?", {owner});
  for (std::size_t r = 0; r < rows.recordCount(); ++r) {
    const auto entry = keyAt(rows, r, 0), kind = keyAt(rows, r, 1);
    // A key may appear more than once, and each matching entry is ticked in every list of the
    // row's kind. Ticks already set are never cleared here.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      if (keys_[i] != entry) continue;
      for (auto& [l, k] : lists_)
        if (k == kind) l->setChecked(i, true);
    }
  }
  scratch.close();
}

void TickLists::write(data::Dataset& scratch, long long owner) const {
  scratch.exec("DELETE FROM " + table_ + " WHERE " + owner_ + "=?", {owner});
  std::vector<data::Param> rows;
  // Example: two lists of kinds 1 and 2, keys [7,9], with 7 ticked in both lists and 9 only in the
  // second. This gives the rows (owner,7,1), (owner,7,2) and (owner,9,2).
  for (std::size_t i = 0; i < keys_.size(); ++i)
    for (const auto& [l, kind] : lists_)
      if (l->checked(i)) rows.push_back(data::Param::list({owner, keys_[i], kind}));
  // Nothing ticked: the owner has no rows.
  if (!rows.empty())
    scratch.exec("INSERT INTO " + table_ + " (" + owner_ + ", " + entry_ + ", " + kind_ + ") VALUES ?",
                 {data::Param::list(std::move(rows))});
}

}  // namespace web
