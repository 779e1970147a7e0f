#include "platform/service/Backup.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>

#include "platform/base/Files.hpp"
#include "platform/base/ProcessWide.hpp"
#include "platform/data/Texts.hpp"
#include "platform/service/Dump.hpp"
#include "platform/service/Process.hpp"

namespace service {

const BackupTexts& backupTexts() { return base::processWide<BackupTexts>(); }
void setBackupTexts(BackupTexts t) { base::processWide<BackupTexts>() = std::move(t); }

namespace fs = std::filesystem;

namespace {
const std::string dumpMember = "database.sql", accountsMember = "accounts", filesMember = "files";
constexpr const char* clientFolder = "tuvek-client-";  // in the system's temporary folder

[[noreturn]] void fail(const std::string& text, std::string_view name, std::string_view value,
                       std::string_view reason = {}) {
  throw std::runtime_error(data::fill(data::fill(text, name, value), "reason", reason));
}

struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// A private folder (0700) removed with everything in it at the end of the scope. It is locked
// while it lives: one that nobody locks was left by a killed run (removeLeftovers).
class TempFolder {
 public:
  TempFolder(const fs::path& pattern, const std::string& failure) {
    std::string p = pattern.string();
    if (!::mkdtemp(p.data())) fail(failure, "path", pattern.parent_path().string(), std::strerror(errno));
    path_ = p;
    lock_.fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_.fd < 0 || ::flock(lock_.fd, LOCK_EX) != 0) {
      const std::string reason = std::strerror(errno);
      fs::remove(path_);
      fail(failure, "path", pattern.parent_path().string(), reason);
    }
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  Fd lock_;
};

// Removes the folders of `folder` whose names match that a killed run left: our own, not a link,
// locked by no running one.
size_t removeAbandoned(const fs::path& folder, const std::regex& names) {
  size_t removed = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!std::regex_match(entry.path().filename().string(), names)) continue;
    Fd dir(::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (dir.fd < 0 || ::fstat(dir.fd, &st) != 0 || st.st_uid != ::geteuid() ||
        ::flock(dir.fd, LOCK_EX | LOCK_NB) != 0)
      continue;
    std::error_code removing;
    fs::remove_all(entry.path(), removing);
    if (!removing) ++removed;
  }
  return removed;
}

// A value for a client option file: quoted, with the characters the reader unescapes escaped.
std::string optionValue(const std::string& v) {
  std::string out = "\"";
  for (char c : v) {
    if (c == '\\' || c == '"')
      out += '\\', out += c;
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out + "\"";
}

// The connection's settings, password included, in a private option file for the mariadb clients:
// never on a command line or in an environment. Removed with its folder.
class ClientOptions {
 public:
  explicit ClientOptions(const data::ConnectionParams& p)
      : folder_(fs::temp_directory_path() / (std::string(clientFolder) + "XXXXXX"),
                backupTexts().cannotWrite) {
    std::string text = "[client]\nuser=" + optionValue(p.user) + "\npassword=" + optionValue(p.password) +
                       "\nhost=" + optionValue(p.host) + "\nport=" + std::to_string(p.port) + "\n";
    if (!p.socket.empty()) text += "socket=" + optionValue(p.socket) + "\n";
    text += "default-character-set=" + p.charset + "\n";
    file_ = folder_.path() / "client.cnf";
    Fd out(::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.fd < 0 || ::write(out.fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      fail(backupTexts().cannotWrite, "path", file_.string(), std::strerror(errno));
  }
  // The first argument of a client: only this file is read.
  std::string argument() const { return "--defaults-file=" + file_.string(); }

 private:
  TempFolder folder_;
  fs::path file_;
};

std::string backquoted(const std::string& name) {
  std::string out = "`";
  for (char c : name) {
    if (c == '`') out += '`';
    out += c;
  }
  return out + "`";
}

// The files below `root` (following links), as paths relative to it, skipping the shipped
// top-level folders; folders too, so that empty ones come back.
std::vector<std::pair<fs::path, bool>> listFiles(const fs::path& root,
                                                 const std::vector<std::string>& shipped) {
  std::vector<std::pair<fs::path, bool>> found;
  std::error_code ec;
  if (!fs::exists(root, ec)) return found;
  auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink, ec);
  if (ec) fail(backupTexts().cannotRead, "path", root.string(), ec.message());
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) fail(backupTexts().cannotRead, "path", root.string(), ec.message());
    const auto rel = it->path().lexically_relative(root);
    const bool dir = it->is_directory(ec);
    if (it.depth() == 0 && dir && std::find(shipped.begin(), shipped.end(), rel.string()) != shipped.end()) {
      it.disable_recursion_pending();
      continue;
    }
    if (dir || it->is_regular_file(ec)) found.emplace_back(rel, dir);
  }
  if (ec) fail(backupTexts().cannotRead, "path", root.string(), ec.message());
  std::sort(found.begin(), found.end());
  return found;
}

struct WriteArchive {
  archive* a = archive_write_new();
  ~WriteArchive() { archive_write_free(a); }
};
struct ReadArchive {
  archive* a = archive_read_new();
  ~ReadArchive() { archive_read_free(a); }
};
struct Entry {
  archive_entry* e = archive_entry_new();
  ~Entry() { archive_entry_free(e); }
};

// Adds one folder or file to the archive; a file removed meanwhile is left out.
void addMember(archive* a, const fs::path& source, const std::string& name, bool dir,
               const fs::path& target) {
  Fd in;
  struct stat st {};
  if (!dir) {
    in.fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0 && errno == ENOENT) return;
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0)
      fail(backupTexts().cannotRead, "path", source.string(), std::strerror(errno));
  } else if (::stat(source.c_str(), &st) != 0) {
    fail(backupTexts().cannotRead, "path", source.string(), std::strerror(errno));
  }
  Entry entry;
  archive_entry_set_pathname_utf8(entry.e, name.c_str());
  archive_entry_set_filetype(entry.e, dir ? AE_IFDIR : AE_IFREG);
  archive_entry_set_perm(entry.e, st.st_mode & 07777);
  archive_entry_set_size(entry.e, dir ? 0 : st.st_size);
  archive_entry_set_mtime(entry.e, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  auto broken = [&] { fail(backupTexts().cannotWrite, "path", target.string(), archive_error_string(a)); };
  if (archive_write_header(a, entry.e) != ARCHIVE_OK) broken();
  if (dir) return;
  char buffer[64 * 1024];
  la_int64_t left = st.st_size;  // exactly what the header announced
  while (left > 0) {
    const auto n = ::read(in.fd, buffer, static_cast<size_t>(std::min<la_int64_t>(left, sizeof buffer)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(backupTexts().cannotRead, "path", source.string(), std::strerror(errno));
    if (n == 0) fail(backupTexts().cannotRead, "path", source.string(), "changed while being read");
    if (archive_write_data(a, buffer, static_cast<size_t>(n)) != n) broken();
    left -= n;
  }
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// A member name as the archive holds it, checked: relative, no "." or ".." or empty step, and
// one of the installation's parts.
bool safeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    const auto end = std::min(name.find('/', start), name.size());
    const auto step = std::string_view(name).substr(start, end - start);
    if (step.empty() || step == "." || step == "..") return false;
    start = end + 1;
  }
  return name == dumpMember || name == accountsMember || name == filesMember ||
         name.starts_with(filesMember + "/");
}

bool sameContent(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (!fs::is_regular_file(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  char bx[64 * 1024], by[64 * 1024];
  while (x && y) {
    x.read(bx, sizeof bx);
    y.read(by, sizeof by);
    if (x.gcount() != y.gcount() || std::memcmp(bx, by, static_cast<size_t>(x.gcount())) != 0) return false;
  }
  return !x.bad() && !y.bad();
}

// Whether the dump ran to its end: mariadb-dump closes with "-- Dump completed".
bool completeDump(const fs::path& dump) {
  std::ifstream in(dump, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  if (!in || size <= 0) return false;
  const std::streamoff n = std::min<std::streamoff>(size, 256);
  std::string tail(static_cast<size_t>(n), '\0');
  in.seekg(size - n);
  in.read(tail.data(), n);
  return tail.find("\n-- Dump completed") != std::string::npos;
}

// Whether the file is gzip whose every member has its CRC and length right. libarchive reads past
// damaged compressed data without noticing; zlib checks.
bool intactGzip(const fs::path& file, std::string& reason) {
  const gzFile in = ::gzopen(file.c_str(), "rb");
  if (!in) {
    reason = std::strerror(errno);
    return false;
  }
  char buffer[64 * 1024];
  int n;
  while ((n = ::gzread(in, buffer, sizeof buffer)) > 0) {
  }
  int code = Z_OK;
  const char* message = ::gzerror(in, &code);
  const bool plain = ::gzdirect(in);
  reason = plain ? "not gzip" : message;
  ::gzclose(in);
  return n == 0 && code == Z_OK && !plain;
}

std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Where the client's load stopped ("ERROR 1062 (23000) at line 45: Duplicate entry '…'"): the
// line and the error number, never the message, which quotes the rows.
std::string loadError(const std::string& errors) {
  static const std::regex failure(R"(ERROR(?: (\d+) \([^)]*\))? at line (\d+))");
  std::smatch m;
  if (std::regex_search(errors, m, failure))
    return data::fill(data::fill(backupTexts().failedLine, "line", m[2].str()), "code",
                      m[1].matched ? m[1].str() : "?");
  return errors.empty() ? "?" : errors;
}

// A database of the restore's own beside its target (<target>_<role>), marked by its comment, so
// that one a killed restore left is told from anybody else's database and dropped. Gone at the end.
class Scratch {
 public:
  Scratch(data::Connection& db, const std::string& target, const std::string& role,
          const std::string& charset)
      : db_(db), name_(target.substr(0, 63 - role.size()) + "_" + role) {
    const auto& t = backupTexts();
    try {
      const auto r = db.run("SELECT SCHEMA_COMMENT FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=" +
                            db.quote(name_));
      if (!r.rows.empty() && r.rows[0][0].value_or("") != mark)
        fail(t.loadFailed, "reason", data::fill(t.stagingInTheWay, "name", name_));
      db.run("DROP DATABASE IF EXISTS " + backquoted(name_));
      db.run("CREATE DATABASE " + backquoted(name_) + charset + " COMMENT " + db.quote(mark));
    } catch (const data::Error& e) {
      fail(t.loadFailed, "reason", e.what());
    }
  }
  ~Scratch() {
    try {
      db_.run("DROP DATABASE IF EXISTS " + backquoted(name_));
    } catch (const data::Error&) {
      // Dropped by the next restore.
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& name() const { return name_; }

 private:
  static constexpr const char* mark = "restore in progress";
  data::Connection& db_;
  std::string name_;
};

// A view, trigger, routine or event as the server shows it, with the settings it was made under.
struct Definition {
  std::string create, sqlMode, timeZone;
};

std::vector<std::string> column(data::Connection& db, const std::string& sql, size_t i = 0) {
  std::vector<std::string> out;
  for (const auto& row : db.run(sql).rows) out.push_back(row[i].value_or(""));
  return out;
}

// What SHOW CREATE says of each object the query names: the statement and its settings, by column.
std::vector<Definition> shown(data::Connection& db, const std::string& names, const std::string& show,
                              size_t create, size_t mode = 0, size_t zone = 0) {
  std::vector<Definition> out;
  for (const auto& row : db.run(names).rows) {
    const auto r = db.run(show + " " + backquoted(row[0].value_or("")));
    const auto& s = r.rows[0];
    out.push_back(
        {s[create].value_or(""), mode ? s[mode].value_or("") : "", zone ? s[zone].value_or("") : ""});
  }
  return out;
}

void make(data::Connection& db, const Definition& d) {
  if (!d.sqlMode.empty() || !d.timeZone.empty())
    db.run("SET sql_mode=" + db.quote(d.sqlMode) +
           (d.timeZone.empty() ? "" : ", time_zone=" + db.quote(d.timeZone)));
  db.run(d.create);
}

// Puts the tables of `from` in place of those of `to` (made when missing) with one RENAME TABLE,
// which also moves the old ones out of the way: tables into a database of their own (their
// foreign keys' names would clash), views aside; then the old ones are dropped. Triggers, views,
// routines and events cannot follow a table into another database: they are made anew from their
// definitions.
void replaceDatabase(data::Connection& db, const std::string& from, const std::string& to,
                     const std::string& charset) {
  const auto f = backquoted(from), t = backquoted(to), qf = db.quote(from), qt = db.quote(to);
  db.run("CREATE DATABASE IF NOT EXISTS " + t + charset);
  const Scratch replaced(db, to, "replaced", charset);
  const auto r = backquoted(replaced.name());
  const auto triggersOf = [&](const std::string& q) {
    return shown(db,
                 "SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA=" + q +
                     " ORDER BY EVENT_OBJECT_TABLE, ACTION_ORDER",
                 "SHOW CREATE TRIGGER", 2, 1);
  };
  const auto dropTriggers = [&](const std::string& schema, const std::string& q) {
    for (const auto& name :
         column(db, "SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA=" + q))
      db.run("DROP TRIGGER " + schema + "." + backquoted(name));
  };
  db.run("USE " + t);
  const auto oldTriggers = triggersOf(qt);
  db.run("USE " + f);  // views are shown with their own database's tables unqualified
  const auto views = shown(db, "SELECT TABLE_NAME FROM information_schema.VIEWS WHERE TABLE_SCHEMA=" + qf,
                           "SHOW CREATE VIEW", 1);
  const auto triggers = triggersOf(qf);
  auto routines =
      shown(db,
            "SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_TYPE='PROCEDURE' AND "
            "ROUTINE_SCHEMA=" +
                qf,
            "SHOW CREATE PROCEDURE", 2, 1);
  for (auto& d :
       shown(db,
             "SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_TYPE='FUNCTION' AND "
             "ROUTINE_SCHEMA=" +
                 qf,
             "SHOW CREATE FUNCTION", 2, 1))
    routines.push_back(std::move(d));
  const auto events = shown(db, "SELECT EVENT_NAME FROM information_schema.EVENTS WHERE EVENT_SCHEMA=" + qf,
                            "SHOW CREATE EVENT", 3, 1, 2);
  dropTriggers(f, qf);

  // One statement: the old tables and views out of the way, the new in their place.
  std::string rename, dropViews;
  int n = 0;
  const auto move = [&](const std::string& a, const std::string& b) {
    rename += (rename.empty() ? "" : ", ") + a + " TO " + b;
  };
  for (const auto& row :
       db.run("SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA=" + qt).rows) {
    const auto name = backquoted(row[0].value_or(""));
    if (row[1].value_or("") != "VIEW") {
      move(t + "." + name, r + "." + name);
    } else {
      const auto aside = t + "." + backquoted("#old-" + std::to_string(++n));
      move(t + "." + name, aside);
      dropViews += (dropViews.empty() ? "" : ", ") + aside;
    }
  }
  for (const auto& name : column(
           db, "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_TYPE<>'VIEW' AND TABLE_SCHEMA=" +
                   qf))
    move(f + "." + backquoted(name), t + "." + backquoted(name));
  if (!rename.empty()) {
    dropTriggers(t, qt);  // the old tables' go with them; put back should the renaming fail
    try {
      db.run("RENAME TABLE " + rename);
    } catch (const data::Error&) {
      db.run("USE " + t);
      for (const auto& d : oldTriggers) make(db, d);
      throw;
    }
  }

  if (!dropViews.empty()) db.run("DROP VIEW " + dropViews);
  for (const auto& row :
       db.run("SELECT ROUTINE_TYPE, ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA=" + qt)
           .rows)
    db.run("DROP " + row[0].value_or("") + " " + t + "." + backquoted(row[1].value_or("")));
  for (const auto& name :
       column(db, "SELECT EVENT_NAME FROM information_schema.EVENTS WHERE EVENT_SCHEMA=" + qt))
    db.run("DROP EVENT " + t + "." + backquoted(name));

  db.run("USE " + t);
  // A view may rest on another: made in rounds until every one stands.
  auto left = views;
  while (!left.empty()) {
    std::vector<Definition> later;
    std::optional<data::Error> last;
    for (const auto& v : left) {
      try {
        make(db, v);
      } catch (const data::Error& e) {
        later.push_back(v);
        last = e;
      }
    }
    if (later.size() == left.size()) throw *last;
    left = std::move(later);
  }
  for (const auto* kind :
       std::initializer_list<const std::vector<Definition>*>{&triggers, &routines, &events})
    for (const auto& d : *kind) make(db, d);
}

// Reads the whole archive into `into`, checking every member; throws before anything outside
// `into` is touched.
void unpack(const fs::path& archivePath, const fs::path& into) {
  const auto& t = backupTexts();
  if (std::string reason; !intactGzip(archivePath, reason)) fail(t.badArchive, "reason", reason);
  ReadArchive r;
  archive_read_support_filter_gzip(r.a);
  archive_read_support_format_tar(r.a);
  if (archive_read_open_filename(r.a, archivePath.c_str(), 64 * 1024) != ARCHIVE_OK)
    fail(t.badArchive, "reason", archive_error_string(r.a));
  auto broken = [&] {
    fail(t.badArchive, "reason", archive_error_string(r.a) ? archive_error_string(r.a) : "?");
  };
  archive_entry* entry;
  int status;
  while ((status = archive_read_next_header(r.a, &entry)) == ARCHIVE_OK) {
    const char* utf8 = archive_entry_pathname_utf8(entry);
    std::string name = utf8 ? utf8 : "";
    if (name.ends_with('/')) name.pop_back();
    const auto type = archive_entry_filetype(entry);
    const bool inFiles = name == filesMember || name.starts_with(filesMember + "/");
    // Folders and plain files only, folders only within files/: no link can lead out.
    if (!safeName(name) || archive_entry_hardlink(entry) || archive_entry_symlink(entry) ||
        (type != AE_IFREG && type != AE_IFDIR) || (type == AE_IFDIR && !inFiles) ||
        (type == AE_IFREG && name == filesMember))
      fail(t.unsafeMember, "path", name);
    const fs::path target = into / fs::path(name).lexically_normal();
    std::error_code ec;
    if (type == AE_IFDIR) {
      fs::create_directories(target, ec);
      if (ec) fail(t.cannotWrite, "path", target.string(), ec.message());
      continue;
    }
    fs::create_directories(target.parent_path(), ec);
    Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.fd < 0) {
      if (errno == EEXIST) fail(t.unsafeMember, "path", name);
      fail(t.cannotWrite, "path", target.string(), std::strerror(errno));
    }
    char buffer[64 * 1024];
    la_ssize_t n;
    while ((n = archive_read_data(r.a, buffer, sizeof buffer)) > 0)
      if (::write(out.fd, buffer, static_cast<size_t>(n)) != n)
        fail(t.cannotWrite, "path", target.string(), std::strerror(errno));
    if (n < 0) broken();
  }
  if (status != ARCHIVE_EOF) broken();
  if (!fs::exists(into / dumpMember) || !completeDump(into / dumpMember))
    fail(t.badArchive, "reason", t.incompleteDump);
}
}  // namespace

size_t removeLeftovers(const Installation& at, const fs::path& folder, const std::string& name) {
  std::error_code ec;
  const auto temp = fs::temp_directory_path(ec);
  return removeAbandoned(folder, std::regex("\\." + name + "-[0-9]{8}-[0-9]{6}-[A-Za-z0-9]{6}")) +
         removeAbandoned(at.files.parent_path(), std::regex("\\.restore-[A-Za-z0-9]{6}")) +
         (ec ? 0 : removeAbandoned(temp, std::regex(std::string(clientFolder) + "[A-Za-z0-9]{6}")));
}

fs::path backup(const Installation& from, const fs::path& folder, const std::string& name) {
  const auto& t = backupTexts();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) fail(t.cannotWrite, "path", folder.string(), ec.message());
  removeLeftovers(from, folder, name);
  const std::string stem = name + "-" + timestamp();
  // Hidden while incomplete, and gone when anything fails.
  TempFolder work(folder / ("." + stem + "-XXXXXX"), t.cannotWrite);
  const auto dump = work.path() / dumpMember;
  {
    ClientOptions options(from.database);
    const auto r = run({{"mariadb-dump", options.argument(), "--single-transaction", "--routines",
                         "--triggers", "--events", "--hex-blob", "--", from.database.database},
                        {},
                        dump});
    if (!r.ok() || !completeDump(dump)) fail(t.dumpFailed, "reason", r.errors.empty() ? "?" : r.errors);
  }
  const auto part = work.path() / (stem + ".tar.gz");
  Fd out(::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (out.fd < 0) fail(t.cannotWrite, "path", folder.string(), std::strerror(errno));
  {
    WriteArchive w;
    archive_write_set_format_pax_restricted(w.a);
    archive_write_add_filter_gzip(w.a);
    if (archive_write_open_fd(w.a, out.fd) != ARCHIVE_OK)
      fail(t.cannotWrite, "path", folder.string(), archive_error_string(w.a));
    // The database first: files saved after it hold at least what its rows name.
    addMember(w.a, dump, dumpMember, false, folder);
    if (fs::exists(from.accounts, ec)) addMember(w.a, from.accounts, accountsMember, false, folder);
    if (fs::is_directory(from.files, ec)) {
      addMember(w.a, from.files, filesMember, true, folder);
      for (const auto& [rel, dir] : listFiles(from.files, from.shipped))
        addMember(w.a, from.files / rel, filesMember + "/" + rel.generic_string(), dir, folder);
    }
    if (archive_write_close(w.a) != ARCHIVE_OK)
      fail(t.cannotWrite, "path", folder.string(), archive_error_string(w.a));
  }
  if (::fsync(out.fd) != 0) fail(t.cannotWrite, "path", folder.string(), std::strerror(errno));
  // Never over an archive already there (two backups within one second).
  for (int n = 1;; ++n) {
    const auto target = folder / (stem + (n > 1 ? "-" + std::to_string(n) : "") + ".tar.gz");
    if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    if (errno != EEXIST) fail(t.cannotWrite, "path", folder.string(), std::strerror(errno));
  }
}

void restore(const Installation& to, const fs::path& archivePath, bool force) {
  const auto& t = backupTexts();
  std::error_code ec;
  fs::create_directories(to.files.parent_path(), ec);  // the staging folder goes beside files/
  TempFolder staged(to.files.parent_path() / ".restore-XXXXXX", t.cannotRestoreFile);
  unpack(archivePath, staged.path());

  auto server = to.database;
  server.database.clear();
  data::Connection db(server);
  const auto name = to.database.database;
  bool holdsObjects = false;
  try {
    const auto q = db.quote(name);
    const auto r =
        db.run("SELECT (SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=" + q +
               ") + (SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA=" + q +
               ") + (SELECT COUNT(*) FROM information_schema.EVENTS WHERE EVENT_SCHEMA=" + q + ")");
    holdsObjects = r.rows[0][0].value_or("0") != "0";
  } catch (const data::Error& e) {
    fail(t.serverUnreachable, "reason", data::detailOf(e));
  }

  // What restoring would replace: refused unless forced.
  const auto stagedFiles = staged.path() / filesMember;
  std::vector<fs::path> extra;  // target files the archive does not hold (or holds otherwise)
  for (const auto& [rel, dir] : listFiles(to.files, to.shipped))
    if (!dir && !sameContent(to.files / rel, stagedFiles / rel)) extra.push_back(rel);
  const bool accountsInTheWay =
      fs::exists(to.accounts, ec) && !sameContent(to.accounts, staged.path() / accountsMember);
  if (!force) {
    std::vector<std::string> reasons;
    if (holdsObjects) reasons.push_back(data::fill(t.databaseNotEmpty, "name", name));
    if (!extra.empty()) reasons.push_back(data::fill(t.filesNotEmpty, "path", to.files.string()));
    if (accountsInTheWay) reasons.push_back(data::fill(t.accountsExist, "path", to.accounts.string()));
    if (!reasons.empty()) {
      std::string all;
      for (const auto& r : reasons) all += (all.empty() ? "" : "; ") + r;
      fail(t.notEmpty, "reason", all);
    }
  }

  const auto dump = staged.path() / dumpMember;
  std::set<std::string> databases = {"information_schema", "mysql", "performance_schema", "sys", lower(name)};
  try {
    for (const auto& row : db.run("SELECT LOWER(SCHEMA_NAME) FROM information_schema.SCHEMATA").rows)
      databases.insert(row[0].value_or(""));
  } catch (const data::Error& e) {
    fail(t.serverUnreachable, "reason", e.what());
  }
  if (const auto line = strangeDumpLine(dump, databases)) fail(t.strangeDump, "line", std::to_string(*line));

  // The database: loaded beside the old one by the client (the dump's DELIMITER lines are the
  // client's), in sandbox mode so that no command of its own runs; put in place when whole.
  const std::string charset = " CHARACTER SET " + to.database.charset;
  const Scratch staging(db, name, "restore", charset);
  {
    ClientOptions options(to.database);
    const auto r =
        run({{"mariadb", options.argument(), "--sandbox", "--database=" + staging.name()}, dump, {}});
    if (!r.ok()) fail(t.loadFailed, "reason", loadError(r.errors));
  }
  try {
    replaceDatabase(db, staging.name(), name, charset);
  } catch (const data::Error& e) {
    fail(t.replaceFailed, "reason", e.what());
  }

  // The files, owned like the folder they go into (a restore run by root for a service user).
  struct stat owner {};
  fs::create_directories(to.files, ec);
  const bool giveAway = ::geteuid() == 0 && ::stat(to.files.c_str(), &owner) == 0;
  auto place = [&](const fs::path& from, const fs::path& target, mode_t mode) {
    fs::create_directories(target.parent_path(), ec);
    if (ec || !base::replaceFile(from, target, mode))
      fail(t.cannotRestoreFile, "path", target.string(), ec ? ec.message() : std::strerror(errno));
    if (giveAway && ::chown(target.c_str(), owner.st_uid, owner.st_gid) != 0)
      fail(t.cannotRestoreFile, "path", target.string(), std::strerror(errno));
  };
  for (const auto& rel : extra)
    if (!fs::exists(stagedFiles / rel, ec)) fs::remove(to.files / rel, ec);
  for (const auto& [rel, dir] : listFiles(stagedFiles, to.shipped)) {
    const auto target = to.files / rel;
    if (dir) {
      fs::create_directories(target, ec);
      if (giveAway && ::chown(target.c_str(), owner.st_uid, owner.st_gid) != 0)
        fail(t.cannotRestoreFile, "path", target.string(), std::strerror(errno));
    } else if (!sameContent(stagedFiles / rel, target)) {
      place(stagedFiles / rel, target, 0600);
    }
  }
  if (fs::exists(staged.path() / accountsMember, ec)) {
    struct stat before {};
    if (::stat(to.accounts.c_str(), &before) == 0) owner = before;  // else files/' owner
    place(staged.path() / accountsMember, to.accounts, 0600);
  }
}

}  // namespace service
