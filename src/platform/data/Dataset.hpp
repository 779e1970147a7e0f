#pragma once
// A query whose rows live in memory: statement text, open/execute/refresh, a cursor over the
// visible rows (local filter and named local indexes applied), fields by name, and editing that
// writes the base table of the result by its key. Bound controls and reports follow it through
// change listeners.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Connection.hpp"
#include "platform/data/Statement.hpp"

namespace data {

class Dataset;

// A column of an open dataset, with the title that bound controls show for it.
struct FieldDef : Column {
  std::string displayName;  // defaults to the name
  bool writable = false;    // belongs to the base table with a key in the result
};

// A handle on one field of the dataset's current row (or of the row being edited).
class Field {
 public:
  const std::string& name() const;
  const std::string& displayName() const;
  Value value() const;
  ValueView view() const;  // in place; valid until the row or the edit buffer changes
  bool isNull() const { return !view().has_value(); }
  std::string asString() const;  // NULL reads as ""
  long long asInteger() const;   // NULL and "" read as 0; other non-numbers throw Error
  double asFloat() const;        // likewise

  // Only while the dataset is in Edit or Insert state; only for writable fields.
  void setValue(Value v);
  void setString(std::string s) { setValue(std::move(s)); }
  void setInteger(long long n) { setValue(std::to_string(n)); }
  void clear() { setValue(std::nullopt); }

 private:
  friend class Dataset;
  Field(Dataset& ds, std::size_t index) : ds_(&ds), index_(index) {}
  Dataset* ds_;
  std::size_t index_;
};

// What changed, for listeners.
enum class Change {
  Rows,    // rows, filter, order or active state changed (open, close, refresh, post, delete…)
  Cursor,  // the current row moved
  State,   // editing began or ended without changing rows (edit, append, cancel)
};

namespace detail {
struct Listeners;
}

// Keeps a listener registered until destroyed or reset; safe to outlive the dataset.
class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }
  void reset();

 private:
  friend class Dataset;
  Subscription(std::weak_ptr<detail::Listeners> list, int id) : list_(std::move(list)), id_(id) {}
  std::weak_ptr<detail::Listeners> list_;
  int id_ = 0;
};

class Dataset {
 public:
  enum class State { Inactive, Browse, Edit, Insert };

  explicit Dataset(Connection& connection);
  ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  // Statement text. Lines added with addSql are joined with "\n".
  void clearSql();
  void addSql(std::string_view line);
  void setSql(std::string text);
  const std::string& sql() const { return sql_; }

  // Runs the statement and loads the rows of its last result; the cursor is on the first row.
  // A dataset that is already open stays as it is.
  void open();
  // Drops the rows (filter, indexes and display names stay). An unposted edit is discarded.
  void close();
  // Runs the statement as a command (no rows kept); returns the rows it affected.
  std::uint64_t execSql();
  // Runs the statement again, keeping filter and active index and, where it still exists, the
  // row under the cursor (by key; by position when the result has no key). Opens a closed one.
  void refresh();
  bool active() const { return state_ != State::Inactive; }

  // The scratch query's shortcuts: the statement with its `?` places bound (Statement.hpp),
  // then closed and run as a command (rows affected), opened, or read for the first field of the
  // first row (nothing when there is no row).
  std::uint64_t exec(std::string_view sql, const std::vector<Param>& params = {});
  Dataset& open(std::string_view sql, const std::vector<Param>& params = {});
  Value scalar(std::string_view sql, const std::vector<Param>& params = {});
  Connection& connection() { return connection_; }
  State state() const { return state_; }

  // Fields of the open dataset.
  const std::vector<FieldDef>& fields() const { return fields_; }
  Field fieldByName(std::string_view name);  // throws Error for an unknown name
  Field field(std::size_t index);
  bool hasField(std::string_view name) const;
  void setDisplayName(std::string_view field, std::string title);

  // Cursor over the visible rows (filtered and ordered); recNo counts from 1, 0 when empty.
  std::size_t recordCount() const { return view_.size(); }
  bool isEmpty() const { return view_.empty(); }
  void first();
  void next();
  void prior();
  void last();
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  std::size_t recNo() const { return view_.empty() ? 0 : pos_ + 1; }
  bool moveTo(std::size_t recNo);
  // Moves to the first visible row whose field equals the text; false (cursor kept) if none.
  bool locate(std::string_view field, std::string_view value);
  // A value of a visible row without moving the cursor (for grids and reports); viewAt reads it in
  // place, valid until the rows change.
  Value valueAt(std::size_t row, std::size_t column) const;
  ValueView viewAt(std::size_t row, std::size_t column) const;

