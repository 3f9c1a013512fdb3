// The limits of an answer: one past answer-limit is refused while its
// module makes it, holding no more than the limit of memory or of its
// temporary file meanwhile, while a clerk's save beside it is answered; the
// temporary files of the answers stop at spill-limit and at a full disk,
// and the request is refused, never answered in part.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/small_tmpfs_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

const Headers kForm = {{"Content-Type", "application/x-www-form-urlencoded"}};

// A form-echo body whose answer lists `rounds` rounds of 100 lines of
// 1,000 bytes ("a=" and the value) and a line end: some 100 kB a round.
std::string list_body(long rounds) {
  std::string fields;
  for (int i = 0; i < 100; ++i) fields += i ? ",a" : "a";
  return "fields=" + fields + "&times=" + std::to_string(rounds) + "&a=" + std::string(998, 'x');
}

// The bytes of disk that the host's files without a name in `folder` take
// (the temporary files of its answers), by its descriptors.
uint64_t unnamed_bytes(pid_t pid, const std::string& folder) {
  namespace fs = std::filesystem;
  uint64_t bytes = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const std::string target = fs::read_symlink(e.path(), ec).string();
    if (ec || target.rfind(folder + "/", 0) != 0 || target.find("(deleted)") == std::string::npos) continue;
    struct stat st {};
    if (::stat(e.path().c_str(), &st) == 0) bytes += static_cast<uint64_t>(st.st_blocks) * 512;
  }
  return bytes;
}

// The most the host held while `f` ran: resident memory (kB over what it
// held before) and the temporary files' bytes in `folder`, looked at every
// millisecond.
struct Held {
  long rss_kb = 0;
  uint64_t spilled = 0;
};
template <class F>
Held held_while(pid_t pid, const std::string& folder, F f) {
  const long before = status_kb(pid, "VmRSS");
  std::atomic<bool> done{false};
  Held most;
  std::thread watch([&] {
    while (!done.load()) {
      most.rss_kb = std::max(most.rss_kb, status_kb(pid, "VmRSS") - before);
      most.spilled = std::max(most.spilled, unnamed_bytes(pid, folder));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  f();
  done.store(true);
  watch.join();
  return most;
}

std::string too_large(uint64_t limit) {
  return "the answer would pass the limit of one answer (answer-limit, " + std::to_string(limit) +
         " bytes): it is not sent; ask for less\n";
}

constexpr uint64_t kLimit = 16 << 20;

class AnswerLimit : public HostTest {
 public:
  static void SetUpTestSuite() {
    tmp_ = make_temp_folder("answer-limit-tmp");
    start({.settings = {{"threads", "4"}, {"answer-limit", std::to_string(kLimit)}}, .env = {{"TMPDIR", tmp_}}});
  }
  static void TearDownTestSuite() {
    HostTest::TearDownTestSuite();
    std::filesystem::remove_all(tmp_);
  }
  static inline std::string tmp_;
};

// A list of 400 MB asked beside a clerk's save (their requests in the host
// together): the list is refused once it would pass the limit, the host
// holding no more than the limit of memory or disk for it meanwhile; the
// save is answered as ever, and so is a list within the limit.
TEST_F(AnswerLimit, AnAnswerPastItIsRefusedAndASaveBesideItAnswered) {
  Response list, save;
  const Held held = held_while(host().pid(), tmp_, [&] {
    std::thread big([&] {
      Headers h = kForm;
      h.push_back({"X-Ips-Gather", "beside 2"});
      HttpConnection c(host().port());
      list = c.request("POST", "/form-echo", list_body(4000), h);
    });
    Headers h = kForm;
    h.push_back({"X-Ips-Gather", "beside 2"});
    HttpConnection c(host().port());
    save = c.request("POST", "/form-echo", "fields=cod&cod=52111222&flush-ms=1", h);
    big.join();
  });
  EXPECT_EQ(save.status, 200) << save.error;
  EXPECT_EQ(save.body, "cod=52111222");
  EXPECT_EQ(list.status, 500) << list.error;
  EXPECT_EQ(list.body, too_large(kLimit));
  EXPECT_EQ(list.header("content-type"), "text/plain; charset=ISO-8859-1");
  EXPECT_TRUE(host().wait_for_log(" POST form-echo 500 - ")) << host().log();
  EXPECT_TRUE(host().wait_for_log("its answer passed answer-limit (" + std::to_string(kLimit) +
                                  " bytes) while it was made: refused"))
      << host().log();
  EXPECT_LE(held.spilled, kLimit) << "bytes of its temporary file";
  if (const char* other = std::getenv("IPS_E2E_BUILD"); !other || !*other) {  // a sanitizer's allocator keeps more
    EXPECT_LT(held.rss_kb, long{kLimit / 1024} + 32 * 1024) << "kB of memory more while it was made";
  }
  EXPECT_EQ(unnamed_bytes(host().pid(), tmp_), 0u) << "its file went with it";

  // Up to the limit, whole.
  Response within = host().request("POST", "/form-echo", list_body(150), kForm);
  ASSERT_EQ(within.status, 200) << within.error;
  EXPECT_EQ(within.body.size(), size_t{15000} * 1001 - 1);
}

// A frame's endpoint whose list would pass the limit: the same refusal,
// its request taken back through its error exit (the log names the call).
class AnswerLimitOfAnEndpoint : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"answer-limit", std::to_string(kLimit)}}}); }
};

