#include "host/ServiceModule.hpp"

#include <cstdlib>
#include <iostream>

#include "host/ServerModule.hpp"
#include "platform/report/WarmUp.hpp"
#include "platform/service/Service.hpp"
#include "session/giris.hpp"

int TTuvekOtomasyonService::Command(bool install, bool silent, const char* executable) {
  const char* dir = std::getenv("TUVEK_SYSTEMD_DIR");
  const bool manage = !(dir && *dir);
  const std::filesystem::path folder = manage ? "/etc/systemd/system" : dir;
  try {
    if (install) {
      service::Unit unit;
      unit.name = Name;
      unit.description = Name;
      std::error_code ec;
      unit.executable = std::filesystem::canonical("/proc/self/exe", ec);
      if (ec) unit.executable = std::filesystem::absolute(executable);
      unit.workingDirectory = unit.executable.parent_path();
      unit.environmentFile = std::string("/etc/default/") + Name;
      service::install(unit, folder, manage);
      if (!silent) std::cout << "Service installed successfully\n";
    } else {
      service::uninstall(Name, folder, manage);
      if (!silent) std::cout << "Service uninstalled successfully\n";
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << (install ? "Service install failed: " : "Service uninstall failed: ") << e.what() << "\n";
    return 1;
  }
}

int TTuvekOtomasyonService::Run(const Settings& settings) {
  service::StopSignals signals;  // before any thread starts, so that only wait() receives them
  TUniServerModule server(settings);
  RegisterLoginPage(server.server().sessions(), settings);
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
