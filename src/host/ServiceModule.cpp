#include "host/ServiceModule.hpp"

#include <pwd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include "host/ServerModule.hpp"
#include "platform/base/Files.hpp"
#include "platform/report/WarmUp.hpp"
#include "platform/service/Backup.hpp"
#include "platform/service/Service.hpp"
#include "session/Trail.hpp"
#include "shell/giris.hpp"

extern char** environ;

namespace {
namespace fs = std::filesystem;

// The accounts store's folder, which the service user gets: it must hold nothing but the store
// (its lock and temporary files beside it), never the program folder or other files.
bool folderOfItsOwn(const fs::path& store) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(store.parent_path(), ec))
    if (!entry.path().filename().string().starts_with(store.filename().string())) return false;
  return !ec;
}

// The settings the service runs with: every TUVEK_ variable of the installing shell, the folders
// made absolute. A secret among them, so the file is the root's alone (0600).
std::string environmentText(const Settings& s, const fs::path& accounts) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string_view v = *e;
    const auto eq = v.find('=');
    if (v.starts_with("TUVEK_") && eq != std::string_view::npos && !v.starts_with("TUVEK_SYSTEMD_DIR="))
      vars[std::string(v.substr(0, eq))] = v.substr(eq + 1);
  }
  vars["TUVEK_HOME"] = fs::absolute(s.home).string();
  vars["TUVEK_ACCOUNTS"] = accounts.string();
  vars["TUVEK_BACKUP_DIR"] = fs::absolute(s.backups).string();
  std::string text;
  for (const auto& [name, value] : vars) {
    text += name + "=\"";
    for (char c : value) {
      if (c == '"' || c == '\\' || c == '`' || c == '$') text += '\\';
      text += c;
    }
    text += "\"\n";
  }
  return text;
}

void install(const Settings& settings, const fs::path& executable, const fs::path& folder,
             const fs::path& envFile, bool manage) {
  const auto home = fs::absolute(settings.home);
  const auto accounts = fs::absolute(settings.accounts);
  const auto backups = fs::absolute(settings.backups);
  fs::create_directories(accounts.parent_path());
  if (!folderOfItsOwn(accounts))
    throw std::runtime_error(
        "the accounts store needs a folder of its own for the service (TUVEK_ACCOUNTS); " +
        accounts.parent_path().string() + " holds other files");
  for (const auto& f : {home / "files", home / "temp", backups}) fs::create_directories(f);
  const auto& user = settings.serviceUser;
  service::addSystemUser(user);
  service::giveTo(user, home / "files", true);
  service::giveTo(user, home / "temp", true);
  service::giveTo(user, accounts.parent_path(), true);
  service::giveTo(user, backups, false);
  fs::permissions(backups, fs::perms::owner_all);  // archives hold every record and password hash
  service::writeFile(envFile, environmentText(settings, accounts), 0600);

  service::Unit server;
  server.name = TTuvekOtomasyonService::Name;
  server.description = TTuvekOtomasyonService::Name;
  server.executable = executable;
  server.workingDirectory = home;
  server.environmentFile = envFile;
  server.user = user;
  server.writable = {home / "files", home / "temp", accounts.parent_path()};
  service::Unit backup = server;
  backup.name = TTuvekOtomasyonService::BackupName;
  backup.description = std::string(TTuvekOtomasyonService::Name) + " daily backup";
  backup.arguments = {"--backup", backups.string()};
  backup.writable = {backups};
  backup.calendar = "daily";
  service::install({server, backup}, folder, manage);
}
}  // namespace

