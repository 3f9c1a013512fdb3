// ips-data on a root where something other than a plain file stands at a
// name it opens, as whoever may write in the root can put there: a FIFO
// (an open of it for reading waits for a writer), a socket, a folder, a
// device node.  At each of the root's own files (the lock file, the store,
// its journals and shared index, the change stamps), at a sequential file a
// command names and at a file the demo writes, every command is refused at
// once, the message naming the file and what it is, exit status 1, and the
// root is left as it was: its names, what each is, and every plain file's
// bytes (the store's among them).  Each program runs under `timeout`, a
// guard that kills one that hangs and so fails its case, never a measure.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/not_plain_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

const std::string kCities = "'\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";
const std::string kPlainLog = "'\\\\SRV\\DATOS\\PROG\\DATOS\\PLANO.TXT'";

class IpsDataNotPlain : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_folder("ips-not-plain");
    root_ = dir_ + "/data-root";
    // A root with a store of one indexed file and a sequential file.
    ASSERT_EQ(run("load " + kCities + " ARCHIVO-CIUDAD", "76001   CALI\n05001   MEDELLIN\n").code, 0);
    ASSERT_EQ(run("load " + kPlainLog + " ARCHIVO-PLANO-LOG", "A LINE\n").code, 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // ips-data on the root, killed when it has not ended in a minute (a hang
  // that the case then reports as exit status 137).
  ToolRun run(const std::string& args, const std::string& input = "") {
    const std::string in = dir_ + "/in", out = dir_ + "/out", err = dir_ + "/err";
    std::ofstream(in, std::ios::binary) << input;
    const std::string cmd = "timeout -s KILL 60 " + shell_word(data_program()) + " --root '" + root_ + "' " + args +
                            " < '" + in + "' > '" + out + "' 2> '" + err + "'";
    const int st = std::system(cmd.c_str());
    return ToolRun{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(out), file_bytes(err)};
  }

  // Runs `args` with `kind` at `path` and expects it refused as the thing
  // there, the root as it was.
  void expect_refused(const std::string& args, const std::string& path, const NotPlainKind& kind,
                      const std::string& input = "") {
    const auto before = root_picture(root_);
    const ToolRun r = run(args, input);
    const std::string said = path + " is " + kind.said + ", not a plain file";
    EXPECT_EQ(r.code, 1) << args << " with " << said << ": " << r.err;
    EXPECT_NE(r.err.find(said), std::string::npos) << args << ": " << r.err;
    EXPECT_EQ(picture_change(before, root_picture(root_)), "") << args << " with " << said;
  }

  std::string dir_, root_;
};

struct Command {
  std::string args, input;
};

std::vector<Command> commands(const std::string& dir) {
  return {{"list", ""},
          {"load " + kCities + " ARCHIVO-CIUDAD", "11001   BOGOTA\n"},
          {"dump " + kCities + " ARCHIVO-CIUDAD", ""},
          {"backup '" + dir + "/copy'", ""},
          {"demo --replace", ""},
          {"create '\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-NUEVO.DAT' ARCHIVO-CIUDAD", ""}};
}

// Every command, with each kind of thing at each of the root's own files.
TEST_F(IpsDataNotPlain, EveryCommandRefusesARootFileThatIsNoPlainFile) {
  for (const char* name : {".ips-lock", ".ips-store", ".ips-store-wal", ".ips-store-shm", ".ips-store-journal",
                           ".ips-stamps"}) {
    const std::string path = root_ + "/" + name;
    for (const NotPlainKind& kind : not_plain_kinds()) {
      if (kind.kind == NotPlain::kDevice && !may_make_devices()) continue;  // told below
      const std::string kept = dir_ + "/kept";
      std::error_code ec;
      fs::remove_all(kept, ec);
      if (fs::exists(path)) fs::rename(path, kept);
      ASSERT_EQ(put_not_plain(path, kind.kind), "");
      for (const Command& c : commands(dir_)) {
        SCOPED_TRACE(std::string(name) + ", " + kind.said + ": " + c.args);
        expect_refused(c.args, path, kind, c.input);
        EXPECT_FALSE(fs::exists(dir_ + "/copy"));
      }
      fs::remove_all(path);
      if (fs::exists(kept)) fs::rename(kept, path);
    }
  }
  // The root is whole again: its file as loaded.
  const ToolRun dump = run("dump " + kCities + " ARCHIVO-CIUDAD");
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out.size(), 2u * 1049u);
  if (!may_make_devices()) GTEST_SKIP() << "not run by root: no device node was made (mknod needs root)";
}

// A sequential file named by load, dump and create: refused as what is
// there, nothing made or changed.  (A folder at the name is refused by the
// check of names: it names a folder.)
TEST_F(IpsDataNotPlain, ASequentialFileThatIsNoPlainFileIsRefused) {
  const std::string path = root_ + "/SRV/DATOS/PROG/DATOS/PLANO.TXT";
  for (const NotPlainKind& kind : not_plain_kinds()) {
    if (kind.kind == NotPlain::kFolder || (kind.kind == NotPlain::kDevice && !may_make_devices())) continue;
    ASSERT_EQ(put_not_plain(path, kind.kind), "");
    for (const Command& c : std::vector<Command>{{"load " + kPlainLog + " ARCHIVO-PLANO-LOG", "ANOTHER LINE\n"},
                                                 {"dump " + kPlainLog + " ARCHIVO-PLANO-LOG", ""},
                                                 {"create " + kPlainLog + " ARCHIVO-PLANO-LOG --replace", ""}}) {
      SCOPED_TRACE(std::string(kind.said) + ": " + c.args);
      expect_refused(c.args, path, kind, c.input);
    }
  }
}

// demo --replace on a demo root with a FIFO (a socket, a device) at a file
// the demo writes: refused before it writes any.
TEST_F(IpsDataNotPlain, DemoRefusesAFileItWritesThatIsNoPlainFile) {
  copy_demo(root_);
  const std::string path = root_ + "/C/ZELTRIO/BLOQUEADOS.TXT";
  ASSERT_TRUE(fs::exists(path));
  for (const NotPlainKind& kind : not_plain_kinds()) {
    if (kind.kind == NotPlain::kDevice && !may_make_devices()) continue;
    ASSERT_EQ(put_not_plain(path, kind.kind), "");
    SCOPED_TRACE(kind.said);
    expect_refused("demo --replace", path, kind);
  }
}

}  // namespace
}  // namespace ips::test
