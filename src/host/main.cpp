// Tuvek Otomasyon: the server program. Without switches it serves in the foreground (as the
// systemd unit runs it); INSTALL and UNINSTALL manage the unit; --create-accounts NAME makes the
// accounts store of a first start; --backup and --restore save and put back an installation;
// --verify-audit checks the audit trail's chain.
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>

#include "host/ServiceModule.hpp"
#include "platform/service/Service.hpp"
#include "session/Settings.hpp"
#include "shell/giris.hpp"

int main(int argc, char** argv) {
  ::umask(077);  // photos, documents, reports, exports and backups are minors' data: the owner's alone
  const auto switches = service::parseSwitches(argc, argv);
  if (switches.install || switches.uninstall)
    return TTuvekOtomasyonService::Command(switches.install, switches.silent, argv[0]);
  if (switches.unknown.size() == 2 && switches.unknown[0] == "--create-accounts")
    return CreateAccountsStore(Settings::fromEnvironment(argv[0]), switches.unknown[1], std::cout);
  const auto& args = switches.unknown;
  if (args.size() == 1 && args[0] == "--verify-audit")
    return TTuvekOtomasyonService::VerifyAudit(Settings::fromEnvironment(argv[0]));
  const bool force = args.size() == 3 && args[2] == "--force";
  if ((args.size() == 2 || force) && (args[0] == "--backup" || args[0] == "--restore")) {
    const auto settings = Settings::fromEnvironment(argv[0]);
    ::unsetenv("TUVEK_DB_PASSWORD");  // the database clients run as children never see it
    if (args[0] == "--backup" && !force) return TTuvekOtomasyonService::Backup(settings, args[1]);
    if (args[0] == "--restore") return TTuvekOtomasyonService::Restore(settings, args[1], force);
  }
  if (!switches.unknown.empty()) {
    std::cerr << "Usage: " << argv[0]
              << " [/INSTALL | /UNINSTALL] [/SILENT] | --create-accounts INSTITUTION | --backup FOLDER |"
                 " --restore ARCHIVE [--force] | --verify-audit\n";
    return 2;
  }
  return TTuvekOtomasyonService::Run(Settings::fromEnvironment(argv[0]));
}
