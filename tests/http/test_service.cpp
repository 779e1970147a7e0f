// The program as a service: its switches, the systemd unit, serving in the foreground until
// SIGTERM, and a failed start on a taken port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/service/Process.hpp"
#include "platform/service/Service.hpp"
#include "support/Program.hpp"
#include "support/TestDatabase.hpp"

using namespace std::chrono_literals;

namespace {

using program::start;

// Binds a loopback socket to port 0, which the zeroed address leaves in place, so the kernel
// assigns a free port; getsockname reads it back. The socket is closed before the number is
// returned, so the port is only expected to be free when the server binds it later.
int freePort() {
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
  close(sock);
  return ntohs(addr.sin_port);
}

}  // namespace

// Switches may start with "/", "-" or "--" in any letter case. A word without a prefix, or a
// longer name such as "/installx", is counted as unknown rather than matched.
TEST(ServiceSwitches, SlashOrHyphenAndAnyLetterCase) {
  struct Case {
    std::vector<const char*> args;
    bool install, uninstall, silent;
    size_t unknown;
  };
  const Case cases[] = {
      {{"p", "/INSTALL"}, true, false, false, 0},
      {{"p", "-install", "/silent"}, true, false, true, 0},
      {{"p", "/UnInstall", "-SILENT"}, false, true, true, 0},
      {{"p", "--install"}, true, false, false, 0},
      {{"p", "INSTALL"}, false, false, false, 1},
      {{"p", "/installx"}, false, false, false, 1},
      {{"p"}, false, false, false, 0},
  };
  for (auto& c : cases) {
    // The vector is passed as argv with its size as argc; "p" sits in argv[0] as the program name,
    // and the case {"p"} expects it to produce no unknown switch.
    auto s = service::parseSwitches(static_cast<int>(c.args.size()), c.args.data());
    // The last argument labels a failure; for {"p"} it is the program name itself.
    EXPECT_EQ(s.install, c.install) << c.args.back();
    EXPECT_EQ(s.uninstall, c.uninstall) << c.args.back();
    EXPECT_EQ(s.silent, c.silent) << c.args.back();
    EXPECT_EQ(s.unknown.size(), c.unknown) << c.args.back();
  }
}

