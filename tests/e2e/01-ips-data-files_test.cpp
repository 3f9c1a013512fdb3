// The indexed files of a root through ips-data, and a root served from
// another folder than the one it was laid in:
// - `list` tells each indexed file by a name the other commands take, its
//   record length and records, all of them or those below a folder;
//   `remove` and `rename` change indexed files only, and `rename` never
//   goes over a file;
// - beside a served host they write the store as one more program, and the
//   host's next requests see the file gone or under its new name;
// - a root laid and written in one folder, moved (mv) to another and served
//   there: every file is found, a save works, and the store holds no
//   absolute path; a store laid before, which kept each file's whole path
//   of another machine, is served, renamed in and backed up, and the
//   backup's copy holds no absolute path.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

// ips-data with `args` (quoted by the caller), `input` on its standard input.
ToolRun tool(const std::string& args, const std::string& input = "") {
  const std::string dir = make_temp_folder("ips-data-files");
  std::ofstream(dir + "/in", std::ios::binary) << input;
  const int st = std::system(
      (shell_word(data_program()) + " " + args + " < '" + dir + "/in' > '" + dir + "/out' 2> '" + dir + "/err'")
          .c_str());
  ToolRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(dir + "/out"), file_bytes(dir + "/err")};
  std::filesystem::remove_all(dir);
  return r;
}

std::string q(const std::string& s) { return shell_word(s); }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) out.push_back(text.substr(from, nl - from));
  return out;
}

// The paths the catalogue of the store at `root` keeps that are absolute.
std::vector<std::string> absolute_paths(const std::string& root) {
  store_parts::Db db(root, false);
  EXPECT_TRUE(db.ok()) << db.error();
  return db.column("SELECT path FROM ips_files WHERE substr(path, 1, 1) = '/'");
}

// Rows of records or keys that lie under no file of the catalogue.
std::vector<std::string> rows_under_no_file(const std::string& root) {
  store_parts::Db db(root, false);
  std::vector<std::string> out =
      db.column("SELECT 'record ' || id FROM ips_records WHERE (id >> " + std::to_string(files::store::kIdShift) +
                ") NOT IN (SELECT id FROM ips_files)");
  for (std::string& k : db.column("SELECT 'key of file ' || file FROM ips_keys WHERE file NOT IN (SELECT id FROM ips_files)"))
    out.push_back(k);
  return out;
}

// ------------------------------------------------------------ without a host

class IpsDataFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = make_temp_folder("ips-data-files-root"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  ToolRun run(const std::string& args, const std::string& input = "") {
    return tool("--root " + q(root()) + " " + args, input);
  }
  std::string root() const { return dir_ + "/root"; }
  std::string dir_;
};

const std::string kCities = "\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT";
const std::string kOther = "D:\\Otros\\Kq-Ciud2.dat";
const std::string kEmpty = "\\\\SRV\\DATOS\\PROG\\KQ-VACIO.DAT";

