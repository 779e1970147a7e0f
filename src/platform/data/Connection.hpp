#pragma once
// One connection to a MariaDB/MySQL server: opening, running statements (several separated by
// semicolons in one command), reading their results, and the one quoting helper for texts.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Rows.hpp"

struct st_mysql;

namespace data {

struct ConnectionParams {
  std::string host = "localhost";
  unsigned port = 3306;
  std::string socket;  // empty: TCP to host:port (or the client library's default socket)
  std::string database;
  std::string user;
  std::string password;  // never logged or shown
  std::string charset = "utf8mb4";
  // Set on every connection when it connects, whatever the server's own default: double-quoted
  // literals are strings (no ANSI_QUOTES; quote() writes them) and a value that does not fit its
  // column is refused rather than cut (strict). Empty: the server's mode.
  std::string sqlMode = "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION";
};

// A failure reported by the server or the client library (message and error number), or a misuse
// of this layer (code 0).
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, unsigned code = 0);
  unsigned code() const noexcept { return code_; }

 private:
  unsigned code_;
};

// A refusal of this layer in the user's terms: its message is one of the texts table's.
class Refusal : public Error {
 public:
  using Error::Error;
};

// A lost connection was made anew, but the statement was not run again: it wrote, or it was part
// of a transaction or ran under a named lock, all of which went with the old connection. The
// caller's operation is to be repeated as a whole.
class Reconnected : public Refusal {
 public:
  using Refusal::Refusal;
};

// The server cannot be reached or refuses the connection: the message is the texts table's, the
// client library's own text (with socket paths and host names) is kept for the log only.
class Unreachable : public Error {
 public:
  Unreachable(const std::string& detail, unsigned code);
  const std::string& detail() const noexcept { return detail_; }

 private:
  std::string detail_;
};

// What the log and an operator's console get: the client library's own text for Unreachable.
std::string detailOf(const Error& e);

// Whether a command may run again on a new connection: one SELECT, SHOW, DESCRIBE or EXPLAIN that
// reads nothing the old connection held (no variables, no INTO, no function that reports the
// previous statement). Literals, quoted names and comments are skipped; an executable comment
// counts as anything.
bool readsOnly(std::string_view sql);

// The column whose value the server refused (too long, out of range, a character the column
// cannot hold, not of the column's kind), read from the server's message; none for other errors.
std::optional<std::string> refusedColumn(const Error& e);

// What the server says about one column of a result.
struct Column {
  std::string name;      // label in the result (alias if any)
  std::string table;     // base table the value comes from; empty for computed values
  std::string origName;  // column name in that base table
  std::string database;  // database of that table
  bool primaryKey = false;
  bool autoIncrement = false;
  bool numeric = false;  // compares as a number in local indexes
};

// The outcome of one statement: its rows (when it returned any) and what it changed.
struct Result {
  std::vector<Column> columns;
  Rows rows;
  bool hasRows = false;  // the statement produced a result set (possibly empty)
  std::uint64_t affectedRows = 0;
  std::uint64_t insertId = 0;
};

class Connection {
 public:
  explicit Connection(ConnectionParams params);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects if not yet connected; throws Unreachable on failure.
  void open();
  void close();
  bool connected() const { return handle_ != nullptr; }
  const ConnectionParams& params() const { return params_; }

  // Runs one command that may hold several statements separated by semicolons. Every result is
  // read; an error in any statement throws. Returns the result of the last statement.
  // When the server went away (a restart, a killed connection) the connection is made anew; a
  // command that only reads is then run once more, any other throws Reconnected. A connection that
  // cannot be made again throws Unreachable.
  Result run(const std::string& sql);

  // The text as a double-quoted SQL string literal; quotes of both kinds, backslashes and NUL
  // bytes inside cannot end it early. The only way a typed value enters a statement.
  std::string quote(std::string_view text);
  // quote() for a value, NULL for std::nullopt.
  std::string literal(const Value& value);

  // The number the server gave the row inserted by the last statement on this connection.
  std::uint64_t insertId() const { return insertId_; }

  // Used by Transaction: one at a time; commit or roll back the open one.
  void beginTransaction();
  void endTransaction(bool commit);
  bool inTransaction() const { return inTransaction_; }
  // Used by NamedLock: while one is held, nothing is run again on a new connection.
  void lockTaken() { ++locks_; }
  void lockReleased() { --locks_; }

 private:
  st_mysql* handle();
  [[noreturn]] void fail();
  Result execute(const std::string& sql);

  ConnectionParams params_;
  st_mysql* handle_ = nullptr;
  std::uint64_t insertId_ = 0;
  bool inTransaction_ = false;
  int locks_ = 0;
};

}  // namespace data
