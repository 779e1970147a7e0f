// Runs the toolkit's browser tests (tests/browser/toolkit.browser.mjs) against the test screens
// served in this process on a free port.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "host/ServerModule.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestScreens.hpp"

TEST(Browser, ToolkitScreensInChromium) {
  if (!std::filesystem::exists("/usr/bin/chromium")) GTEST_SKIP() << "no Chromium";
  auto home = std::filesystem::temp_directory_path() / ("tuvek-browser-" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  // The browser side as the build lays it out beside the program.
  auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "src";
  std::filesystem::create_directories(home);
  std::filesystem::create_directory_symlink(program / "files", home / "files");

  web::setTexts(HostTexts());
  web::ServerConfig c = TUniServerModule::UniGUIServerModuleBeforeInit(Settings{});
  c.host = "127.0.0.1";
  c.port = 0;
  c.home = home;
  web::Server server(c, TFrmToolkitTest::Fill);
  server.start();

  auto output = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "test-output";
  std::string command = "cd '" + (sourceDir() / "web").string() +
                        "' && TUVEK_URL=http://127.0.0.1:" + std::to_string(server.port()) +
                        "/ TUVEK_TEST_OUTPUT='" + output.string() +
                        "' node --test ../tests/browser/toolkit.browser.mjs 2>&1";
  int status = std::system(command.c_str());
  server.stop();
  std::filesystem::remove_all(home);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}
