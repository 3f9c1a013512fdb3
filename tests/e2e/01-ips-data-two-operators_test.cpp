// Two operators on one root with ips-data, and the names its commands take:
// - each pair of commands on one file is run with the second one whole
//   inside the first's window: the first is held (test-pause-fifo) after its
//   checks and before its transaction (a dump: before its first read) while
//   the second runs; one of the two wins whole, the other is refused with a
//   message that says why, and the store holds what the winner reported;
// - every command refuses, through the one check of names, a name holding
//   a newline or a tab and a folder's name, saying why and changing nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

std::string q(const std::string& s) { return shell_word(s); }

// `count` cities, one a line, keys from `first` on.
std::string cities(int count, int first = 10000) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "%05d   CIUDAD %d\n", first + i, first + i);
    out += line;
  }
  return out;
}

// ips-data on one root: run whole, or started and held at its pause.
class Operators : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = make_temp_folder("ips-data-operators"); }
  void TearDown() override {
    if (held_pid_ > 0) {
      ::kill(held_pid_, SIGKILL);
      ::waitpid(held_pid_, nullptr, 0);
    }
    if (held_fd_ >= 0) ::close(held_fd_);
    std::filesystem::remove_all(dir_);
  }
  std::string root() const { return dir_ + "/root"; }

  // The command line of ips-data with `args`, its input from `input`, what
  // it writes into the files of `tag`; with `env` before it.
  std::string command(const std::string& tag, const std::string& args, const std::string& input,
                      const std::string& env = "") {
    std::ofstream(dir_ + "/" + tag + ".in", std::ios::binary) << input;
    return env + "exec " + shell_word(data_program()) + " --root " + q(root()) + " " + args + " < " +
           q(dir_ + "/" + tag + ".in") + " > " + q(dir_ + "/" + tag + ".out") + " 2> " + q(dir_ + "/" + tag + ".err");
  }
  ToolRun ended(const std::string& tag, int st) {
    return ToolRun{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(dir_ + "/" + tag + ".out"),
                   file_bytes(dir_ + "/" + tag + ".err")};
  }
  ToolRun run(const std::string& args, const std::string& input = "") {
    static int runs = 0;
    const std::string tag = "run" + std::to_string(++runs);
    return ended(tag, std::system(command(tag, args, input).c_str()));
  }

  // Starts the command and returns once it waits at its pause number `at`,
  // the earlier ones passed (false when it ended before it got there: its
  // run is in held_end_).  Each pause has a FIFO of its own.
  bool hold(const std::string& args, const std::string& input = "", int at = 1) {
    const std::string fifo = dir_ + "/pause";
    std::vector<std::string> fifos;
    for (int n = 1; n <= at; ++n) {
      fifos.push_back(n == 1 ? fifo : fifo + "." + std::to_string(n));
      ::unlink(fifos.back().c_str());
      if (::mkfifo(fifos.back().c_str(), 0600) != 0) return false;
    }
    const std::string line = command("held", args, input, "IPS_TEST_SETTINGS=1 IPS_TEST_PAUSE_FIFO=" + q(fifo) + " ");
    held_pid_ = ::fork();
    if (held_pid_ == 0) {
      ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (held_pid_ < 0) return false;
    for (const std::string& f : fifos) {
      if (held_fd_ >= 0) ::close(held_fd_);  // the pause before it passed
      held_fd_ = -1;
      // The command opens the FIFO for reading at its pause: an open for
      // writing that finds no reader yet is refused at once (ENXIO).
      while (held_fd_ < 0) {
        held_fd_ = ::open(f.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (held_fd_ >= 0) break;
        if (errno != ENXIO) return false;
        int st = 0;
        if (::waitpid(held_pid_, &st, WNOHANG) == held_pid_) {
          held_pid_ = -1;
          held_end_ = ended("held", st);
          return false;
        }
        ::usleep(1000);
      }
    }
    return true;
  }
  // Lets the held command go on, and its run once it ended.
  ToolRun release() {
    if (held_fd_ >= 0) ::close(held_fd_);
    held_fd_ = -1;
    if (held_pid_ <= 0) return held_end_;
    int st = 0;
    ::waitpid(held_pid_, &st, 0);
    held_pid_ = -1;
    return ended("held", st);
  }

  std::string dir_;
  pid_t held_pid_ = -1;
  int held_fd_ = -1;
  ToolRun held_end_;
};

const std::string kFile = "\\\\SERVIDOR\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT";
const std::string kNew = "\\\\SERVIDOR\\DATOS\\PROG\\DATOS\\KQ-NUEVO.DAT";
const std::string kOtherNew = "\\\\SERVIDOR\\DATOS\\PROG\\DATOS\\KQ-OTRO.DAT";
// (listed after the others)
const std::string kLaid = "\\\\SERVIDOR\\DATOS\\SALUD\\KQ-BASE.DAT";

struct Pair {
  const char* what;
  bool file_there;     // kFile holds 60 cities before the pair
  std::string held;    // the command held inside its window
  std::string input;   // its input
  std::string other;   // the command run whole meanwhile
  std::string other_input;
  int held_code;
  std::string held_says;
  int other_code;
  std::string other_says;
  std::string listed;  // what `list` prints after both
  std::string dumped;  // what `dump NAME` prints after both, for a name or ""
  std::string dump_of;
  int pause = 1;  // the pause of the held command the other runs at
};

std::string line_of(const std::string& name, int records) { return name + "\t1048\t" + std::to_string(records) + "\n"; }

TEST_F(Operators, OneOfTwoCommandsOnAFileWinsWholeAndTheOtherIsToldWhy) {
  const std::string sixty = cities(60), five_hundred = cities(500, 20000);
  const std::string base = line_of(kLaid, 1);
  const Pair pairs[] = {
      {"remove inside rename", true, "rename " + q(kFile) + " " + q(kNew), "", "remove " + q(kFile), "", 1,
       "rename " + kFile + ": the file was removed or renamed meanwhile; nothing was changed", 0, kFile + " removed",
       base, "", ""},
      {"rename inside remove", true, "remove " + q(kFile), "", "rename " + q(kFile) + " " + q(kNew), "", 1,
       "remove " + kFile + ": the file was removed or renamed meanwhile; nothing was changed", 0,
       kFile + " renamed " + kNew, line_of(kNew, 60) + base, kNew, sixty},
      {"rename inside a rename to another name", true, "rename " + q(kFile) + " " + q(kNew), "",
       "rename " + q(kFile) + " " + q(kOtherNew), "", 1,
       "rename " + kFile + ": the file was removed or renamed meanwhile; nothing was changed", 0,
       kFile + " renamed " + kOtherNew, line_of(kOtherNew, 60) + base, kOtherNew, sixty},
      {"create of the new name inside a rename onto it", true, "rename " + q(kFile) + " " + q(kNew), "",
       "create " + q(kNew) + " ARCHIVO-CIUDAD", "", 1,
       "rename " + kFile + ": " + kNew + ": the name was taken meanwhile; nothing was changed", 0, "",
       line_of(kFile, 60) + line_of(kNew, 0) + base, kFile, sixty},
      {"create inside a load of a new file", false, "load " + q(kNew) + " ARCHIVO-CIUDAD", five_hundred,
       "create " + q(kNew) + " ARCHIVO-CIUDAD", "", 1,
       "load " + kNew + ": nothing loaded: a file of that name was made meanwhile", 0, "", line_of(kNew, 0) + base,
       kNew, ""},
      {"load of a new file inside a create", false, "create " + q(kNew) + " ARCHIVO-CIUDAD", "",
       "load " + q(kNew) + " ARCHIVO-CIUDAD", five_hundred, 1,
       kNew + " exists already (made meanwhile: nothing was created)", 0, "500 records loaded into " + kNew,
       line_of(kNew, 500) + base, kNew, five_hundred},
      {"load of a new file inside another", false, "load " + q(kNew) + " ARCHIVO-CIUDAD", sixty,
       "load " + q(kNew) + " ARCHIVO-CIUDAD", five_hundred, 1,
       "load " + kNew + ": nothing loaded: a file of that name was made meanwhile", 0,
       "500 records loaded into " + kNew, line_of(kNew, 500) + base, kNew, five_hundred},
      {"remove inside a load", true, "load " + q(kFile) + " ARCHIVO-CIUDAD", five_hundred, "remove " + q(kFile), "",
       1, "load " + kFile + ": the file was removed meanwhile (file status 30)", 0, kFile + " removed", base, "",
       ""},
      {"remove inside a dump", true, "dump " + q(kFile), "", "remove " + q(kFile), "", 1,
       kFile + ": no such file (removed meanwhile)", 0, kFile + " removed", base, "", ""},
      {"dump inside a remove", true, "remove " + q(kFile), "", "dump " + q(kFile), "", 0, kFile + " removed", 0, "",
       base, "", ""},
      {"remove amid a dump's reads", true, "dump " + q(kFile), "", "remove " + q(kFile), "", 0, "", 0,
       kFile + " removed", base, "", "", 2},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.what);
    std::filesystem::remove_all(root());
    ASSERT_EQ(run("load " + q(kLaid) + " ARCHIVO-CIUDAD", cities(1)).code, 0);
    if (p.file_there) {
      ASSERT_EQ(run("load " + q(kFile) + " ARCHIVO-CIUDAD", sixty).code, 0);
    }

    const bool held = hold(p.held, p.input, p.pause);
    ASSERT_TRUE(held) << "ended before its pause: " << held_end_.err;
    const ToolRun other = run(p.other, p.other_input);
    const ToolRun first = release();

    EXPECT_EQ(first.code, p.held_code) << first.err;
    EXPECT_NE(first.err.find(p.held_says), std::string::npos) << first.err;
    EXPECT_EQ(first.err.find("disk"), std::string::npos) << first.err;
    EXPECT_EQ(first.err.find("UNIQUE"), std::string::npos) << first.err;
    EXPECT_EQ(other.code, p.other_code) << other.err;
    EXPECT_NE(other.err.find(p.other_says), std::string::npos) << other.err;
    // A dump prints the whole file or, refused, nothing.
    if (p.held.rfind("dump", 0) == 0) {
      EXPECT_EQ(first.out.size(), first.code == 0 ? 60u * 1049 : 0u);
    }
    if (p.other.rfind("dump", 0) == 0) {
      EXPECT_EQ(other.out.size(), 60u * 1049);
    }

    EXPECT_EQ(run("list").out, p.listed);
    if (!p.dump_of.empty()) {
      const std::string got = run("dump " + q(p.dump_of)).out;
      std::string expected;
      for (size_t from = 0, nl; (nl = p.dumped.find('\n', from)) != std::string::npos; from = nl + 1) {
        std::string rec = p.dumped.substr(from, nl - from);
        rec.resize(1048, ' ');
        expected += rec + "\n";
      }
      EXPECT_EQ(got, expected);
    }
    // No record lies under no file.
    store_parts::Db db(root(), false);
    EXPECT_EQ(db.column("SELECT id FROM ips_records WHERE (id >> " + std::to_string(files::store::kIdShift) +
                        ") NOT IN (SELECT id FROM ips_files)"),
              std::vector<std::string>{});
  }
}

