// The program as a service: its switches, the systemd unit, serving in the foreground until
// SIGTERM, and a failed start on a taken port.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/service/Service.hpp"
#include "support/TestDatabase.hpp"

extern char** environ;
using namespace std::chrono_literals;

namespace {

// The program built beside this test (build/src next to build/tests).
const char* program() {
  static const std::string path =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" /
       "tuvek-otomasyon")
          .string();
  return path.c_str();
}

struct Child {
  pid_t pid = -1;
  std::filesystem::path out;
  int wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string output() const {
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      wait();
    }
    std::filesystem::remove(out);
  }
};

// Runs the program with extra environment variables; its output goes to a file.
std::unique_ptr<Child> start(std::vector<std::string> args, std::vector<std::string> env) {
  auto c = std::make_unique<Child>();
  c->out = std::filesystem::temp_directory_path() / ("tuvek-service-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(reinterpret_cast<uintptr_t>(c.get())));
  for (char** e = environ; *e; ++e) env.insert(env.begin(), *e);  // later entries win
  args.insert(args.begin(), program());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, c->out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  EXPECT_EQ(posix_spawn(&c->pid, program(), &fa, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&fa);
  return c;
}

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

TEST(Service, InstallAndUninstallTheUnitWithConfirmationUnlessSilent) {
  auto dir = std::filesystem::temp_directory_path() / ("tuvek-units-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::vector<std::string> env{"TUVEK_SYSTEMD_DIR=" + dir.string(), "TUVEK_DB_PASSWORD=geheim"};
  auto unit = dir / "TuvekOtomasyonService.service";

  auto install = start({"/INSTALL"}, env);
  EXPECT_EQ(install->wait(), 0);
  EXPECT_NE(install->output().find("Service installed successfully"), std::string::npos);
  std::ifstream in(unit);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("ExecStart=\"" + std::filesystem::canonical(program()).string() + "\""),
            std::string::npos);
  EXPECT_NE(text.str().find("WantedBy=multi-user.target"), std::string::npos);
  EXPECT_EQ(text.str().find("geheim"), std::string::npos) << "no secret in the unit";

  auto silent = start({"-uninstall", "-silent"}, env);
  EXPECT_EQ(silent->wait(), 0);
  EXPECT_EQ(silent->output(), "");
  EXPECT_FALSE(std::filesystem::exists(unit));

  auto again = start({"/UNINSTALL"}, env);
  EXPECT_NE(again->wait(), 0) << "nothing to remove";
  std::filesystem::remove_all(dir);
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
