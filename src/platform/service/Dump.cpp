/*
 * Checks a dump the way the mariadb client would read it, before the client is given it. A Reader
 * is fed one line at a time and carries state across lines: an open quote, a plain or executable
 * comment, the current delimiter and the tokens of the unfinished statement. When it meets the
 * delimiter, statement() picks a checker by the first word (set, insert, create, or an inline
 * shape for DROP, LOCK, UNLOCK, COMMIT and ALTER). strangeDumpLine stops at the first line the
 * Reader refuses, then asks finish() whether the dump ended between statements. savedModes_ links
 * SET statements: a later SET sql_mode=@var passes only when that variable was earlier loaded from
 * @@sql_mode.
 */
#include "platform/service/Dump.hpp"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <vector>

namespace service {

namespace {

// word is an unquoted name or keyword as written; quoted is a backtick name; string is single- or
// double-quoted text without its quotes; userVar and systemVar hold the name after @ or @@,
// lowered.
enum class Kind { word, quoted, string, number, symbol, userVar, systemVar };
struct Token {
  Kind kind;
  std::string text;
};

// Lowers ASCII letters only; bytes of 0x80 and above stay as they are.
std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Bytes of 0x80 and above count as name characters, so a multibyte UTF-8 letter stays inside a
// word instead of becoming symbols.
bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool digit(char c) { return c >= '0' && c <= '9'; }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// What the client takes for one of its own commands at the start of a statement.
const std::set<std::string, std::less<>> clientCommands = {
    "?",      "charset", "clear",  "connect",   "edit",   "ego",   "exit",   "go",
    "help",   "nopager", "notee",  "nowarning", "pager",  "print", "prompt", "quit",
    "rehash", "sandbox", "source", "status",    "system", "tee",   "use",    "warnings"};

// The session settings a dump changes and puts back.
const std::set<std::string, std::less<>> dumpSettings = {"character_set_client",
                                                         "character_set_results",
                                                         "collation_connection",
                                                         "time_zone",
                                                         "unique_checks",
                                                         "foreign_key_checks",
                                                         "sql_mode",
                                                         "sql_notes",
                                                         "autocommit"};

// Modes under which the client and the server would read quotes and backslashes otherwise than
// this reader does.
const std::set<std::string, std::less<>> quotingModes = {
    "ansi_quotes", "no_backslash_escapes", "ansi", "db2", "maxdb", "mssql", "oracle", "postgresql"};

// Reads the dump as the client does, line by line, into statements ended by the delimiter, and
// checks each statement once it is whole.
class Reader {
 public:
  // The set is held by reference and must outlive the Reader.
  explicit Reader(const std::set<std::string>& databases) : databases_(databases) {}

