/*
 * Holds one statement's result from a Connection and keeps a cursor over view_, a list of row
 * indexes that may be filtered by a LIKE expression and sorted by a named index. open and refresh
 * run the SQL, pass the result to load, rebuild the view, place the cursor and notify listeners.
 * Editing writes into buffer_ and changed_ while state_ is Edit or Insert. post() turns that
 * buffer into an UPDATE or INSERT on the base table, keyed by its primary key columns and
 * optionally journalled in the same transaction. Navigation, re-sorting, filtering and refresh all
 * call post() first, so moving away from a row stores its pending edit.
 */
#include "platform/data/Dataset.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "platform/data/Collation.hpp"
#include "platform/data/Journal.hpp"
#include "platform/data/Texts.hpp"

namespace data {

namespace detail {
// Shared between a Dataset and its Subscriptions. A Subscription reaches it through list_.lock(),
// so resetting one after the dataset is gone finds no list and removes nothing. Ids start at 1,
// and id 0 marks a moved-from or reset Subscription.
struct Listeners {
  int nextId = 1;
  std::vector<std::pair<int, std::function<void(Change)>>> list;
};
}  // namespace detail

// ---- Subscription ----

Subscription::Subscription(Subscription&& other) noexcept
    : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}

// reset() comes first so this object's own listener is removed before it takes over the other
// one's.
Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    list_ = std::move(other.list_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void Subscription::reset() {
  if (auto list = list_.lock())
    std::erase_if(list->list, [this](const auto& entry) { return entry.first == id_; });
  list_.reset();
  id_ = 0;
}

// ---- helpers ----

namespace {

// Backticks inside the name are doubled: a`b becomes `a``b`.
std::string identifier(std::string_view name) {
  std::string out = "`";
  for (char c : name) {
    if (c == '`') out += '`';
    out += c;
  }
  return out + "`";
}

// Invalid bytes become U+DC80..U+DCFF, so in like() they match only each other or _.
std::u32string codePoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out += nextCodePoint(s, i);
  return out;
}

// SQL LIKE on code points: % any run, _ exactly one character; letter case counts.
bool like(const std::u32string& text, const std::u32string& pattern) {
  // starP and starT record the last % and where its match began. On a mismatch the % takes one
  // more character and matching resumes after it. For "abc" against "%c": the % is recorded at
  // t=0, c fails against a and b, matches at t=2, and the pattern ends with p=2, so the result is
  // true.
  std::size_t t = 0, p = 0, starP = std::u32string::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == U'_' || (pattern[p] != U'%' && pattern[p] == text[t]))) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == U'%') {
      starP = p++;
      starT = t;
    } else if (starP != std::u32string::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'%') ++p;
  // Any trailing % may match nothing: "ab" against "ab%%" is true.
  return p == pattern.size();
}

// The whole text must be consumed: "12abc" and "12 " give nothing. strtod also takes leading
// blanks and forms such as inf.
std::optional<double> number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::string s(text);  // strtod needs the terminating NUL; numbers fit the string itself
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return d;
}

}  // namespace

// ---- Field ----

const std::string& Field::name() const { return ds_->fields_.at(index_).name; }
const std::string& Field::displayName() const { return ds_->fields_.at(index_).displayName; }
// While editing or inserting this is the buffer's value, not the stored one.
ValueView Field::view() const { return ds_->current(index_); }

Value Field::value() const {
  const ValueView v = view();
  return v ? Value(std::in_place, *v) : std::nullopt;
}

// NULL reads as an empty string.
std::string Field::asString() const { return std::string(view().value_or(std::string_view())); }

// NULL and empty read as 0. Exact integer text is parsed directly; otherwise a floating-point text
// is truncated toward zero ("3.9" gives 3); anything else throws a Refusal naming the field and
// the value.
long long Field::asInteger() const {
  const ValueView v = view();
  if (!v || v->empty()) return 0;
  long long n = 0;
  const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  if (ec == std::errc() && end == v->data() + v->size()) return n;
  if (auto d = number(*v)) return static_cast<long long>(*d);
  throw Refusal(fill(fill(texts().notANumber, "field", name()), "value", *v));
}

double Field::asFloat() const {
  const ValueView v = view();
  if (!v || v->empty()) return 0;
  if (auto d = number(*v)) return *d;
  throw Refusal(fill(fill(texts().notANumber, "field", name()), "value", *v));
}

