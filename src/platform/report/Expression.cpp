/*
 * Parses and evaluates the expressions of report templates. A Parser reads the source one token
 * ahead and builds a tree of Nodes by recursive descent. Expression owns that tree, and
 * evaluateNode walks it, asking a Scope for fields, identifiers and totals. Value holds either a
 * text or a number and converts between the two when an operator needs it. TextTemplate splits a
 * text at its bracketed expressions once, then joins the literals and the printed results, and can
 * hand faults to a callback. sumArguments gathers the alias-less Sum arguments so that a caller
 * can learn which running totals to keep.
 */
#include "platform/report/Expression.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/base/Dates.hpp"

namespace report {

namespace {

// Accepts only the whole text in fixed notation, with one optional leading '+' skipped because
// from_chars rejects it; "12abc" and "1e5" fail because ptr stops before the end, and empty text
// fails at once.
bool parseNumber(std::string_view text, double& out) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (*begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, out, std::chars_format::fixed);
  return ec == std::errc() && ptr == end;
}

// Strips leading and trailing whitespace; used to normalise the text of a Sum argument.
std::string trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// ASCII comparison ignoring case through tolower on unsigned char; texts of different lengths
// differ at once.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// A stored double is returned as it is; a text goes through parseNumber, so "3.5" gives 3.5 while
// "3,5" and "" give false.
bool Value::asNumber(double& out) const {
  if (const auto* n = std::get_if<double>(&v_)) {
    out = *n;
    return true;
  }
  return parseNumber(std::get<std::string>(v_), out);
}

// A value that reads as a number is true when it is nonzero, so the text "0" is false; any other
// text is true when it is non-empty, so "no" is true.
bool Value::truthy() const {
  double n = 0;
  if (asNumber(n)) return n != 0;
  return !std::get<std::string>(v_).empty();
}

std::string Value::text(char decimalSeparator) const {
  const auto* n = std::get_if<double>(&v_);
  if (!n) return std::get<std::string>(v_);
  // Infinite and NaN results print as empty text.
  if (!std::isfinite(*n)) return std::string();
  char buffer[64];
  // Whole values below 1e15 in magnitude print with "%.0f", so 42.0 prints "42"; all other values
  // use %.15g, which may switch to exponent form.
  if (*n == std::trunc(*n) && std::fabs(*n) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", *n);
    return buffer;
  }
  // Fifteen significant digits: what a double holds exactly, so 8501.06 prints as 8501.06.
  std::snprintf(buffer, sizeof buffer, "%.15g", *n);
  std::string out = buffer;
  // %g writes at most one '.', so with ',' the value 3.25 prints "3,25".
  if (const auto dot = out.find('.'); dot != std::string::npos) out[dot] = decimalSeparator;
  return out;
}

// ---- syntax tree ----------------------------------------------------------------------------

struct Expression::Node {
  // Kinds use the fields as follows: Literal uses literal; Field uses a (alias) and b (field);
  // Identifier uses a; Unary and Binary keep the operator in a, with left and right; Iif uses
  // left, right and third; Sum keeps the argument text in a, the alias or empty in b, and the
  // parsed argument in left; Calendar keeps the function name in a.
  enum class Kind { Literal, Field, Identifier, Unary, Binary, Iif, Sum, FormatDate, Upper, Calendar } kind;
  Value literal;
  std::string a, b;  // alias and field, identifier name, operator
  std::unique_ptr<Node> left, right, third;
};

namespace {

using Node = Expression::Node;

// position is the offset in the source where the token starts; fail prints it one-based.
struct Token {
  enum class Kind { End, Number, String, Quoted, Name, Symbol } kind = Kind::End;
  std::string text;
  std::size_t position = 0;
};

// Recursive descent with one token of lookahead in token_, where each parse step leaves token_ at
// the first token it did not use. Precedence from loosest to tightest: or, and, not, comparison, +
// -, * / div mod, unary minus, primary.
class Parser {
 public:
  // Reads the first token at once so that every parse step can inspect token_; s_ only views the
  // source, which must outlive the parser.
  explicit Parser(std::string_view source) : s_(source) { next(); }

  std::unique_ptr<Node> parseAll() {
    auto node = parseOr();
    // The input must be a single expression: "1 2" fails at the '2'.
    if (token_.kind != Token::Kind::End) fail("unexpected '" + token_.text + "'");
    return node;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw ExpressionError("Expression error (" + std::string(s_) + ", position " +
                          std::to_string(token_.position + 1) + "): " + what);
  }

