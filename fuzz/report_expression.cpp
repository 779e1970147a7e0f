// The expression language of report templates: a whole expression, and literal text with bracketed
// expressions, each parsed and evaluated over a row of fixed values.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/Expression.hpp"

namespace {
// A fixed scope to evaluate expressions in: field lookups read the map and the aggregates give
// constant answers, so each result depends on the input alone.
struct Row : report::Scope {
  std::map<std::string, std::string, std::less<>> fields{{"Ad", "Ayşe"},          {"No", "12"},
                                                         {"Ucret", "17002.12"},   {"Gun", "2024-02-29"},
                                                         {"Tarih", "01.03.2024"}, {"Bos", ""}};
  // The first argument is ignored, and a name not in the map gives an empty Value rather than an
  // error.
  report::Value field(const std::string&, const std::string& name) override {
    const auto it = fields.find(name);
    return it == fields.end() ? report::Value() : report::Value(it->second);
  }
  report::Value identifier(const std::string& name) override {
    // Line and Page answer 3.0 whatever the row, and other names fall back to the fields.
    if (name == "Line" || name == "Page") return 3.0;
    return fields.contains(name) ? report::Value(fields.at(name)) : report::Value();
  }
  report::Value sum(const std::string&) override { return 42.0; }
  report::Value sumOver(const std::string&, const std::string&,
                        const std::function<report::Value()>& rowValue) override {
    // Evaluates the row expression once, as if the sum ran over a single row.
    return rowValue();
  }
};
}  // namespace

// Each input is tried twice, once as a whole expression and once as template text, and an
// ExpressionError in either only ends that attempt.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  Row row;
  try {
    const report::Expression e(source);
    std::vector<std::string> sums;
    e.sumArguments(sums);
    e.evaluate(row).text(',');
  } catch (const report::ExpressionError&) {
  }
  try {
    const report::TextTemplate text(source);
    text.evaluate(row, '.', [](const report::ExpressionError&) {});
  } catch (const report::ExpressionError&) {
  }
  return 0;
}