// Goes through setCurrent, so it throws unless the dataset is in Edit or Insert.
void Field::setValue(Value v) { ds_->setCurrent(index_, std::move(v)); }

// ---- Dataset: statement ----

Dataset::Dataset(Connection& connection)
    : connection_(connection), listeners_(std::make_shared<detail::Listeners>()) {}

Dataset::~Dataset() = default;

void Dataset::clearSql() {
  sql_.clear();
  lines_ = 0;
}

// lines_ counts the lines added, so only lines after the first get a newline in front.
void Dataset::addSql(std::string_view line) {
  if (lines_++ > 0) sql_ += '\n';
  sql_ += line;
}

// Counts as one line, so a later addSql starts a new line.
void Dataset::setSql(std::string text) {
  sql_ = std::move(text);
  lines_ = 1;
}

// Does nothing while active, so new SQL takes effect only after close(); exec and open(sql) close
// first.
void Dataset::open() {
  if (active()) return;
  load(connection_.run(sql_));
  state_ = State::Browse;
  resetCursor(0);
  notify(Change::Rows);
}

void Dataset::close() {
  if (!active()) return;
  state_ = State::Inactive;
  fields_.clear();
  rows_.clear();
  view_.clear();
  buffer_.clear();
  changed_.clear();
  resetCursor(0);
  notify(Change::Rows);
}

// The statement is built before close(), so if binding throws, the dataset keeps its rows. Only
// the affected count is kept.
std::uint64_t Dataset::exec(std::string_view sql, const std::vector<Param>& params) {
  auto text = bind(connection_, sql, params);
  close();
  setSql(std::move(text));
  return execSql();
}

Dataset& Dataset::open(std::string_view sql, const std::vector<Param>& params) {
  auto text = bind(connection_, sql, params);
  close();
  setSql(std::move(text));
  open();
  return *this;
}

// Gives NULL when the result has no row or no column; otherwise the first column of the first row
// in view order.
Value Dataset::scalar(std::string_view sql, const std::vector<Param>& params) {
  open(sql, params);
  if (isEmpty() || fields_.empty()) return std::nullopt;
  first();
  return field(0).value();
}

std::uint64_t Dataset::execSql() {
  rowsAffected_ = connection_.run(sql_).affectedRows;
  return rowsAffected_;
}

// A pending edit is posted before the rows are read again.
void Dataset::refresh() {
  if (!active()) return open();
  post();
  // Find the current row again by its key, or else stay at the same position.
  const auto keys = keyColumns();
  std::optional<std::vector<Value>> key;
  // A key is remembered only when the result has writable primary key columns and a current row.
  if (!view_.empty() && !keys.empty()) key = keyOf(rows_[view_[pos_]]);
  const std::size_t oldPos = pos_;
  load(connection_.run(sql_));
  std::size_t newPos = oldPos;
  if (key) {
    const auto newKeys = keyColumns();
    // The old key is searched for only if the key columns have the same positions after reloading.
    // If no row matches, the cursor stays at the old position, clamped by resetCursor.
    if (newKeys == keys)
      for (std::size_t i = 0; i < view_.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; same && k < keys.size(); ++k)
          same = rows_[view_[i]].view(keys[k]) == ValueView((*key)[k]);
        if (same) {
          newPos = i;
          break;
        }
      }
  }
  resetCursor(newPos);
  notify(Change::Rows);
}

// Display names are stored by column name, so titles set earlier survive a new result.
void Dataset::load(Result&& result) {
  std::vector<FieldDef> defs;
  defs.reserve(result.columns.size());
  for (auto& c : result.columns) {
    FieldDef f;
    static_cast<Column&>(f) = std::move(c);
    auto title = displayNames_.find(f.name);
    f.displayName = title != displayNames_.end() ? title->second : f.name;
    defs.push_back(std::move(f));
  }
  // The base table is the table of the first column that comes from a table; its columns are
  // writable when the result also carries its key.
  auto base = std::find_if(defs.begin(), defs.end(), [](const FieldDef& f) { return !f.table.empty(); });
  // For example, in SELECT a.id, a.name, b.x FROM a JOIN b, the base table is a. If a.id is its
  // primary key, id and name become writable and b.x does not.
  if (base != defs.end()) {
    const std::string table = base->table, db = base->database;
    auto ofBase = [&](const FieldDef& f) { return f.table == table && f.database == db; };
    const bool keyed =
        std::any_of(defs.begin(), defs.end(), [&](const FieldDef& f) { return ofBase(f) && f.primaryKey; });
    for (auto& f : defs) f.writable = keyed && ofBase(f);
  }
  fields_ = std::move(defs);
  rows_ = std::move(result.rows);
  buffer_.clear();
  changed_.clear();
  state_ = State::Browse;
  // The non-strict rebuild passes over a filter or index whose column the new result lacks,
  // instead of throwing.
  rebuildView(false);
}

