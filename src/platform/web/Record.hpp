#pragma once
// A form's record schema: its table, key column and field bindings, values every new record gets,
// values computed at the save, unique rules and the lists that show the table. From it come the
// record's load, its INSERT and UPDATE with explicit column lists, and the one save routine:
//   required check (tint, message) -> the inputs' own checks -> named lock when a unique rule
//   exists -> transaction -> record still there (edit) -> unique rules -> defaults into blank
//   inputs -> the statement (a refused value names its input) -> the form's own writes -> commit
//   -> the journal's entry (the row before and after; none when nothing changed) -> commit
//   -> the form's own steps after the commit -> lock let go -> lists read again.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/FieldBindings.hpp"
#include "platform/web/View.hpp"

namespace web {

// The messages of one form's save, in the application's language.
struct RecordTexts {
  std::string required;  // a required input is blank or fails its test
  std::string gone;      // the record was deleted meanwhile
  std::string refused;   // {field}: the database refused the value of that input
  std::string failed;    // what was not done when the save fails otherwise (attempt())
};

class Record : public FieldBindings {
 public:
  Record(std::string table, std::string key, RecordTexts texts);

  // No other record may hold the same values in `columns`; a blank value or 0 is never compared.
  // The refusal's message is made from the other record's row, read by `select` (default: the
  // table's own row) with `WHERE column=? ... AND key<>?` appended.
  struct Unique {
    std::vector<std::string> columns;
    std::function<std::string(data::Dataset& other)> message;
    std::string select;
    bool onlyNew = false;  // an edit may take another record's values
    bool ends = false;     // the refusal ends the form as a save does
    Unique& newRecordsOnly() {
      onlyNew = true;
      return *this;
    }
    Unique& endsTheForm() {
      ends = true;
      return *this;
    }
    Unique& from(std::string selectStatement) {
      select = std::move(selectStatement);
      return *this;
    }
  };
  Unique& unique(std::vector<std::string> columns, std::string message);
  Unique& unique(std::vector<std::string> columns, std::function<std::string(data::Dataset&)> message);

  // A value every new record gets (INSERT only).
  Record& fixed(std::string column, data::Param value);
  // A value computed from the inputs at the save, written by INSERT and UPDATE.
  Record& computed(std::string column, std::function<data::Param()> value);
  // What the record is ("Student") and the column that names it, for the journal's summary of a
  // save (default: the table and the key).
  Record& describedAs(std::string what, std::string nameColumn);
  // The datasets that show the table: read again after a save and when the record is gone.
  Record& shownIn(std::vector<data::Dataset*> lists);
  // Steps of the form's own with the record's key (the new one for an insert): writes inside the
  // save's transaction after the record's statement, and what follows the commit (files that
  // belong to the record), still under the lock.
  std::function<void(long long key)> afterWrite, afterSave;

  const std::string& table() const { return table_; }
  // The name of the save's named lock ("table.column" of the first unique rule's first column),
  // for other writers of the table to take too.
  std::string lockName() const;
  std::string insertSql() const;
  std::string updateSql() const;

  // The record `key` into the inputs; a record that is gone throws UserError(gone). Returns the
  // scratch dataset on the record for the form's own columns.
  data::Dataset& load(data::Dataset& scratch, long long key) const;
  // The required check and the inputs' own checks, each refusal shown on `form`.
  bool valid(View& form) const;
  // Saves the inputs as the record `key` (0: a new record) through `scratch`; refusals are shown
  // on `form`. True when the form is done: saved, or refused by a rule that ends it.
  bool save(View& form, data::Dataset& scratch, long long key) const;

 private:
  enum class Outcome { Saved, Refused, Ended, Gone };
  Outcome write(View& form, data::Dataset& scratch, long long key) const;
  const Unique* duplicate(View& form, data::Dataset& scratch, long long key) const;
  data::Param value(std::string_view column) const;
  void journal(data::Dataset& scratch, long long key, const std::optional<std::string>& before) const;

  std::string table_, key_, what_, nameColumn_;
  RecordTexts texts_;
  std::vector<Unique> unique_;
  std::vector<std::pair<std::string, data::Param>> fixed_;
  std::vector<std::pair<std::string, std::function<data::Param()>>> computed_;
  std::vector<data::Dataset*> lists_;
};

}  // namespace web
