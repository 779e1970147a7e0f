#pragma once
// One form's table of field bindings: which input shows which column of a record, and as what.
// The table loads a record into the inputs, runs the required check and gives the values of the
// form's INSERT and UPDATE in table order, each bound by kind (platform/data/Statement.hpp).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Dataset.hpp"
#include "platform/web/Controls.hpp"

namespace web {

class FieldBindings {
 public:
  // A required input passes when it holds something and, where given, its own test passes.
  using Test = std::function<bool(const std::string& value)>;

  FieldBindings& text(Edit& e, std::string column, Test test = {});
  FieldBindings& text(ComboBox& c, std::string column);
  // An integer typed into an edit; an empty edit gives 0.
  FieldBindings& number(Edit& e, std::string column);
  // The lookup's key; nothing chosen gives 0.
  FieldBindings& key(LookupCombo& l, std::string column);
  // dd.mm.yyyy; a blank picker gives the empty date and, if required, fails the check. A DATE
  // column loads as dd.mm.yyyy too.
  FieldBindings& date(DatePicker& d, std::string column);
  // 1 when ticked, else 0.
  FieldBindings& flag(CheckBox& c, std::string column);
  // dd.mm.yyyy HH:mm as text; a stored text that is no date-time leaves the picker as it was.
  FieldBindings& dateTime(DateTimePicker& d, std::string column);

  // The current record of the dataset into the inputs; no change handler runs.
  void load(data::Dataset& record) const;
  // Paints every required input that fails with the error colour (none is cleared here) and
  // answers whether all passed.
  bool check() const;
  // The inputs' values in table order, for a statement's `?` places.
  std::vector<data::Param> values() const;
  // The input bound to a column, or none.
  const InputControl* input(std::string_view column) const;

 private:
  enum class Kind { Text, Combo, Number, Key, Date, Flag, DateTime };
  struct Binding {
    InputControl* control;
    std::string column;
    Kind kind;
    Test test;
  };
  std::string valueOf(const Binding& b) const;
  std::vector<Binding> bindings_;
};

}  // namespace web