// ------------------------------------------------------------ the names

TEST_F(Operators, EveryCommandRefusesWhatCreateRefusesAndChangesNothing) {
  ASSERT_EQ(run("load " + q(kFile) + " ARCHIVO-CIUDAD", cities(3)).code, 0);
  const std::string folder = "\\\\SERVIDOR\\DATOS\\PROG\\DATOS\\";
  struct Bad {
    std::string name, why;
  } bad[] = {
      {"\\\\SERVIDOR\\DATOS\\PROG\\DATOS\\KQ\nX.DAT", "it holds a newline"},
      {"\\\\SERVIDOR\\DATOS\\PROG\\DATOS\\KQ\tX.DAT", "it holds a tab"},
      {"\\\\SERVIDOR\\DATOS\\PROG\\DATOS\\KQ\rX.DAT", "it holds a carriage return"},
      {"\\\\SERVIDOR\\DATOS\\PROG\\DATOS\\KQ\x01X.DAT", "it holds a control character"},
      {folder, "it is a folder's name (it ends in \\)"},
      {folder.substr(0, folder.size() - 1), "it is a folder's name"},
      {"\\\\servidor\\datos\\prog", "it is a folder's name"},
      {"\\\\SERVIDOR\\..\\..\\X.DAT", "it names no file below the data root"},
  };
  const std::string before = run("list").out;
  ASSERT_EQ(before, line_of(kFile, 3));
  auto disk = [&] {
    std::vector<std::string> paths;
    // (the store's own files come and go with its connections)
    for (const auto& e : std::filesystem::recursive_directory_iterator(root()))
      if (e.path().filename().string().rfind(".ips", 0) != 0) paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
  };
  const std::vector<std::string> laid = disk();
  for (const Bad& b : bad) {
    const std::string n = q(b.name);
    // The name as the message shows it, on one line.
    std::string shown;
    for (char c : b.name)
      shown += c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : c == '\x01' ? "\\x01" : std::string(1, c);
    const struct {
      std::string command, args, input;
    } commands[] = {
        {"create", "create " + n + " ARCHIVO-CIUDAD", ""},
        {"create", "create " + n + " ARCHIVO-CIUDAD --replace", ""},
        {"load", "load " + n + " ARCHIVO-CIUDAD", cities(2)},
        {"dump", "dump " + n, ""},
        {"remove", "remove " + n, ""},
        {"rename", "rename " + q(kFile) + " " + n, ""},
        {"rename", "rename " + n + " " + q(kNew), ""},
    };
    for (const auto& c : commands) {
      SCOPED_TRACE(c.args);
      const ToolRun got = run(c.args, c.input);
      EXPECT_EQ(got.code, 1) << got.err;
      EXPECT_EQ(got.err, "ips-data: " + c.command + " " + shown + ": not a file's name: " + b.why +
                             "; nothing was changed\n");
      EXPECT_EQ(got.out, "");
    }
    // A folder's name is what `list` takes; a control character it refuses.
    const bool control = b.why.find("holds") != std::string::npos;
    const ToolRun listed = run("list " + n);
    if (control) {
      EXPECT_EQ(listed.code, 1);
      EXPECT_EQ(listed.err, "ips-data: list " + shown + ": not a folder's name: " + b.why + "\n");
    }
    EXPECT_EQ(run("list").out, before) << b.name;
    EXPECT_EQ(disk(), laid) << b.name;
  }
  EXPECT_EQ(run("list " + q(folder)).out, before);
}

