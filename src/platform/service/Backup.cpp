#include "platform/service/Backup.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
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
#include <set>
#include <stdexcept>

#include "platform/base/Files.hpp"
#include "platform/base/ProcessWide.hpp"
#include "platform/data/Texts.hpp"
#include "platform/service/Process.hpp"

namespace service {

const BackupTexts& backupTexts() { return base::processWide<BackupTexts>(); }
void setBackupTexts(BackupTexts t) { base::processWide<BackupTexts>() = std::move(t); }

namespace fs = std::filesystem;

namespace {
const std::string dumpMember = "database.sql", accountsMember = "accounts", filesMember = "files";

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

// A private folder (0700) removed with everything in it at the end of the scope.
class TempFolder {
 public:
  TempFolder(const fs::path& pattern, const std::string& failure) {
    std::string p = pattern.string();
    if (!::mkdtemp(p.data())) fail(failure, "path", pattern.parent_path().string(), std::strerror(errno));
    path_ = p;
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
};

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
      : folder_(fs::temp_directory_path() / "tuvek-client-XXXXXX", backupTexts().cannotWrite) {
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

fs::path backup(const Installation& from, const fs::path& folder, const std::string& name) {
  const auto& t = backupTexts();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) fail(t.cannotWrite, "path", folder.string(), ec.message());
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
  bool existed = false, holdsObjects = false;
  try {
    const auto q = db.quote(name);
    const auto r =
        db.run("SELECT (SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=" + q +
               "), (SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=" + q +
               ") + (SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA=" + q +
               ") + (SELECT COUNT(*) FROM information_schema.EVENTS WHERE EVENT_SCHEMA=" + q + ")");
    existed = r.rows[0][0].value_or("0") != "0";
    holdsObjects = r.rows[0][1].value_or("0") != "0";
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

  // The database: made anew under --force, loaded by the client (the dump's DELIMITER lines are
  // the client's); on failure it is left as empty as it was.
  const std::string charset = " CHARACTER SET " + to.database.charset;
  try {
    if (force) db.run("DROP DATABASE IF EXISTS " + backquoted(name));
    db.run("CREATE DATABASE IF NOT EXISTS " + backquoted(name) + charset);
  } catch (const data::Error& e) {
    fail(t.loadFailed, "reason", e.what());
  }
  {
    ClientOptions options(to.database);
    const auto r =
        run({{"mariadb", options.argument(), "--database=" + name}, staged.path() / dumpMember, {}});
    if (!r.ok()) {
      try {
        db.run("DROP DATABASE IF EXISTS " + backquoted(name));
        if (existed && !force) db.run("CREATE DATABASE " + backquoted(name) + charset);
      } catch (const data::Error&) {
        // The load's own failure is the one to report.
      }
      fail(t.loadFailed, "reason", r.errors.empty() ? "?" : r.errors);
    }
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
      place(stagedFiles / rel, target, 0644);
    }
  }
  if (fs::exists(staged.path() / accountsMember, ec)) {
    struct stat before {};
    if (::stat(to.accounts.c_str(), &before) == 0) owner = before;  // else files/' owner
    place(staged.path() / accountsMember, to.accounts, 0600);
  }
}

}  // namespace service