// ---- fields ----

std::size_t Dataset::indexOf(std::string_view name) const {
  // An exact match wins. Otherwise the first name equal under ASCII case folding is used.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == name) return i;
  // The server keeps the letter case of the statement; accept any spelling as it would.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (std::equal(
            fields_[i].name.begin(), fields_[i].name.end(), name.begin(), name.end(),
            [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); }))
      return i;
  // hasField relies on this throw to answer false.
  throw Error("no column " + std::string(name));
}

Field Dataset::fieldByName(std::string_view name) {
  requireActive("reading a column");
  return Field(*this, indexOf(name));
}

Field Dataset::field(std::size_t index) {
  requireActive("reading a column");
  if (index >= fields_.size()) throw Error("no column number " + std::to_string(index));
  return Field(*this, index);
}

bool Dataset::hasField(std::string_view name) const {
  try {
    indexOf(name);
    return true;
  } catch (const Error&) {
    return false;
  }
}

// Renames matching current fields now and remembers the title for later loads.
void Dataset::setDisplayName(std::string_view field, std::string title) {
  for (auto& f : fields_)
    if (f.name == field) f.displayName = title;
  displayNames_[std::string(field)] = std::move(title);
}

// While editing, readers see the typed buffer; with no rows in the view they see NULL.
ValueView Dataset::current(std::size_t column) const {
  if (column >= fields_.size()) throw Error("no column number " + std::to_string(column));
  if (state_ == State::Edit || state_ == State::Insert) return buffer_[column];
  if (view_.empty()) return std::nullopt;
  return rows_[view_[pos_]].view(column);
}

// changed_ selects which columns post() writes.
void Dataset::setCurrent(std::size_t column, Value v) {
  if (state_ != State::Edit && state_ != State::Insert)
    throw Error("a value is written only while editing: " + fields_.at(column).name);
  if (!fields_.at(column).writable) throw Refusal(fill(texts().readOnlyField, "field", fields_[column].name));
  buffer_[column] = std::move(v);
  changed_[column] = true;
}

void Dataset::requireActive(const char* operation) const {
  if (!active()) throw Error(std::string(operation) + ": the dataset is not open");
}

// row is a position in the filtered and sorted view, not an index into rows_.
ValueView Dataset::viewAt(std::size_t row, std::size_t column) const {
  if (row >= view_.size() || column >= fields_.size()) throw Error("no such row or column");
  return rows_[view_[row]].view(column);
}

Value Dataset::valueAt(std::size_t row, std::size_t column) const {
  const ValueView v = viewAt(row, column);
  return v ? Value(std::in_place, *v) : std::nullopt;
}

// ---- cursor ----

void Dataset::resetCursor(std::size_t pos) {
  // An empty view is at both ends at once.
  if (view_.empty()) {
    pos_ = 0;
    bof_ = eof_ = true;
  } else {
    pos_ = std::min(pos, view_.size() - 1);
    bof_ = pos_ == 0;
    eof_ = false;
  }
}

// bof_ is set even on a non-empty view, since resetCursor sets it only when pos_ is 0.
void Dataset::first() {
  post();
  resetCursor(0);
  bof_ = true;
  notify(Change::Cursor);
}

void Dataset::next() {
  post();
  // Moving past the last row only sets eof_; the cursor stays on that row.
  if (pos_ + 1 < view_.size()) {
    ++pos_;
    bof_ = false;
  } else {
    eof_ = true;
  }
  notify(Change::Cursor);
}

void Dataset::prior() {
  post();
  if (pos_ > 0 && !view_.empty()) {
    --pos_;
    eof_ = false;
  } else {
    bof_ = true;
  }
  notify(Change::Cursor);
}

// eof_ is set although the cursor is on a row.
void Dataset::last() {
  post();
  resetCursor(view_.empty() ? 0 : view_.size() - 1);
  eof_ = true;
  notify(Change::Cursor);
}

