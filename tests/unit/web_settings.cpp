// Installation settings: the file, the layers and the start checks.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/common/setting_rows.h"
#include "platform/common/settings.h"

extern char** environ;

namespace ips::settings {
namespace {

namespace fs = std::filesystem;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests set the IPS_ variables they need; none from outside.
    std::vector<std::string> ours;
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).substr(0, 4) == "IPS_") ours.emplace_back(std::string_view(*e).substr(0, std::string_view(*e).find('=')));
    for (const auto& v : ours) ::unsetenv(v.c_str());
    // As on the tests' hosts, the test settings are taken (TestSettings
    // turns the switch off).
    ::setenv(kTestSwitch, "1", 1);
    environment_changed();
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
                        "module-folder = D:\\WEB\\MAIN-NOVAL\\BIN\\ISAPI\n"
                        "  second-patient-base\t=\t  inner  spaces  \r\n"
                        "blanked-companion-id =\n"
                        "temp-folder = C:\\T\\ # trailing comment\n"
                        "oldest-web-data-folder = \"  keeps # and\\\"  # comment\n"
                        "THREADS = 7\n"
                        "web-data-folder = a=b\\\n"
                        "flat-file-folder = first\\\n"
                        "flat-file-folder = second\\"),  // no final line end
                   &error))
      << error;
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"module-folder", "D:\\WEB\\MAIN-NOVAL\\BIN\\ISAPI"},
      {"second-patient-base", "inner  spaces"},
      {"blanked-companion-id", ""},
      {"temp-folder", "C:\\T\\"},
      {"oldest-web-data-folder", "  keeps # and\\"},
      {"threads", "7"},
      {"THREADS", "7"},
      {"web-data-folder", "a=b\\"},
      {"flat-file-folder", "second\\"},
      {"export-folder", "fallback"},
  };
  for (const auto& c : cases) EXPECT_EQ(get(c.name, "fallback"), c.want) << c.name;
  EXPECT_EQ(get_int("threads", 0), 7);
  // Without a fallback of its own a setting falls back to its declared default.
  EXPECT_EQ(get("export-folder"), "C:\\ZELTRIO\\EXPORTAR\\");
  EXPECT_EQ(source_of("threads"), dir_ + "/s0.conf:8");
  EXPECT_EQ(source_of("export-folder"), "the default");
}

