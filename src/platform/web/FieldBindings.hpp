#pragma once
// One form's table of field bindings: which input shows which column of a record, and as what.
// The table loads a record into the inputs, runs the required check and the inputs' own checks,
// and gives the values of the form's INSERT and UPDATE in table order, each bound by kind
// (platform/data/Statement.hpp).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Dataset.hpp"
#include "platform/web/Controls.hpp"

namespace web {

// What a field of a form declares beside its control and column:
//   Rule().length(11).required().check(CheckTCK)
struct Rule {
  using Test = std::function<bool(const std::string& value)>;
  // Characters, given to the edit, which never holds more.
  Rule& length(int n) {
    chars = n;
    return *this;
  }
  // Painted with the required colour, and the error colour when blank.
  Rule& required(bool on = true) {
    mandatory = on;
    return *this;
  }
  // Without a message the value, once given, must pass `t` for the required check; with one, a
  // value failing it is painted with the error colour and refused with the message.
  Rule& check(Test t, std::string refusal = {}) {
    test = std::move(t);
    message = std::move(refusal);
    return *this;
  }
  // Given to a blank input before the record is written.
  Rule& emptyAs(std::string text) {
    blankAs = std::move(text);
    return *this;
  }
  // A date kept in a DATE column: the statement converts the text.
  Rule& dateColumn() {
    sqlDate = true;
    return *this;
  }
  int chars = 0;
  bool mandatory = false;
  Test test;
  std::string message, blankAs;
  bool sqlDate = false;
};

class FieldBindings {
 public:
  FieldBindings& text(Edit& e, std::string column, Rule f = {});
  FieldBindings& text(ComboBox& c, std::string column, Rule f = {});
  // An integer typed into an edit; an empty edit gives 0.
  FieldBindings& number(Edit& e, std::string column, Rule f = {});
  // The lookup's key; nothing chosen gives 0.
  FieldBindings& key(LookupCombo& l, std::string column, Rule f = {});
  // dd.mm.yyyy; a blank picker gives the empty date and, if required, fails the check. A DATE
  // column loads as dd.mm.yyyy too.
  FieldBindings& date(DatePicker& d, std::string column, Rule f = {});
  // 1 when ticked, else 0.
  FieldBindings& flag(CheckBox& c, std::string column);
  // dd.mm.yyyy HH:mm as text; a stored text that is no date-time leaves the picker as it was.
  FieldBindings& dateTime(DateTimePicker& d, std::string column, Rule f = {});

  // The current record of the dataset into the inputs; no change handler runs.
  void load(data::Dataset& record) const;
  // Paints every required input that fails with the error colour (none is cleared here) and
  // answers whether all passed.
  bool check() const;
  // The message of the first input whose value fails its own check, painted with the error
  // colour; empty when all pass.
  std::string refusal() const;
  // One input's rule at once, on its change: a value failing its own check is painted with the
  // error colour and its message returned; a required input that holds a value gets the required
  // colour back.
  std::string recheck(const InputControl& c) const;
  // Writes the emptyAs texts into blank inputs.
  void fillEmpty() const;
  // The inputs' values in table order, for a statement's `?` places.
  std::vector<data::Param> values() const;
  // The input bound to a column, or none.
  const InputControl* input(std::string_view column) const;
  // The bound columns, in table order.
  std::vector<std::string> columns() const;

 protected:
  enum class Kind { Text, Combo, Number, Key, Date, Flag, DateTime };
  struct Binding {
    InputControl* control;
    std::string column;
    Kind kind;
    Rule field;
  };
  FieldBindings& bind(InputControl& c, std::string column, Kind kind, Rule f);
  std::string valueOf(const Binding& b) const;
  bool blank(const Binding& b) const;
  data::Param param(const Binding& b) const;
  std::vector<Binding> bindings_;
};

// Runs a write. A value the database refuses (too long, out of range, a character it cannot hold)
// ends in a UserError with `text` naming the input that shows the column ({field}: its label
// without the required mark, else the column); the server's own text goes to the log only.
void nameRefusedInput(const std::function<void()>& write,
                      const std::function<const InputControl*(std::string_view column)>& input,
                      std::string_view text);

}  // namespace web
