// ips-host: the POST body limit, and the room of a large body given back.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"

namespace ips::test {
namespace {

const Headers kForm = {{"Content-Type", "application/x-www-form-urlencoded"}};

// A url-encoded body of exactly n bytes that form-echo answers with "a=...".
std::string body_of(size_t n) {
  std::string head = "fields=a&a=";
  return head + std::string(n - head.size(), 'x');
}

class HostBodyLimit : public HostTest {
 public:
  static void SetUpTestSuite() { start({.settings = {{"body-limit", "1000"}}}); }
};

TEST_F(HostBodyLimit, AtTheLimitIsServedAboveIs413) {
  Response at = host().request("POST", "/form-echo", body_of(1000), kForm);
  EXPECT_EQ(at.status, 200) << at.error;
  EXPECT_EQ(at.body.substr(0, 4), "a=xx");
  for (size_t n : {size_t{1001}, size_t{5000}, size_t{3} << 20}) {
    Response over = host().request("POST", "/form-echo", body_of(n), kForm);
    EXPECT_EQ(over.status, 413) << n << " " << over.error;
    EXPECT_EQ(over.body.find("a=x"), std::string::npos);
  }
}

TEST_F(HostBodyLimit, ChunkedBodyOverTheLimit) {
  std::string chunk(600, 'x');
  std::string body = "fields=a&a=";
  char hex[16];
  std::snprintf(hex, sizeof hex, "%zx", body.size());
  std::string chunked = std::string(hex) + "\r\n" + body + "\r\n";
  for (int i = 0; i < 3; ++i) chunked += "258\r\n" + chunk + "\r\n";  // 0x258 = 600
  chunked += "0\r\n\r\n";
  Headers h = kForm;
  h.emplace_back("Transfer-Encoding", "chunked");
  Response r = host().request("POST", "/form-echo", chunked, h);
  EXPECT_EQ(r.status, 413) << r.error;
}

TEST_F(HostBodyLimit, A413ReachesNoModule) {
  // form-echo with sleep-ms would hold the answer; a 413 comes at once and the
  // access log shows no 200 for it.
  Response r = host().request("POST", "/form-echo", body_of(2000) + "&silent=1", kForm);
  EXPECT_EQ(r.status, 413);
  // A module that had run would have answered 500 (silent): there is none.
  // (The access-log line is written once the answer is out: wait for it.)
  std::string log = host().log();
  for (int i = 0; i < 200 && log.find("form-echo 413") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    log = host().log();
  }
  EXPECT_EQ(log.find("form-echo: runtime error"), std::string::npos) << log;
  EXPECT_EQ(log.find("form-echo 500"), std::string::npos) << log;
  EXPECT_NE(log.find("form-echo 413"), std::string::npos) << log;
  // And the host goes on serving.
  EXPECT_EQ(host().request("POST", "/form-echo", body_of(100), kForm).status, 200);
}

class HostDefaultBodyLimit : public HostTest {};

TEST_F(HostDefaultBodyLimit, FourMegabytes) {
  EXPECT_EQ(host().request("POST", "/fixed-page", body_of(4194304), kForm).status, 200);
  EXPECT_EQ(host().request("POST", "/fixed-page", body_of(4194305), kForm).status, 413);
}

// The room of large requests is given back to the system once they ended.
// glibc raises the size of the blocks it maps apart to the largest one
// freed, so that every large body after the first would be read into the
// heap of the worker thread that serves it, which would keep its room for
// good: each thread's heap would hold the largest requests it ever served.
// One worker thread, whose heap every body passes through.
class HostLargeBlocks : public HostTest {
 public:
  static void SetUpTestSuite() { start({.settings = {{"threads", "1"}}}); }
};

// The host's anonymous resident memory in kB (the heaps and mappings of
// its own, no file's pages).
long anonymous_kb(pid_t pid) { return status_kb(pid, "RssAnon"); }

TEST_F(HostLargeBlocks, TheRoomOfLargeBodiesIsGivenBack) {
  // The sanitizer pass's host (IPS_E2E_BUILD) takes its memory from the
  // sanitizer's own allocator, which keeps what is freed for a while.
  if (const char* other = std::getenv("IPS_E2E_BUILD"); other && *other)
    GTEST_SKIP() << "a sanitized host: its allocator is not glibc's";
  ASSERT_EQ(host().request("POST", "/form-echo", body_of(100), kForm).status, 200);
  const long before = anonymous_kb(host().pid());
  ASSERT_GT(before, 0);
  for (int i = 0; i < 3; ++i) {
    Response r = host().request("POST", "/form-echo", body_of(size_t{3} << 20), kForm);
    ASSERT_EQ(r.status, 200) << r.error;
    EXPECT_EQ(r.body.substr(0, 4), "a=xx");
  }
  // A small request after them, on the one thread: the large ones have
  // ended and let their bodies go.
  ASSERT_EQ(host().request("POST", "/form-echo", body_of(100), kForm).status, 200);
  EXPECT_LT(anonymous_kb(host().pid()) - before, 1024) << "kB before: " << before;
}

}  // namespace
}  // namespace ips::test