TEST_F(AnswerLimitOfAnEndpoint, IsRefusedAsItIsMade) {
  Response r = call("long-list-probe", datosh({kSession, kCompany, "01", digits(999999, 6), "N"}));
  EXPECT_EQ(r.status, 500) << r.error;
  EXPECT_EQ(r.body, too_large(kLimit));
  EXPECT_TRUE(host().wait_for_log("frame/answers.cpp:")) << host().log();
  EXPECT_TRUE(host().wait_for_log(" POST long-list-probe 500 - ")) << host().log();
  // One of 6.7 MB, within it, as ever.
  Response whole = call("long-list-probe", datosh({kSession, kCompany, "01", digits(12000, 6), "N"}));
  EXPECT_EQ(whole.status, 200);
  EXPECT_GT(whole.body.size(), size_t{6} << 20);
}

// The temporary files of the answers hold spill-limit at most: a list whose
// file would pass it is refused (503), one waiting for its client that the
// file cannot take is answered 500; what fits is answered whole after.
TEST(SpillLimit, TheTemporaryFilesStopAtIt) {
  const std::string tmp = make_temp_folder("spill-limit-tmp");
  constexpr uint64_t kSpill = 6 << 20;
  {
    Host host({.settings = {{"threads", "2"}, {"answer-memory", "0"}, {"spill-limit", std::to_string(kSpill)}},
               .env = {{"TMPDIR", tmp}}});
    Response list;
    const Held held = held_while(host.pid(), tmp,
                                 [&] { list = host.request("POST", "/form-echo", list_body(100), kForm); });
    EXPECT_EQ(list.status, 503) << list.error;
    EXPECT_EQ(list.body,
              "the answer could not be kept while it was made: the host's temporary room is full; try again later\n");
    EXPECT_TRUE(host.wait_for_log("its answer could not be kept while it was made: the temporary files of the "
                                  "answers hold their limit (spill-limit, " +
                                  std::to_string(kSpill) + " bytes)"))
        << host.log();
    EXPECT_LE(held.spilled, kSpill);
    // 3.5 MB: in memory while made, in the file while it waits (answer-memory 0).
    Response fits = host.request("POST", "/form-echo", list_body(35), kForm);
    EXPECT_EQ(fits.status, 200) << fits.error;
    EXPECT_EQ(fits.body.size(), size_t{3500} * 1001 - 1);
  }
  std::filesystem::remove_all(tmp);
}

// A temporary folder on a disk that fills: the list whose file meets the
// full disk is refused, its room given back, and never goes on in memory.
TEST(SpillOnAFullDisk, IsRefused) {
  SmallTmpfs tmp("spill-full-disk");
  std::string why;
  if (!tmp.mount(16 << 20, &why)) GTEST_SKIP() << why << " (a test run by root mounts a tmpfs of its own)";
  Host host({.settings = {{"threads", "2"}}, .env = {{"TMPDIR", tmp.folder()}}});
  ASSERT_TRUE(tmp.leave_room(2 << 20));
  Response list;
  const Held held = held_while(host.pid(), tmp.folder(),
                               [&] { list = host.request("POST", "/form-echo", list_body(200), kForm); });
  EXPECT_EQ(list.status, 503) << list.error;
  EXPECT_EQ(list.body,
            "the answer could not be kept while it was made: the host's temporary room is full; try again later\n");
  EXPECT_TRUE(host.wait_for_log("its answer could not be kept while it was made: writing the temporary file of "
                                "the answer: No space left on device"))
      << host.log();
  if (const char* other = std::getenv("IPS_E2E_BUILD"); !other || !*other) {
    EXPECT_LT(held.rss_kb, 40 * 1024) << "kB of memory more: the list did not go on in memory";
  }
  EXPECT_GE(tmp.free_bytes(), uint64_t{1} << 20) << "its room is given back";
  Response small = host.request("POST", "/form-echo", list_body(10), kForm);
  EXPECT_EQ(small.status, 200) << small.error;
}

}  // namespace
}  // namespace ips::test
