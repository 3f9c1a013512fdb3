// Twelve ips-data programs at once on a data root that no host serves, as
// operators' scripts and a set-up that lays several companies' files in
// parallel run them: each loads records into files of its own company's
// folder, makes a file, dumps, lists and removes it, in turn, while the
// others do the same, so that every program's look at the store and its
// journal falls among the others' commits, folds, journals begun anew and
// last closes.  None is refused (least of all as "written for another
// store", by the journal the store itself wrote, or as a journal or shared
// index it "may not write" that another program's last close removed while
// it looked), and every record loaded is there.  Each round on a fresh root
// laid by one ips-data create: twenty rounds, 6,000 commands; four in the
// sanitizer pass (IPS_E2E_BUILD), whose programs run many times slower.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/shell_run_support.h"

namespace ips::test {
namespace {

constexpr int kPrograms = 12, kTurns = 5, kRecords = 40;

int rounds() {
  const char* other = std::getenv("IPS_E2E_BUILD");
  return other && *other ? 4 : 20;
}

std::string file_of(int program, int k) {
  return "'\\\\DEMO\\DATOS\\EMP" + std::to_string(program) + "\\CONTROL\\F" + std::to_string(k % 3) + ".DAT'";
}

std::string made_of(int program, int turn) {
  return "'\\\\DEMO\\DATOS\\EMP" + std::to_string(program) + "\\CONTROL\\X" + std::to_string(turn) + ".DAT'";
}

// The city code of the record `n` of the turn `turn`: five digits, each
// turn's own.
std::string code(int turn, int n) {
  char c[8];
  std::snprintf(c, sizeof c, "%05d", 10000 + turn * 100 + n);
  return c;
}

// The shell's script of the program `program`: each turn a load of
// kRecords records, a create, a dump, a list and a removal, each command's
// exit code noted in `codes` and what it said in `said`.
std::string script(const std::string& root, int program, const std::string& dir) {
  const std::string tool = shell_word(data_program()) + " --root " + shell_word(root) + " ";
  const std::string codes = shell_word(dir + "/codes" + std::to_string(program));
  const std::string said = shell_word(dir + "/said" + std::to_string(program));
  std::string s;
  auto run = [&](const std::string& what, const std::string& args, const std::string& input) {
    s += (input.empty() ? "" : "printf '" + input + "' | ") + tool + args + " > /dev/null 2>> " + said +
         "; echo \"" + what + " $?\" >> " + codes + "\n";
  };
  for (int turn = 0; turn < kTurns; ++turn) {
    std::string lines;
    for (int n = 0; n < kRecords; ++n) lines += code(turn, n) + "   CIUDAD " + code(turn, n) + "\\n";
    run("load", "load " + file_of(program, turn) + " ARCHIVO-CIUDAD", lines);
    run("create", "create " + made_of(program, turn) + " ARCHIVO-CIUDAD", "");
    run("dump", "dump " + file_of(program, turn), "");
    run("list", "list", "");
    run("remove", "remove " + made_of(program, turn), "");
  }
  return s;
}

TEST(IpsDataAtOnce, TwelveProgramsOnARootNoHostServesAreEachDoneAndEveryRecordIsLoaded) {
  const int kRounds = rounds();
  int runs = 0;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string dir = make_temp_folder("ips-at-once");
    const std::string root = dir + "/root";
    const ToolRun laid = data_tool(root, "create '\\\\DEMO\\DATOS\\INICIO\\CONTROL\\F.DAT' ARCHIVO-CIUDAD");
    ASSERT_EQ(laid.code, 0) << laid.err;
    std::vector<pid_t> programs;
    for (int p = 1; p <= kPrograms; ++p) {
      const std::string line = env_without_test_settings() + "sh -c " + shell_word(script(root, p, dir));
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ASSERT_GT(pid, 0);
      programs.push_back(pid);
    }
    for (const pid_t pid : programs) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 1; p <= kPrograms; ++p) {
      SCOPED_TRACE("program " + std::to_string(p));
      const std::string codes = file_bytes(dir + "/codes" + std::to_string(p));
      const std::string said = file_bytes(dir + "/said" + std::to_string(p));
      std::istringstream in(codes);
      std::string what;
      int code_of = -1, ran = 0;
      while (in >> what >> code_of) {
        ++ran;
        EXPECT_EQ(code_of, 0) << what << ": " << said;
      }
      EXPECT_EQ(ran, kTurns * 5) << codes;
      runs += ran;
      EXPECT_EQ(said.find("written for another store"), std::string::npos) << said;
      // Every record of every load is in its file.
      for (int k = 0; k < 3; ++k) {
        std::set<std::string> want, have;
        for (int turn = 0; turn < kTurns; ++turn)
          if (turn % 3 == k)
            for (int n = 0; n < kRecords; ++n) want.insert(code(turn, n));
        const ToolRun dump = data_tool(root, "dump " + file_of(p, k));
        EXPECT_EQ(dump.code, 0) << dump.err;
        for (const std::string& line : lines_of(dump.out))
          if (line.size() >= 5) have.insert(line.substr(0, 5));
        EXPECT_EQ(have, want) << file_of(p, k);
      }
    }
    std::filesystem::remove_all(dir);
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("%d programs at once, %d rounds: %d commands run\n", kPrograms, kRounds, runs);
}

}  // namespace
}  // namespace ips::test
