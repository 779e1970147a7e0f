#pragma once
// The program built beside the tests, run as a child with extra environment variables; its
// standard output and error go to one file.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace program {

// build/src/tuvek-otomasyon, next to build/tests.
inline const char* path() {
  static const std::string p = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                                "src" / "tuvek-otomasyon")
                                   .string();
  return p.c_str();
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

// Starts the program with `args`; `env` entries win over the test's own environment. A failed
// start leaves pid at -1.
inline std::unique_ptr<Child> start(std::vector<std::string> args, std::vector<std::string> env) {
  auto c = std::make_unique<Child>();
  c->out = std::filesystem::temp_directory_path() / ("tuvek-program-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(reinterpret_cast<uintptr_t>(c.get())));
  // The test's environment with `env` over it; of a name set twice in `env` the last value counts.
  std::map<std::string, std::string> vars;
  auto put = [&](const std::string& entry) { vars[entry.substr(0, entry.find('='))] = entry; };
  for (char** e = environ; *e; ++e) put(*e);
  for (const auto& e : env) put(e);
  env.clear();
  for (auto& [name, entry] : vars) env.push_back(std::move(entry));
  args.insert(args.begin(), path());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, c->out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  if (posix_spawn(&c->pid, path(), &fa, nullptr, argv.data(), envp.data()) != 0) c->pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return c;
}

// Runs the program to its end: its exit code and output.
inline std::pair<int, std::string> run(std::vector<std::string> args, std::vector<std::string> env) {
  auto c = start(std::move(args), std::move(env));
  if (c->pid < 0) return {-1, "could not start " + std::string(path())};
  const int code = c->wait();
  return {code, c->output()};
}

}  // namespace program