// Every fault of a settings file stops the load with a message naming the
// file, the line and what is wrong.
TEST_F(Settings, FileErrors) {
  struct Case {
    const char* text;
    const char* line;       // ":N:" expected in the message
    const char* mentions;   // and this
  } cases[] = {
      {"just words\n", ":1:", "not a \"name = value\" line"},
      {"= value\n", ":1:", "not a \"name = value\""},
      {"two words = x\n", ":1:", "not a \"name = value\""},
      {"threads = \"unclosed\n", ":1:", "not a \"name = value\""},
      {"threads = \"4\" junk\n", ":1:", "not a \"name = value\""},
      {"threads = 1\nbroken\n", ":2:", "not a \"name = value\""},
      // Unknown names: the near known ones, and where every setting is listed.
      {"# misspelt\nlistn = 127.0.0.1:18090\n", ":2:", "unknown setting \"listn\" (did you mean listen?)"},
      {"listn = 127.0.0.1:18090\n", ":1:", "(did you mean listen?); ips-host --print-settings lists every setting"},
      {"nothing-like-it = 1\n", ":1:", "unknown setting \"nothing-like-it\"; ips-host --print-settings lists"},
      // Values of the wrong form.
      {"test-clock = tomorrow\n", ":1:", "test-clock must be empty or a date and time YYYYMMDDHHMMSS, not \"tomorrow\""},
      {"test-clock = 20240230120000\n", ":1:", "not \"20240230120000\""},
      {"test-clock = 2024022912000\n", ":1:", "YYYYMMDDHHMMSS"},
      {"threads = 0\n", ":1:", "threads must be a number from 1 to 1024, not \"0\""},
      {"threads = many\n", ":1:", "not \"many\""},
      {"threads = 1025\n", ":1:", "from 1 to 1024"},
      {"body-limit = -1\n", ":1:", "body-limit must be a number"},
      {"lock-wait-ms = 5s\n", ":1:", "lock-wait-ms must be a number"},
      {"idle-timeout = 99999999999999999999999\n", ":1:", "idle-timeout must be a number"},
      {"listen = nonsense\n", ":1:", "listen must be HOST:PORT"},
      {"listen = 127.0.0.1:65536\n", ":1:", "listen must be HOST:PORT"},
      {"listen = 127.0.0.1:\n", ":1:", "listen must be HOST:PORT"},
      {"temp-folder = C:\\ZELTRIO\\TEMP\n", ":1:", "temp-folder must be a Windows folder name ending in \"\\\""},
      {"module-folder =\n", ":1:", "module-folder must be a Windows name"},
      {"import-client-city-code = 5001\n", ":1:", "must be empty or 5 digits, not \"5001\""},
      {"import-client-tax-number = 900.123.456\n", ":1:", "must be empty or 1 to 18 digits"},
      {"pathology-ledger-account-1 = 412504000501\n", ":1:", "must be empty or 1 to 11 digits"},
      {"privileged-operators = ADMI,TOOLONG\n", ":1:", "codes of up to 4 characters"},
      {"privileged-operators = ADMI,,JUAN\n", ":1:", "privileged-operators must be"},
      // Rows of a tax number and named items: the first item not of its form
      // is named.
      {"rips-company-adjustments = 900999011,lead=HSX\n", ":1:",
       "the item \"lead=HSX\" of the row of 900999011 is not lead=(up to 2)"},
      {"rips-company-adjustments = 900999011,lead=HS;900999012,colour=red\n", ":1:",
       "the item \"colour=red\" of the row of 900999012 names none of the items lead, convert, variant, branch, "
       "check-digit, concept"},
      {"rips-company-adjustments = 900999013,variant=11001:V1\n", ":1:",
       "the item \"variant=11001:V1\" of the row of 900999013 is not variant=(up to 5):(up to 2):(pairs)"},
      {"rips-company-adjustments = 900999013,variant=110011:V1:PZ\n", ":1:", "\"variant=110011:V1:PZ\""},
      {"rips-company-adjustments = 900999011,convert=A1P\n", ":1:", "\"convert=A1P\" of the row of 900999011 is not"},
      {"rips-company-adjustments = 900999011,branch=11:REGIONAL00111\n", ":1:", "is not branch=(up to 2):(up to 12)"},
      {"rips-company-adjustments = 900999011,check-digit=Y\n", ":1:", "is not check-digit=S|N"},
      {"rips-company-adjustments = 900999011,lead\n", ":1:", "the item \"lead\" of the row of 900999011 is not NAME=VALUE"},
      {"rips-company-adjustments = ACME,lead=HS\n", ":1:",
       "the row \"ACME,lead=HS\" does not begin with a tax number (1 to 10 digits)"},
      {"rips-company-adjustments = lead=HS\n", ":1:", "does not begin with a tax number"},
  };
  for (const auto& c : cases) {
    std::string path = file(c.text);
    std::string error;
    EXPECT_FALSE(load(path, &error)) << c.text;
    EXPECT_EQ(error.rfind(path + c.line, 0), 0u) << c.text << " -> " << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
  }
  std::string error;
  EXPECT_FALSE(load(dir_ + "/does-not-exist.conf", &error));
  EXPECT_NE(error.find("does-not-exist.conf"), std::string::npos);
}

