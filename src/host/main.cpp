// Tuvek Otomasyon: the server program. Without switches it serves in the foreground (as the
// systemd unit runs it); INSTALL and UNINSTALL manage the unit; --create-accounts NAME makes the
// accounts store of a first start.
#include <iostream>

#include "host/ServiceModule.hpp"
#include "platform/service/Service.hpp"
#include "session/Settings.hpp"
#include "session/giris.hpp"

int main(int argc, char** argv) {
  const auto switches = service::parseSwitches(argc, argv);
  if (switches.install || switches.uninstall)
    return TTuvekOtomasyonService::Command(switches.install, switches.silent, argv[0]);
  if (switches.unknown.size() == 2 && switches.unknown[0] == "--create-accounts")
    return CreateAccountsStore(Settings::fromEnvironment(argv[0]), switches.unknown[1], std::cout);
  if (!switches.unknown.empty()) {
    std::cerr << "Usage: " << argv[0]
              << " [/INSTALL | /UNINSTALL] [/SILENT] | --create-accounts INSTITUTION\n";
    return 2;
  }
  return TTuvekOtomasyonService::Run(Settings::fromEnvironment(argv[0]));
}
