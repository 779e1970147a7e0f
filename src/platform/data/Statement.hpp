#pragma once
// Statements with `?` places whose values are bound by kind: a text always through the
// connection's quoting helper, an integer key that must be an integer, a date that must be a
// dd.mm.yyyy day, NULL. No value ever changes what a statement does. A transaction guard makes
// several statements all happen or none.
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Connection.hpp"

namespace data {

// A value that cannot be bound as its kind (a key that is not an integer, a date that is not a
// day); the message is the data layer's text for that kind with the value in it.
class BadValue : public Refusal {
 public:
  using Refusal::Refusal;
};

class Param {
 public:
  enum class Kind { Text, Integer, Null, List };

  Param(std::string_view text) : kind_(Kind::Text), text_(text) {}
  Param(const std::string& text) : kind_(Kind::Text), text_(text) {}
  Param(const char* text) : kind_(Kind::Text), text_(text) {}
  template <std::integral N>
  requires(!std::same_as<N, bool> && !std::same_as<N, char>) Param(N n)
      : kind_(Kind::Integer), text_(std::to_string(n)) {}
  Param(std::nullopt_t) : kind_(Kind::Null) {}
  Param(const Value& v) : kind_(v ? Kind::Text : Kind::Null), text_(v ? *v : std::string()) {}

  // An integer key given as text (a lookup's key value, an id from a list): optional sign and
  // digits, blanks around allowed; anything else throws BadValue. `empty` stands for "".
  static Param key(std::string_view text, std::optional<long long> empty = std::nullopt);
  // A day as dd.mm.yyyy, bound as that text; anything else throws BadValue.
  static Param date(std::string_view ddmmyyyy);
  // Several values in one place, separated by commas: `IN (?)` with a list of keys, or
  // `VALUES ?` with a list of rows, each row a list (written in parentheses). Never empty.
  static Param list(std::vector<Param> items);

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  const std::vector<Param>& items() const { return items_; }

 private:
  Param() : kind_(Kind::List) {}

  Kind kind_;
  std::string text_;
  std::vector<Param> items_;
};

// The statement with every `?` outside quoted literals, identifiers and comments replaced by its
// value's SQL form, in order. Throws Error when the number of places and values differ.
std::string bind(Connection& connection, std::string_view sql, const std::vector<Param>& params);

// Several statements as one unit: begun on construction, rolled back on destruction unless
// commit() ran. One at a time per connection: a second guard on the same connection throws.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& connection_;
  bool done_ = false;
};

// A server-wide named lock held for the guard's life, for what no row lock covers: a check that
// no row with a value exists followed by the insert of one. Waits up to `seconds` for another
// connection holding it; throws Error with the lockBusy text when it is still held then.
class NamedLock {
 public:
  NamedLock(Connection& connection, std::string_view name, int seconds = 10);
  ~NamedLock();
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

 private:
  Connection& connection_;
  std::string name_;
};

}  // namespace data
