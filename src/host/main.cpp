// Tuvek Otomasyon: the server program.
#include <iostream>

#include "host/Settings.hpp"

int main(int, char** argv) {
  const auto settings = Settings::fromEnvironment(argv[0]);
  std::cout << "Tuvek Otomasyon, port " << settings.port << "\n";
  return 0;
}