  // Skips whitespace, then reads one token. A number is any run of digits and dots, checked later
  // by parseNumber, so "1.2.3" fails there as an invalid number. Names take bytes at or above
  // 0x80, so UTF-8 letters belong to identifiers.
  void next() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    token_ = Token{};
    token_.position = pos_;
    if (pos_ >= s_.size()) return;
    const char c = s_[pos_];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      const auto start = pos_;
      while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
        ++pos_;
      token_ = {Token::Kind::Number, std::string(s_.substr(start, pos_ - start)), start};
    } else if (c == '\'' || c == '"') {
      // 'text' is a literal, "Name" the field part of Alias."Name"; a doubled quote stands for one.
      std::string text;
      ++pos_;
      for (;;) {
        // Reaching the end inside quotes is an error.
        if (pos_ >= s_.size()) fail("unterminated quote");
        if (s_[pos_] == c) {
          // A doubled quote adds one quote character: 'it''s' reads as it's.
          if (pos_ + 1 < s_.size() && s_[pos_ + 1] == c) {
            text += c;
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        text += s_[pos_++];
      }
      // The position kept is that of the opening quote, set before the text was read.
      token_ = {c == '\'' ? Token::Kind::String : Token::Kind::Quoted, std::move(text), token_.position};
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80) {
      const auto start = pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' ||
                                  static_cast<unsigned char>(s_[pos_]) >= 0x80))
        ++pos_;
      token_ = {Token::Kind::Name, std::string(s_.substr(start, pos_ - start)), start};
    } else {
      // Two-character operators are tried first, so "<=" is one token and not '<' followed by '='.
      static constexpr std::string_view pairs[] = {"<>", "<=", ">="};
      for (const auto p : pairs)
        if (s_.substr(pos_, 2) == p) {
          token_ = {Token::Kind::Symbol, std::string(p), pos_};
          pos_ += 2;
          return;
        }
      // '.' is a symbol so that Alias."Field" can be parsed; every other character outside this
      // list is an error.
      if (std::string_view("+-*/=<>(),.").find(c) == std::string_view::npos)
        fail(std::string("unknown character '") + c + "'");
      token_ = {Token::Kind::Symbol, std::string(1, c), pos_++};
    }
  }

  bool isSymbol(std::string_view sym) const {
    return token_.kind == Token::Kind::Symbol && token_.text == sym;
  }
  bool isWord(std::string_view word) const {
    // Keywords match in any case, so AND, And and and are the same operator.
    return token_.kind == Token::Kind::Name && equalsIgnoringCase(token_.text, word);
  }
  void expect(std::string_view sym) {
    if (!isSymbol(sym)) fail("'" + std::string(sym) + "' expected");
    next();
  }

  static std::unique_ptr<Node> binary(std::string op, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
    auto n = std::make_unique<Node>();
    n->kind = Node::Kind::Binary;
    n->a = std::move(op);
    n->left = std::move(l);
    n->right = std::move(r);
    return n;
  }

  // Left-associative, so "a or b or c" becomes (a or b) or c; parseAnd has the same shape.
  std::unique_ptr<Node> parseOr() {
    auto left = parseAnd();
    while (isWord("or")) {
      next();
      left = binary("or", std::move(left), parseAnd());
    }
    return left;
  }

  std::unique_ptr<Node> parseAnd() {
    auto left = parseNot();
    while (isWord("and")) {
      next();
      left = binary("and", std::move(left), parseNot());
    }
    return left;
  }

  // Recursive, so "not not x" nests; not binds looser than comparison, so "not a = b" means not (a
  // = b).
  std::unique_ptr<Node> parseNot() {
    if (isWord("not")) {
      next();
      auto n = std::make_unique<Node>();
      n->kind = Node::Kind::Unary;
      n->a = "not";
      n->left = parseNot();
      return n;
    }
    return parseComparison();
  }

  // Takes at most one comparison, so in "a = b = c" the second '=' is left over and parseAll or an
  // enclosing expect fails. "<" never matches a "<=" token, because the tokenizer already read
  // that as a whole.
  std::unique_ptr<Node> parseComparison() {
    auto left = parseSum();
    for (const auto op : {"=", "<>", "<", ">", "<=", ">="})
      if (isSymbol(op)) {
        next();
        return binary(op, std::move(left), parseSum());
      }
    return left;
  }

