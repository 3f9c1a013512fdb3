// ips-host: start, settings, module loading and a clean stop.
#include <signal.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"

namespace ips::test {
namespace {

TEST(HostLifecycle, SigtermStopsCleanlyAndTerminatesLoadedModules) {
  Host host;
  // Many first uses at once load the module once.
  std::vector<std::thread> clients;
  std::atomic<int> ok{0};
  for (int i = 0; i < 16; ++i)
    clients.emplace_back([&] {
      if (host.post("form-echo", {{"fields", "a"}, {"a", "1"}}).body == "a=1") ++ok;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(ok.load(), 16);
  EXPECT_EQ(occurrences(host.log(), "form-echo: GetExtensionVersion"), 1u) << host.log();
  EXPECT_EQ(occurrences(host.log(), "TerminateExtension"), 0u);

  EXPECT_EQ(host.stop(), 0);
  std::string log = host.log();
  EXPECT_EQ(occurrences(log, "form-echo: TerminateExtension 1"), 1u) << log;
  EXPECT_NE(log.find("ips-host: stopped"), std::string::npos) << log;
  // Nothing listens any more.
  HttpConnection c(host.port());
  EXPECT_EQ(c.request("GET", "/fixed-page").status, 0);
}

TEST(HostLifecycle, SigintStopsCleanly) {
  Host host;
  EXPECT_EQ(host.post("fixed-page", {}).status, 200);
  ASSERT_EQ(::kill(host.pid(), SIGINT), 0);
  // stop() sends SIGTERM as well; the host is already on its way out.
  EXPECT_EQ(host.stop(), 0);
}

TEST(HostLifecycle, RunningRequestsFinishBeforeTheStop) {
  Host host;
  ASSERT_EQ(host.post("form-echo", {}).status, 200);  // loaded
  std::vector<std::thread> slow;
  std::vector<Response> answers(4);
  for (int i = 0; i < 4; ++i)
    slow.emplace_back([&, i] {
      answers[i] = host.post("form-echo", {{"fields", "n"}, {"n", std::to_string(i)}, {"sleep-ms", "1500"}});
    });
  // Wait until all four are inside the module.
  host.wait_for_log("form-echo: sleeping", 4);
  EXPECT_EQ(occurrences(host.log(), "form-echo: sleeping"), 4u);
  // The stop ends cleanly, every request answered whole: it waited for
  // them (one it cut would leave its client without an answer and the exit
  // code 1).
  EXPECT_EQ(host.stop(), 0);
  for (auto& t : slow) t.join();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(answers[i].status, 200) << i << " " << answers[i].error;
    EXPECT_EQ(answers[i].body, "n=" + std::to_string(i));
  }
}

// (That the file's body-limit alone applies is HostBodyLimit's test.)
TEST(HostLifecycle, EnvironmentOverridesTheFile) {
  const Headers form = {{"Content-Type", "application/x-www-form-urlencoded"}};
  std::string body = "fields=a&a=" + std::string(200, 'x');
  Host host({.settings = {{"body-limit", "100"}}, .env = {{"IPS_BODY_LIMIT", "100000"}}});
  EXPECT_EQ(host.request("POST", "/form-echo", body, form).status, 200);
}

TEST(HostLifecycle, ModuleFolderSettingStillFindsThePages) {
  Host host({.settings = {{"module-folder", "E:\\OTRO\\SITIO\\BIN"}, {"threads", "1"}}});
  Response r = host.post("fixed-page", {});
  EXPECT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(r.body, "00|FIXED");
}

TEST(HostLifecycle, BadSettingsStopTheStart) {
  for (auto settings : std::vector<std::vector<std::pair<std::string, std::string>>>{
           {{"threads", "0"}}, {{"threads", "many"}}, {{"body-limit", "-1"}}, {{"lock-wait-ms", "5s"}}}) {
    try {
      Host host({.settings = settings});
      ADD_FAILURE() << "started with " << settings[0].first << " = " << settings[0].second;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("exited with 2"), std::string::npos) << e.what();
    }
  }
  // A settings file that cannot be read; a listen address that is no address.
  for (std::vector<std::string> args : {std::vector<std::string>{"--settings", "/dev/null/none"},
                                        std::vector<std::string>{"--listen", "nonsense"}}) {
    try {
      Host host({.args = args});
      ADD_FAILURE() << "started with " << args[0] << " " << args[1];
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("exited with 2"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace ips::test
