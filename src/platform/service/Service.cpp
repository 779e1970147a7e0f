#include "platform/service/Service.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace service {

namespace {
std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Runs systemctl without a shell; the arguments are ours, never user text.
void systemctl(std::vector<std::string> args) {
  args.insert(args.begin(), "systemctl");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "systemctl", nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("systemctl could not be started");
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("systemctl " + args[1] + " failed");
}

// systemd quoting of a path in ExecStart and WorkingDirectory.
std::string quoted(const std::filesystem::path& p) {
  std::string out = "\"";
  for (char c : p.string()) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}
}  // namespace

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

std::string unitText(const Unit& unit) {
  std::string t = "[Unit]\nDescription=" + unit.description +
                  "\nAfter=network.target mariadb.service\n\n[Service]\nType=simple\n";
  if (!unit.environmentFile.empty()) t += "EnvironmentFile=-" + unit.environmentFile.string() + "\n";
  if (!unit.workingDirectory.empty()) t += "WorkingDirectory=" + quoted(unit.workingDirectory) + "\n";
  t += "ExecStart=" + quoted(unit.executable) +
       "\nKillSignal=SIGTERM\nRestart=on-failure\n\n[Install]\nWantedBy=multi-user.target\n";
  return t;
}

void install(const Unit& unit, const std::filesystem::path& folder, bool manage) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto file = folder / (unit.name + ".service");
  auto temp = folder / (unit.name + ".service.new");
  {
    std::ofstream out(temp, std::ios::trunc);
    out << unitText(unit);
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
  std::filesystem::rename(temp, file, ec);  // never a half-written unit
  if (ec) throw std::runtime_error("cannot write " + file.string() + ": " + ec.message());
  if (manage) {
    systemctl({"daemon-reload"});
    systemctl({"enable", unit.name + ".service"});
  }
}

void uninstall(const std::string& name, const std::filesystem::path& folder, bool manage) {
  auto file = folder / (name + ".service");
  if (!std::filesystem::exists(file)) throw std::runtime_error("service " + name + " is not installed");
  if (manage) {
    systemctl({"stop", name + ".service"});
    systemctl({"disable", name + ".service"});
  }
  std::error_code ec;
  std::filesystem::remove(file, ec);
  if (ec) throw std::runtime_error("cannot remove " + file.string() + ": " + ec.message());
  if (manage) systemctl({"daemon-reload"});
}

StopSignals::StopSignals() {
  sigemptyset(&set_);
  sigaddset(&set_, SIGTERM);
  sigaddset(&set_, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set_, &old_);
}

StopSignals::~StopSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

int StopSignals::wait() {
  int sig = 0;
  sigwait(&set_, &sig);
  return sig;
}

}  // namespace service
