// The declared settings: the table itself, every setting the source reads is
// declared (with the same default), and the example settings file and the
// settings reference (docs/settings.md) are the ones the declarations make.
//
// After adding or changing a declaration, remake the two documents with
//   UPDATE_SETTINGS_DOCS=1 build/unit-tests --gtest_filter='DeclaredSettings.*'
// (scripts/update-settings-docs.sh).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/common/settings.h"

namespace ips::settings {
namespace {

namespace fs = std::filesystem;

const std::string kSource = IPS_SOURCE_DIR;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool updating() {
  const char* v = std::getenv("UPDATE_SETTINGS_DOCS");
  return v && *v && std::string(v) != "0";
}

std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

TEST(DeclaredSettings, TableIsWellFormed) {
  std::set<std::string> names;
  ASSERT_FALSE(declared().empty());
  for (const Declared& d : declared()) {
    std::string where = std::string(d.file) + ":" + std::to_string(d.line) + " " + d.name;
    EXPECT_TRUE(std::regex_match(d.name, std::regex("[a-z][a-z0-9]*(-[a-z0-9]+)*"))) << where;
    EXPECT_TRUE(names.insert(d.name).second) << where << ": declared twice";
    std::string why;
    EXPECT_TRUE(valid(d.kind, d.fallback, &why)) << where << ": its default is not " << why;
    EXPECT_NE(std::string(d.what), "") << where;
    EXPECT_TRUE(std::string(d.file).ends_with("settings.def")) << where;
    EXPECT_EQ(find_declared(d.name), &d) << where;
  }
}

// What a request waits for by default (a record another request holds, a
// file another request writes, a shared work file another request fills) it
// waits for less long than a stop waits for the running requests: a front
// end's request gets its answer, and a stop is never held by a request that
// is only waiting.
TEST(DeclaredSettings, NoRequestWaitOutlastsAStop) {
  const Declared* stop = find_declared("stop-wait-ms");
  ASSERT_NE(stop, nullptr);
  for (const char* wait : {"lock-wait-ms", "busy-wait-ms", "shared-file-lock-wait-ms", "same-work-wait-ms"}) {
    const Declared* d = find_declared(wait);
    ASSERT_NE(d, nullptr) << wait;
    EXPECT_LT(std::stol(d->fallback), std::stol(stop->fallback)) << wait;
  }
}

// Every setting the source reads by name is declared, with the default the
// reader falls back to, and every declared setting is read somewhere.
TEST(DeclaredSettings, EverySettingReadIsDeclared) {
  const std::regex read(
      R"re((?:settings::get(?:_int)?|settings::(?:list|rows)|setting|number_setting)\s*\(\s*"([^"]*)"(?:\s*,\s*"((?:[^"\\]|\\.)*)"\s*\))?)re");
  std::set<std::string> seen;
  long files = 0;
  for (const char* top : {"platform", "vocabulary", "frame", "vouchers", "routines", "endpoints", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kSource + "/" + top)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      ++files;
      std::string text = slurp(entry.path());
      std::string rel = fs::relative(entry.path(), kSource).string();
      for (auto it = std::sregex_iterator(text.begin(), text.end(), read); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1];
        const Declared* d = find_declared(name);
        EXPECT_NE(d, nullptr) << rel << " reads the setting \"" << name
                              << "\", which no settings.def declares (add an IPS_SETTING line to the "
                                 "settings.def of its subsystem)";
        if (!d) continue;
        seen.insert(d->name);
        if ((*it)[2].matched) {
          EXPECT_EQ(unescape((*it)[2]), d->fallback)
              << rel << " falls back to another default for \"" << name << "\" than " << d->file << " declares";
        }
      }
    }
  }
  EXPECT_GT(files, 50);
  for (const Declared& d : declared())
    EXPECT_TRUE(seen.count(d.name)) << d.file << ":" << d.line << " declares \"" << d.name
                                    << "\", which nothing reads by name";
}

// The example settings file is the one the declarations make.
TEST(DeclaredSettings, ExampleFileIsCurrent) {
  fs::path path = kSource + "/scripts/ips-host.conf";
  std::string want = example_file();
  if (updating()) std::ofstream(path, std::ios::binary) << want;
  EXPECT_EQ(slurp(path), want) << path << " is not the one the declarations make; remake it with "
                                          "scripts/update-settings-docs.sh";
  // And it loads: every line in it is a settings line once uncommented.
  std::string uncommented;
  std::istringstream lines(want);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, std::regex("# ([a-z0-9-]+) =(.*)"))) uncommented += m[1].str() + " =" + m[2].str() + "\n";
  }
  fs::path copy = fs::temp_directory_path() / ("ips-example-" + std::to_string(::getpid()) + ".conf");
  std::ofstream(copy, std::ios::binary) << uncommented;
  std::string error;
  EXPECT_TRUE(load(copy.string(), &error)) << error;
  for (const Declared& d : declared()) {
    if (!d.test_only) {
      EXPECT_EQ(get(d.name, "?"), d.fallback) << d.name;
      continue;
    }
    // The test settings are no settings of an installation: not in it.
    EXPECT_EQ(want.find("# " + std::string(d.name) + " ="), std::string::npos) << d.name;
  }
  load("", &error);
  fs::remove(copy);
}

// The settings reference is the one the declarations make: how settings are
// given, then a table for each folder of declaration files.
TEST(DeclaredSettings, ReferenceIsCurrent) {
  const std::string heading =
      "# Settings\n"
      "\n"
      "Every setting of ips-host with its default, grouped by the folder whose\n"
      "`settings.def` files declare it (as `ips-host --print-settings` and\n"
      "[`scripts/ips-host.conf`](../scripts/ips-host.conf) group them). Made from\n"
      "the declarations: the unit test DeclaredSettings.ReferenceIsCurrent keeps\n"
      "it so, and `scripts/update-settings-docs.sh` remakes it (on a merge\n"
      "conflict here, take either side and run it again).\n"
      "\n"
      "How they are given: one settings file (`--settings FILE`), one\n"
      "`name = value` a line, `#` starts a comment, a value with blanks at either\n"
      "end or a `#` goes in double quotes. The environment overrides the file:\n"
      "`IPS_` and the name in capitals with `_` for `-` (`temp-folder` is\n"
      "`IPS_TEMP_FOLDER`). The flags `--root`, `--listen`, `--modules` and\n"
      "`--pages` override both. A name that is not below or a value not of its\n"
      "setting's form stops the start with status 2, naming the file and line\n"
      "(or the variable).\n"
      "\n";
  fs::path path = kSource + "/docs/settings.md";
  std::string want = heading + markdown_table();
  if (updating()) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << want;
  }
  EXPECT_EQ(slurp(path), want) << path << " is not the one the declarations make; remake it with "
                                          "scripts/update-settings-docs.sh";
}

}  // namespace
}  // namespace ips::settings