// recNo counts from 1; a number out of range returns false without posting a pending edit.
bool Dataset::moveTo(std::size_t recNo) {
  if (recNo == 0 || recNo > view_.size()) return false;
  post();
  resetCursor(recNo - 1);
  notify(Change::Cursor);
  return true;
}

// Compares bytes exactly; NULL never matches. The first match in view order wins.
bool Dataset::locate(std::string_view field, std::string_view value) {
  requireActive("locating a record");
  const std::size_t col = indexOf(field);
  for (std::size_t i = 0; i < view_.size(); ++i) {
    const ValueView v = rows_[view_[i]].view(col);
    if (v && *v == value) return moveTo(i + 1);
  }
  return false;
}

// ---- filter and indexes ----

void Dataset::setFilter(std::string expression) {
  // Accepts only `field LIKE 'pattern'`, with '' inside the quotes for one quote; for example
  // "name LIKE 'O''%'" gives field name and pattern O'%. A blank expression clears the filter.
  std::optional<Filter> parsed;
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < expression.size() && std::isspace((unsigned char)expression[i])) ++i;
  };
  skipSpace();
  if (i < expression.size()) {
    const auto bad = [&] { return Error("unreadable filter expression: " + expression); };
    const auto word = [&] {
      const std::size_t start = i;
      // Bytes from 0x80 up count as word characters, so UTF-8 column names read as one word.
      while (i < expression.size() && (std::isalnum((unsigned char)expression[i]) || expression[i] == '_' ||
                                       (unsigned char)expression[i] >= 0x80))
        ++i;
      return expression.substr(start, i - start);
    };
    Filter f;
    f.field = word();
    skipSpace();
    std::string op = word();
    std::transform(op.begin(), op.end(), op.begin(), [](unsigned char c) { return std::toupper(c); });
    skipSpace();
    if (f.field.empty() || op != "LIKE" || i >= expression.size() || expression[i] != '\'') throw bad();
    for (++i;; ++i) {
      if (i >= expression.size()) throw bad();
      if (expression[i] == '\'') {
        if (i + 1 < expression.size() && expression[i + 1] == '\'') {
          f.pattern += '\'';
          ++i;
        } else {
          break;
        }
      } else {
        f.pattern += expression[i];
      }
    }
    ++i;
    skipSpace();
    if (i != expression.size()) throw bad();
    parsed = std::move(f);
  }
  // After the swap, parsed holds the previous filter, ready to be restored if rebuilding fails.
  std::swap(filterParsed_, parsed);
  if (active() && filtered_) {
    try {
      // A strict rebuild throws for an unknown column; the previous filter then comes back and
      // filterText_ stays unchanged.
      rebuildView();
    } catch (const Error&) {
      filterParsed_ = std::move(parsed);
      throw;
    }
    resetCursor(0);
    notify(Change::Rows);
  }
  filterText_ = std::move(expression);
}

// On failure the flag is turned back, so the view and filtered_ still agree.
void Dataset::setFiltered(bool on) {
  if (on == filtered_) return;
  if (active()) post();
  filtered_ = on;
  if (active()) {
    try {
      rebuildView();
    } catch (const Error&) {
      filtered_ = !on;
      throw;
    }
    resetCursor(0);
    notify(Change::Rows);
  }
}

namespace {
// Index names of sortBy: no statement or screen can name them by chance.
std::string sortIndexName(const std::string& field, bool descending) {
  // The leading control byte keeps these names apart from names given to addIndex.
  return std::string("\x01sort ") + (descending ? "-" : "+") + field;
}
std::string containsExpression(const std::string& field, std::string_view text) {
  std::string pattern;
  for (char c : text) {
    if (c == '\'') pattern += '\'';
    pattern += c;
  }
  return field + " LIKE '%" + pattern + "%'";
}
}  // namespace

// One index per field and direction is made once and then reused.
void Dataset::sortBy(const std::string& field, bool descending) {
  const auto name = sortIndexName(field, descending);
  if (!indexDefs_.contains(name)) indexDefs_[name] = {field, descending};
  setIndexName(name);
}

