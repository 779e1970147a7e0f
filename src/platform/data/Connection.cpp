#include "platform/data/Connection.hpp"

#include <mysql.h>

#include <algorithm>
#include <cctype>

#include "platform/data/Texts.hpp"

namespace data {

Error::Error(const std::string& message, unsigned code) : std::runtime_error(message), code_(code) {}

Unreachable::Unreachable(const std::string& detail, unsigned code)
    : Error(texts().unreachable, code), detail_(detail) {}

std::string detailOf(const Error& e) {
  const auto* u = dynamic_cast<const Unreachable*>(&e);
  return u ? u->detail() : e.what();
}

std::optional<std::string> refusedColumn(const Error& e) {
  switch (e.code()) {
    case 1264:  // out of range
    case 1265:  // truncated
    case 1292:  // not of the column's kind
    case 1366:  // a character the column's character set cannot hold
    case 1406:  // too long
      break;
    default:
      return std::nullopt;
  }
  // "... for column 'Telefon' at row 1" or "... for column `db`.`table`.`Telefon` at row 1"
  std::string_view m = e.what();
  const auto at = m.find("column ");
  if (at == m.npos) return std::nullopt;
  m = m.substr(at + 7);
  m = m.substr(0, m.find(" at row"));
  if (m.size() < 2 || (m.back() != '\'' && m.back() != '`')) return std::nullopt;
  const char quote = m.back();
  m.remove_suffix(1);
  const auto open = m.rfind(quote);
  if (open == m.npos) return std::nullopt;
  return std::string(m.substr(open + 1));
}

Connection::Connection(ConnectionParams params) : params_(std::move(params)) {}

Connection::~Connection() { close(); }

void Connection::open() {
  if (handle_) return;
  MYSQL* h = mysql_init(nullptr);
  if (!h) throw Error("the database client could not be initialised (out of memory)");
  const unsigned noLocalFiles = 0;  // the server may never read files of this machine
  mysql_options(h, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
  mysql_options(h, MYSQL_SET_CHARSET_NAME, params_.charset.c_str());
  // The mode is a setting of the program, never typed by a user: only letters, digits, _ and ,.
  if (!params_.sqlMode.empty()) {
    if (params_.sqlMode.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_,") != std::string::npos) {
      mysql_close(h);
      throw Error("not an sql_mode: " + params_.sqlMode);
    }
    const std::string init = "SET SESSION sql_mode='" + params_.sqlMode + "'";
    mysql_options(h, MYSQL_INIT_COMMAND, init.c_str());
  }
  const char* socket = params_.socket.empty() ? nullptr : params_.socket.c_str();
  const char* database = params_.database.empty() ? nullptr : params_.database.c_str();
  if (!mysql_real_connect(h, params_.host.c_str(), params_.user.c_str(), params_.password.c_str(), database,
                          params_.port, socket, CLIENT_MULTI_STATEMENTS)) {
    Unreachable error(mysql_error(h), mysql_errno(h));
    mysql_close(h);
    throw error;
  }
  handle_ = h;
}

void Connection::close() {
  if (handle_) mysql_close(handle_);
  handle_ = nullptr;
  inTransaction_ = false;  // the server rolls back what a closed connection left open
}

void Connection::beginTransaction() {
  if (inTransaction_) throw Error("a transaction is already open on this connection");
  run("START TRANSACTION");
  inTransaction_ = true;
}

void Connection::endTransaction(bool commit) {
  if (!inTransaction_) throw Error("no transaction is open on this connection");
  inTransaction_ = false;
  run(commit ? "COMMIT" : "ROLLBACK");
}

MYSQL* Connection::handle() {
  open();
  return handle_;
}

void Connection::fail() { throw Error(mysql_error(handle_), mysql_errno(handle_)); }

namespace {
// The server or the connection to it is gone; what the connection held (a transaction, named
// locks, variables) went with it.
bool connectionLost(unsigned code) {
  switch (code) {
    case 1053:  // the server is shutting down
    case 1927:  // the connection was killed
    case 2006:  // the server has gone away
    case 2013:  // lost during a statement
    case 2055:  // lost, with the system's error
    case 4031:  // closed by the server after inactivity
      return true;
    default:
      return false;
  }
}

}  // namespace

bool readsOnly(std::string_view sql) {
  std::string words;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`') {
      for (++i; i < sql.size(); ++i) {
        if (sql[i] == '\\' && c != '`') {
          ++i;
        } else if (sql[i] == c) {
          if (i + 1 < sql.size() && sql[i + 1] == c) {
            ++i;
          } else {
            break;
          }
        }
      }
      words += ' ';
    } else if (c == '#' || sql.substr(i).starts_with("-- ")) {
      i = std::min(sql.find('\n', i), sql.size());
      words += ' ';
    } else if (sql.substr(i).starts_with("/*")) {
      if (sql.substr(i).starts_with("/*!")) return false;
      i = std::min(sql.find("*/", i + 2), sql.size()) + 1;
      words += ' ';
    } else if (c == '@') {
      return false;
    } else {
      words += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  const auto end = words.find_last_not_of(" \t\r\n;");
  if (end == std::string::npos || words.find(';') < end) return false;  // several statements
  words.resize(end + 1);
  const auto start = words.find_first_not_of(" \t\r\n(");
  const std::string_view first =
      std::string_view(words).substr(start, words.find_first_of(" \t\r\n(", start) - start);
  if (first != "SELECT" && first != "SHOW" && first != "DESC" && first != "DESCRIBE" && first != "EXPLAIN")
    return false;
  for (const char* state : {"INTO", "LAST_INSERT_ID", "FOUND_ROWS", "ROW_COUNT"})
    if (words.find(state) != std::string::npos) return false;
  return true;
}

