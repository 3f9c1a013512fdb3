// What one unit test changes of the process is put back after it: the
// settings that set() and load() put in force (the test clock among them)
// and the program's IPS_ variables of the environment; and the commits its
// requests left on the thread for their flush (which a host's request
// waits for at its end) are let go, so that the next test's are its own.  The tests run as one
// process, in their declared order or shuffled (--gtest_shuffle), so no test
// reads what another left, whatever ran before it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/settings.h"
#include "platform/files/journal_flush.h"

extern char** environ;

namespace ips {
namespace {

// The IPS_ variables of the environment, name by name.
std::map<std::string, std::string> ips_variables() {
  std::map<std::string, std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const size_t equals = entry.find('=');
    if (entry.substr(0, 4) != "IPS_" || equals == std::string_view::npos) continue;
    out.emplace(std::string(entry.substr(0, equals)), std::string(entry.substr(equals + 1)));
  }
  return out;
}

// What is in force at a point, and put back.
class Picture {
 public:
  Picture() : environment_(ips_variables()) {}
  void put_back() const {
    for (const auto& [name, value] : ips_variables())
      if (!environment_.count(name)) ::unsetenv(name.c_str());
    for (const auto& [name, value] : environment_) ::setenv(name.c_str(), value.c_str(), 1);
    settings::environment_changed();
    settings_.put_back();
  }

 private:
  settings::Kept settings_;
  std::map<std::string, std::string> environment_;
};

// A suite's own set-up (SetUpTestSuite) stands for each of its tests and is
// taken back after the suite; each test's changes after the test.
class KeptBetweenTests : public ::testing::EmptyTestEventListener {
  void OnTestSuiteStart(const ::testing::TestSuite&) override { suite_.emplace(); }
  void OnTestStart(const ::testing::TestInfo&) override { test_.emplace(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    put_back(test_);
    (void)files::take_unflushed();
  }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { put_back(suite_); }

  static void put_back(std::optional<Picture>& picture) {
    if (picture) picture->put_back();
    picture.reset();
  }

  std::optional<Picture> suite_, test_;
};

// Appended before main() runs the tests: every test of the program has it.
[[maybe_unused]] const bool kept_between_tests = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new KeptBetweenTests);
  return true;
}();

}  // namespace
}  // namespace ips
