#pragma once
// The service: TuvekOtomasyonService as a systemd unit, its switches and its start and stop.
#include "session/Settings.hpp"

class TTuvekOtomasyonService {
 public:
  static constexpr const char* Name = "TuvekOtomasyonService";
  static constexpr const char* BackupName = "TuvekOtomasyonBackup";  // the daily backup and its timer

  // INSTALL / UNINSTALL (with SILENT): writes or removes the units, the environment file and the
  // service user; returns the exit code. The unit folder is TUVEK_SYSTEMD_DIR when set (systemd is
  // then left alone and the environment file goes beside the units).
  static int Command(bool install, bool silent, const char* executable);

  // --backup FOLDER and --restore ARCHIVE [--force]: the database, files/ and the accounts store
  // of these settings; returns the exit code and says what happened in Turkish.
  static int Backup(const Settings& settings, const std::filesystem::path& folder);
  static int Restore(const Settings& settings, const std::filesystem::path& archive, bool force);

  // --verify-audit: checks the audit trail's chain; 0 when intact, 1 when an entry was changed or
  // removed (named in Turkish).
  static int VerifyAudit(const Settings& settings);

  // Serves in the foreground until SIGTERM or SIGINT; a start failure returns non-zero.
  static int Run(const Settings& settings);
};
