// A program run by the shell from a test, without the tests' own IPS_
// variables (a host or a tool takes its settings from its command line and
// settings file, never from the test's environment).
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"

extern char** environ;

namespace ips::test {

// The shell's words that run a command without the tests' own IPS_
// variables: "env -u IPS_... " (or "env ").
inline std::string env_without_test_settings() {
  std::string words = "env";
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "IPS_", 4) == 0) words += " -u " + std::string(*e).substr(0, std::string(*e).find('='));
  return words + " ";
}

// `command` run by the shell with `input` on its standard input, `env`
// ("NAME=VALUE ...") added to its environment: its exit code (-1 when it
// did not exit, the shell's 128 + N for a command killed by signal N) and
// what it wrote to its output and to its errors, caught apart.
inline ToolRun run_without_test_settings(const std::string& command, const std::string& input = "",
                                         const std::string& env = "") {
  const std::string dir = make_temp_folder("ips-shell-run");
  std::ofstream(dir + "/in", std::ios::binary) << input;
  // The command by a shell of its own under env: env would take a program's
  // path that holds an `=` (a checkout's folder may) for a variable.
  const int st = std::system((env_without_test_settings() + env + " sh -c " + shell_word(command) + " > " + dir +
                              "/out 2> " + dir + "/err < " + dir + "/in")
                                 .c_str());
  ToolRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(dir + "/out"), file_bytes(dir + "/err")};
  std::filesystem::remove_all(dir);
  return r;
}

// This build's ips-data on `root` with `args` (shell words, quoted by the
// caller), `input` on its standard input, without the tests' own settings.
inline ToolRun data_tool(const std::string& root, const std::string& args, const std::string& input = "") {
  return run_without_test_settings(shell_word(data_program()) + " --root " + shell_word(root) + " " + args, input);
}

}  // namespace ips::test