// Reads the whole file. A missing file gives an empty string, so the find-based checks below fail
// instead of throwing.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Service, InstallWritesHardenedUnitsThatVerifyAndUninstallRemovesThemButNoData) {
  namespace fs = std::filesystem;
  // Paths and the service user name carry the pid, so parallel runs do not share a tree or an
  // account.
  const auto root = fs::temp_directory_path() / ("tuvek-install-" + std::to_string(::getpid()));
  fs::remove_all(root);
  // The space and the "%" in the program folder's name test quoting and the doubling of "%" in the
  // unit files.
  const auto dir = root / "units", home = root / "program 100%", accounts = root / "hesaplar/accounts.json",
             backups = root / "yedekler";
  fs::create_directories(home / "files/resimler");
  // A file that already exists under files must also change owner at install (see the ownership
  // loop below).
  std::ofstream(home / "files/resimler/1.jpg") << "foto";
  const std::string user = "tuvek-test-" + std::to_string(::getpid());
  // The user must not exist yet; otherwise the uninstall below would delete an account the test
  // did not create.
  ASSERT_EQ(getpwnam(user.c_str()), nullptr);
  // The password holds a double quote and a dollar sign to test escaping in the env file and to
  // confirm it appears in no unit.
  std::vector<std::string> env{"TUVEK_SYSTEMD_DIR=" + dir.string(),    "TUVEK_DB_PASSWORD=ge\"h$eim",
                               "TUVEK_HOME=" + home.string(),          "TUVEK_ACCOUNTS=" + accounts.string(),
                               "TUVEK_BACKUP_DIR=" + backups.string(), "TUVEK_SERVICE_USER=" + user};
  const auto unit = dir / "TuvekOtomasyonService.service", backup = dir / "TuvekOtomasyonBackup.service",
             timer = dir / "TuvekOtomasyonBackup.timer", envFile = dir / "TuvekOtomasyonService.env";

  auto install = start({"/INSTALL"}, env);
  EXPECT_EQ(install->wait(), 0) << install->output();
  EXPECT_NE(install->output().find("Service installed successfully"), std::string::npos);
  const auto exe = "\"" + fs::canonical(program::path()).string() + "\"";
  // Builds a path the way the unit files are expected to write it: "/tmp/x/program 100%/files"
  // becomes "\"/tmp/x/program 100%%/files\"".
  const auto q = [](const fs::path& p) {  // quoted, "%" doubled
    std::string s;
    for (char c : p.string()) s += c == '%' ? "%%" : std::string(1, c);
    return "\"" + s + "\"";
  };
  // Substrings are checked, not whole files; "RestartSec=" is checked only for presence, with no
  // fixed value.
  const std::vector<std::pair<fs::path, std::vector<std::string>>> expected = {
      {unit,
       {"ExecStart=" + exe + "\n", "User=" + user + "\n", "ProtectSystem=strict\n", "PrivateTmp=yes\n",
        "NoNewPrivileges=yes\n", "UMask=0077\n", "Restart=on-failure\n",
        "RestartSec=", "WantedBy=multi-user.target\n", "EnvironmentFile=-" + envFile.string() + "\n",
        "WorkingDirectory=" + root.string() + "/program 100%%\n",
        "ReadWritePaths=" + q(home / "files") + "\n", "ReadWritePaths=" + q(home / "temp") + "\n",
        "ReadWritePaths=" + q(accounts.parent_path()) + "\n"}},
      {backup,
       {"ExecStart=" + exe + " \"--backup\" " + q(backups) + "\n", "Type=oneshot\n", "User=" + user + "\n",
        "ProtectSystem=strict\n", "UMask=0077\n", "ReadWritePaths=" + q(backups) + "\n"}},
      {timer, {"OnCalendar=daily\n", "Unit=TuvekOtomasyonBackup.service\n", "WantedBy=timers.target\n"}},
  };
  for (const auto& [file, lines] : expected) {
    const auto text = readText(file);
    for (const auto& line : lines) EXPECT_NE(text.find(line), std::string::npos) << file << " lacks " << line;
    // "eim" is the tail of the password set above; no unit file may contain it.
    EXPECT_EQ(text.find("eim"), std::string::npos) << "no secret in " << file;
  }
  // The backup unit may write only to the backups folder, not to the program's files.
  EXPECT_EQ(readText(backup).find("ReadWritePaths=" + q(home / "files")), std::string::npos);
  // In the env file the value is double-quoted, with its quote and dollar sign backslash-escaped:
  // ge"h$eim is written "ge\"h\$eim".
  EXPECT_NE(readText(envFile).find("TUVEK_DB_PASSWORD=\"ge\\\"h\\$eim\"\n"), std::string::npos)
      << readText(envFile);
  // Masking with perms::all compares only the 0777 bits, which must be exactly 0600.
  EXPECT_EQ(fs::status(envFile).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const auto verify =
      service::run({{"systemd-analyze", "verify", unit.string(), backup.string(), timer.string()}, {}, {}});
  EXPECT_TRUE(verify.ok()) << verify.errors;

  // The user: a system account without a login; the writable folders are its own.
  const passwd* pw = getpwnam(user.c_str());
  ASSERT_NE(pw, nullptr);
  // A uid below 1000 is the usual range for system accounts on common Linux distributions.
  EXPECT_LT(pw->pw_uid, 1000u);
  EXPECT_TRUE(std::string_view(pw->pw_shell).ends_with("nologin"));
  for (const auto& owned :
       {home / "files", home / "files/resimler/1.jpg", home / "temp", accounts.parent_path(), backups}) {
    struct stat st {};
    ASSERT_EQ(::stat(owned.c_str(), &st), 0) << owned;
    EXPECT_EQ(st.st_uid, pw->pw_uid) << owned;
  }

  // "-silent" must suppress all output, including the success text that the install printed.
  auto silent = start({"-uninstall", "-silent"}, env);
  EXPECT_EQ(silent->wait(), 0) << silent->output();
  EXPECT_EQ(silent->output(), "");
  for (const auto& gone : {unit, backup, timer, envFile}) EXPECT_FALSE(fs::exists(gone)) << gone;
  EXPECT_EQ(getpwnam(user.c_str()), nullptr);
  EXPECT_EQ(readText(home / "files/resimler/1.jpg"), "foto") << "the data stays";

  // With nothing left to remove, the uninstall must exit nonzero.
  auto again = start({"/UNINSTALL"}, env);
  EXPECT_NE(again->wait(), 0) << "nothing to remove";

  // The accounts store beside the program folder (the default) would hand the service the folder
  // that holds the program: refused, nothing written.
  env.push_back("TUVEK_ACCOUNTS=" + (root / "accounts.json").string());
  // The later TUVEK_ACCOUNTS entry is expected to take effect; with it, install exits 1 before it
  // writes a unit or creates the user.
  auto shared = start({"/INSTALL"}, env);
  EXPECT_EQ(shared->wait(), 1);
  EXPECT_NE(shared->output().find("folder of its own"), std::string::npos) << shared->output();
  EXPECT_FALSE(fs::exists(unit));
  EXPECT_EQ(getpwnam(user.c_str()), nullptr);
  // Cleanup is skipped if an ASSERT above ends the test early.
  fs::remove_all(root);
}

