/*
 * Turns a statement with `?` places into finished SQL by copying it character by character. Each
 * place is filled from the next Param in order through append(), which quotes texts through the
 * connection and writes lists inline. Quoted parts and `-- ` comments are skipped, so a `?` inside
 * them stays text. Transaction and NamedLock pair a server action on construction with its undoing
 * on destruction, and errors during the undoing are swallowed.
 */
#include "platform/data/Statement.hpp"

#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"
#include "platform/data/Texts.hpp"

namespace data {

Param Param::key(std::string_view text, std::optional<long long> empty) {
  // Only when `empty` is given does blank or all-space text bind as that number; otherwise it
  // falls through to parsing and throws.
  if (empty && base::trimmed(text).empty()) return Param(*empty);
  const auto n = base::toInteger(text);
  if (!n) throw BadValue(fill(texts().notAKey, "value", text));
  return Param(*n);
}

Param Param::date(std::string_view ddmmyyyy) {
  // The emptyDate text is allowed as it stands, without being parsed as a day.
  if (ddmmyyyy != base::emptyDate && !base::parseDay(ddmmyyyy))
    throw BadValue(fill(texts().notADate, "value", ddmmyyyy));
  return Param(ddmmyyyy);
}

Param Param::list(std::vector<Param> items) {
  if (items.empty()) throw Error("a list of values must not be empty");
  Param p;
  p.items_ = std::move(items);
  return p;
}

namespace {
void append(Connection& connection, std::string& out, const Param& value, bool nested) {
  switch (value.kind()) {
    case Param::Kind::Text:
      out += connection.quote(value.text());
      break;
    case Param::Kind::Integer:
      out += value.text();
      break;
    case Param::Kind::Null:
      out += "NULL";
      break;
    case Param::Kind::List:
      // Only nested lists get parentheses: a list of rows [[1,'a'],[2,'b']] in `VALUES ?` becomes
      // (1,'a'),(2,'b'), and a flat list in `IN (?)` becomes 1,2.
      if (nested) out += '(';
      for (std::size_t i = 0; i < value.items().size(); ++i) {
        if (i) out += ',';
        append(connection, out, value.items()[i], true);
      }
      if (nested) out += ')';
      break;
  }
}
}  // namespace

std::string bind(Connection& connection, std::string_view sql, const std::vector<Param>& params) {
  std::string out;
  out.reserve(sql.size() + 16 * params.size());
  auto next = params.begin();
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    // Quoted literals and identifiers, and comments, are copied whole: a `?` inside is text.
    if (c == '\'' || c == '"' || c == '`') {
      const std::size_t start = i;
      for (++i; i < sql.size(); ++i) {
        // A backslash skips the next character inside quotes and double quotes, but not inside
        // backticks.
        if (sql[i] == '\\' && c != '`') {
          ++i;
        } else if (sql[i] == c) {
          // A doubled closing character is an escaped one and stays inside the literal.
          if (i + 1 < sql.size() && sql[i + 1] == c) {
            ++i;
          } else {
            break;
          }
        }
      }
      if (i >= sql.size()) throw Error("unterminated quote in statement: " + std::string(sql));
      out.append(sql.substr(start, i - start + 1));
      continue;
    }
    if (c == '-' && sql.substr(i).starts_with("-- ")) {
      const auto end = sql.find('\n', i);
      out.append(sql.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
      if (end == std::string_view::npos) break;
      // Stops just before the newline, so the loop's ++i lands on it and it is copied as an
      // ordinary character.
      i = end - 1;
      continue;
    }
    if (c != '?') {
      out += c;
      continue;
    }
    if (next == params.end()) throw Error("more places than values in statement: " + std::string(sql));
    append(connection, out, *next, false);
    ++next;
  }
  if (next != params.end()) throw Error("more values than places in statement: " + std::string(sql));
  return out;
}

Transaction::Transaction(Connection& connection) : connection_(connection) { connection_.beginTransaction(); }

Transaction::~Transaction() {
  if (done_) return;
  try {
    // Rolls back because commit() never ran, for example when an exception leaves the scope.
    connection_.endTransaction(false);
  } catch (...) {
    // The connection is gone or broken: the server has rolled back on its own.
  }
}

void Transaction::commit() {
  connection_.endTransaction(true);
  done_ = true;
}

NamedLock::NamedLock(Connection& connection, std::string_view name, int seconds)
    : connection_(connection), name_(name) {
  const auto r = connection_.run(bind(connection_, "SELECT GET_LOCK(?, ?)", {name_, seconds}));
  // 1: taken; 0: still held elsewhere after the wait; NULL: the server could not take it.
  if (r.rows.empty() || r.rows[0][0] != "1") throw Refusal(texts().lockBusy);
  connection_.lockTaken();
}

NamedLock::~NamedLock() {
  // The connection is told the lock is gone before the release statement runs, so it is updated
  // even when that statement fails.
  connection_.lockReleased();
  try {
    connection_.run(bind(connection_, "DO RELEASE_LOCK(?)", {name_}));
  } catch (...) {
    // The connection is gone or broken: the server has released the lock with it.
  }
}

}  // namespace data
