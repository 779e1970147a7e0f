/*
 * Starts a program through posix_spawnp with standard input and output opened from files, or
 * /dev/null, and standard error sent into a pipe. Then it reads the pipe until end of file,
 * keeping only its tail, and waits for the child, turning the result into an Outcome. The child's
 * environment is ours with the MYSQL_PWD entries left out.
 */
#include "platform/service/Process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace service {

namespace {
// The tail of standard error that is kept; the buffer is cut back to this once it grows past twice
// the size.
constexpr size_t errorTail = 4096;

// Owns the spawn file actions and destroys them on every return path.
struct Actions {
  posix_spawn_file_actions_t a;
  Actions() { posix_spawn_file_actions_init(&a); }
  ~Actions() { posix_spawn_file_actions_destroy(&a); }
  Actions(const Actions&) = delete;
  Actions& operator=(const Actions&) = delete;
};

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

Outcome run(const Run& what) {
  Outcome out;
  // Copied because posix_spawnp takes non-const char pointers.
  std::vector<std::string> args = what.argv;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "MYSQL_PWD=", 10) != 0) envp.push_back(*e);
  envp.push_back(nullptr);

  int pipeFds[2];
  // With close-on-exec, the child receives only the copy made on fd 2. If the pipe fails, the
  // Outcome keeps status -1 and no text.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return out;
  Fd readEnd{pipeFds[0]}, writeEnd{pipeFds[1]};
  Actions fa;
  const std::string in = what.input.empty() ? "/dev/null" : what.input.string();
  const std::string to = what.output.empty() ? "/dev/null" : what.output.string();
  posix_spawn_file_actions_addopen(&fa.a, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa.a, 1, to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa.a, writeEnd.fd, 2);
  pid_t pid;
  const int started = posix_spawnp(&pid, argv[0], &fa.a, nullptr, argv.data(), envp.data());
  ::close(std::exchange(writeEnd.fd, -1));
  if (started != 0) {
    // posix_spawnp returns the error number rather than setting errno; status stays -1.
    out.errors = args[0] + ": " + std::strerror(started);
    return out;
  }
  char buffer[4096];
  for (ssize_t n; (n = ::read(readEnd.fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.errors.append(buffer, static_cast<size_t>(n));
    if (out.errors.size() > 2 * errorTail) out.errors.erase(0, out.errors.size() - errorTail);
  }
  if (out.errors.size() > errorTail) out.errors.erase(0, out.errors.size() - errorTail);
  while (!out.errors.empty() && (out.errors.back() == '\n' || out.errors.back() == ' '))
    out.errors.pop_back();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by SIGTERM (15) gives 128 + 15 = 143.
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return out;
}

}  // namespace service