  bool line(std::string_view s, bool first) {
    // mariadb-dump's first line switches the client to sandbox mode, as it already is.
    constexpr std::string_view sandbox = "/*M!999999\\- enable the sandbox mode */";
    // Only an exact match, followed by nothing but blanks, is skipped; any other first line is
    // read as code.
    if (first && s.starts_with(sandbox) &&
        s.find_first_not_of(" \t\r", sandbox.size()) == std::string_view::npos)
      return true;
    // A client command can only start where a statement may begin, so the line is tested as one
    // only outside quotes and comments and with no tokens pending. A DELIMITER line is accepted
    // whole; any other command refuses the line.
    if (!quote_ && !comment_ && !conditional_ && tokens_.empty()) {
      const auto start = startOfStatement(s);
      if (start != Start::code) return start == Start::delimiter;
    }
    size_t i = 0;
    const auto at = [&](size_t k) { return k < s.size() ? s[k] : '\0'; };
    while (i < s.size()) {
      const char c = s[i];
      if (quote_) {
        // Within ' or " a backslash keeps the next character with it, so \' does not close the
        // string; backticks take no escapes. A backslash at the end of a line adds only itself,
        // and the newline is added below.
        if (c == '\\' && quote_ != '`') {
          text_ += c;
          if (i + 1 < s.size()) text_ += s[i + 1];
          i += 2;
        } else if (c == quote_ && at(i + 1) == quote_) {
          text_ += c;
          i += 2;
        } else if (c == quote_) {
          tokens_.push_back({quote_ == '`' ? Kind::quoted : Kind::string, std::move(text_)});
          text_.clear();
          quote_ = 0;
          ++i;
        } else {
          text_ += c;
          ++i;
        }
        continue;
      }
      if (comment_) {
        // A comment may span lines: when its end is not on this line, the rest of the line is
        // skipped and comment_ stays set.
        const auto end = s.find("*/", i);
        if (end == std::string_view::npos) return true;
        comment_ = false;
        i = end + 2;
        continue;
      }
      if (s.substr(i).starts_with(delimiter_)) {
        if (conditional_ || !statement()) return false;
        tokens_.clear();
        i += delimiter_.size();
        continue;
      }
      // Outside quotes the client reads a backslash sequence as one of its commands.
      if (c == '\\') return false;  // a client command
      if (blank(c)) {
        ++i;
      } else if (c == '#' || (c == '-' && at(i + 1) == '-' && (i + 2 == s.size() || blank(at(i + 2))))) {
        return true;
      } else if (c == '/' && at(i + 1) == '*') {
        // A comment opened inside a conditional is refused.
        if (conditional_) return false;
        if (at(i + 2) == '!' || (at(i + 2) == 'M' && at(i + 3) == '!')) {
          conditional_ = true;
          i += at(i + 2) == '!' ? 3 : 4;
          while (digit(at(i))) ++i;
        } else {
          comment_ = true;
          i += 2;
        }
      } else if (c == '*' && at(i + 1) == '/' && conditional_) {
        conditional_ = false;
        i += 2;
      } else if (c == '\'' || c == '"' || c == '`') {
        quote_ = c;
        ++i;
      } else if (c == '@' && at(i + 1) == '@') {
        // Dots stay in a system variable's name, so @@session.sql_mode gives "session.sql_mode",
        // which matches no name in dumpSettings.
        size_t end = i + 2;
        while (nameChar(at(end)) || at(end) == '.') ++end;
        tokens_.push_back({Kind::systemVar, lower(s.substr(i + 2, end - i - 2))});
        i = end;
      } else if (c == '@' && nameChar(at(i + 1))) {
        size_t end = i + 1;
        while (nameChar(at(end))) ++end;
        tokens_.push_back({Kind::userVar, lower(s.substr(i + 1, end - i - 1))});
        i = end;
      } else if (digit(c) || (c == '.' && digit(at(i + 1)))) {
        i = number(s, i);
      } else if (nameChar(c)) {
        size_t end = i;
        while (nameChar(at(end))) ++end;
        tokens_.push_back({Kind::word, std::string(s.substr(i, end - i))});
        i = end;
      } else {
        tokens_.push_back({Kind::symbol, std::string(1, c)});
        ++i;
      }
    }
    // The string goes on into the next line, so the newline becomes part of its text.
    if (quote_) text_ += '\n';
    return true;
  }

  // True only when the dump ended between statements, outside any quote or comment.
  bool finish() { return !quote_ && !comment_ && !conditional_ && tokens_.empty(); }

 private:
  enum class Start { code, delimiter, command };
  // A line where a statement may begin, which the client may take for one of its own commands:
  // none is allowed but DELIMITER as mariadb-dump writes it.
  Start startOfStatement(std::string_view s) {
    const auto start = s.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return Start::code;
    auto end = start;
    while (end < s.size() && (nameChar(s[end]) || s[end] == '?')) ++end;
    const auto word = lower(s.substr(start, end - start));
    if (word != "delimiter") return clientCommands.contains(word) ? Start::command : Start::code;
    const auto rest = s.substr(end);
    const auto from = rest.find_first_not_of(" \t");
    if (from == std::string_view::npos) return Start::command;
    // The value is trimmed at the end, which also drops a \r left by a CRLF line.
    const auto value = rest.substr(from, rest.find_last_not_of(" \t\r") - from + 1);
    if (value != ";" && value != ";;") return Start::command;
    delimiter_ = value;
    return Start::delimiter;
  }

