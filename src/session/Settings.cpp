/*
 * Builds Settings from TUVEK_* environment variables over the struct's defaults and turns the
 * database fields into connection parameters. Paths that are not set are derived from the program
 * folder, which is settled first so the accounts and backup paths can follow from it.
 */
#include "session/Settings.hpp"

#include <cstdlib>
#include <sstream>
#include <string_view>

namespace {
// An empty variable counts as unset, so the default stays.
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

std::filesystem::path executableFolder(const std::filesystem::path& executable) {
  std::error_code ec;
  // /proc/self/exe names the running binary on Linux; where it cannot be read, argv[0] made
  // absolute is used, and without that the current folder.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
  if (!executable.empty()) return std::filesystem::absolute(executable).parent_path();
  return std::filesystem::current_path();
}
}  // namespace

Settings Settings::fromEnvironment(const std::filesystem::path& executable) {
  Settings s;
  // atoi reads leading digits only and gives 0 for text that has none.
  if (auto v = env("TUVEK_PORT")) s.port = std::atoi(v);
  if (auto v = env("TUVEK_LISTEN_ADDRESS")) s.listenAddress = v;
  if (auto v = env("TUVEK_DB_HOST")) s.dbHost = v;
  if (auto v = env("TUVEK_DB_PORT")) s.dbPort = static_cast<unsigned>(std::atoi(v));
  if (auto v = env("TUVEK_DB_SOCKET")) s.dbSocket = v;
  if (auto v = env("TUVEK_DB_NAME")) s.dbName = v;
  if (auto v = env("TUVEK_DB_USER")) s.dbUser = v;
  if (auto v = env("TUVEK_DB_PASSWORD")) s.dbPassword = v;
  s.home = env("TUVEK_HOME") ? std::filesystem::path(env("TUVEK_HOME")) : executableFolder(executable);
  // With home at /srv/app/bin, the accounts default to /srv/app/accounts.json and backups to
  // /srv/app/backups, one level above the program folder.
  s.accounts = env("TUVEK_ACCOUNTS") ? std::filesystem::path(env("TUVEK_ACCOUNTS"))
                                     : s.home.parent_path() / "accounts.json";
  s.backups = env("TUVEK_BACKUP_DIR") ? std::filesystem::path(env("TUVEK_BACKUP_DIR"))
                                      : s.home.parent_path() / "backups";
  if (auto v = env("TUVEK_SERVICE_USER")) s.serviceUser = v;
  // Any value except "0" turns the trail on.
  if (auto v = env("TUVEK_AUDIT")) s.audit = std::string_view(v) != "0";
  // A zero, negative or non-numeric retention is ignored and 730 days stay.
  if (auto v = env("TUVEK_AUDIT_RETENTION_DAYS"); v && std::atoi(v) > 0) s.auditRetentionDays = std::atoi(v);
  if (auto v = env("TUVEK_ANNOUNCEMENTS_URL")) s.announcementsUrl = v;
  if (auto v = env("TUVEK_SESSION_TIMEOUT_MS")) s.sessionTimeout = std::chrono::milliseconds(std::atoll(v));
  if (auto v = env("TUVEK_LOGIN_IDLE_TIMEOUT_MS"))
    s.loginIdleTimeout = std::chrono::milliseconds(std::atoll(v));
  if (auto v = env("TUVEK_HEADER_TIMEOUT_MS")) s.headerTimeout = std::chrono::milliseconds(std::atoll(v));
  if (auto v = env("TUVEK_CONNECTIONS_PER_ADDRESS")) s.connectionsPerAddress = std::atoi(v);
  if (auto v = env("TUVEK_LOGIN_DELAY_MS")) s.loginDelay = std::chrono::milliseconds(std::atoll(v));
  if (auto v = env("TUVEK_LOGIN_DELAY_MAX_MS")) s.loginDelayMax = std::chrono::milliseconds(std::atoll(v));
  const std::pair<const char*, size_t*> limits[] = {{"TUVEK_MAX_EVENT_KB", &s.eventMaxBytes},
                                                    {"TUVEK_MAX_PHOTO_KB", &s.photoMaxBytes},
                                                    {"TUVEK_MAX_WORKBOOK_KB", &s.workbookMaxBytes},
                                                    {"TUVEK_MAX_DOCUMENT_KB", &s.documentMaxBytes}};
  // Values are kilobytes: TUVEK_MAX_PHOTO_KB=2048 gives 2,097,152 bytes.
  for (auto [name, bytes] : limits)
    if (auto v = env(name)) *bytes = static_cast<size_t>(std::atoll(v)) * 1024;
  if (auto v = env("TUVEK_TRUSTED_PROXIES")) {
    std::istringstream in(v);
    // The list is comma-separated and empty pieces are skipped, so "a,,b" gives two proxies.
    for (std::string a; std::getline(in, a, ',');)
      if (!a.empty()) s.trustedProxies.push_back(a);
  }
  return s;
}

data::ConnectionParams Settings::connection() const {
  data::ConnectionParams p;
  p.host = dbHost;
  p.port = dbPort;
  p.socket = dbSocket;
  p.database = dbName;
  p.user = dbUser;
  p.password = dbPassword;
  // The character set is fixed at utf8mb4 for every connection.
  p.charset = "utf8mb4";
  return p;
}
