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
  std::filesystem::path workingDirectory;
  std::filesystem::path environmentFile;  // optional, read by systemd if present ("-" prefix)
};

// The unit file's text: started automatically at boot, restarted on failure, stopped by SIGTERM.
std::string unitText(const Unit& unit);

// Writes or removes <folder>/<name>.service. With `manage`, systemd is told (daemon-reload,
// enable/disable); tests point `folder` elsewhere and leave systemd alone. Throws
// std::runtime_error with the reason on failure.
void install(const Unit& unit, const std::filesystem::path& folder, bool manage);
void uninstall(const std::string& name, const std::filesystem::path& folder, bool manage);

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