  // Left-associative: 10 - 3 - 2 is (10 - 3) - 2, which is 5.
  std::unique_ptr<Node> parseSum() {
    auto left = parseProduct();
    while (isSymbol("+") || isSymbol("-")) {
      auto op = token_.text;
      next();
      left = binary(op, std::move(left), parseProduct());
    }
    return left;
  }

  std::unique_ptr<Node> parseProduct() {
    auto left = parseUnary();
    while (isSymbol("*") || isSymbol("/") || isWord("div") || isWord("mod")) {
      // Word operators are stored in lower case, because evaluateNode compares operator strings
      // exactly.
      std::string op = token_.kind == Token::Kind::Symbol ? token_.text : (isWord("div") ? "div" : "mod");
      next();
      left = binary(op, std::move(left), parseUnary());
    }
    return left;
  }

  // Unary minus binds tighter than *, so "-2*3" is (-2)*3; recursion allows "--2".
  std::unique_ptr<Node> parseUnary() {
    if (isSymbol("-")) {
      next();
      auto n = std::make_unique<Node>();
      n->kind = Node::Kind::Unary;
      n->a = "-";
      n->left = parseUnary();
      return n;
    }
    return parsePrimary();
  }

  std::unique_ptr<Node> parsePrimary() {
    auto n = std::make_unique<Node>();
    switch (token_.kind) {
      case Token::Kind::Number: {
        double value = 0;
        // Converting here makes a malformed number fail while parsing, with its position.
        if (!parseNumber(token_.text, value)) fail("invalid number '" + token_.text + "'");
        n->kind = Node::Kind::Literal;
        n->literal = value;
        next();
        return n;
      }
      case Token::Kind::String:
        n->kind = Node::Kind::Literal;
        n->literal = token_.text;
        next();
        return n;
      case Token::Kind::Name: {
        const std::string name = token_.text;
        next();
        // A name followed by '.' is Alias.Field; the field may be quoted or a bare name.
        if (isSymbol(".")) {
          next();
          if (token_.kind != Token::Kind::Quoted && token_.kind != Token::Kind::Name)
            fail("field name expected");
          n->kind = Node::Kind::Field;
          n->a = name;
          n->b = token_.text;
          next();
          return n;
        }
        if (isSymbol("(") && equalsIgnoringCase(name, "Sum")) {
          next();
          const auto start = token_.position;
          n->kind = Node::Kind::Sum;
          n->left = parseOr();
          // The argument text runs from its first token to the token after it (',' or ')'), then
          // is trimmed: "Sum( Qty * Price )" gives "Qty * Price". That text is what Scope::sum
          // receives and what sumArguments lists.
          n->a = trimmed(s_.substr(start, token_.position - start));
          if (isSymbol(",")) {
            next();
            if (token_.kind != Token::Kind::Name) fail("alias expected");
            n->b = token_.text;
            next();
          }
          expect(")");
          return n;
        }
        if (isSymbol("(") && equalsIgnoringCase(name, "Upper")) {
          next();
          n->kind = Node::Kind::Upper;
          n->left = parseOr();
          expect(")");
          return n;
        }
        if (isSymbol("(") && equalsIgnoringCase(name, "FormatDate")) {
          next();
          n->kind = Node::Kind::FormatDate;
          n->left = parseOr();
          expect(",");
          n->right = parseOr();
          expect(")");
          return n;
        }
        if (isSymbol("(") &&
            (equalsIgnoringCase(name, "DaysInMonth") || equalsIgnoringCase(name, "MonthOf") ||
             equalsIgnoringCase(name, "WeekdayOfDay"))) {
          next();
          n->kind = Node::Kind::Calendar;
          // The name is kept as written; calendar matches it again ignoring case. Only
          // WeekdayOfDay takes a second argument.
          n->a = name;
          n->left = parseOr();
          if (equalsIgnoringCase(name, "WeekdayOfDay")) {
            expect(",");
            n->right = parseOr();
          }
          expect(")");
          return n;
        }
        if (isSymbol("(")) {
          // Any other name followed by '(' must be IIF, and all three of its arguments are
          // required.
          if (!equalsIgnoringCase(name, "IIF")) fail("unknown function '" + name + "'");
          next();
          n->kind = Node::Kind::Iif;
          n->left = parseOr();
          expect(",");
          n->right = parseOr();
          expect(",");
          n->third = parseOr();
          expect(")");
          return n;
        }
        // A bare name is resolved by the Scope at evaluation time.
        n->kind = Node::Kind::Identifier;
        n->a = name;
        return n;
      }
      case Token::Kind::Symbol:
        // Parentheses return the inner node itself, so grouping adds no node to the tree.
        if (isSymbol("(")) {
          next();
          auto inner = parseOr();
          expect(")");
          return inner;
        }
        fail("unexpected '" + token_.text + "'");
      default:
        fail("expression expected");
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  Token token_;
};

// FormatDate: the day of `date` written by `pattern`.
std::string formatDate(const std::string& date, const std::string& pattern) {
  // An empty text or the zero date prints as empty text; any other text must parse through
  // base::dateFromSql and base::parseDay, or this throws.
  if (date.empty() || date.starts_with("0000-00-00")) return {};
  const auto day = base::parseDay(base::dateFromSql(date));
  if (!day) throw ExpressionError("date expected: '" + date + "'");
  char dd[4], mm[4], yyyy[8];  // wide enough for any value of a day or month field
  std::snprintf(dd, sizeof dd, "%02u", static_cast<unsigned>(day->day()));
  std::snprintf(mm, sizeof mm, "%02u", static_cast<unsigned>(day->month()));
  std::snprintf(yyyy, sizeof yyyy, "%04d", static_cast<int>(day->year()));
  std::string out;
  // The pattern is scanned left to right with "yyyy" tried before "yy", so a four-letter year is
  // never read as two short ones. Any other character is copied, so 'dd.mm.yy' gives the two-digit
  // day, a dot, the two-digit month, a dot and the last two digits of the year.
  for (std::size_t i = 0; i < pattern.size();) {
    const std::string_view rest = std::string_view(pattern).substr(i);
    if (rest.starts_with("yyyy")) {
      out += yyyy;
      i += 4;
    } else if (rest.starts_with("yy")) {
      // yyyy + 2 skips the first two digits of the four-digit year.
      out += yyyy + 2;
      i += 2;
    } else if (rest.starts_with("dd")) {
      out += dd;
      i += 2;
    } else if (rest.starts_with("mm") || rest.starts_with("MM")) {
      out += mm;
      i += 2;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

// Capitals by the Turkish alphabet (i to İ, ı to I); other letters of Latin-1 and Latin
// Extended-A by their Unicode pairs. Bytes that are no such letter are kept as they are.
std::string upperCase(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Writes a code point as UTF-8 in one or two bytes; every value passed here is below 0x800, so
  // two bytes are enough.
  auto put = [&out](char32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      // ASCII 'i' becomes U+0130, two bytes long, so the output can be longer than the input.
      put(b == 'i' ? U'\u0130' : static_cast<char32_t>(std::toupper(b)));
      continue;
    }
    const bool pair =
        (b & 0xE0) == 0xC0 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
    char32_t c = pair ? ((b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F) : 0;
    // Only code points U+00E0 to U+017F are mapped. Everything else, including three- and
    // four-byte sequences, is copied byte by byte.
    if (!pair || c < 0xE0 || c > 0x17F) {
      out += text[i];
      continue;
    }
    ++i;
    // Worked cases: U+00E7 minus 0x20 gives U+00C7, U+011F (odd) drops to U+011E, U+013A (even, in
    // the odd-capital range) drops to U+0139. Capitals, U+00F7 and U+0130 stay as they are.
    if (c == 0x131)
      c = U'I';
    else if (c == 0xFF)
      c = 0x178;
    else if (c < 0x100 && c != 0xF7)
      c -= 0x20;
    else if (c >= 0x100 && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F) {
      // Latin Extended-A: capital at the even code point, except 0x139..0x148 and 0x179..0x17E.
      const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
      if ((c % 2 == 1) != oddUpper) --c;
    }
    put(c);
  }
  return out;
}

// A text that does not read as a number throws, but an empty text gives 0, so an empty field
// counts as zero in arithmetic.
double number(const Value& v) {
  double n = 0;
  if (!v.asNumber(n) && !v.text().empty()) throw ExpressionError("number expected: '" + v.text() + "'");
  return n;
}

// The calendar functions over the month of `date`: its number, its length, and the weekday of its
// day `n` (1 Monday to 7 Sunday; 0 when the month has no such day).
Value calendar(const std::string& function, const std::string& date, double n) {
  const auto day = base::parseDay(base::dateFromSql(date));
  if (!day) throw ExpressionError("date expected: '" + date + "'");
  // The year and month form a chrono year_month; length comes from its last day, so the February
  // of a leap year gives 29.
  const auto month = day->year() / day->month();
  const auto length = static_cast<unsigned>((month / std::chrono::last).day());
  // MonthOf and DaysInMonth return before n is checked; evaluateNode passes 0 for them.
  if (equalsIgnoringCase(function, "MonthOf"))
    return static_cast<double>(static_cast<unsigned>(day->month()));
  if (equalsIgnoringCase(function, "DaysInMonth")) return static_cast<double>(length);
  // Day n must be whole and within the month, so n = 31 in a 30-day month gives 0.
  if (n != std::trunc(n) || n < 1 || n > length) return 0.0;
  const std::chrono::weekday weekday{std::chrono::sys_days{month / static_cast<int>(n)}};
  // iso_encoding numbers the days 1 for Monday to 7 for Sunday.
  return static_cast<double>(weekday.iso_encoding());
}

// Leaf, function and unary kinds return from inside the switch; Binary breaks out to the operator
// code below it.
Value evaluateNode(const Node& n, Scope& scope) {
  switch (n.kind) {
    case Node::Kind::Literal:
      return n.literal;
    case Node::Kind::Field:
      return scope.field(n.a, n.b);
    case Node::Kind::Identifier:
      return scope.identifier(n.a);
    case Node::Kind::Iif:
      // Only the chosen branch is evaluated.
      return evaluateNode(*n.left, scope).truthy() ? evaluateNode(*n.right, scope)
                                                   : evaluateNode(*n.third, scope);
    case Node::Kind::Sum:
      // With an alias, the scope gets a callback that evaluates the parsed argument for each row.
      // Without one, the scope gets only the argument text, and the parsed tree is not evaluated
      // here.
      if (!n.b.empty()) return scope.sumOver(n.b, n.a, [&] { return evaluateNode(*n.left, scope); });
      return scope.sum(n.a);
    case Node::Kind::Upper:
      return upperCase(evaluateNode(*n.left, scope).text());
    case Node::Kind::FormatDate:
      return formatDate(evaluateNode(*n.left, scope).text(), evaluateNode(*n.right, scope).text());
    case Node::Kind::Calendar:
      return calendar(n.a, evaluateNode(*n.left, scope).text(),
                      n.right ? number(evaluateNode(*n.right, scope)) : 0);
    case Node::Kind::Unary: {
      const auto v = evaluateNode(*n.left, scope);
      if (n.a == "not") return v.truthy() ? 0.0 : 1.0;
      // Negation goes through number, so -'abc' throws and -'' gives -0.
      return -number(v);
    }
    case Node::Kind::Binary:
      break;
  }
  const std::string& op = n.a;
  // Short-circuit: the right side is evaluated only when the left does not decide. The result is 1
  // or 0, never an operand.
  if (op == "and")
    return evaluateNode(*n.left, scope).truthy() && evaluateNode(*n.right, scope).truthy() ? 1.0 : 0.0;
  if (op == "or")
    return evaluateNode(*n.left, scope).truthy() || evaluateNode(*n.right, scope).truthy() ? 1.0 : 0.0;
  const auto l = evaluateNode(*n.left, scope);
  const auto r = evaluateNode(*n.right, scope);
  if (op == "+") {
    // Adds only when both sides are stored numbers; a text that reads as a number still
    // concatenates, so a field "2" + 3 gives "23", while "5" - 3 gives 2.
    if (l.isNumber() && r.isNumber()) return number(l) + number(r);
    return l.text() + r.text();
  }
  if (op == "-") return number(l) - number(r);
  if (op == "*") return number(l) * number(r);
  if (op == "/") {
    // An empty divisor counts as 0 and throws too.
    const double d = number(r);
    if (d == 0) throw ExpressionError("division by zero");
    return number(l) / d;
  }
  if (op == "div" || op == "mod") {
    // Both sides are truncated toward zero first, so 7.9 div 2 gives 3, and -7 mod 3 gives -1 by
    // the truncating % of C++.
    const auto a = static_cast<long long>(std::trunc(number(l)));
    const auto b = static_cast<long long>(std::trunc(number(r)));
    if (b == 0) throw ExpressionError("division by zero");
    return static_cast<double>(op == "div" ? a / b : a % b);
  }
  // Comparisons: numerically when both sides are numbers, otherwise as texts.
  int cmp = 0;
  double a = 0, b = 0;
  // Numbers compare by value, so "10" > "9" is true; otherwise the texts compare byte by byte, so
  // "10" < "9" when one side does not read as a number.
  if (l.asNumber(a) && r.asNumber(b)) {
    cmp = a < b ? -1 : (a > b ? 1 : 0);
  } else {
    const auto c = l.text().compare(r.text());
    cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  bool result = false;
  if (op == "=")
    result = cmp == 0;
  else if (op == "<>")
    result = cmp != 0;
  else if (op == "<")
    result = cmp < 0;
  else if (op == ">")
    result = cmp > 0;
  else if (op == "<=")
    result = cmp <= 0;
  else
    result = cmp >= 0;
  return result ? 1.0 : 0.0;
}

}  // namespace

// Parse errors propagate out of the constructor, so there is no Expression for faulty source.
Expression::Expression(std::string_view source) : source_(source), root_(Parser(source).parseAll()) {}
// Defined here, where Node is complete, as std::unique_ptr<Node> needs.
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

// The tree is not changed, so one expression can be evaluated repeatedly against different scopes.
Value Expression::evaluate(Scope& scope) const { return evaluateNode(*root_, scope); }

namespace {
// Depth first, left then right then third, so the arguments come out in order of appearance. Only
// Sums without an alias are listed, each text once, including a Sum nested inside another one's
// argument.
void collectSums(const Node* n, std::vector<std::string>& out) {
  if (!n) return;
  if (n->kind == Node::Kind::Sum && n->b.empty() && std::find(out.begin(), out.end(), n->a) == out.end())
    out.push_back(n->a);
  collectSums(n->left.get(), out);
  collectSums(n->right.get(), out);
  collectSums(n->third.get(), out);
}
}  // namespace

void Expression::sumArguments(std::vector<std::string>& out) const { collectSums(root_.get(), out); }

// By default a Scope keeps no totals, so any Sum fails with its argument named.
Value Scope::sum(const std::string& argument) {
  throw ExpressionError("Sum(" + argument + ") is only available in a report");
}

Value Scope::sumOver(const std::string& alias, const std::string& argument, const std::function<Value()>&) {
  throw ExpressionError("Sum(" + argument + ", " + alias + ") is only available in a report");
}

TextTemplate::TextTemplate(std::string_view source) {
  std::string literal;
  std::size_t i = 0;
  // Text outside brackets accumulates, and each bracket becomes an Expression parsed now; "[]"
  // fails as an empty expression.
  while (i < source.size()) {
    if (source[i] != '[') {
      literal += source[i++];
      continue;
    }
    // The matching ']' is the first one outside quotes.
    std::size_t j = i + 1;
    char quote = 0;
    // A ']' inside quotes does not close the bracket, so [IIF(a, 'x]', 'y')] stays whole.
    for (; j < source.size(); ++j) {
      const char c = source[j];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == ']') {
        break;
      }
    }
    // The message quotes the whole template.
    if (j >= source.size()) throw ExpressionError("unclosed '[': " + std::string(source));
    // std::exchange stores the pending literal and leaves it empty for the next run.
    if (!literal.empty()) parts_.emplace_back(std::exchange(literal, {}));
    parts_.emplace_back(Expression(source.substr(i + 1, j - i - 1)));
    i = j + 1;
  }
  if (!literal.empty()) parts_.emplace_back(std::move(literal));
}

void TextTemplate::sumArguments(std::vector<std::string>& out) const {
  // Collects from the expression parts in template order.
  for (const auto& part : parts_)
    if (const auto* e = std::get_if<Expression>(&part)) e->sumArguments(out);
}

std::string TextTemplate::evaluate(Scope& scope, char decimalSeparator,
                                   const std::function<void(const ExpressionError&)>& onFault) const {
  std::string out;
  for (const auto& part : parts_) {
    if (const auto* text = std::get_if<std::string>(&part)) {
      out += *text;
      continue;
    }
    try {
      // Numbers print with the caller's decimal separator.
      out += std::get<Expression>(part).evaluate(scope).text(decimalSeparator);
    } catch (const ExpressionError& e) {
      // Without a handler the fault propagates; with one, the faulty part adds nothing and the
      // later parts still print. Only ExpressionError is caught.
      if (!onFault) throw;
      onFault(e);
    }
  }
  return out;
}

}  // namespace report