TEST_F(IpsDataFiles, ListRemoveAndRenameTheIndexedFiles) {
  ASSERT_EQ(run("load " + q(kCities) + " ARCHIVO-CIUDAD", "76001   CALI\n05001   MEDELLIN\n11001   BOGOTA\n").code, 0);
  ASSERT_EQ(run("load " + q(kOther) + " ARCHIVO-CIUDAD", "11001   BOGOTA\n").code, 0);
  ASSERT_EQ(run("create " + q(kEmpty) + " ARCHIVO-CIUDAD").code, 0);
  // A sequential file of the disk beside them.
  const std::string plain = "\\\\SRV\\DATOS\\PROG\\PLANO.TXT";
  std::ofstream(root() + "/SRV/DATOS/PROG/PLANO.TXT") << "texto\n";

  // By name (folded), as spelled, each name one the other commands take.
  ToolRun all = run("list");
  ASSERT_EQ(all.code, 0) << all.err;
  EXPECT_EQ(all.out, kOther + "\t1048\t1\n" + kCities + "\t1048\t3\n" + kEmpty + "\t1048\t0\n");
  for (const std::string& line : lines_of(all.out)) {
    const std::string name = line.substr(0, line.find('\t'));
    const ToolRun dump = run("dump " + q(name));
    EXPECT_EQ(dump.code, 0) << name << ": " << dump.err;
    EXPECT_EQ(std::to_string(dump.out.size() / 1049), line.substr(line.rfind('\t') + 1)) << name;
  }
  EXPECT_EQ(run("list '\\\\srv\\datos\\prog'").out, kCities + "\t1048\t3\n" + kEmpty + "\t1048\t0\n");
  EXPECT_EQ(run("list '\\\\SRV\\DATOS\\PROG\\DATOS\\'").out, kCities + "\t1048\t3\n");
  EXPECT_EQ(run("list 'Q:\\NADA'").out, "");

  // Renamed into another folder, in another spelling: its records go with it.
  const std::string renamed = "\\\\SRV\\DATOS\\Nuevo\\Kq-Ciudades.dat";
  ToolRun rename = run("rename " + q(kCities) + " " + q(renamed));
  ASSERT_EQ(rename.code, 0) << rename.err;
  EXPECT_EQ(run("dump " + q(renamed)).out.substr(0, 16), "05001   MEDELLIN");
  EXPECT_EQ(run("dump " + q(kCities)).code, 1);
  EXPECT_EQ(run("list '\\\\SRV\\DATOS\\NUEVO'").out, renamed + "\t1048\t3\n");

  // Never over a file: one of the store in another spelling, one of the disk.
  struct Refused {
    std::string args, message;
  } refused[] = {
      {"rename " + q(renamed) + " 'd:\\otros\\KQ-CIUD2.DAT'", "exists already; remove it first"},
      {"rename " + q(renamed) + " " + q(plain), "exists already; remove it first"},
      {"rename " + q(kCities) + " 'D:\\X.DAT'", "no such indexed file"},
      {"remove " + q(kCities), "no such indexed file"},
      {"remove " + q(plain), "no such indexed file"},
      {"rename " + q(renamed) + " '\\\\SRV\\..\\..\\X.DAT'", "names no file below the data root"},
  };
  for (const Refused& r : refused) {
    const ToolRun got = run(r.args);
    EXPECT_EQ(got.code, 1) << r.args;
    EXPECT_NE(got.err.find(r.message), std::string::npos) << r.args << " -> " << got.err;
  }
  EXPECT_EQ(run("dump " + q(kOther)).out.substr(0, 14), "11001   BOGOTA");
  EXPECT_EQ(file_bytes(root() + "/SRV/DATOS/PROG/PLANO.TXT"), "texto\n");

  ToolRun remove = run("remove " + q(kOther));
  ASSERT_EQ(remove.code, 0) << remove.err;
  EXPECT_EQ(run("list").out, renamed + "\t1048\t3\n" + kEmpty + "\t1048\t0\n");
  EXPECT_EQ(rows_under_no_file(root()), std::vector<std::string>{});
  EXPECT_EQ(absolute_paths(root()), std::vector<std::string>{});

  // A root that holds no store is not made into one.
  for (const std::string& args : std::vector<std::string>{"list", "remove " + q(kOther), "rename " + q(kOther) + " " + q(kEmpty)}) {
    const ToolRun none = tool("--root " + q(dir_ + "/no-root") + " " + args);
    EXPECT_EQ(none.code, 1) << args;
    EXPECT_NE(none.err.find("holds no store of indexed files"), std::string::npos) << args << " -> " << none.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/no-root")) << args;
  }
  // The command line.
  struct Usage {
    std::string args, message;
  } usage[] = {
      {"list a b", "list takes a folder name, or nothing"},
      {"remove", "remove takes a file name"},
      {"rename " + q(kOther), "rename takes a file name and its new name"},
      {"remove a --replace", "--replace goes with create and demo only"},
  };
  for (const Usage& u : usage) {
    const ToolRun got = run(u.args);
    EXPECT_EQ(got.code, 2) << u.args;
    EXPECT_NE(got.err.find(u.message), std::string::npos) << u.args << " -> " << got.err;
  }
}