int TTuvekOtomasyonService::Command(bool install, bool silent, const char* executable) {
  const char* dir = std::getenv("TUVEK_SYSTEMD_DIR");
  const bool elsewhere = dir && *dir;
  const fs::path folder = elsewhere ? fs::path(dir) : fs::path("/etc/systemd/system");
  const fs::path envFile =
      elsewhere ? folder / (std::string(Name) + ".env") : fs::path("/etc/default") / Name;
  const bool manage = !elsewhere && service::systemdRunning();
  const auto settings = Settings::fromEnvironment(executable);
  try {
    if (install) {
      std::error_code ec;
      auto binary = fs::canonical("/proc/self/exe", ec);
      if (ec) binary = fs::absolute(executable);
      ::install(settings, binary, folder, envFile, manage);
    } else {
      service::uninstall({Name, BackupName}, folder, manage);
      fs::remove(envFile);
      service::removeSystemUser(settings.serviceUser);  // its files stay: they are the centre's data
    }
  } catch (const std::exception& e) {
    std::cerr << (install ? "Service install failed: " : "Service uninstall failed: ") << e.what() << "\n";
    return 1;
  }
  if (!elsewhere && !manage) {
    std::cerr << (install ? "Service files written to " : "Service files removed from ") << folder.string()
              << ", but the service manager (systemd) is not running: nothing was "
              << (install ? "enabled" : "stopped") << "\n";
    return 1;
  }
  if (!silent)
    std::cout << (install ? "Service installed successfully\n" : "Service uninstalled successfully\n");
  return 0;
}

namespace {
constexpr const char* backupName = "tuvek";  // tuvek-YYYYMMDD-HHMMSS.tar.gz

service::Installation installation(const Settings& settings) {
  service::BackupTexts t;
  t.cannotWrite = "Yedek {path} içine yazılamadı: {reason}";
  t.dumpFailed = "Veritabanının yedeği alınamadı: {reason}";
  t.cannotRead = "{path} okunamadı: {reason}";
  t.badArchive = "Yedek dosyası bozuk ya da eksik ({reason}); hiçbir şey değiştirilmedi.";
  t.unsafeMember = "Yedek dosyasında geri yüklenmeyecek bir öğe var: {path}; hiçbir şey değiştirilmedi.";
  t.incompleteDump = "içindeki veritabanı yedeği yarım";
  t.strangeDump =
      "Yedekteki veritabanı dökümünün {line}. satırında bir yedeğin yazmayacağı bir komut var; hiçbir şey "
      "değiştirilmedi.";
  t.notEmpty =
      "Hedef boş değil ({reason}); hiçbir şey değiştirilmedi. Üzerine yazmak için --force ile "
      "geri yükleyin.";
  t.databaseNotEmpty = "{name} veritabanında tablolar var";
  t.filesNotEmpty = "{path} klasöründe başka dosyalar var";
  t.accountsExist = "{path} kullanıcı dosyası var";
  t.serverUnreachable = "Veritabanı sunucusuna bağlanılamadı: {reason}";
  t.loadFailed = "Veritabanı geri yüklenemedi ({reason}); hiçbir şey değiştirilmedi.";
  t.failedLine = "dökümün {line}. satırında MariaDB hatası {code}";
  t.replaceFailed = "Geri yüklenen veritabanı eskisinin yerine konamadı: {reason}";
  t.stagingInTheWay = "{name} veritabanı yolda";
  t.cannotRestoreFile = "{path} geri yüklenemedi: {reason}";
  service::setBackupTexts(std::move(t));
  // files/lib comes with the program and is put there by every build.
  return {settings.connection(), settings.home / "files", {"lib"}, settings.accounts};
}

// The trail's entry of a backup or a restore made from the command line: no account, the system
// user in place of an address. The database that was just saved or put back takes it; the
// operation stands when it cannot, and the console says so.
void komutuYaz(const Settings& settings, const char* islem, const std::string& ozet) {
  try {
    ConfigureTrail(settings);
    data::Connection baglanti(settings.connection());
    data::ensureJournal(baglanti);  // an archive made before the trail has none
    const passwd* user = ::getpwuid(::geteuid());
    data::journal(baglanti, {islem, "", std::nullopt, ozet, std::nullopt, std::nullopt},
                  {"", user ? user->pw_name : ""});
  } catch (const data::Error& e) {
    std::cerr << "İşlem geçmişine yazılamadı: " << data::detailOf(e) << "\n";
  }
}
}  // namespace