// Counts as a sort only while the current index still carries the field and direction its name was
// built from; addIndex can redefine the same name.
std::optional<Dataset::Sort> Dataset::sortOrder() const {
  const auto it = indexDefs_.find(indexName_);
  if (it == indexDefs_.end() || indexName_ != sortIndexName(it->second.first, it->second.second))
    return std::nullopt;
  return Sort{it->second.first, it->second.second};
}

void Dataset::filterContains(const std::string& field, std::string_view text) {
  // A filter that is on takes the new expression at once; switching it off in between would
  // rebuild and re-sort every loaded row for nothing. An unposted edit is finished first.
  if (active()) post();
  setFilter(containsExpression(field, text));
  // Replaces any earlier field and text.
  contains_.emplace(field, std::string(text));
  setFiltered(true);
}

// Empty unless the filter on now is exactly the one filterContains set for this field.
std::string Dataset::containsText(const std::string& field) const {
  if (!filtered_ || !contains_ || contains_->first != field ||
      filterText_ != containsExpression(field, contains_->second))
    return {};
  return contains_->second;
}

// Redefining the current index re-sorts at once.
void Dataset::addIndex(const std::string& name, const std::string& field, bool descending) {
  indexDefs_[name] = {field, descending};
  if (active() && name == indexName_) {
    rebuildView();
    notify(Change::Rows);
  }
}

// An empty name removes sorting. If rebuilding fails, the previous index name is restored.
void Dataset::setIndexName(const std::string& name) {
  if (!name.empty() && !indexDefs_.contains(name)) throw Error("no index named " + name);
  if (active()) post();
  // Keep the cursor on the same row across the reordering.
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  // Holds a raw rows_ index, which keeps its meaning after the view is reordered.
  const std::size_t row = active() && !view_.empty() ? view_[pos_] : none;
  const std::string previous = std::exchange(indexName_, name);
  if (active()) {
    try {
      rebuildView();
    } catch (const Error&) {
      indexName_ = previous;
      throw;
    }
    auto at = row != none ? std::find(view_.begin(), view_.end(), row) : view_.end();
    resetCursor(at != view_.end() ? static_cast<std::size_t>(at - view_.begin()) : 0);
    notify(Change::Rows);
  }
}

// Strict mode, used everywhere except load(), throws through indexOf for a missing column before
// view_ is touched.
void Dataset::rebuildView(bool strict) {
  // Resolve the names first: an unknown one leaves the rows as they were, or, when a new result
  // no longer has the column, is passed over so that the rows still show.
  bool filtering = filtered_ && filterParsed_;
  bool sorting = !indexName_.empty();
  if (!strict) {
    filtering = filtering && hasField(filterParsed_->field);
    sorting = sorting && hasField(indexDefs_.at(indexName_).first);
  }
  const std::size_t filterCol = filtering ? indexOf(filterParsed_->field) : 0;
  const std::size_t sortCol = sorting ? indexOf(indexDefs_.at(indexName_).first) : 0;
  view_.clear();
  view_.reserve(rows_.size());
  if (filtering) {
    const std::size_t col = filterCol;
    const std::u32string pattern = codePoints(filterParsed_->pattern);
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (const ValueView v = rows_[i].view(col); v && like(codePoints(*v), pattern)) view_.push_back(i);
  } else {
    for (std::size_t i = 0; i < rows_.size(); ++i) view_.push_back(i);
  }
  if (!sorting) return;
  const bool descending = indexDefs_.at(indexName_).second;
  const std::size_t col = sortCol;
  // A number column's values are read once, not on every comparison.
  std::vector<std::optional<double>> numbers;
  // Number columns are parsed once; a value that does not parse is compared as text.
  if (fields_[col].numeric) {
    numbers.resize(rows_.size());
    for (const std::size_t i : view_)
      if (const ValueView v = rows_[i].view(col)) numbers[i] = number(*v);
  }
  // -1, 0, 1 with NULL lowest; numbers by value, texts in alphabetical order.
  const auto compare = [&](std::size_t a, std::size_t b) {
    const ValueView x = rows_[a].view(col), y = rows_[b].view(col);
    // NULL sorts lowest, and two NULLs are equal.
    if (!x || !y) return x ? 1 : y ? -1 : 0;
    if (!numbers.empty() && numbers[a] && numbers[b])
      return *numbers[a] < *numbers[b] ? -1 : *numbers[b] < *numbers[a] ? 1 : 0;
    return compareText(*x, *y);
  };
  // Descending order flips the comparison only, so rows with equal values keep their result order
  // in both directions.
  std::stable_sort(view_.begin(), view_.end(), [&](std::size_t a, std::size_t b) {
    const int c = compare(a, b);
    return descending ? c > 0 : c < 0;
  });
}