// ------------------------------------------------------------ beside a host

const std::string kDemoCities = "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT";
const std::string kGroups = "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-GRUPOSER.DAT";

std::string city(Host& h) {
  return h.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}).body;
}

// The status a service group's save answers with.
std::string save_group(Host& h, const char* code) {
  return error_page(
             h.post("service-group-save", {{"datosh", datosh({kSession, kCompany, "01", "7", code, "COPIA", "1", "001", "1"})}})
                 .body)
      .statuscode;
}

// The line of the listing of `root` for the file `name` ("" when none).
std::string listed(const std::string& root, const std::string& name) {
  for (const std::string& line : lines_of(tool("--root " + q(root) + " list").out))
    if (line.rfind(name + "\t", 0) == 0) return line;
  return "";
}

TEST(IpsDataFilesServed, RemoveAndRenameBesideAServedHostAreSeenByItsNextRequests) {
  Host host;
  copy_demo(host.root());
  const std::string answered = city(host);
  ASSERT_EQ(answered, "00|BOGOTA              |S");
  ASSERT_EQ(save_group(host, "91"), "00");
  EXPECT_EQ(listed(host.root(), kDemoCities), kDemoCities + "\t1048\t6");

  // Renamed beside the host: its next lookup finds no file under the name;
  // renamed back, it answers as before.
  const std::string aside = "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.OLD";
  ToolRun away = tool("--root " + q(host.root()) + " rename " + q(kDemoCities) + " " + q(aside));
  ASSERT_EQ(away.code, 0) << away.err;
  const std::string missing = city(host);
  EXPECT_NE(missing, answered);
  EXPECT_EQ(listed(host.root(), kDemoCities), "");
  EXPECT_EQ(listed(host.root(), aside), aside + "\t1048\t6");
  ToolRun back = tool("--root " + q(host.root()) + " rename " + q(aside) + " " + q(kDemoCities));
  ASSERT_EQ(back.code, 0) << back.err;
  EXPECT_EQ(city(host), answered);

  // Removed beside the host: the next lookup answers as for a file renamed
  // away, and the saves that the host answers go on leaving no rows under
  // no file.
  ToolRun removed = tool("--root " + q(host.root()) + " remove " + q(kDemoCities));
  ASSERT_EQ(removed.code, 0) << removed.err;
  EXPECT_EQ(city(host), missing);
  ToolRun groups = tool("--root " + q(host.root()) + " remove " + q(kGroups));
  ASSERT_EQ(groups.code, 0) << groups.err;
  const std::string after = save_group(host, "92");
  EXPECT_NE(after, "") << "the save answered no page";
  ToolRun dump = tool("--root " + q(host.root()) + " dump " + q(kGroups));
  EXPECT_EQ(dump.out.find("91COPIA"), std::string::npos) << "the removed file's records are back";
  EXPECT_EQ(rows_under_no_file(host.root()), std::vector<std::string>{});
  EXPECT_EQ(host.stop(), 0);
  EXPECT_EQ(rows_under_no_file(host.root()), std::vector<std::string>{});
}

// ------------------------------------------------------------ a root moved