  // A number, or a name that begins with digits (as 1abc may).
  size_t number(std::string_view s, size_t i) {
    size_t end = i;
    if (s.substr(i).starts_with("0x") || s.substr(i).starts_with("0b")) {
      end += 2;
      while (end < s.size() && nameChar(s[end])) ++end;
    } else {
      while (end < s.size() && digit(s[end])) ++end;
      if (end < s.size() && s[end] == '.') ++end;
      while (end < s.size() && digit(s[end])) ++end;
      if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        size_t e = end + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        if (e < s.size() && digit(s[e])) {
          end = e;
          while (end < s.size() && digit(s[end])) ++end;
        }
      }
    }
    if (end < s.size() && nameChar(s[end])) {
      while (end < s.size() && nameChar(s[end])) ++end;
      tokens_.push_back({Kind::word, std::string(s.substr(i, end - i))});
    } else {
      tokens_.push_back({Kind::number, std::string(s.substr(i, end - i))});
    }
    return end;
  }

  // Compares case-insensitively, so `word` must be passed in lower case.
  bool is(size_t i, std::string_view word) const {
    return i < tokens_.size() && tokens_[i].kind == Kind::word && lower(tokens_[i].text) == word;
  }
  bool symbol(size_t i, char c) const {
    return i < tokens_.size() && tokens_[i].kind == Kind::symbol && tokens_[i].text[0] == c;
  }
  bool identifier(size_t i) const {
    return i < tokens_.size() && (tokens_[i].kind == Kind::word || tokens_[i].kind == Kind::quoted);
  }
  // One unqualified name: the object is in the database being loaded.
  bool name(size_t i) const { return identifier(i) && !symbol(i + 1, '.'); }
  // Names separated by commas from `i`, each followed by the words given; the end of the list.
  size_t names(size_t i, std::string_view after = {}) const {
    while (name(i) && (after.empty() || is(i + 1, after))) {
      i += after.empty() ? 1 : 2;
      if (!symbol(i, ',')) return i;
      ++i;
    }
    return std::string::npos;
  }

  bool statement() {
    // An empty statement, a bare delimiter, is allowed.
    if (tokens_.empty()) return true;
    const auto n = tokens_.size();
    // The client may read a DELIMITER within a statement as its command.
    for (size_t i = 0; i < n; ++i)
      if (tokens_[i].kind == Kind::word && tokens_[i].text.size() == 9 && is(i, "delimiter")) return false;
    if (is(0, "set")) return set();
    // DROP is allowed only with IF EXISTS followed by unqualified names and nothing else.
    if (is(0, "drop"))
      return (is(1, "table") || is(1, "view") || is(1, "procedure") || is(1, "function") || is(1, "event") ||
              is(1, "trigger")) &&
             is(2, "if") && is(3, "exists") && names(4) == n;
    // LOCK TABLES must give WRITE after every name; UNLOCK TABLES and COMMIT must stand alone.
    if (is(0, "lock")) return is(1, "tables") && names(2, "write") == n;
    if (is(0, "unlock")) return is(1, "tables") && n == 2;
    if (is(0, "commit")) return n == 1;
    if (is(0, "alter"))
      return is(1, "table") && name(2) && (is(3, "disable") || is(3, "enable")) && is(4, "keys") && n == 5;
    if (is(0, "insert")) return insert();
    if (is(0, "create")) return create();
    return false;
  }

