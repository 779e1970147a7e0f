// The program as a service: its switches, the systemd unit, serving in the foreground until
// SIGTERM, and a failed start on a taken port.
#include <gtest/gtest.h>
#include <httplib.h>
#include <pwd.h>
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
    auto s = service::parseSwitches(static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(s.install, c.install) << c.args.back();
    EXPECT_EQ(s.uninstall, c.uninstall) << c.args.back();
    EXPECT_EQ(s.silent, c.silent) << c.args.back();
    EXPECT_EQ(s.unknown.size(), c.unknown) << c.args.back();
  }
}

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Service, InstallWritesHardenedUnitsThatVerifyAndUninstallRemovesThemButNoData) {
  namespace fs = std::filesystem;
  const auto root = fs::temp_directory_path() / ("tuvek-install-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const auto dir = root / "units", home = root / "program 100%", accounts = root / "hesaplar/accounts.json",
             backups = root / "yedekler";
  fs::create_directories(home / "files/resimler");
  std::ofstream(home / "files/resimler/1.jpg") << "foto";
  const std::string user = "tuvek-test-" + std::to_string(::getpid());
  ASSERT_EQ(getpwnam(user.c_str()), nullptr);
  std::vector<std::string> env{"TUVEK_SYSTEMD_DIR=" + dir.string(),    "TUVEK_DB_PASSWORD=ge\"h$eim",
                               "TUVEK_HOME=" + home.string(),          "TUVEK_ACCOUNTS=" + accounts.string(),
                               "TUVEK_BACKUP_DIR=" + backups.string(), "TUVEK_SERVICE_USER=" + user};
  const auto unit = dir / "TuvekOtomasyonService.service", backup = dir / "TuvekOtomasyonBackup.service",
             timer = dir / "TuvekOtomasyonBackup.timer", envFile = dir / "TuvekOtomasyonService.env";

  auto install = start({"/INSTALL"}, env);
  EXPECT_EQ(install->wait(), 0) << install->output();
  EXPECT_NE(install->output().find("Service installed successfully"), std::string::npos);
  const auto exe = "\"" + fs::canonical(program::path()).string() + "\"";
  const auto q = [](const fs::path& p) {  // quoted, "%" doubled
    std::string s;
    for (char c : p.string()) s += c == '%' ? "%%" : std::string(1, c);
    return "\"" + s + "\"";
  };
  const std::vector<std::pair<fs::path, std::vector<std::string>>> expected = {
      {unit,
       {"ExecStart=" + exe + "\n", "User=" + user + "\n", "ProtectSystem=strict\n", "PrivateTmp=yes\n",
        "NoNewPrivileges=yes\n", "UMask=0077\n", "Restart=on-failure\n", "RestartSec=", "WantedBy=multi-user.target\n",
        "EnvironmentFile=-" + envFile.string() + "\n",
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
    EXPECT_EQ(text.find("eim"), std::string::npos) << "no secret in " << file;
  }
  EXPECT_EQ(readText(backup).find("ReadWritePaths=" + q(home / "files")), std::string::npos);
  EXPECT_NE(readText(envFile).find("TUVEK_DB_PASSWORD=\"ge\\\"h\\$eim\"\n"), std::string::npos)
      << readText(envFile);
  EXPECT_EQ(fs::status(envFile).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const auto verify =
      service::run({{"systemd-analyze", "verify", unit.string(), backup.string(), timer.string()}, {}, {}});
  EXPECT_TRUE(verify.ok()) << verify.errors;

  // The user: a system account without a login; the writable folders are its own.
  const passwd* pw = getpwnam(user.c_str());
  ASSERT_NE(pw, nullptr);
  EXPECT_LT(pw->pw_uid, 1000u);
  EXPECT_TRUE(std::string_view(pw->pw_shell).ends_with("nologin"));
  for (const auto& owned :
       {home / "files", home / "files/resimler/1.jpg", home / "temp", accounts.parent_path(), backups}) {
    struct stat st {};
    ASSERT_EQ(::stat(owned.c_str(), &st), 0) << owned;
    EXPECT_EQ(st.st_uid, pw->pw_uid) << owned;
  }

  auto silent = start({"-uninstall", "-silent"}, env);
  EXPECT_EQ(silent->wait(), 0) << silent->output();
  EXPECT_EQ(silent->output(), "");
  for (const auto& gone : {unit, backup, timer, envFile}) EXPECT_FALSE(fs::exists(gone)) << gone;
  EXPECT_EQ(getpwnam(user.c_str()), nullptr);
  EXPECT_EQ(readText(home / "files/resimler/1.jpg"), "foto") << "the data stays";

  auto again = start({"/UNINSTALL"}, env);
  EXPECT_NE(again->wait(), 0) << "nothing to remove";

  // The accounts store beside the program folder (the default) would hand the service the folder
  // that holds the program: refused, nothing written.
  env.push_back("TUVEK_ACCOUNTS=" + (root / "accounts.json").string());
  auto shared = start({"/INSTALL"}, env);
  EXPECT_EQ(shared->wait(), 1);
  EXPECT_NE(shared->output().find("folder of its own"), std::string::npos) << shared->output();
  EXPECT_FALSE(fs::exists(unit));
  EXPECT_EQ(getpwnam(user.c_str()), nullptr);
  fs::remove_all(root);
}

TEST(Service, ServesUntilSigtermAndRefusesATakenPort) {
  auto& db = TestDatabase::shared();
  auto home = std::filesystem::temp_directory_path() / ("tuvek-service-home-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "files");
  const int port = freePort();
  std::vector<std::string> env{"TUVEK_PORT=" + std::to_string(port), "TUVEK_HOME=" + home.string(),
                               "TUVEK_DB_NAME=" + db.name(),
                               "TUVEK_ACCOUNTS=" + (home / "accounts.json").string()};
  auto server = start({}, env);
  httplib::Client client("127.0.0.1", port);
  auto r = client.Get("/");
  for (int i = 0; i < 100 && !r; ++i) {
    std::this_thread::sleep_for(50ms);
    r = client.Get("/");
  }
  ASSERT_TRUE(r) << server->output();
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("<title>Tuvek Otomasyon</title>"), std::string::npos);

  auto second = start({}, env);
  EXPECT_NE(second->wait(), 0);
  EXPECT_NE(second->output().find("Address already in use"), std::string::npos) << second->output();

  kill(server->pid, SIGTERM);
  EXPECT_EQ(server->wait(), 0) << server->output();
  EXPECT_TRUE(std::filesystem::is_empty(home / "temp")) << "every session's cache went with it";
  std::filesystem::remove_all(home);
}