// A setting that an earlier build read and this one does not still loads
// from a settings file written for that build; the host is told the line is
// read by nothing.  A name never known stays an error.
TEST_F(Settings, ARetiredSettingOfAnOlderFileIsToldAndLeftAlone) {
  std::string error;
  std::string path = file("threads = 3\njournal-open-retries = 10\n");
  ASSERT_TRUE(load(path, &error)) << error;
  EXPECT_EQ(get_int("threads", 0), 3);
  std::vector<std::string> warnings;
  EXPECT_TRUE(check(&error, &warnings)) << error;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], path + ":2: the setting journal-open-retries is no longer read; it is left alone");
  // The next file read says nothing of the last one's lines.
  ASSERT_TRUE(load(file("threads = 3\n"), &error)) << error;
  warnings.clear();
  EXPECT_TRUE(check(&error, &warnings)) << error;
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(load(file("journal-open-retry = 10\n"), &error));
}

TEST_F(Settings, GoodValuesOfEachForm) {
  std::string error;
  ASSERT_TRUE(load(file("test-clock = 20240229235959\n"
                        "listen = [::1]:0\n"
                        "threads = 1024\n"
                        "privileged-operators = ADMI, JUAN ,X\n"
                        "import-client-city-code = 05001\n"
                        "import-client-tax-number =\n"
                        "root = /srv/ips/root\n"
                        "rips-company-adjustments = 900999011,lead=HS,convert=A1P1T1,check-digit=S; "
                        "900999012 , lead=~~ , branch=*:REGIONAL0000,,concept=06;;900999013,variant=*:V9:\n"),
                   &error))
      << error;
  EXPECT_EQ(get("listen"), "[::1]:0");
  EXPECT_EQ(get("privileged-operators"), "ADMI, JUAN ,X");
}

// The rows of a rows setting as its reader takes them: each row's tax
// number and items in order, a value's parts split by ":" where the form has
// several, blanks around rows and items dropped, empty rows and items none.
// The rows follow a change of the value.
TEST_F(Settings, RowsOfARowsSetting) {
  set("rips-company-adjustments",
      " 900999011,lead=HS,convert=A:P1 ; ;900999013, variant=11001:V1:PZ,,variant=*:V9:,check-digit=N");
  std::shared_ptr<const Rows> rows = settings::rows("rips-company-adjustments");
  ASSERT_EQ(rows->size(), 2u);
  const Row& first = (*rows)[0];
  EXPECT_EQ(first.number, "900999011");
  ASSERT_EQ(first.items.size(), 2u);
  EXPECT_EQ(first.items[0].name, "lead");
  EXPECT_EQ(first.items[0].parts, std::vector<std::string>{"HS"});
  EXPECT_EQ(first.items[1].parts, std::vector<std::string>{"A:P1"});  // one part: the value whole
  const Row& second = (*rows)[1];
  EXPECT_EQ(second.number, "900999013");
  ASSERT_EQ(second.items.size(), 3u);
  EXPECT_EQ(second.items[0].parts, (std::vector<std::string>{"11001", "V1", "PZ"}));
  EXPECT_EQ(second.items[1].parts, (std::vector<std::string>{"*", "V9", ""}));
  EXPECT_EQ(second.items[2].name, "check-digit");
  EXPECT_EQ(settings::rows("rips-company-adjustments"), rows);  // the same value: parsed once

  set("rips-company-adjustments", "900999012,concept=06");
  rows = settings::rows("rips-company-adjustments");
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].number, "900999012");
  set("rips-company-adjustments", "");
  EXPECT_TRUE(settings::rows("rips-company-adjustments")->empty());
  // A setting of another form has no rows.
  EXPECT_TRUE(settings::rows("threads")->empty());
}

TEST_F(Settings, FailedLoadKeepsTheOldValues) {
  std::string error;
  ASSERT_TRUE(load(file("threads = 1\n"), &error));
  EXPECT_FALSE(load(file("threads = 2\nnonsense\n"), &error));
  EXPECT_FALSE(load(file("threads = 3\nlistn = x\n"), &error));
  EXPECT_EQ(get("threads", ""), "1");
  // A new file replaces the old one's values entirely.
  ASSERT_TRUE(load(file("idle-timeout = 3\n"), &error));
  EXPECT_EQ(get("threads", "gone"), "gone");
  ASSERT_TRUE(load("", &error));
  EXPECT_EQ(get("idle-timeout", "gone"), "gone");
}

