// ips-host's workers: a request's module runs on a worker of the host's
// `threads`, never on the web server's thread that took its connection, so
// a long request holds up no other connection (a clerk's kept connection, a
// new one), and past `threads` requests at work one more waits for the
// first worker free.  The long requests are form-echo's, held in their
// module until the test makes their release file: however slow the
// machine, they still run while the others are answered.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/let_go_support.h"

namespace ips::test {
namespace {

const std::string kForm = "application/x-www-form-urlencoded";

std::string lookup(const std::string& city) { return datosh({kSession, kCompany, "01", city, "0000"}); }

// A request held in form-echo until `release` stands (an hour at most).
Fields held_until(const std::string& release, const std::string& n) {
  return {{"fields", "n"}, {"n", n}, {"sleep-ms", "3600000"}, {"until", release}};
}

// Makes the file that lets the held requests go.
void release(const std::string& path) { std::ofstream made(path); }


// Sixteen clerks, each on a kept connection of its own, look up cities and
// save a service group, and as many more come on new connections, while one
// long request runs, sent on a kept connection made as theirs were (so
// that, on whichever of the web server's threads it is, the clerks' kept
// connections are there too but where the threads share them out evenly).
// At two workers one is left for the clerks: each
// clerk is answered, the lookups as they are alone and every save done,
// before the long request is let go, and the long request is answered whole.
TEST(HostWorkers, ALongRequestHoldsUpNoOtherConnection) {
  // No kept connection is closed as idle while the test runs, however slow
  // the machine: each clerk's requests all go on its first connection (the
  // client makes a new one only when a request got nothing back).
  Host host({.settings = {{"threads", "2"}, {"idle-timeout", "3600"}}});
  copy_demo(host.root());
  constexpr int kClerks = 16, kRounds = 20;
  std::vector<std::unique_ptr<HttpConnection>> kept;
  // The long request's connection is one of them, made and served as the
  // clerks' are, so that it is one of the web server's threads' like theirs.
  for (int i = 0; i <= kClerks; ++i) {
    kept.push_back(std::make_unique<HttpConnection>(host.port()));
    // Each connection made and served before the long request comes.
    Response r = kept.back()->request("POST", "/city-code-lookup", url_encode({{"datosh", lookup("11001")}}),
                                      {{"Content-Type", kForm}});
    ASSERT_EQ(r.status, 200) << r.error << host.log();
    ASSERT_EQ(r.body, "00|BOGOTA              |S");
  }

  const std::string release_path = host.folder() + "/release";
  LetGo releaser([&] { release(release_path); });
  Response long_answer;
  std::thread long_request([&] {
    long_answer = kept[kClerks]->request("POST", "/form-echo", url_encode(held_until(release_path, "long")),
                                         {{"Content-Type", kForm}});
  });
  ASSERT_TRUE(host.wait_for_log("form-echo: sleeping")) << host.log();

  std::vector<int> answered(kClerks, 0), saved(kClerks, 0), fresh(kClerks, 0);
  std::vector<std::thread> clerks;
  for (int i = 0; i < kClerks; ++i)
    clerks.emplace_back([&, i] {
      HttpConnection& c = *kept[i];
      for (int round = 0; round < kRounds; ++round) {
        Response r = c.request("POST", "/city-code-lookup", url_encode({{"datosh", lookup("11001")}}),
                               {{"Content-Type", kForm}});
        if (r.status == 200 && r.body == "00|BOGOTA              |S") ++answered[i];
      }
      const std::string code = std::to_string(60 + i);
      Response s = c.request(
          "POST", "/service-group-save",
          url_encode({{"datosh", datosh({kSession, kCompany, "01", "7", code, "GRUPO " + code, "80", "200",
                                         "28150501"})}}),
          {{"Content-Type", kForm}});
      if (s.status == 200 && error_page(s.body).statuscode == "00") saved[i] = 1;
      Response n = host.post("city-code-lookup", {{"datosh", lookup("11001")}});  // a new connection
      if (n.status == 200 && n.body == "00|BOGOTA              |S") fresh[i] = 1;
    });
  for (auto& t : clerks) t.join();
  const bool early = releaser.early();
  releaser.now();
  long_request.join();

  EXPECT_FALSE(early) << "the clerks were answered only once the long request was let go\n" << host.log();
  for (int i = 0; i < kClerks; ++i) {
    EXPECT_EQ(answered[i], kRounds) << "clerk " << i;
    EXPECT_EQ(kept[i]->connects(), 1u) << "clerk " << i << " was answered only on a new connection";
    EXPECT_EQ(saved[i], 1) << "clerk " << i << "\n" << host.log();
    EXPECT_EQ(fresh[i], 1) << "clerk " << i;
  }
  EXPECT_EQ(long_answer.status, 200) << long_answer.error;
  EXPECT_NE(long_answer.body.find("n=long"), std::string::npos) << long_answer.body;
  EXPECT_EQ(host.stop(), 0) << host.log();
}

// `threads` long requests at once, then one more: it waits for a worker
// (its module does not begin while the others run) and is answered once
// one of them ends.  The pause before the look gives the request time to
// reach the host; a busy machine that makes it too short weakens the test,
// never fails it.
TEST(HostWorkers, PastThreadsAtWorkARequestWaitsForTheFirstWorkerFree) {
  constexpr int kThreads = 3;
  Host host({.settings = {{"threads", std::to_string(kThreads)}}});
  // Every name laid before the first client begins: a vector that grows
  // moves the names a running client reads.
  std::vector<std::string> releases;
  for (int i = 0; i < kThreads; ++i) releases.push_back(host.folder() + "/release-" + std::to_string(i));
  std::vector<Response> answers(kThreads + 1);
  std::vector<std::thread> clients;
  for (int i = 0; i < kThreads; ++i)
    clients.emplace_back([&, i] { answers[i] = host.post("form-echo", held_until(releases[i], std::to_string(i))); });
  ASSERT_TRUE(host.wait_for_log("form-echo: sleeping", kThreads)) << host.log();
  const std::string last_release = host.folder() + "/release-last";
  clients.emplace_back(
      [&] { answers[kThreads] = host.post("form-echo", held_until(last_release, std::to_string(kThreads))); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(occurrences(host.log(), "form-echo: sleeping"), static_cast<size_t>(kThreads)) << host.log();

  // One worker frees: the one more begins on it, and is answered once let go.
  release(releases[0]);
  EXPECT_TRUE(host.wait_for_log("form-echo: sleeping", kThreads + 1)) << host.log();
  release(last_release);
  for (int i = 1; i < kThreads; ++i) release(releases[i]);
  for (auto& t : clients) t.join();
  for (int i = 0; i <= kThreads; ++i) {
    EXPECT_EQ(answers[i].status, 200) << i << " " << answers[i].error;
    EXPECT_NE(answers[i].body.find("n=" + std::to_string(i)), std::string::npos) << answers[i].body;
  }
  EXPECT_EQ(host.stop(), 0) << host.log();
}

// A module that runs longer than idle-timeout: its connection, suspended
// meanwhile, is not closed as idle, and the answer goes out whole.
TEST(HostWorkers, AModuleLongerThanIdleTimeoutIsAnswered) {
  Host host({.settings = {{"idle-timeout", "1"}}});
  HttpConnection c(host.port());
  Response r = c.request("POST", "/form-echo", url_encode({{"fields", "n"}, {"n", "1"}, {"sleep-ms", "2500"}}),
                         {{"Content-Type", kForm}});
  EXPECT_EQ(r.status, 200) << r.error << host.log();
  EXPECT_NE(r.body.find("n=1"), std::string::npos) << r.body;
  EXPECT_EQ(c.connects(), 1u);
  EXPECT_EQ(host.stop(), 0) << host.log();
}

}  // namespace
}  // namespace ips::test
