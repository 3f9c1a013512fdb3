// The ips-data tool: create, load and dump record files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

class IpsData : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ips-data-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  ToolRun run(const std::string& args, const std::string& input = "") {
    std::string in = dir_ + "/in", out = dir_ + "/out", err = dir_ + "/err";
    std::ofstream(in, std::ios::binary) << input;
    std::string cmd = std::string(IPS_DATA_BIN) + " --root '" + dir_ + "/root' " + args + " < '" + in + "' > '" +
                      out + "' 2> '" + err + "'";
    int st = std::system(cmd.c_str());
    ToolRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(out), slurp(err)};
    return r;
  }
  static std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::string dir_;
};

const char* kCities = "'\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";

TEST_F(IpsData, LoadThenDumpInKeyOrderAtFullLength) {
  ToolRun load = run(std::string("load ") + kCities + " ARCHIVO-CIUDAD", "76001   CALI\n05001   MEDELLIN\r\n11001   BOGOTA\n");
  ASSERT_EQ(load.code, 0) << load.err;
  ToolRun dump = run(std::string("dump ") + kCities + " ARCHIVO-CIUDAD");
  ASSERT_EQ(dump.code, 0) << dump.err;
  ASSERT_EQ(dump.out.size(), 3u * 1049u);
  EXPECT_EQ(dump.out.substr(0, 16), "05001   MEDELLIN");
  EXPECT_EQ(dump.out.substr(1049, 14), "11001   BOGOTA");
  EXPECT_EQ(dump.out.substr(2 * 1049, 12), "76001   CALI");
  EXPECT_EQ(dump.out[1048], '\n');
  EXPECT_EQ(dump.out.substr(16, 1032), std::string(1032, ' '));  // blank padded, no "\r"
  // The file's own attributes tell its layout.
  EXPECT_EQ(run(std::string("dump ") + kCities).out, dump.out);
}

TEST_F(IpsData, TakenKeysAreReportedAndTheRestLoaded) {
  ToolRun load = run(std::string("load ") + kCities + " ARCHIVO-CIUDAD", "11001   A\n11001   B\n05001   C\n");
  EXPECT_EQ(load.code, 1);
  EXPECT_NE(load.err.find("line 2"), std::string::npos) << load.err;
  ToolRun again = run(std::string("load ") + kCities + " ARCHIVO-CIUDAD", "76001   D\n05001   E\n");
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("line 2"), std::string::npos) << again.err;
  ToolRun dump = run(std::string("dump ") + kCities + " ARCHIVO-CIUDAD");
  EXPECT_EQ(dump.out.size(), 3u * 1049u);
  EXPECT_EQ(dump.out.substr(1049, 9), "11001   A");
}

TEST_F(IpsData, CreateAndMissingFiles) {
  EXPECT_EQ(run(std::string("create ") + kCities + " ARCHIVO-CIUDAD").code, 0);
  ToolRun empty = run(std::string("dump ") + kCities + " ARCHIVO-CIUDAD");
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.out, "");
  ToolRun missing = run("dump '\\\\SRV\\DATOS\\NADA.DAT' ARCHIVO-CIUDAD");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no such file"), std::string::npos);
  EXPECT_EQ(run(std::string("create ") + kCities + " NO-SUCH-LAYOUT").code, 2);
  // A layout that does not match the file's is refused.
  ToolRun wrong = run(std::string("dump ") + kCities + " ARCHIVO-ENTIDADES");
  EXPECT_EQ(wrong.code, 1);
  EXPECT_NE(wrong.err.find("39"), std::string::npos) << wrong.err;
}

TEST_F(IpsData, DemoPrintsTheSessionKey) {
  ToolRun demo = run("demo");
  ASSERT_EQ(demo.code, 0) << demo.err;
  EXPECT_NE(demo.out.find("000000000012345ABCDEFGHIJKLMN"), std::string::npos);
  // Laying it again refreshes it.
  EXPECT_EQ(run("demo").code, 0);
}

}  // namespace