// What set() and load() put in force is kept and put back whole: the values
// set since and the file read since are taken back, the file's lines of
// retired settings with it; what was set before stands again.
TEST_F(Settings, KeptValuesArePutBack) {
  std::string error;
  const std::string first = file("threads = 3\nidle-timeout = 4\n");
  ASSERT_TRUE(load(first, &error)) << error;
  set("listen", "127.0.0.1:1");
  const Kept kept;
  set("listen", "127.0.0.1:2");
  set("export-folder", "E:\\X\\");
  set("test-clock", "");
  ASSERT_TRUE(load(file("threads = 5\njournal-open-retries = 10\n"), &error)) << error;
  EXPECT_EQ(get("threads", ""), "5");
  kept.put_back();
  EXPECT_EQ(get("listen", ""), "127.0.0.1:1");
  EXPECT_EQ(get("export-folder"), "C:\\ZELTRIO\\EXPORTAR\\");
  EXPECT_EQ(source_of("export-folder"), "the default");
  EXPECT_EQ(source_of("test-clock"), "the default");
  EXPECT_EQ(get("threads", ""), "3");
  EXPECT_EQ(get("idle-timeout", ""), "4");
  EXPECT_EQ(source_of("threads"), first + ":1");
  std::vector<std::string> warnings;
  EXPECT_TRUE(check(&error, &warnings)) << error;
  EXPECT_TRUE(warnings.empty()) << warnings[0];
  // Another thread reads what was put back.
  std::string other;
  std::thread([&] { other = get("listen", ""); }).join();
  EXPECT_EQ(other, "127.0.0.1:1");
}

// Flags over the environment over the file.
TEST_F(Settings, FlagThenEnvironmentThenFile) {
  std::string error;
  ASSERT_TRUE(load(file("threads = 1\nidle-timeout = 1\nbody-limit = 1\n"), &error));
  ::setenv("IPS_THREADS", "2", 1);
  ::setenv("IPS_IDLE_TIMEOUT", "2", 1);
  environment_changed();
  set("threads", "3");
  EXPECT_EQ(get("threads", ""), "3");
  EXPECT_EQ(source_of("threads"), "--threads");
  EXPECT_EQ(get("idle-timeout", ""), "2");
  EXPECT_EQ(source_of("idle-timeout"), "the environment variable IPS_IDLE_TIMEOUT");
  EXPECT_EQ(get("body-limit", ""), "1");
  ::unsetenv("IPS_THREADS");
  ::unsetenv("IPS_IDLE_TIMEOUT");
  environment_changed();
  EXPECT_EQ(get("threads", ""), "3");
  EXPECT_EQ(get("idle-timeout", ""), "1");
  // Loading a file later does not undo set().
  ASSERT_TRUE(load(file("threads = 4\n"), &error));
  EXPECT_EQ(get("threads", ""), "3");
  // An empty environment value is a value.
  ::setenv("IPS_SECOND_PATIENT_BASE", "", 1);
  environment_changed();
  EXPECT_EQ(get("second-patient-base", "fallback"), "");
  ::unsetenv("IPS_SECOND_PATIENT_BASE");
  environment_changed();
}

