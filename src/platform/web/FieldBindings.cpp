/*
 * Connects form inputs to the columns of a record through a table of bindings, each holding a
 * control pointer, a column name, a kind and a Rule. Each kind decides how the control's value is
 * read, written back and bound as a statement parameter. A form registers its inputs with the
 * chained text/number/key/date/flag/dateTime calls. It then loads a record, runs check and refusal
 * before a write, fills blanks with fillEmpty and passes values() to the statement, all in the
 * order the inputs were bound. The controls are kept by pointer, so they must outlive the table.
 */
#include "platform/web/FieldBindings.hpp"

#include <iostream>

#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"
#include "platform/data/Texts.hpp"

namespace web {

// A mandatory rule marks the control required and paints it at bind time, so the colour is there
// before any record is loaded. The binding's position in bindings_ fixes its place in values() and
// columns().
FieldBindings& FieldBindings::bind(InputControl& c, std::string column, Kind kind, Rule f) {
  if (f.mandatory) {
    c.isRequired = true;
    c.color = inputColors().required;
  }
  bindings_.push_back({&c, std::move(column), kind, std::move(f)});
  return *this;
}

FieldBindings& FieldBindings::text(Edit& e, std::string column, Rule f) {
  // A length of 0 leaves the edit's own limit as it was.
  if (f.chars > 0) e.maxLength(f.chars);
  return bind(e, std::move(column), Kind::Text, std::move(f));
}
FieldBindings& FieldBindings::text(ComboBox& c, std::string column, Rule f) {
  return bind(c, std::move(column), Kind::Combo, std::move(f));
}
FieldBindings& FieldBindings::number(Edit& e, std::string column, Rule f) {
  return bind(e, std::move(column), Kind::Number, std::move(f));
}
FieldBindings& FieldBindings::key(LookupCombo& l, std::string column, Rule f) {
  return bind(l, std::move(column), Kind::Key, std::move(f));
}
FieldBindings& FieldBindings::date(DatePicker& d, std::string column, Rule f) {
  return bind(d, std::move(column), Kind::Date, std::move(f));
}
FieldBindings& FieldBindings::flag(CheckBox& c, std::string column) {
  // A flag takes no Rule, so a checkbox bound here is never required, never checked and never
  // filled by fillEmpty.
  return bind(c, std::move(column), Kind::Flag, {});
}
FieldBindings& FieldBindings::dateTime(DateTimePicker& d, std::string column, Rule f) {
  return bind(d, std::move(column), Kind::DateTime, std::move(f));
}

// Every binding reads its column from the dataset's current record, whatever its kind. Colours and
// required marks are left untouched, so a field painted with the error colour stays painted after
// a new load.
void FieldBindings::load(data::Dataset& record) const {
  for (const auto& b : bindings_) {
    const auto field = record.fieldByName(b.column);
    const std::string v = field.asString();
    switch (b.kind) {
      case Kind::Text:
      case Kind::Number:
        static_cast<Edit*>(b.control)->text = v;
        break;
      case Kind::Combo:
        static_cast<ComboBox*>(b.control)->text = v;
        break;
      case Kind::Key:
        // A NULL key clears the lookup rather than showing 0.
        static_cast<LookupCombo*>(b.control)->keyValue =
            field.isNull() ? std::string() : std::to_string(field.asInteger());
        break;
      case Kind::Date:
        // The stored text goes through base::dateFromSql before the picker gets it.
        static_cast<DatePicker*>(b.control)->setText(base::dateFromSql(v));
        break;
      case Kind::Flag:
        // Only the integer 1 ticks the box; NULL, 0 or any other number leaves it unticked.
        static_cast<CheckBox*>(b.control)->checked = field.asInteger() == 1;
        break;
      case Kind::DateTime:
        static_cast<DateTimePicker*>(b.control)->setText(v);
        break;
    }
  }
}

std::string FieldBindings::valueOf(const Binding& b) const {
  switch (b.kind) {
    case Kind::Text:
    case Kind::Number:
      return static_cast<const Edit*>(b.control)->text;
    case Kind::Combo:
      return static_cast<const ComboBox*>(b.control)->text;
    case Kind::Key:
      return static_cast<const LookupCombo*>(b.control)->keyValue;
    case Kind::Date:
      return static_cast<const DatePicker*>(b.control)->text();
    case Kind::Flag:
      // An unticked box reads as "" so that blank() treats it as no value, while param() still
      // binds 0 for it.
      return static_cast<const CheckBox*>(b.control)->checked ? "1" : "";
    case Kind::DateTime:
      return static_cast<const DateTimePicker*>(b.control)->text();
  }
  return {};
}

// A picker without a date reads the empty date: that is no value.
bool FieldBindings::blank(const Binding& b) const {
  return b.kind == Kind::Date ? static_cast<const DatePicker*>(b.control)->empty()
                              : base::trimmed(valueOf(b)).empty();
}

// Only required inputs are tested, and every failing one is painted, so all faults show at once
// rather than the first only.
bool FieldBindings::check() const {
  bool all = true;
  for (const auto& b : bindings_) {
    if (!b.control->isRequired) continue;
    const auto& f = b.field;
    // A required input passes when it holds a value and either has no test, or has a test with a
    // message, or has a test that its value passes. A test with a message is left to refusal() and
    // recheck(), so check() never paints for it.
    if (!blank(b) && (!f.test || !f.message.empty() || f.test(valueOf(b)))) continue;
    b.control->color = inputColors().error;
    all = false;
  }
  return all;
}

std::string FieldBindings::refusal() const {
  for (const auto& b : bindings_) {
    // Unlike check(), this runs for every binding with a message, required or not, and stops at
    // the first failure in table order.
    if (b.field.message.empty() || b.field.test(valueOf(b))) continue;
    b.control->color = inputColors().error;
    return b.field.message;
  }
  return {};
}

std::string FieldBindings::recheck(const InputControl& c) const {
  for (const auto& b : bindings_) {
    if (b.control != &c) continue;
    if (!b.field.message.empty() && !b.field.test(valueOf(b))) {
      b.control->color = inputColors().error;
      return b.field.message;
    }
    // Only a required input that now holds a value gets its required colour back. A blank required
    // input keeps whatever colour it had.
    if (c.isRequired && !blank(b)) b.control->color = inputColors().required;
  }
  return {};
}

void FieldBindings::fillEmpty() const {
  for (const auto& b : bindings_) {
    const auto& empty = b.field.blankAs;
    // A blank input gets the emptyAs text only when one was declared. Checkboxes are skipped,
    // since a flag has no text to fill.
    if (empty.empty() || !blank(b)) continue;
    switch (b.kind) {
      case Kind::Text:
      case Kind::Number:
        static_cast<Edit*>(b.control)->text = empty;
        break;
      case Kind::Combo:
        static_cast<ComboBox*>(b.control)->text = empty;
        break;
      case Kind::Key:
        static_cast<LookupCombo*>(b.control)->keyValue = empty;
        break;
      case Kind::Date:
        static_cast<DatePicker*>(b.control)->setText(empty);
        break;
      case Kind::Flag:
        break;
      case Kind::DateTime:
        static_cast<DateTimePicker*>(b.control)->setText(empty);
        break;
    }
  }
}

std::vector<std::string> FieldBindings::columns() const {
  std::vector<std::string> out;
  out.reserve(bindings_.size());
  for (const auto& b : bindings_) out.push_back(b.column);
  return out;
}

const InputControl* FieldBindings::input(std::string_view column) const {
  for (const auto& b : bindings_)
    if (b.column == column) return b.control;
  return nullptr;
}

// Text, combo and date-time values are bound as plain text, numbers and keys through Param::key
// with 0 as its second argument, and dates through Param::date. A flag becomes the integer 1 or 0,
// not the "1" or "" that valueOf gives.
data::Param FieldBindings::param(const Binding& b) const {
  switch (b.kind) {
    case Kind::Text:
    case Kind::Combo:
    case Kind::DateTime:
      return valueOf(b);
    case Kind::Number:
    case Kind::Key:
      return data::Param::key(valueOf(b), 0);
    case Kind::Date:
      return data::Param::date(valueOf(b));
    case Kind::Flag:
      return static_cast<const CheckBox*>(b.control)->checked ? 1 : 0;
  }
  return std::nullopt;
}

std::vector<data::Param> FieldBindings::values() const {
  std::vector<data::Param> out;
  out.reserve(bindings_.size());
  for (const auto& b : bindings_) out.push_back(param(b));
  return out;
}

// Only a data::Error that data::refusedColumn can tie to a column is turned into a UserError. Any
// other error, and any other exception type, passes through unchanged. The server's text reaches
// stderr only.
void nameRefusedInput(const std::function<void()>& write,
                      const std::function<const InputControl*(std::string_view column)>& input,
                      std::string_view text) {
  try {
    write();
  } catch (const data::Error& e) {
    const auto column = data::refusedColumn(e);
    if (!column) throw;
    std::cerr << "not saved: " << e.what() << "\n";
    const auto* c = input(*column);
    std::string label = c && !c->fieldLabel.empty() ? c->fieldLabel : *column;
    // A label such as "Name *" becomes "Name" before it fills {field}; a label without an input or
    // with an empty fieldLabel falls back to the raw column name.
    if (label.ends_with(" *")) label.resize(label.size() - 2);  // the required mark
    throw UserError(data::fill(text, "field", label));
  }
}

}  // namespace web