// ---- editing ----

std::vector<std::size_t> Dataset::keyColumns() const {
  // Only primary key columns of the base table count, because only those are writable.
  std::vector<std::size_t> keys;
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].writable && fields_[i].primaryKey) keys.push_back(i);
  return keys;
}

// Writable fields all belong to the base table, so the first one names it.
std::string Dataset::baseTable() const {
  for (const auto& f : fields_)
    if (f.writable) return (f.database.empty() ? "" : identifier(f.database) + ".") + identifier(f.table);
  throw Error("the result has no base table with a key; it cannot be written");
}

std::vector<Value> Dataset::keyOf(const Rows::Row& row) const {
  std::vector<Value> key;
  for (auto k : keyColumns()) key.push_back(row[k]);
  return key;
}

// A NULL key value needs IS NULL because = NULL never matches. With id 5 and code NULL the clause
// is `id`="5" AND `code` IS NULL (double quotes when the server has backslash escapes off).
std::string Dataset::whereKey(const std::vector<Value>& key) const {
  std::string where;
  const auto columns = keyColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!where.empty()) where += " AND ";
    where += identifier(fields_[columns[i]].origName);
    if (key.at(i)) {
      where += '=';
      where += connection_.quote(*key[i]);
    } else {
      where += " IS NULL";
    }
  }
  return where;
}

// A pending edit is stored before the new row starts.
void Dataset::append() {
  requireActive("appending a record");
  post();
  baseTable();  // refuse before the user types into a row that could never be stored
  buffer_.assign(fields_.size(), std::nullopt);
  changed_.assign(fields_.size(), false);
  state_ = State::Insert;
  notify(Change::State);
}

// Calling edit again while editing or inserting keeps the current buffer.
void Dataset::edit() {
  requireActive("editing a record");
  if (state_ != State::Browse) return;
  if (view_.empty()) throw Refusal(texts().nothingToEdit);
  baseTable();
  buffer_ = rows_[view_[pos_]].values();
  changed_.assign(fields_.size(), false);
  state_ = State::Edit;
  notify(Change::State);
}

void Dataset::cancel() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  buffer_.clear();
  changed_.clear();
  state_ = State::Browse;
  notify(Change::State);
}

// A transaction is opened here only when journalling is on and none is open; otherwise the
// caller's transaction, if any, covers the change.
void Dataset::post() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  const std::string table = baseTable();
  // A journalled change and its entry are one transaction.
  std::optional<Transaction> transaction;
  if (journal_ && journalSettings().enabled && !connection_.inTransaction()) transaction.emplace(connection_);
  std::size_t rowIndex;
  // Only changed columns are written. With none changed, no UPDATE runs but the row is still
  // replaced by the buffer.
  if (state_ == State::Edit) {
    rowIndex = view_[pos_];
    std::string set;
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (changed_[i])
        set += (set.empty() ? "" : ",") + identifier(fields_[i].origName) + "=" +
               connection_.literal(buffer_[i]);
    const auto key = keyOf(rows_[rowIndex]);
    if (!set.empty()) {
      // FOR UPDATE locks the row inside the transaction, so the before image is what the UPDATE
      // changes.
      const auto before = storedRow(whereKey(key) + " FOR UPDATE");
      rowsAffected_ =
          connection_.run("UPDATE " + table + " SET " + set + " WHERE " + whereKey(key)).affectedRows;
      journalChange(key, before, storedRow(whereKey(key)));
    }
    if (transaction) transaction->commit();
    rows_.replace(rowIndex, buffer_);
  } else {
    std::string columns, values;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      // An auto-increment column left NULL is sent as NULL so the server assigns the number.
      const bool autoKey = fields_[i].writable && fields_[i].autoIncrement && !buffer_[i];
      if (!changed_[i] && !autoKey) continue;
      columns += (columns.empty() ? "" : ",") + identifier(fields_[i].origName);
      values += (values.empty() ? "" : ",") + connection_.literal(buffer_[i]);
    }
    const Result r = connection_.run("INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")");
    rowsAffected_ = r.affectedRows;
    // The assigned number fills the key, which the read-back below needs.
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].writable && fields_[i].autoIncrement && !buffer_[i] && r.insertId)
        buffer_[i] = std::to_string(r.insertId);
    // Read the stored row back so that defaults the server filled in show as stored.
    std::string select;
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].writable) select += (select.empty() ? "" : ",") + identifier(fields_[i].origName);
    std::vector<Value> key;
    for (auto k : keyColumns()) key.push_back(buffer_[k]);
    const Result back = connection_.run("SELECT " + select + " FROM " + table + " WHERE " + whereKey(key));
    // Values are copied back in the order of the writable fields, the same order the SELECT listed
    // them.
    if (back.rows.size() == 1)
      for (std::size_t i = 0, j = 0; i < fields_.size(); ++i)
        if (fields_[i].writable) buffer_[i] = back.rows[0][j++];
    journalChange(key, std::nullopt, storedRow(whereKey(key)));
    if (transaction) transaction->commit();
    // The new row may fall outside the filter; the cursor then stays at pos_.
    rows_.push_back(buffer_);
    rowIndex = rows_.size() - 1;
  }
  buffer_.clear();
  changed_.clear();
  state_ = State::Browse;
  rebuildView();
  auto at = std::find(view_.begin(), view_.end(), rowIndex);
  resetCursor(at != view_.end() ? static_cast<std::size_t>(at - view_.begin()) : pos_);
  notify(Change::Rows);
}

