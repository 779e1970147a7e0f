#pragma once
// Running another program: an argument vector, never a shell, so no argument is ever re-read as
// a command.
#include <filesystem>
#include <string>
#include <vector>

namespace service {

struct Run {
  std::vector<std::string> argv;  // argv[0] is looked up in PATH
  std::filesystem::path input;    // standard input; empty: /dev/null
  std::filesystem::path output;   // standard output, created 0600; empty: /dev/null
};

struct Outcome {
  int status = -1;     // exit code; 128 + signal when killed; -1 when it could not start
  std::string errors;  // the end of its standard error, for the message of a failure
  bool ok() const { return status == 0; }
};

// Runs the program and waits for it. Its environment is ours without MYSQL_PWD, so that no
// password travels in a child's environment.
Outcome run(const Run& what);

}  // namespace service