  // Local filter on the loaded rows: `Field LIKE 'pattern'` ('' is a quote inside the pattern,
  // % any run of characters, _ one character; letter case counts; NULL never matches). An empty
  // expression lets every row through. Throws Error for an expression it cannot read.
  void setFilter(std::string expression);
  const std::string& filter() const { return filterText_; }
  void setFiltered(bool on);
  bool filtered() const { return filtered_; }

  // Named local indexes; the empty name is the order of the statement. Ordering is stable,
  // numbers compare as numbers, texts by the alphabet of compareText (Collation.hpp), and NULL
  // sorts first (last when descending).
  void addIndex(const std::string& name, const std::string& field, bool descending = false);
  // Orders by one field through a local index of its own (kept for the next time); the active
  // sort as field and direction, nothing while the statement's order or another index is active.
  void sortBy(const std::string& field, bool descending);
  struct Sort {
    std::string field;
    bool descending = false;
  };
  std::optional<Sort> sortOrder() const;
  // The rows whose field contains the text (`field LIKE '%text%'`: letter case counts, % and _
  // match as in LIKE); an empty text lets every row through. containsText gives the text of the
  // contains-filter in force on that field, "" when there is none.
  void filterContains(const std::string& field, std::string_view text);
  std::string containsText(const std::string& field) const;
  void setIndexName(const std::string& name);  // throws Error for an unknown index
  const std::string& indexName() const { return indexName_; }

  // Editing: the base table is the table of the result's first column; the key is its primary
  // key columns as the server marks them. Columns of other tables and computed ones are shown
  // but never written.
  void append();  // a new empty row; the key is given by the server on post when auto-numbered
  void edit();
  void post();  // writes the changed fields; a no-op in Browse state
  void cancel();
  void remove();  // deletes the current row from its table and from the loaded rows
  // Makes post() and remove() write the journal's entry of each change (Journal.hpp) in the
  // change's transaction: `what` names the kind of record, `nameColumn` the column naming it.
  void journalAs(std::string what, std::string nameColumn);
  std::uint64_t rowsAffected() const { return rowsAffected_; }

  // Change listeners; the listener runs after the change is complete.
  [[nodiscard]] Subscription subscribe(std::function<void(Change)> listener);

 private:
  friend class Field;
  using Buffer = std::vector<Value>;

  struct Index {
    std::size_t column;
    bool descending;
  };
  struct Filter {
    std::string field;
    std::string pattern;
  };

  void load(Result&& result);
  void rebuildView(bool strict = true);
  void resetCursor(std::size_t pos);
  std::size_t indexOf(std::string_view name) const;
  ValueView current(std::size_t column) const;
  void setCurrent(std::size_t column, Value v);
  void requireActive(const char* operation) const;
  std::vector<std::size_t> keyColumns() const;
  std::vector<Value> keyOf(const Rows::Row& row) const;
  std::string whereKey(const std::vector<Value>& key) const;  // key: the values of keyColumns()
  std::string baseTable() const;
  std::optional<std::string> storedRow(const std::string& where);  // the base table's row, as JSON
  void journalChange(const std::vector<Value>& key, std::optional<std::string> before,
                     std::optional<std::string> after);
  void notify(Change change);

  Connection& connection_;
  std::string sql_;
  std::size_t lines_ = 0;
  State state_ = State::Inactive;
  std::vector<FieldDef> fields_;
  Rows rows_;                      // in statement order
  std::vector<std::size_t> view_;  // visible rows, in index order
  std::size_t pos_ = 0;
  bool bof_ = true, eof_ = true;
  Buffer buffer_;              // the row being edited or appended
  std::vector<bool> changed_;  // fields set during this edit
  std::map<std::string, std::string, std::less<>> displayNames_;
  std::string filterText_;
  std::optional<Filter> filterParsed_;
  bool filtered_ = false;
  std::map<std::string, std::pair<std::string, bool>> indexDefs_;  // name → field, descending
  std::string indexName_;
  std::optional<std::pair<std::string, std::string>> contains_;  // field, text of filterContains
  std::uint64_t rowsAffected_ = 0;
  std::optional<std::pair<std::string, std::string>> journal_;  // what, name column
  std::shared_ptr<detail::Listeners> listeners_;
};

}  // namespace data