void Dataset::remove() {
  requireActive("deleting a record");
  // A pending edit is dropped, not posted, before deleting.
  cancel();
  if (view_.empty()) throw Refusal(texts().nothingToDelete);
  const std::size_t rowIndex = view_[pos_];
  std::optional<Transaction> transaction;
  if (journal_ && journalSettings().enabled && !connection_.inTransaction()) transaction.emplace(connection_);
  const auto key = keyOf(rows_[rowIndex]);
  const auto before = storedRow(whereKey(key) + " FOR UPDATE");
  rowsAffected_ = connection_.run("DELETE FROM " + baseTable() + " WHERE " + whereKey(key)).affectedRows;
  // Nothing is journalled when no row was deleted.
  if (rowsAffected_ > 0) journalChange(key, before, std::nullopt);
  if (transaction) transaction->commit();
  rows_.erase(rowIndex);
  rebuildView();
  // resetCursor clamps pos_, so deleting the last row moves the cursor to the new last one.
  resetCursor(pos_);
  notify(Change::Rows);
}

void Dataset::journalAs(std::string what, std::string nameColumn) {
  journal_.emplace(std::move(what), std::move(nameColumn));
}

// The stored row as JSON for the journal; nothing when journalling is off or no row matches.
std::optional<std::string> Dataset::storedRow(const std::string& where) {
  if (!journal_ || !journalSettings().enabled) return std::nullopt;
  const Result r = connection_.run("SELECT * FROM " + baseTable() + " WHERE " + where);
  if (r.rows.empty()) return std::nullopt;
  return rowJson(r.columns, r.rows[0]);
}

void Dataset::journalChange(const std::vector<Value>& key, std::optional<std::string> before,
                            std::optional<std::string> after) {
  // An unchanged row, or none before and after, makes no entry.
  if (!journal_ || !journalSettings().enabled || before == after) return;
  std::string name;
  if (hasField(journal_->second)) {
    const std::size_t column = indexOf(journal_->second);
    // In Browse (a delete) the name comes from the current row; while editing or inserting it
    // comes from the buffer.
    name = (state_ == State::Browse ? current(column) : ValueView(buffer_[column])).value_or("");
  }
  // The id is the first key column read by atoll, so a non-numeric key gives 0.
  const long long id = key.empty() || !key[0] ? 0 : std::atoll(key[0]->c_str());
  journal(connection_,
          changeEntry(journal_->first, name, baseTable(), id, std::move(before), std::move(after)));
}

// ---- listeners ----

Subscription Dataset::subscribe(std::function<void(Change)> listener) {
  // Ids only grow and are never reused, so an old Subscription cannot remove a newer listener.
  const int id = listeners_->nextId++;
  listeners_->list.emplace_back(id, std::move(listener));
  return Subscription(listeners_, id);
}

void Dataset::notify(Change change) {
  // A listener may subscribe or unsubscribe while being called: run a copy.
  const auto list = listeners_->list;
  for (const auto& [id, listener] : list) listener(change);
}

}  // namespace data
