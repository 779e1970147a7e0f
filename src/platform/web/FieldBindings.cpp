#include "platform/web/FieldBindings.hpp"

#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"

namespace web {

FieldBindings& FieldBindings::text(Edit& e, std::string column, Test test) {
  bindings_.push_back({&e, std::move(column), Kind::Text, std::move(test)});
  return *this;
}
FieldBindings& FieldBindings::text(ComboBox& c, std::string column) {
  bindings_.push_back({&c, std::move(column), Kind::Combo, {}});
  return *this;
}
FieldBindings& FieldBindings::number(Edit& e, std::string column) {
  bindings_.push_back({&e, std::move(column), Kind::Number, {}});
  return *this;
}
FieldBindings& FieldBindings::key(LookupCombo& l, std::string column) {
  bindings_.push_back({&l, std::move(column), Kind::Key, {}});
  return *this;
}
FieldBindings& FieldBindings::date(DatePicker& d, std::string column) {
  bindings_.push_back({&d, std::move(column), Kind::Date, {}});
  return *this;
}
FieldBindings& FieldBindings::flag(CheckBox& c, std::string column) {
  bindings_.push_back({&c, std::move(column), Kind::Flag, {}});
  return *this;
}
FieldBindings& FieldBindings::dateTime(DateTimePicker& d, std::string column) {
  bindings_.push_back({&d, std::move(column), Kind::DateTime, {}});
  return *this;
}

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
        static_cast<LookupCombo*>(b.control)->keyValue =
            field.isNull() ? std::string() : std::to_string(field.asInteger());
        break;
      case Kind::Date:
        static_cast<DatePicker*>(b.control)->setText(base::dateFromSql(v));
        break;
      case Kind::Flag:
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
      return static_cast<const CheckBox*>(b.control)->checked ? "1" : "";
    case Kind::DateTime:
      return static_cast<const DateTimePicker*>(b.control)->text();
  }
  return {};
}

bool FieldBindings::check() const {
  bool all = true;
  for (const auto& b : bindings_) {
    if (!b.control->isRequired) continue;
    const auto v = valueOf(b);
    // A picker without a date reads the empty date: that is no value.
    const bool blank =
        b.kind == Kind::Date ? static_cast<const DatePicker*>(b.control)->empty() : base::trimmed(v).empty();
    if (!blank && (!b.test || b.test(v))) continue;
    b.control->color = inputColors().error;
    all = false;
  }
  return all;
}

const InputControl* FieldBindings::input(std::string_view column) const {
  for (const auto& b : bindings_)
    if (b.column == column) return b.control;
  return nullptr;
}

std::vector<data::Param> FieldBindings::values() const {
  std::vector<data::Param> out;
  out.reserve(bindings_.size());
  for (const auto& b : bindings_) {
    switch (b.kind) {
      case Kind::Text:
      case Kind::Combo:
      case Kind::DateTime:
        out.emplace_back(valueOf(b));
        break;
      case Kind::Number:
      case Kind::Key:
        out.push_back(data::Param::key(valueOf(b), 0));
        break;
      case Kind::Date:
        out.push_back(data::Param::date(static_cast<const DatePicker*>(b.control)->text()));
        break;
      case Kind::Flag:
        out.emplace_back(static_cast<const CheckBox*>(b.control)->checked ? 1 : 0);
        break;
    }
  }
  return out;
}

}  // namespace web