// A thread reads the same settings on every request: each read answers the
// value in force for its name and fallback, through every change, whatever
// the thread read before and in whatever order.
TEST_F(Settings, ReadsAgainFollowEveryChange) {
  std::string error;
  const char* names[] = {"body-limit", "test-clock", "temp-folder", "web-data-folder", "module-folder",
                         "export-folder", "flat-file-folder", "busy-wait-ms", "lock-wait-ms", "threads"};
  auto read_all = [&](int round) {
    // Every name twice, with two fallbacks, and in capitals once.
    for (int pass = 0; pass < 2; ++pass)
      for (const char* n : names) {
        SCOPED_TRACE(std::string(n) + " round " + std::to_string(round));
        EXPECT_EQ(get(n, "one"), get(n, "one"));
        const std::string a = get(n, "one"), b = get(n, "two");
        if (a != b) {
          EXPECT_TRUE(a == "one" && b == "two") << a << " / " << b;
        }
        std::string upper(n);
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        EXPECT_EQ(get(upper, "one"), a);
      }
  };
  // body-limit from the file and the environment; export-folder set (a
  // value set stays for the process, until what was kept is put back).
  read_all(0);
  EXPECT_EQ(get("body-limit", "one"), "one");
  EXPECT_EQ(get("body-limit", "two"), "two");
  ASSERT_TRUE(load(file("body-limit = 5\nflat-file-folder = C:\\F\\\n"), &error));
  read_all(1);
  EXPECT_EQ(get("body-limit", "one"), "5");
  EXPECT_EQ(get("flat-file-folder", "two"), "C:\\F\\");
  ::setenv("IPS_BODY_LIMIT", "7", 1);
  EXPECT_EQ(get("body-limit", "one"), "5");  // the environment is read again when told
  environment_changed();
  EXPECT_EQ(get("body-limit", "one"), "7");
  EXPECT_EQ(get("BODY-LIMIT", "two"), "7");
  read_all(2);
  set("export-folder", "E:\\A\\");
  EXPECT_EQ(get("export-folder", "two"), "E:\\A\\");
  ::unsetenv("IPS_BODY_LIMIT");
  environment_changed();
  EXPECT_EQ(get("body-limit", "one"), "5");
  ASSERT_TRUE(load("", &error));
  EXPECT_EQ(get("body-limit", "one"), "one");
  EXPECT_EQ(get("flat-file-folder", "two"), "two");
  EXPECT_EQ(get("export-folder", "two"), "E:\\A\\");  // set() stays
  read_all(3);
  // Another thread reads the values in force too, not what this one saw.
  set("export-folder", "E:\\B\\");
  std::string other;
  std::thread([&] { other = get("export-folder", "one"); }).join();
  EXPECT_EQ(other, "E:\\B\\");
  EXPECT_EQ(get("export-folder", "one"), "E:\\B\\");
}

// What the start checks beyond the file: the environment's IPS_ variables
// and the flags.
TEST_F(Settings, StartChecks) {
  std::string error;
  EXPECT_TRUE(check(&error)) << error;
  struct Case {
    const char* variable;
    const char* value;
    const char* mentions;
  } cases[] = {
      {"IPS_TEST_CLOCK", "tomorrow", "the environment variable IPS_TEST_CLOCK: the setting test-clock must be"},
      {"IPS_THREADS", "0", "IPS_THREADS: the setting threads must be a number from 1 to 1024, not \"0\""},
  };
  for (const auto& c : cases) {
    ::setenv(c.variable, c.value, 1);
    environment_changed();
    error.clear();
    EXPECT_FALSE(check(&error)) << c.variable;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.variable << " -> " << error;
    ::unsetenv(c.variable);
    environment_changed();
  }
  // A variable that names no setting is told, not a fault.
  struct Unknown {
    const char* variable;
    const char* told;
  } unknown[] = {
      {"IPS_LISTN", "the environment variable IPS_LISTN names no setting (did you mean IPS_LISTEN?); "
                    "ips-host --print-settings lists every setting; it is left alone"},
      {"IPS_NOTHING_OF_THE_KIND", "IPS_NOTHING_OF_THE_KIND names no setting; ips-host --print-settings"},
  };
  for (const auto& u : unknown) {
    ::setenv(u.variable, "1", 1);
    std::vector<std::string> warnings;
    EXPECT_TRUE(check(&error, &warnings)) << u.variable << " -> " << error;
    ASSERT_EQ(warnings.size(), 1u) << u.variable;
    EXPECT_NE(warnings[0].find(u.told), std::string::npos) << warnings[0];
    EXPECT_LT(warnings[0].size(), 200u) << "one short line: " << warnings[0];
    ::unsetenv(u.variable);
  }
  // A file's unknown name names its near ones only.
  ASSERT_FALSE(load(file("temp-foldr = C:\\\n"), &error));
  EXPECT_NE(error.find("(did you mean temp-folder"), std::string::npos) << error;
  EXPECT_LT(error.size(), 300u) << error;
  set("listen", "nonsense");
  EXPECT_FALSE(check(&error));
  EXPECT_NE(error.find("--listen: the setting listen must be HOST:PORT"), std::string::npos) << error;
  set("listen", "127.0.0.1:0");
  EXPECT_TRUE(check(&error)) << error;
}