  // Accepts a variable, or a name or string starting with utf8, latin1 or ascii, or exactly
  // binary: utf8mb4_unicode_ci passes, while 'cp1251' does not.
  bool charset(size_t i) const {
    if (i >= tokens_.size()) return false;
    const auto& t = tokens_[i];
    if (t.kind == Kind::userVar || t.kind == Kind::systemVar) return true;
    const auto v = lower(t.text);
    return t.kind != Kind::symbol && t.kind != Kind::number &&
           (v.starts_with("utf8") || v.starts_with("latin1") || v == "binary" || v.starts_with("ascii"));
  }

  // A string is split at commas and refused if any part is a quoting mode:
  // 'NO_AUTO_VALUE_ON_ZERO,ANSI_QUOTES' fails on its second part. The loop runs while start <=
  // size, so the last part, even an empty one, is checked. A user variable passes only if it was
  // saved from @@sql_mode.
  bool mode(size_t i) const {
    if (i >= tokens_.size()) return false;
    const auto& t = tokens_[i];
    if (t.kind == Kind::userVar) return savedModes_.contains(t.text);
    if (t.kind == Kind::systemVar) return t.text == "sql_mode";
    if (t.kind != Kind::string) return false;
    size_t start = 0;
    while (start <= t.text.size()) {
      const auto end = std::min(t.text.find(',', start), t.text.size());
      if (quotingModes.contains(lower(std::string_view(t.text).substr(start, end - start)))) return false;
      start = end + 1;
    }
    return true;
  }

  // SET of the session settings above, and of variables that keep what they were.
  bool set() {
    size_t i = 1;
    while (true) {
      if (is(i, "names")) {
        if (!charset(i + 1)) return false;
        i += 2;
        if (is(i, "collate")) {
          if (!charset(i + 1)) return false;
          i += 2;
        }
      } else if (i < tokens_.size() && tokens_[i].kind == Kind::userVar) {
        if (!symbol(i + 1, '=') || i + 2 >= tokens_.size() || tokens_[i + 2].kind != Kind::systemVar)
          return false;
        // Loading a variable from any other system variable removes it, so a reused name no longer
        // counts as a saved mode.
        if (tokens_[i + 2].text == "sql_mode")
          savedModes_.insert(tokens_[i].text);
        else
          savedModes_.erase(tokens_[i].text);
        i += 3;
      } else {
        if (i >= tokens_.size() || (tokens_[i].kind != Kind::word && tokens_[i].kind != Kind::systemVar))
          return false;
        const auto setting = lower(tokens_[i].text);
        if (!dumpSettings.contains(setting) || !symbol(i + 1, '=') || i + 2 >= tokens_.size()) return false;
        const auto kind = tokens_[i + 2].kind;
        // Any other setting takes one token that is neither a symbol nor a backtick name, such as
        // 0 or '+00:00'; the comma test below then refuses a longer expression.
        const bool fine = setting == "sql_mode" ? mode(i + 2)
                          : setting.starts_with("character_set") || setting.starts_with("collation")
                              ? charset(i + 2)
                              : kind != Kind::symbol && kind != Kind::quoted;
        if (!fine) return false;
        i += 3;
      }
      if (i == tokens_.size()) return true;
      if (!symbol(i, ',')) return false;
      ++i;
    }
  }

  // INSERT INTO name [(columns)] VALUES with nothing but values in it.
  bool insert() {
    // After VALUES only strings, numbers, NULL, b'...' and x'...', parentheses, commas and signs
    // may follow; any other word, such as a function name, refuses the statement.
    size_t i = 2;
    if (!is(1, "into") || !name(i++)) return false;
    if (symbol(i, '(')) {
      i = names(i + 1);
      if (!symbol(i, ')')) return false;
      ++i;
    }
    if (!is(i++, "values")) return false;
    for (; i < tokens_.size(); ++i) {
      const auto& t = tokens_[i];
      const bool value =
          t.kind == Kind::string || t.kind == Kind::number ||
          (t.kind == Kind::symbol && std::string_view("(),-+").find(t.text[0]) != std::string_view::npos) ||
          is(i, "null") ||
          ((is(i, "b") || is(i, "x")) && i + 1 < tokens_.size() && tokens_[i + 1].kind == Kind::string);
      if (!value) return false;
    }
    return true;
  }