// A file that an earlier build let `rename` name as a folder is still
// dumped, renamed and removed under that name; nothing is made under it.
TEST_F(Operators, AFileNamedAsAFolderByAnEarlierBuildIsDumpedRenamedAndRemoved) {
  ASSERT_EQ(run("load " + q(kFile) + " ARCHIVO-CIUDAD", cities(3)).code, 0);
  ASSERT_EQ(run("load " + q(kNew) + " ARCHIVO-CIUDAD", cities(2)).code, 0);
  {
    store_parts::Db db(root(), true);
    ASSERT_EQ(db.exec("UPDATE ips_files SET name = 'SERVIDOR/DATOS/PROG/DATOS', path = 'SERVIDOR/DATOS/PROG/DATOS' "
                      "WHERE name = 'SERVIDOR/DATOS/PROG/DATOS/KQ-ARCHCIUD.DAT'"),
              "");
  }
  const std::string folder = "\\\\SERVIDOR\\DATOS\\PROG\\DATOS";
  EXPECT_EQ(run("dump " + q(folder)).out.size(), 3u * 1049);
  EXPECT_EQ(run("create " + q(folder) + " ARCHIVO-CIUDAD").code, 1);
  EXPECT_EQ(run("load " + q(folder) + " ARCHIVO-CIUDAD", cities(1, 30000)).code, 1);
  EXPECT_EQ(run("rename " + q(kNew) + " " + q(folder)).code, 1);
  const ToolRun back = run("rename " + q(folder) + " " + q(kFile));
  EXPECT_EQ(back.code, 0) << back.err;
  ASSERT_EQ(run("rename " + q(kFile) + " " + q(kOtherNew)).code, 0);
  {
    store_parts::Db db(root(), true);
    ASSERT_EQ(db.exec("UPDATE ips_files SET name = 'SERVIDOR/DATOS/PROG/DATOS', path = 'SERVIDOR/DATOS/PROG/DATOS' "
                      "WHERE name = 'SERVIDOR/DATOS/PROG/DATOS/KQ-OTRO.DAT'"),
              "");
  }
  const ToolRun removed = run("remove " + q(folder));
  EXPECT_EQ(removed.code, 0) << removed.err;
  EXPECT_EQ(run("list").out, line_of(kNew, 2));
  EXPECT_TRUE(std::filesystem::is_directory(root() + "/SERVIDOR/DATOS/PROG/DATOS"));
}

}  // namespace
}  // namespace ips::test
