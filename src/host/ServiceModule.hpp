#pragma once
// The service: TuvekOtomasyonService as a systemd unit, its switches and its start and stop.
#include "session/Settings.hpp"

class TTuvekOtomasyonService {
 public:
  static constexpr const char* Name = "TuvekOtomasyonService";

  // INSTALL / UNINSTALL (with SILENT): writes or removes the unit; returns the exit code.
  // The unit folder is TUVEK_SYSTEMD_DIR when set (systemd is then left alone).
  static int Command(bool install, bool silent, const char* executable);

  // Serves in the foreground until SIGTERM or SIGINT; a start failure returns non-zero.
  static int Run(const Settings& settings);
};
