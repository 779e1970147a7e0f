/*
 * Builds a record's SQL from its bindings and runs its save. insertSql() and updateSql() list the
 * columns as bindings, then fixed (insert only), then computed. write() builds its values in
 * exactly that order and adds the key last for an update, so a change to one needs the same change
 * to the other. save() wraps write() with the input checks, the failure message and the lists'
 * refresh.
 */
#include "platform/web/Record.hpp"

#include <algorithm>
#include <optional>

#include "platform/base/Text.hpp"
#include "platform/data/Journal.hpp"
#include "platform/data/Statement.hpp"
#include "platform/web/Faults.hpp"

namespace web {

namespace {
// A value a unique rule never compares: nothing typed, nothing chosen.
bool unset(const data::Param& p) {
  // An Integer param of text "0" counts as unset, but a text param "0" does not; whitespace-only
  // text is unset too.
  return p.kind() == data::Param::Kind::Null || base::trimmed(p.text()).empty() ||
         (p.kind() == data::Param::Kind::Integer && p.text() == "0");
}
}  // namespace

Record::Record(std::string table, std::string key, RecordTexts texts)
    : table_(std::move(table)),
      key_(std::move(key)),
      what_(table_),
      nameColumn_(key_),
      texts_(std::move(texts)) {}

Record& Record::describedAs(std::string what, std::string nameColumn) {
  what_ = std::move(what);
  nameColumn_ = std::move(nameColumn);
  return *this;
}

Record::Unique& Record::unique(std::vector<std::string> columns, std::string message) {
  // The fixed message is wrapped in a function that ignores the other record's row.
  return unique(std::move(columns), [message = std::move(message)](data::Dataset&) { return message; });
}

Record::Unique& Record::unique(std::vector<std::string> columns,
                               std::function<std::string(data::Dataset&)> message) {
  unique_.push_back({std::move(columns), std::move(message), "SELECT * FROM " + table_});
  return unique_.back();
}

Record& Record::fixed(std::string column, data::Param value) {
  fixed_.emplace_back(std::move(column), std::move(value));
  return *this;
}

Record& Record::computed(std::string column, std::function<data::Param()> value) {
  computed_.emplace_back(std::move(column), std::move(value));
  return *this;
}

Record& Record::shownIn(std::vector<data::Dataset*> lists) {
  lists_ = std::move(lists);
  return *this;
}

std::string Record::lockName() const {
  // With no unique rule the lock is the table itself; a first rule on name in table students gives
  // students.name.
  return unique_.empty() ? table_ : table_ + "." + unique_.front().columns.front();
}

std::string Record::insertSql() const {
  std::string columns, places;
  const auto add = [&](const std::string& column, bool dateColumn) {
    columns += (columns.empty() ? "" : ",") + column;
    places += places.empty() ? "" : ",";
    // A date binding takes its text as dd.mm.yyyy through STR_TO_DATE; every other column gets a
    // plain placeholder.
    places += dateColumn ? "STR_TO_DATE(?,'%d.%m.%Y')" : "?";
  };
  for (const auto& b : bindings_) add(b.column, b.field.sqlDate);
  for (const auto& f : fixed_) add(f.first, false);
  for (const auto& c : computed_) add(c.first, false);
  return "INSERT INTO " + table_ + " (" + columns + ") VALUES (" + places + ")";
}

std::string Record::updateSql() const {
  std::string set;
  const auto add = [&](const std::string& column, bool dateColumn) {
    set += (set.empty() ? "" : ",") + column + (dateColumn ? "=STR_TO_DATE(?,'%d.%m.%Y')" : "=?");
  };
  for (const auto& b : bindings_) add(b.column, b.field.sqlDate);
  for (const auto& c : computed_) add(c.first, false);
  // The key placeholder comes last, matching write() appending the key after the computed values.
  return "UPDATE " + table_ + " SET " + set + " WHERE " + key_ + "=?";
}

data::Dataset& Record::load(data::Dataset& scratch, long long key) const {
  auto& r = scratch.open("SELECT * FROM " + table_ + " WHERE " + key_ + "=?", {key});
  if (r.isEmpty()) throw UserError(texts_.gone);
  FieldBindings::load(r);
  return r;
}

data::Param Record::value(std::string_view column) const {
  for (const auto& b : bindings_)
    if (b.column == column) return param(b);
  for (const auto& c : computed_)
    if (c.first == column) return c.second();
  throw std::logic_error("no field " + std::string(column) + " in the record of " + table_);
}

const Record::Unique* Record::duplicate(View& form, data::Dataset& scratch, long long key) const {
  for (const auto& u : unique_) {
    if (u.onlyNew && key != 0) continue;
    std::string sql = u.select;
    std::vector<data::Param> values;
    for (const auto& column : u.columns) {
      values.push_back(value(column));
      if (unset(values.back())) break;
      sql += (values.size() == 1 ? " WHERE " : " AND ") + column + "=?";
    }
    // A rule is compared only when all its columns are set. For columns name and birth with birth
    // blank, the loop stops at two values with the last one unset. With name blank, it stops at
    // one value. Both cases skip the rule.
    if (values.size() != u.columns.size() || unset(values.back())) continue;
    // Binds the `key<>?` clause so the record never clashes with itself; a new record passes 0.
    values.emplace_back(key);
    // The row lock makes a writer that holds the values uncommitted finish first.
    auto& other = scratch.open(sql + " AND " + key_ + "<>? FOR UPDATE", values);
    if (other.isEmpty()) continue;
    form.showMessage(u.message(other));
    return &u;
  }
  return nullptr;
}

Record::Outcome Record::write(View& form, data::Dataset& scratch, long long key) const {
  auto& connection = scratch.connection();
  // The checks for other records' values and the write under one lock: two sessions saving the
  // same values at once cannot both find them free.
  std::optional<data::NamedLock> lock;
  // The condition mirrors duplicate()'s skipping: a new record locks when any rule exists, and an
  // edit locks only when some rule applies to edits.
  if (std::any_of(unique_.begin(), unique_.end(), [key](const Unique& u) { return key == 0 || !u.onlyNew; }))
    lock.emplace(connection, lockName());
  data::Transaction transaction(connection);
  std::optional<std::string> before;
  if (key != 0) {
    auto& row = scratch.open("SELECT * FROM " + table_ + " WHERE " + key_ + "=? FOR UPDATE", {key});
    // Leaves without calling commit().
    if (row.isEmpty()) return Outcome::Gone;
    // The row before the save, read under its row lock, is what the journal compares against.
    before = data::rowJson(row);
  }
  if (const auto* u = duplicate(form, scratch, key)) return u->ends ? Outcome::Ended : Outcome::Refused;
  // Defaults go into blank inputs before values() reads them, so the statement stores them.
  fillEmpty();
  auto values = FieldBindings::values();
  if (key == 0)
    for (const auto& f : fixed_) values.push_back(f.second);
  for (const auto& c : computed_) values.push_back(c.second());
  if (key != 0) values.emplace_back(key);
  nameRefusedInput([&] { scratch.exec(key == 0 ? insertSql() : updateSql(), values); },
                   [this](std::string_view column) { return input(column); }, texts_.refused);
  // Read right after the statement, before afterWrite and the journal run their own statements.
  const long long saved = key == 0 ? static_cast<long long>(connection.insertId()) : key;
  if (afterWrite) afterWrite(saved);
  journal(scratch, saved, before);
  transaction.commit();
  if (afterSave) afterSave(saved);
  return Outcome::Saved;
}

void Record::journal(data::Dataset& scratch, long long key, const std::optional<std::string>& before) const {
  if (!data::journalSettings().enabled) return;
  auto& row = scratch.open("SELECT * FROM " + table_ + " WHERE " + key_ + "=?", {key});
  const auto after = data::rowJson(row);
  // For an insert before is empty, so an insert always leaves an entry.
  if (before == after) return;  // a save that changed nothing leaves no entry
  const std::string name =
      row.hasField(nameColumn_) ? row.fieldByName(nameColumn_).asString() : std::to_string(key);
  data::journal(scratch.connection(), data::changeEntry(what_, name, table_, key, before, after));
}

bool Record::valid(View& form) const {
  // A failed required check shows the shared required text; otherwise the inputs' own refusal, if
  // any, is shown.
  if (!check()) {
    form.showMessage(texts_.required);
    return false;
  }
  const auto message = refusal();
  if (!message.empty()) form.showMessage(message);
  return message.empty();
}

bool Record::save(View& form, data::Dataset& scratch, long long key) const {
  if (!valid(form)) return false;
  // A refusal of the database, an unreachable server or a full disk is told in the user's terms.
  Outcome outcome{};
  attempt(texts_.failed, [&] { outcome = write(form, scratch, key); });
  // Every other session's save waits for the lock: the lists are read again without it.
  scratch.close();
  // Refused and Ended leave the lists unread, since nothing in the table changed.
  if (outcome == Outcome::Saved || outcome == Outcome::Gone)
    for (auto* list : lists_) list->refresh();
  if (outcome == Outcome::Gone) throw UserError(texts_.gone);
  // Ended returns true, so a rule marked endsTheForm closes the form as a save does; only Refused
  // keeps it open.
  return outcome != Outcome::Refused;
}

}  // namespace web
