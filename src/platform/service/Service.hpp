#pragma once
// Running as a system service: the command-line switches, the systemd unit that starts the
// program, and a clean stop on SIGTERM or SIGINT.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace service {

// INSTALL, UNINSTALL and SILENT, each with a leading "/" or "-", letter case ignored.
struct Switches {
  bool install = false, uninstall = false, silent = false;
  std::vector<std::string> unknown;  // other arguments, left to the program
};
Switches parseSwitches(int argc, const char* const* argv);

struct Unit {
  std::string name;  // "TuvekOtomasyonService" → <name>.service
  std::string description;
  std::filesystem::path executable;
  std::vector<std::string> arguments;
  std::filesystem::path workingDirectory;
  std::filesystem::path environmentFile;  // optional, read by systemd if present ("-" prefix)
  // With a user: runs as that unprivileged user on a read-only system (ProtectSystem=strict,
  // PrivateTmp, NoNewPrivileges) that it may write only in `writable`.
  std::string user;
  std::vector<std::filesystem::path> writable;
  // With a calendar (OnCalendar=, e.g. "daily"): a one-shot job that <name>.timer starts at those
  // times; without: a service started at boot and restarted on failure.
  std::string calendar;
};

// The unit file's text; and the timer's for a unit with a calendar.
std::string unitText(const Unit& unit);
std::string timerText(const Unit& unit);

// Whether systemd runs this machine (it is PID 1 and can be told through systemctl).
bool systemdRunning();

// Writes or removes the units' files in `folder` (<name>.service, and <name>.timer for a unit with
// a calendar), each whole or not at all. With `manage`, systemd is told (daemon-reload, enable or
// stop and disable); tests point `folder` elsewhere and leave systemd alone. Throws
// std::runtime_error with the reason on failure.
void install(const std::vector<Unit>& units, const std::filesystem::path& folder, bool manage);
void uninstall(const std::vector<std::string>& names, const std::filesystem::path& folder, bool manage);

// Writes `text` to `file` with the given permissions, replacing it whole.
void writeFile(const std::filesystem::path& file, const std::string& text, unsigned mode);

// The system user a service runs as: made when missing (a system account with its own group, no
// login shell, no home folder of its own); false when it was already there. Removal touches only
// a system account without a login shell, never any of its files.
bool addSystemUser(const std::string& name);
void removeSystemUser(const std::string& name);
// Gives `path` (and, with `recursive`, everything below it) to the user and its group.
void giveTo(const std::string& user, const std::filesystem::path& path, bool recursive);

// Blocks SIGTERM and SIGINT in the constructing thread and every thread started after it;
// wait() returns the signal that arrived. Construct it first thing in main().
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  int wait();

 private:
  sigset_t set_, old_;
};

}  // namespace service
