/*
 * Makes the program a systemd service. unitText and timerText build unit files from a Unit, with
 * escaped keeping paths intact through systemd's parsing, and writeFile puts them in place
 * atomically. install writes every file before reloading and enabling, while uninstall stops and
 * disables each unit before removing it. The file also reads the install switches from the command
 * line, creates and removes the service account through useradd and userdel, hands files to that
 * account, and blocks SIGTERM and SIGINT so that StopSignals::wait can take them.
 */
#include "platform/service/Service.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/service/Process.hpp"

namespace service {

namespace {
std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Runs systemctl without a shell; the arguments are ours, never user text.
void systemctl(std::vector<std::string> args) {
  args.insert(args.begin(), "systemctl");
  const auto r = run({args, {}, {}});
  if (!r.ok())
    throw std::runtime_error("systemctl " + args[1] + " failed" + (r.errors.empty() ? "" : ": " + r.errors));
}

// A path or argument as systemd reads it back: "%" starts a specifier everywhere; in ExecStart "$"
// starts a variable; quotes keep blanks in one word (WorkingDirectory takes the rest of the line
// and no quotes).
std::string escaped(const std::string& p, bool exec, bool quote) {
  std::string out = quote ? "\"" : "";
  for (char c : p) {
    if (quote && (c == '"' || c == '\\')) out += '\\';
    if (c == '%' || (exec && c == '$')) out += c;
    out += c;
  }
  return quote ? out + "\"" : out;
}
}  // namespace

// argv[0] is skipped. A switch is "/", "-" or "--" followed by a word matched case-insensitively,
// so "/install", "-Install" and "--INSTALL" all set install; anything else, including "--" alone
// or a path such as "/etc", goes into unknown unchanged.
Switches parseSwitches(int argc, const char* const* argv) {
  Switches s;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool flagged = a.size() > 1 && (a[0] == '/' || a[0] == '-');
    std::string word = flagged ? upper(a.substr(a[1] == '-' ? 2 : 1)) : std::string{};
    if (word == "INSTALL")
      s.install = true;
    else if (word == "UNINSTALL")
      s.uninstall = true;
    else if (word == "SILENT")
      s.silent = true;
    else
      s.unknown.push_back(a);
  }
  return s;
}

// Without a calendar the unit is a long-running simple service that restarts on failure and starts
// with multi-user.target. With one it is a oneshot that has no [Install] section and is started by
// its timer. The "-" before the EnvironmentFile path lets the unit start without that file.
std::string unitText(const Unit& unit) {
  std::string t = "[Unit]\nDescription=" + unit.description +
                  "\nAfter=network.target mariadb.service\n\n[Service]\nType=" +
                  (unit.calendar.empty() ? "simple" : "oneshot") + "\n";
  if (!unit.environmentFile.empty()) t += "EnvironmentFile=-" + unit.environmentFile.string() + "\n";
  if (!unit.workingDirectory.empty())
    t += "WorkingDirectory=" + escaped(unit.workingDirectory, false, false) + "\n";
  t += "ExecStart=" + escaped(unit.executable, true, true);
  for (const auto& a : unit.arguments) t += " " + escaped(a, true, true);
  t += "\nKillSignal=SIGTERM\nUMask=0077\n";  // what it writes is the centre's private data
  if (unit.calendar.empty()) t += "Restart=on-failure\nRestartSec=5s\n";
  // The sandbox settings are written only with a user; ReadWritePaths exempts the listed paths
  // from ProtectSystem=strict.
  if (!unit.user.empty()) {
    t += "User=" + unit.user + "\nGroup=" + unit.user +
         "\nProtectSystem=strict\nPrivateTmp=yes\nNoNewPrivileges=yes\n";
    for (const auto& w : unit.writable) t += "ReadWritePaths=" + escaped(w, false, true) + "\n";
  }
  if (unit.calendar.empty()) t += "\n[Install]\nWantedBy=multi-user.target\n";
  return t;
}

// The timer starts the service of the same name; Persistent=true makes systemd catch up on a run
// missed while the machine was off.
std::string timerText(const Unit& unit) {
  return "[Unit]\nDescription=" + unit.description + "\n\n[Timer]\nOnCalendar=" + unit.calendar +
         "\nPersistent=true\nUnit=" + unit.name + ".service\n\n[Install]\nWantedBy=timers.target\n";
}

bool systemdRunning() {
  std::error_code ec;
  return std::filesystem::is_directory("/run/systemd/system", ec);
}

