#pragma once
// The small expression language of report templates. A text object holds literal text with
// expressions in square brackets: "Class: [DsList."ClassName"]", "[Page] / [TotalPages]".
//
//   literals      'text' (a quote inside doubled), 12, 3.5
//   references    Alias."Field", Variable, built-ins (Date, Line, Page, TotalPages)
//   operators     + (sum of numbers, otherwise concatenation), - * /, div, mod,
//                 = <> < > <= >=, and or not, parentheses
//   functions     IIF(condition, then, else)
//                 FormatDate(date, 'pattern'): a date given as yyyy-mm-dd (a DATE column, a time
//                 after it ignored) or dd.mm.yyyy, written by the pattern, where dd is the day,
//                 mm or MM the month, yyyy the year and yy its last two digits ('dd/MM/yyyy');
//                 an empty date (NULL) or the zero date gives "", anything else is a fault
//                 MonthOf(date), DaysInMonth(date): the month of a date and its length;
//                 WeekdayOfDay(date, n): weekday of day n of that month, 1 Monday to 7 Sunday,
//                 0 when the month has no day n
//                 Upper(text): in capitals by the Turkish alphabet ('Merkez' gives MERKEZ, i İ, ı I)
//   totals        Count (rows), Sum(expression): in a group header or footer over the rows of
//                 that group, in a data band over the rows so far (the innermost group's),
//                 elsewhere over every row of the page so far
//                 Sum(expression, Alias): over every row of that alias, wherever it stands (a
//                 form that prints its first row can show the total of all of them)
//
// Field values arrive as text; arithmetic reads a text as a number, comparisons compare as
// numbers when both sides read as numbers and as texts otherwise.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace report {

class ExpressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Value {
 public:
  Value() = default;
  Value(std::string text) : v_(std::move(text)) {}
  Value(const char* text) : v_(std::string(text)) {}
  Value(double number) : v_(number) {}

  bool isNumber() const { return std::holds_alternative<double>(v_); }
  // A number as such; a text when it reads wholly as a decimal number ("12", "-3.5").
  bool asNumber(double& out) const;
  bool truthy() const;
  // Numbers print without trailing zeros, with `decimalSeparator` between the parts.
  std::string text(char decimalSeparator = '.') const;

 private:
  std::variant<std::string, double> v_;
};

// Supplies the values of references while an expression is evaluated.
class Scope {
 public:
  virtual ~Scope() = default;
  virtual Value field(const std::string& alias, const std::string& name) = 0;
  // A variable or built-in by name.
  virtual Value identifier(const std::string& name) = 0;
  // The value of Sum(argument), `argument` as written between the parentheses. Only a report
  // keeps totals: by default Sum is an error.
  virtual Value sum(const std::string& argument);
  // The value of Sum(argument, alias): `rowValue` evaluates the argument in the alias's current
  // row. By default an error, as Sum.
  virtual Value sumOver(const std::string& alias, const std::string& argument,
                        const std::function<Value()>& rowValue);
};

class Expression {
 public:
  // Parses `source`; throws ExpressionError with the position on a syntax error.
  explicit Expression(std::string_view source);
  ~Expression();
  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;

  Value evaluate(Scope& scope) const;
  const std::string& source() const { return source_; }
  // The arguments of the Sum calls inside without an alias (running totals), as written, each once.
  void sumArguments(std::vector<std::string>& out) const;

  struct Node;

 private:
  std::string source_;
  std::unique_ptr<Node> root_;
};

// Literal text with bracketed expressions, parsed once.
class TextTemplate {
 public:
  TextTemplate() = default;
  explicit TextTemplate(std::string_view source);

  // A faulty expression throws; with `onFault` it prints empty instead and the rest goes on.
  std::string evaluate(Scope& scope, char decimalSeparator = '.',
                       const std::function<void(const ExpressionError&)>& onFault = {}) const;
  bool empty() const { return parts_.empty(); }
  void sumArguments(std::vector<std::string>& out) const;

 private:
  std::vector<std::variant<std::string, Expression>> parts_;
};

}  // namespace report