  // CREATE TABLE with no qualified name in it; a view, routine, trigger or event whose body names
  // no other database and holds one statement (several only within BEGIN ... END).
  bool create() {
    // For a table, any "." or ";" symbol refuses the statement; a dot inside a number is part of a
    // number token and is not counted.
    if (is(1, "table")) {
      if (!name(2)) return false;
      return std::none_of(tokens_.begin(), tokens_.end(), [](const Token& t) {
        return t.kind == Kind::symbol && (t.text == "." || t.text == ";");
      });
    }
    size_t i = 1;
    if (is(i, "or") && is(i + 1, "replace")) i += 2;
    if (is(i, "algorithm") && symbol(i + 1, '=')) i += 3;
    // The user after DEFINER= is skipped, then its host: `u`@`h` reads as the symbol @ and a name,
    // u@h as a user variable, and CURRENT_USER() as ( and ).
    if (is(i, "definer") && symbol(i + 1, '=')) {
      i += 3;
      if (symbol(i, '@'))
        i += 2;
      else if (i < tokens_.size() && tokens_[i].kind == Kind::userVar)
        ++i;
      else if (symbol(i, '(') && symbol(i + 1, ')'))
        i += 2;
    }
    if (is(i, "sql") && is(i + 1, "security")) i += 3;
    if (!(is(i, "view") || is(i, "procedure") || is(i, "function") || is(i, "trigger") || is(i, "event")) ||
        !name(i + 1))
      return false;
    int depth = 0;
    for (size_t k = i + 2; k < tokens_.size(); ++k) {
      const auto& t = tokens_[k];
      // Only a qualifier that is one of `databases` is refused; another qualifier, such as a table
      // alias in t.col, passes.
      if (identifier(k) && symbol(k + 1, '.') && databases_.contains(lower(t.text))) return false;
      // BEGIN and CASE open a block and END closes one; END IF, LOOP, WHILE, REPEAT and FOR close
      // none, and END CASE closes one while skipping its CASE so that it is not counted again. A
      // ";" at depth 0, such as one after a trigger's single SET under ";;", would hand the server
      // a second statement.
      if (is(k, "begin") || is(k, "case")) {
        ++depth;
      } else if (is(k, "end") && !(is(k + 1, "if") || is(k + 1, "loop") || is(k + 1, "while") ||
                                   is(k + 1, "repeat") || is(k + 1, "for"))) {
        --depth;
        if (is(k + 1, "case")) ++k;
      } else if (symbol(k, ';') && depth <= 0) {
        return false;  // a second statement for the server
      }
    }
    return true;
  }

  const std::set<std::string>& databases_;
  // Changed only by a DELIMITER line that startOfStatement accepts, so it is always ";" or ";;".
  std::string delimiter_ = ";";
  char quote_ = 0;                    // ', " or ` while inside one
  bool comment_ = false;              // inside /* ... */
  bool conditional_ = false;          // inside /*! ... */, which is code
  std::string text_;                  // of the quoted text being read
  std::vector<Token> tokens_;         // of the statement being read
  std::set<std::string> savedModes_;  // variables holding the sql_mode the session had
};

}  // namespace

std::optional<size_t> strangeDumpLine(const std::filesystem::path& dump,
                                      const std::set<std::string>& databases) {
  // Binary mode keeps a \r at each line's end, which the Reader treats as a blank.
  std::ifstream in(dump, std::ios::binary);
  Reader reader(databases);
  std::string line;
  size_t number = 0;
  while (std::getline(in, line))
    if (!reader.line(line, ++number == 1)) return number;
  if (in.bad() || !reader.finish()) return std::max<size_t>(number, 1);
  return std::nullopt;
}

}  // namespace service
