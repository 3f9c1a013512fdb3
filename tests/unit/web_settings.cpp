// Installation settings: the file, set() and the environment.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/common/settings.h"

namespace ips::settings {
namespace {

namespace fs = std::filesystem;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ips-settings-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
  }
  void TearDown() override {
    std::string error;
    load("", &error);  // no file values left for other tests
    fs::remove_all(dir_);
  }
  std::string file(const std::string& text) {
    std::string p = dir_ + "/s" + std::to_string(n_++) + ".conf";
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  std::string dir_;
  int n_ = 0;
};

TEST_F(Settings, FileLines) {
  std::string error;
  ASSERT_TRUE(load(file("# a comment\n"
                        "\n"
                        "wt-folder = D:\\WEB\\MAIN-NOVAL\\BIN\\ISAPI\n"
                        "  wt-spaces\t=\t  inner  spaces  \r\n"
                        "wt-empty =\n"
                        "wt-comment = value # trailing comment\n"
                        "wt-quoted = \"  keeps # and blanks \"  # comment\n"
                        "WT-Upper = 7\n"
                        "wt-eq = a=b\n"
                        "wt-dup = first\n"
                        "wt-dup = second"),  // no final line end
                   &error))
      << error;
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"wt-folder", "D:\\WEB\\MAIN-NOVAL\\BIN\\ISAPI"},
      {"wt-spaces", "inner  spaces"},
      {"wt-empty", ""},
      {"wt-comment", "value"},
      {"wt-quoted", "  keeps # and blanks "},
      {"wt-upper", "7"},
      {"WT-UPPER", "7"},
      {"wt-eq", "a=b"},
      {"wt-dup", "second"},
      {"wt-missing", "fallback"},
  };
  for (const auto& c : cases) EXPECT_EQ(get(c.name, "fallback"), c.want) << c.name;
  EXPECT_EQ(get_int("wt-upper", 0), 7);
}

TEST_F(Settings, BadFiles) {
  std::string error;
  for (const char* text : {"just words\n", "= value\n", "two words = x\n", "a = \"unclosed\n",
                           "a = \"x\" junk\n", "ok = 1\nbroken\n"}) {
    error.clear();
    EXPECT_FALSE(load(file(text), &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  EXPECT_FALSE(load(dir_ + "/does-not-exist.conf", &error));
  EXPECT_NE(error.find("does-not-exist.conf"), std::string::npos);
  // The line that is wrong is named.
  EXPECT_FALSE(load(file("a = 1\nb = 2\nthird line\n"), &error));
  EXPECT_NE(error.find(":3:"), std::string::npos) << error;
}

TEST_F(Settings, FailedLoadKeepsTheOldValues) {
  std::string error;
  ASSERT_TRUE(load(file("wt-keep = 1\n"), &error));
  EXPECT_FALSE(load(file("wt-keep = 2\nnonsense\n"), &error));
  EXPECT_EQ(get("wt-keep", ""), "1");
  // A new file replaces the old one's values entirely.
  ASSERT_TRUE(load(file("wt-other = 3\n"), &error));
  EXPECT_EQ(get("wt-keep", "gone"), "gone");
  ASSERT_TRUE(load("", &error));
  EXPECT_EQ(get("wt-other", "gone"), "gone");
}

TEST_F(Settings, EnvironmentThenSetThenFile) {
  std::string error;
  ASSERT_TRUE(load(file("wt-layer = file\nwt-file-only = file\nwt-env-file = file\n"), &error));
  set("wt-layer", "flag");
  set("WT-set-only", "flag");
  ::setenv("IPS_WT_LAYER", "env", 1);
  ::setenv("IPS_WT_ENV_FILE", "env", 1);
  EXPECT_EQ(get("wt-layer", ""), "env");
  EXPECT_EQ(get("wt-env-file", ""), "env");
  EXPECT_EQ(get("wt-file-only", ""), "file");
  EXPECT_EQ(get("wt-set-only", ""), "flag");
  ::unsetenv("IPS_WT_LAYER");
  ::unsetenv("IPS_WT_ENV_FILE");
  EXPECT_EQ(get("wt-layer", ""), "flag");   // set() wins over the file
  EXPECT_EQ(get("wt-env-file", ""), "file");
  // Loading a file later does not undo set().
  ASSERT_TRUE(load(file("wt-layer = later-file\n"), &error));
  EXPECT_EQ(get("wt-layer", ""), "flag");
  // An empty environment value is a value.
  ::setenv("IPS_WT_FILE_ONLY", "", 1);
  EXPECT_EQ(get("wt-file-only", "fallback"), "");
  ::unsetenv("IPS_WT_FILE_ONLY");
}

TEST_F(Settings, Integers) {
  std::string error;
  ASSERT_TRUE(load(file("wt-n = 16\nwt-neg = -5\nwt-bad = 12abc\nwt-blank =\nwt-huge = 99999999999999999999999\n"),
                   &error));
  EXPECT_EQ(get_int("wt-n", 1), 16);
  EXPECT_EQ(get_int("wt-neg", 1), -5);
  EXPECT_EQ(get_int("wt-bad", 1), 1);
  EXPECT_EQ(get_int("wt-blank", 1), 1);
  EXPECT_EQ(get_int("wt-huge", 1), 1);
  EXPECT_EQ(get_int("wt-none", 42), 42);
  ::setenv("IPS_WT_N", "32", 1);
  EXPECT_EQ(get_int("wt-n", 1), 32);
  ::unsetenv("IPS_WT_N");
}

}  // namespace
}  // namespace ips::settings