// A test setting in a settings file or the environment is refused, naming
// the file and line or the variable, unless the tests' switch is "1"; set()
// in the process takes it all the same.  The other settings load as before.
TEST_F(Settings, TestSettingsOnlyWithTheTestsSwitch) {
  const char* lines[] = {"test-clock = 20240315080000", "test-crash-after-changes = 30", "test-unsynced-writes = 1"};
  for (const char* switch_value : std::initializer_list<const char*>{"1", "0", "yes", "", nullptr}) {
    if (switch_value) ::setenv(kTestSwitch, switch_value, 1);
    else ::unsetenv(kTestSwitch);
    environment_changed();
    const bool on = switch_value && std::string_view(switch_value) == "1";
    EXPECT_EQ(test_settings_allowed(), on);
    for (const char* line : lines) {
      SCOPED_TRACE(std::string(line) + ", switch " + (switch_value ? switch_value : "unset"));
      const std::string name(line, std::string_view(line).find(' '));
      const std::string value(std::string_view(line).substr(name.size() + 3));
      std::string path = file("threads = 3\n" + std::string(line) + "\n");
      std::string error;
      if (on) {
        EXPECT_TRUE(load(path, &error)) << error;
      } else {
        EXPECT_FALSE(load(path, &error));
        EXPECT_EQ(error, path + ":2: the setting " + name +
                             " is a test setting, taken only by the hosts of the tests (IPS_TEST_SETTINGS=1 in "
                             "their environment); a deployment does not set it");
      }
      // The environment likewise.
      ASSERT_TRUE(load(file("threads = 3\n"), &error)) << error;
      const std::string variable = env_name_of(name);
      ::setenv(variable.c_str(), value.c_str(), 1);
      environment_changed();
      std::vector<std::string> warnings;
      error.clear();
      EXPECT_EQ(check(&error, &warnings), on) << error;
      if (!on) {
        EXPECT_EQ(error.rfind("the environment variable " + variable + ": the setting " + name +
                                  " is a test setting, taken only by the hosts of the tests",
                              0),
                  0u)
            << error;
      }
      EXPECT_TRUE(warnings.empty()) << "the switch is no unknown setting: " << warnings[0];
      ::unsetenv(variable.c_str());
      environment_changed();
    }
    // In the process, set() takes one whatever the switch.
    set("test-clock", "20240315080000");
    EXPECT_EQ(get("test-clock"), "20240315080000");
    std::string error;
    EXPECT_TRUE(check(&error)) << error;
    set("test-clock", "");
  }
  ::setenv(kTestSwitch, "1", 1);
  environment_changed();
}

TEST_F(Settings, Integers) {
  std::string error;
  ASSERT_TRUE(load(file("stop-wait-ms = 16\n"), &error));
  EXPECT_EQ(get_int("stop-wait-ms", 1), 16);
  EXPECT_EQ(get_int("busy-wait-ms", 42), 42);
  ::setenv("IPS_STOP_WAIT_MS", "32", 1);
  environment_changed();
  EXPECT_EQ(get_int("stop-wait-ms", 1), 32);
  ::setenv("IPS_STOP_WAIT_MS", "12abc", 1);
  environment_changed();
  EXPECT_EQ(get_int("stop-wait-ms", 1), 1);
  ::unsetenv("IPS_STOP_WAIT_MS");
  environment_changed();
}

}  // namespace
}  // namespace ips::settings
