#pragma once
// The program's settings: environment variables, each defaulting to the system's own value.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/Connection.hpp"

struct Settings {
  int port = 8077;
  std::string listenAddress = "0.0.0.0";  // behind a proxy on this machine: 127.0.0.1
  std::string dbHost = "localhost";
  unsigned dbPort = 3306;
  std::string dbSocket;  // empty: the client library's default
  std::string dbName = "tuvek";
  std::string dbUser = "root";
  std::string dbPassword = "8613";  // never logged or shown
  std::filesystem::path home;       // program folder: files/, temp/
  std::filesystem::path accounts;   // accounts store, outside every served folder
  std::string announcementsUrl;     // empty: no request
  std::chrono::milliseconds sessionTimeout{1'800'000};
  std::vector<std::string> trustedProxies;              // peers whose X-Forwarded-For is believed
  std::chrono::milliseconds loginIdleTimeout{120'000};  // a session that has not logged in
  std::chrono::milliseconds headerTimeout{10'000};      // a request's head must arrive within it
  int connectionsPerAddress = 32;
  // After this many failed logins from one address within the window, each further attempt waits
  // loginDelay, doubled with every further failure up to loginDelayMax.
  int loginFailuresBeforeDelay = 5;
  std::chrono::milliseconds loginFailureWindow{300'000}, loginDelay{1'000}, loginDelayMax{30'000};
  // Largest bodies: an event's values, a student's photo, a workbook, a PDF document.
  size_t eventMaxBytes = 1024 * 1024, photoMaxBytes = 5 * 1024 * 1024, workbookMaxBytes = 5 * 1024 * 1024,
         documentMaxBytes = 20 * 1024 * 1024;
  std::filesystem::path backups;      // where the scheduled backup writes its archives
  std::string serviceUser = "tuvek";  // the system user the installed service runs as
  // The audit trail: entries older than the retention are purged daily. Turning it off is for
  // measuring what it costs, never for a centre.
  bool audit = true;
  int auditRetentionDays = 730;

  // The database connection these settings name (character set utf8).
  data::ConnectionParams connection() const;

  // Reads TUVEK_* from the environment; `executable` is argv[0] or empty for the current folder.
  static Settings fromEnvironment(const std::filesystem::path& executable = {});
};
