#pragma once
// The program's settings: environment variables, each defaulting to the system's own value.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/Connection.hpp"

struct Settings {
  int port = 8077;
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
  std::vector<std::string> trustedProxies;  // peers whose X-Forwarded-For is believed

  // The database connection these settings name (character set utf8).
  data::ConnectionParams connection() const;

  // Reads TUVEK_* from the environment; `executable` is argv[0] or empty for the current folder.
  static Settings fromEnvironment(const std::filesystem::path& executable = {});
};