// As it starts, the program makes private what an older version left readable by others and
// removes what a killed backup left (never what a running one holds, nor anything else).
TEST(Service, ServesUntilSigtermAndRefusesATakenPort) {
  namespace fs = std::filesystem;
  auto& db = TestDatabase::shared();
  const auto root = fs::temp_directory_path() / ("tuvek-service-" + std::to_string(::getpid()));
  // tmp is passed as TMPDIR, so the tuvek-client folders the program checks at start lie inside
  // the test tree.
  const auto home = root / "program", backups = root / "yedekler", tmp = root / "tmp";
  // Writes a file with the given bytes and mode, creating its parent folders. It shadows the
  // system call, hence ::open below.
  const auto open = [](const fs::path& p, const std::string& bytes, fs::perms mode) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << bytes;
    fs::permissions(p, mode);
  };
  // Mode 0644: readable by group and others, which the start is expected to narrow to 0600.
  const auto everyone =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  open(home / "files/resimler/12345678901.jpg", "foto", everyone);
  open(home / "files/docs/isletme/1.pdf", "%PDF", everyone);
  fs::permissions(home / "files/docs", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
  // files/lib holds the program's own files and is expected to keep 0644.
  open(home / "files/lib/app.js", "// the program's own", everyone);
  open(home / "temp/p-1/rapor.pdf", "%PDF", everyone);
  // The timestamped, suffixed dot folder is expected to be removed. The finished archive and
  // ".tuvek-kendi" must stay.
  open(backups / ".tuvek-20260101-010101-Ab12Cd/database.sql", "-- killed", fs::perms::owner_read);
  open(backups / "tuvek-20260101-010101.tar.gz", "archive", fs::perms::owner_read);
  fs::create_directories(backups / ".tuvek-kendi");
  // Of the three client folders, only the unlocked Xy34Zw is expected to go. Together with the
  // backup folder, that gives the count of 2 in the final log line.
  open(tmp / "tuvek-client-Xy34Zw/client.cnf", "[client]\npassword=gizli\n", fs::perms::owner_read);
  open(tmp / "tuvek-client-Held01/client.cnf", "[client]\n", fs::perms::owner_read);
  fs::create_directories(tmp / "tuvek-client-baskasi");
  // An exclusive flock on the directory marks a backup still at work. It is held until the close
  // call, after the leftover checks.
  const int held = ::open((tmp / "tuvek-client-Held01").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0) << "a backup at work";

  const int port = freePort();
  std::vector<std::string> env{
      "TUVEK_PORT=" + std::to_string(port),   "TUVEK_HOME=" + home.string(),
      "TUVEK_DB_NAME=" + db.name(),           "TUVEK_ACCOUNTS=" + (root / "accounts.json").string(),
      "TUVEK_BACKUP_DIR=" + backups.string(), "TMPDIR=" + tmp.string()};
  auto server = start({}, env);
  httplib::Client client("127.0.0.1", port);
  auto r = client.Get("/");
  // Retries up to 100 times at 50 ms intervals, about 5 s, while the server starts.
  for (int i = 0; i < 100 && !r; ++i) {
    std::this_thread::sleep_for(50ms);
    r = client.Get("/");
  }
  ASSERT_TRUE(r) << server->output();
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("<title>Tuvek Otomasyon</title>"), std::string::npos);

  const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  const auto file = fs::perms::owner_read | fs::perms::owner_write;
  // Data files are expected at 0600 and their folders at 0700.
  for (const auto& p : {"files/resimler/12345678901.jpg", "files/docs/isletme/1.pdf", "temp/p-1/rapor.pdf"})
    EXPECT_EQ(mode(home / p), file) << p;
  for (const auto& p : {"files", "files/resimler", "files/docs", "files/docs/isletme", "temp", "temp/p-1"})
    EXPECT_EQ(mode(home / p), fs::perms::owner_all) << p;
  EXPECT_EQ(mode(home / "files/lib/app.js"), everyone) << "the program's own files stay as built";
  EXPECT_FALSE(fs::exists(backups / ".tuvek-20260101-010101-Ab12Cd"));
  EXPECT_FALSE(fs::exists(tmp / "tuvek-client-Xy34Zw"));
  for (const auto& p : {backups / "tuvek-20260101-010101.tar.gz", backups / ".tuvek-kendi",
                        tmp / "tuvek-client-Held01/client.cnf", tmp / "tuvek-client-baskasi"})
    EXPECT_TRUE(fs::exists(p)) << p;
  ::close(held);

  // A second instance on the same port must fail and report the system error text.
  auto second = start({}, env);
  EXPECT_NE(second->wait(), 0);
  EXPECT_NE(second->output().find("Address already in use"), std::string::npos) << second->output();

  // The output is read only after wait returns, so it holds everything the server logged up to its
  // exit.
  kill(server->pid, SIGTERM);
  EXPECT_EQ(server->wait(), 0) << server->output();
  EXPECT_NE(server->output().find("made private"), std::string::npos) << server->output();
  EXPECT_NE(server->output().find("2 leftovers of a killed backup or restore removed"), std::string::npos)
      << server->output();
  // The server's own temp/p-<pid> folder holds the session caches and must be gone after a clean
  // stop.
  EXPECT_FALSE(fs::exists(home / ("temp/p-" + std::to_string(server->pid))))
      << "every session's cache went with it";
  fs::remove_all(root);
}