// A root laid and written in one temp folder (the demo, a save, a file made
// and loaded by ips-data beside the host), the host stopped, moved (mv) to
// another temp folder and served there.
TEST(MovedRoot, ARootMovedToAnotherFolderIsServedThere) {
  const std::string made = "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-Nuevo.dat";
  std::string before, first_root;
  auto laid = std::make_unique<Host>();
  first_root = laid->root();
  copy_demo(first_root);
  ASSERT_EQ(save_group(*laid, "91"), "00");
  ASSERT_EQ(tool("--root " + q(first_root) + " create " + q(made) + " ARCHIVO-CIUDAD").code, 0);
  ASSERT_EQ(tool("--root " + q(first_root) + " load " + q(made) + " ARCHIVO-CIUDAD", "99001   NUEVA\n").code, 0);
  before = tool("--root " + q(first_root) + " list").out;
  ASSERT_NE(before.find(made + "\t1048\t1\n"), std::string::npos) << before;
  ASSERT_EQ(laid->stop(), 0);

  Host moved;
  ASSERT_EQ(moved.stop(), 0);
  std::filesystem::remove_all(moved.root());
  ASSERT_EQ(std::system(("mv " + q(first_root) + " " + q(moved.root())).c_str()), 0);
  laid.reset();  // its folder goes; the root lives on in the other
  ASSERT_FALSE(std::filesystem::exists(first_root));
  moved.restart();

  EXPECT_EQ(tool("--root " + q(moved.root()) + " list").out, before);
  EXPECT_EQ(city(moved), "00|BOGOTA              |S");
  EXPECT_EQ(save_group(moved, "92"), "00");
  const std::string groups = tool("--root " + q(moved.root()) + " dump " + q(kGroups)).out;
  EXPECT_NE(groups.find("91COPIA"), std::string::npos);
  EXPECT_NE(groups.find("92COPIA"), std::string::npos);
  EXPECT_EQ(tool("--root " + q(moved.root()) + " dump " + q(made)).out.substr(0, 13), "99001   NUEVA");
  ASSERT_EQ(moved.stop(), 0);
  EXPECT_EQ(absolute_paths(moved.root()), std::vector<std::string>{});
  const std::string store = file_bytes(moved.root() + "/" + files::store::kStoreFile);
  EXPECT_EQ(store.find(first_root), std::string::npos) << "the store names the folder it was laid in";
}

// A store laid before kept each file's whole path, of another machine: the
// host serves it, ips-data lists it as first spelled and renames in it, and
// a backup taken while it is served holds no absolute path.
TEST(MovedRoot, AStoreThatKeptWholePathsIsServedAndBackedUpBelowTheRoot) {
  Host host;
  ASSERT_EQ(host.stop(), 0);
  copy_demo(host.root());
  const std::string before = tool("--root " + q(host.root()) + " list").out;
  {
    store_parts::Db db(host.root(), true);
    // The root of the machine it was laid on: a folder beside this root's.
    ASSERT_EQ(db.exec("UPDATE ips_files SET path = '" + host.root() + "-otra-maquina/raiz/' || path"), "");
  }
  ASSERT_NE(absolute_paths(host.root()), std::vector<std::string>{});
  host.restart();
  EXPECT_EQ(tool("--root " + q(host.root()) + " list").out, before);
  EXPECT_EQ(city(host), "00|BOGOTA              |S");
  ASSERT_EQ(save_group(host, "91"), "00");
  const std::string aside = "\\\\DEMO\\DATOS\\PROG\\DATOS\\Kq-ArchCiud.Old";
  ASSERT_EQ(tool("--root " + q(host.root()) + " rename " + q(kDemoCities) + " " + q(aside)).code, 0);
  EXPECT_EQ(listed(host.root(), aside), aside + "\t1048\t6");
  ASSERT_EQ(tool("--root " + q(host.root()) + " rename " + q(aside) + " " + q(kDemoCities)).code, 0);
  EXPECT_EQ(city(host), "00|BOGOTA              |S");

  // The copy holds the files as the served root held them when it began
  // (the save among them), each named below the root.
  const std::string served = tool("--root " + q(host.root()) + " list").out;
  EXPECT_NE(served, before);
  const std::string base = make_temp_folder("ips-backup-paths");
  const std::string copy = base + "/copy";
  ToolRun backup = tool("--root " + q(host.root()) + " backup " + q(copy));
  ASSERT_EQ(backup.code, 0) << backup.err;
  EXPECT_EQ(absolute_paths(copy), std::vector<std::string>{});
  EXPECT_EQ(tool("--root " + q(copy) + " list").out, served);
  EXPECT_NE(tool("--root " + q(copy) + " dump " + q(kGroups)).out.find("91COPIA"), std::string::npos);
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace ips::test