namespace {
Result readResult(MYSQL_RES* res) {
  Result r;
  r.hasRows = true;
  const unsigned count = mysql_num_fields(res);
  const MYSQL_FIELD* defs = mysql_fetch_fields(res);
  r.columns.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    const MYSQL_FIELD& f = defs[i];
    Column c;
    c.name.assign(f.name, f.name_length);
    c.table.assign(f.org_table, f.org_table_length);
    c.origName.assign(f.org_name, f.org_name_length);
    c.database.assign(f.db, f.db_length);
    c.primaryKey = (f.flags & PRI_KEY_FLAG) != 0;
    c.autoIncrement = (f.flags & AUTO_INCREMENT_FLAG) != 0;
    c.numeric = IS_NUM(f.type) && f.type != MYSQL_TYPE_TIMESTAMP;
    r.columns.push_back(std::move(c));
  }
  r.rows = Rows(count);
  r.rows.reserve(mysql_num_rows(res));
  while (MYSQL_ROW row = mysql_fetch_row(res)) r.rows.append(row, mysql_fetch_lengths(res));
  r.affectedRows = r.rows.size();
  return r;
}
}  // namespace

Result Connection::run(const std::string& sql) {
  handle();  // a failure to connect is not a lost connection
  try {
    return execute(sql);
  } catch (const Error& e) {
    if (!connectionLost(e.code())) throw;
  }
  // Whatever the lost connection held is gone: only a read that relied on none of it runs again.
  // A write may or may not have happened, so it is left to the user to repeat.
  const bool again = !inTransaction_ && locks_ == 0 && readsOnly(sql);
  close();
  handle();
  if (!again) throw Reconnected(texts().reconnected);
  return execute(sql);
}

Result Connection::execute(const std::string& sql) {
  MYSQL* h = handle();
  if (mysql_real_query(h, sql.data(), sql.size()) != 0) fail();
  Result last;
  for (;;) {
    MYSQL_RES* res = mysql_store_result(h);
    if (res) {
      std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> guard(res, &mysql_free_result);
      last = readResult(res);
    } else if (mysql_field_count(h) == 0) {
      last = Result{};
      last.affectedRows = mysql_affected_rows(h);
      last.insertId = mysql_insert_id(h);
      insertId_ = last.insertId;
    } else {
      fail();
    }
    const int status = mysql_next_result(h);  // 0: another result, -1: done, >0: error
    if (status > 0) fail();
    if (status < 0) break;
  }
  return last;
}

std::string Connection::quote(std::string_view text) {
  MYSQL* h = handle();
  std::string out;
  if (h->server_status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) {
    // Backslash is an ordinary character in this mode; only the delimiter needs doubling.
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
    return out;
  }
  out.resize(text.size() * 2 + 3);
  out[0] = '"';
  const unsigned long n = mysql_real_escape_string(h, out.data() + 1, text.data(), text.size());
  if (n == static_cast<unsigned long>(-1)) throw Error("a text could not be escaped for SQL");
  out.resize(n + 1);
  out += '"';
  return out;
}

std::string Connection::literal(const Value& value) { return value ? quote(*value) : "NULL"; }

}  // namespace data