// The temporary file is created by mkstemp beside the target, so rename replaces the target in one
// step. fchmod sets the mode whatever the umask, and fsync runs before the rename. Errors from
// create_directories are ignored: a missing folder shows up as the mkstemp failure.
void writeFile(const std::filesystem::path& file, const std::string& text, unsigned mode) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string temp = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  bool ok = fd >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) == 0 &&
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  // A failed close also fails the write, and the temporary file is then unlinked below.
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0;  // never a half-written file
  if (!ok) {
    const std::string reason = std::strerror(errno);
    if (fd >= 0) ::unlink(temp.c_str());
    throw std::runtime_error("cannot write " + file.string() + ": " + reason);
  }
}

// Every file is written before systemd is touched, and daemon-reload runs first so the new files
// are known to it. Services are only enabled, starting at boot, while timers are enabled and
// started with --now. With manage false, only the files are written.
void install(const std::vector<Unit>& units, const std::filesystem::path& folder, bool manage) {
  for (const auto& unit : units) {
    writeFile(folder / (unit.name + ".service"), unitText(unit), 0644);
    if (!unit.calendar.empty()) writeFile(folder / (unit.name + ".timer"), timerText(unit), 0644);
  }
  if (!manage) return;
  systemctl({"daemon-reload"});
  for (const auto& unit : units) {
    if (unit.calendar.empty())
      systemctl({"enable", unit.name + ".service"});
    else
      systemctl({"enable", "--now", unit.name + ".timer"});
  }
}

// The first name's service file must exist, and an empty list throws from at(). For each name the
// timer is handled before its service, so the timer is stopped before the service it would start;
// missing files are skipped.
void uninstall(const std::vector<std::string>& names, const std::filesystem::path& folder, bool manage) {
  if (!std::filesystem::exists(folder / (names.at(0) + ".service")))
    throw std::runtime_error("service " + names[0] + " is not installed");
  for (const auto& name : names) {
    for (const char* kind : {".timer", ".service"}) {
      const auto file = folder / (name + kind);
      if (!std::filesystem::exists(file)) continue;
      if (manage) {
        systemctl({"stop", name + kind});
        systemctl({"disable", name + kind});
      }
      std::error_code ec;
      std::filesystem::remove(file, ec);
      if (ec) throw std::runtime_error("cannot remove " + file.string() + ": " + ec.message());
    }
  }
  if (manage) systemctl({"daemon-reload"});
}

// Returns false and changes nothing when the name already exists. The "--" keeps a name that
// starts with "-" from being read as an option.
bool addSystemUser(const std::string& name) {
  if (::getpwnam(name.c_str())) return false;
  const auto r = run({{"useradd", "--system", "--user-group", "--no-create-home", "--home-dir",
                       "/nonexistent", "--shell", "/usr/sbin/nologin", "--", name},
                      {},
                      {}});
  if (!r.ok()) throw std::runtime_error("cannot create the user " + name + ": " + r.errors);
  return true;
}

void removeSystemUser(const std::string& name) {
  const passwd* pw = ::getpwnam(name.c_str());
  if (!pw) return;
  // Only an account such as addSystemUser makes: never root or a person's login.
  if (pw->pw_uid == 0 || !std::string_view(pw->pw_shell ? pw->pw_shell : "").ends_with("nologin"))
    throw std::runtime_error("the user " + name + " is not a service account; left in place");
  const auto r = run({{"userdel", "--", name}, {}, {}});
  if (!r.ok()) throw std::runtime_error("cannot remove the user " + name + ": " + r.errors);
}

// lchown changes a symbolic link itself, never its target, and the walk does not descend into
// linked folders. The group is the user's primary group. The first failure throws, leaving the
// entries handled before it changed.
void giveTo(const std::string& user, const std::filesystem::path& path, bool recursive) {
  const passwd* pw = ::getpwnam(user.c_str());
  if (!pw) throw std::runtime_error("no user " + user);
  const uid_t uid = pw->pw_uid;
  const gid_t gid = pw->pw_gid;
  auto give = [&](const std::filesystem::path& p) {
    if (::lchown(p.c_str(), uid, gid) != 0)
      throw std::runtime_error("cannot give " + p.string() + " to " + user + ": " + std::strerror(errno));
  };
  give(path);
  std::error_code ec;
  if (!recursive || !std::filesystem::is_directory(path, ec)) return;
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    give(it->path());
  if (ec) throw std::runtime_error("cannot give " + path.string() + " to " + user + ": " + ec.message());
}

// Blocks the two signals in the calling thread; threads created afterwards inherit the mask, so
// the signals stay pending until wait() takes them. The destructor restores the previous mask.
StopSignals::StopSignals() {
  sigemptyset(&set_);
  sigaddset(&set_, SIGTERM);
  sigaddset(&set_, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set_, &old_);
}

StopSignals::~StopSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

// Blocks until SIGTERM or SIGINT arrives and returns its number.
int StopSignals::wait() {
  int sig = 0;
  sigwait(&set_, &sig);
  return sig;
}

}  // namespace service