int TTuvekOtomasyonService::Backup(const Settings& settings, const fs::path& folder) {
  try {
    const auto archive = service::backup(installation(settings), folder, backupName);
    std::cout << "Yedek alındı: " << archive.string() << "\n";
    komutuYaz(settings, Islem::Yedekleme, "Yedek alındı: " + archive.filename().string());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "Yedek alınamadı. " << e.what() << "\n";
    return 1;
  }
}

int TTuvekOtomasyonService::Restore(const Settings& settings, const fs::path& archive, bool force) {
  try {
    service::restore(installation(settings), archive, force);
    std::cout << "Yedek geri yüklendi: " << archive.string() << "\n";
    komutuYaz(settings, Islem::GeriYukleme, "Yedek geri yüklendi: " + archive.filename().string());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "Yedek geri yüklenemedi. " << e.what() << "\n";
    return 1;
  }
}

namespace {
// Keeps the audit trail: its tables are made when missing (a database older than the trail) as
// the program starts, and its old entries are purged then and every 24 hours. A database that
// cannot be reached is tried again a minute later.
class TrailKeeper {
 public:
  explicit TrailKeeper(const Settings& settings) : settings_(settings), thread_([this] { run(); }) {}
  ~TrailKeeper() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      bool done = false;
      try {
        data::Connection connection(settings_.connection());
        data::ensureJournal(connection);
        if (const auto purged = EskiKayitlariSil(connection, settings_.auditRetentionDays))
          std::cout << "Tuvek Otomasyon: " << purged << " işlem geçmişi kaydı saklama süresini ("
                    << settings_.auditRetentionDays << " gün) aştığı için silindi." << std::endl;
        done = true;
      } catch (const data::Error& e) {
        std::cerr << "Tuvek Otomasyon: işlem geçmişinin bakımı yapılamadı: " << data::detailOf(e)
                  << std::endl;
      }
      wake_.wait_for(lock, done ? std::chrono::hours(24) : std::chrono::minutes(1), [this] { return stop_; });
    }
  }

  Settings settings_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;  // last: starts when the rest is ready
};
}  // namespace

int TTuvekOtomasyonService::VerifyAudit(const Settings& settings) {
  SetHostTexts();
  return IslemGecmisiDogrula(settings, std::cout);
}

int TTuvekOtomasyonService::Run(const Settings& settings) {
  service::StopSignals signals;  // before any thread starts, so that only wait() receives them
  // What an older version wrote readable by every local account, and what a killed backup left.
  const auto opened =
      base::makePrivate(settings.home / "files", {"lib"}) + base::makePrivate(settings.home / "temp");
  if (opened > 0)
    std::cout << "Tuvek Otomasyon: " << opened << " files and folders under files/ and temp/ made private to "
              << "the service's user (readable by others before)" << std::endl;
  if (const auto left = service::removeLeftovers(installation(settings), settings.backups, backupName))
    std::cout << "Tuvek Otomasyon: " << left << " leftovers of a killed backup or restore removed"
              << std::endl;
  TUniServerModule server(settings);
  RegisterLoginPage(server.server().sessions(), settings);
  const TrailKeeper trail(settings);
  try {
    // The first report after a start is as quick as the next: fonts are ready before the first user.
    report::warmUp();
    server.Start();
  } catch (const std::exception& e) {
    std::cerr << "Tuvek Otomasyon could not start: " << e.what() << "\n";
    return 1;
  }
  std::cout << "Tuvek Otomasyon: http://localhost:" << settings.port << "/" << std::endl;
  signals.wait();
  server.Stop();  // ends every session
  return 0;
}
