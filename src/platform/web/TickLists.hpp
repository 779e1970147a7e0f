#pragma once
// Check lists side by side over the same entries, the rows of a list (a key and a text each), whose
// ticks are rows of a table of their own: (owner, entry, kind), one kind per check list. An
// owner's ticks are read into the lists and written again from them, for a form whose record owns
// them (its afterWrite writes them in the save's transaction).
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Dataset.hpp"
#include "platform/web/Controls.hpp"

namespace web {

class TickLists {
 public:
  // The ticks' table and its owner, entry and kind columns.
  TickLists(std::string table, std::string owner, std::string entry, std::string kind);
  TickLists& list(CheckListBox& l, long long kind);

  // Every row of `ds` an entry of each list, unticked, as `prefix` and its column `text`, keyed by
  // its column `key`. Read in place: the dataset keeps its cursor.
  void fill(const data::Dataset& ds, std::string_view key, std::string_view text,
            std::string_view prefix = {});
  // Leaves out the entries whose keys the rows of `ds` hold in their first column.
  void leaveOut(const data::Dataset& ds);
  // The entries' keys, entry i of every list being the row of key i.
  const std::vector<long long>& keys() const { return keys_; }

  // Ticks the entries the owner's rows name; a row of an entry not listed is left out.
  void load(data::Dataset& scratch, long long owner);
  // Replaces the owner's rows by the ticks, in list order: for each entry its kinds, in the order
  // of the lists.
  void write(data::Dataset& scratch, long long owner) const;

 private:
  std::string table_, owner_, entry_, kind_;
  std::vector<std::pair<CheckListBox*, long long>> lists_;
  std::vector<long long> keys_;
};

}  // namespace web
