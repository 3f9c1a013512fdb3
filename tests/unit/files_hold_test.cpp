// FileHold: requests that hold the same file name take turns; a hold not
// got in time is "51"; names are matched as Windows names are; a hold may
// wait a time of its own, and its holder sees who waits for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/files/file_hold.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

class FileHoldTest : public FilesTest {
 protected:
  void tune(RuntimeConfig& c) override { c.lock_wait_ms = 300; }
};

// Until `hold` is waited for by another, the waiter come to its wait (a
// minute at most, against a test that would hang).
bool waited_for_now(const FileHold& hold) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!hold.waited_for() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  return hold.waited_for();
}

TEST_F(FileHoldTest, ASecondHolderWaitsForTheFirst) {
  FileHold first;
  ASSERT_TRUE(first.take("\\\\SRV\\ZLT$\\EMP\\CONTROL\\KQ-UNSER.DAT").ok());
  std::atomic<bool> got{false};
  std::thread other([&] {
    FileHold second;
    // The same name written otherwise: the same file (a wait of its own,
    // far past lock-wait-ms, so that it is there when the first lets go).
    Status s = second.take("\\\\srv\\zlt$\\emp\\control\\kq-unser.dat", {}, 600000);
    got = s.ok();
  });
  EXPECT_TRUE(waited_for_now(first));
  EXPECT_FALSE(got.load());
  first.release();
  other.join();
  EXPECT_TRUE(got.load());
}

TEST_F(FileHoldTest, AHoldNotGotInTimeIs51AndOtherNamesDoNotWait) {
  FileHold first;
  ASSERT_TRUE(first.take("C:\\ZELTRIO\\A.JSON").ok());
  Status late;
  std::thread other([&] {
    FileHold second;
    late = second.take("C:\\ZELTRIO\\A.JSON");
  });
  other.join();
  EXPECT_EQ(late, status::kLocked);
  FileHold elsewhere;
  EXPECT_TRUE(elsewhere.take("C:\\ZELTRIO\\B.JSON").ok());
  // Ending a hold frees it.
  { FileHold scoped; }
  first.release();
  FileHold again;
  EXPECT_TRUE(again.take("C:\\ZELTRIO\\A.JSON").ok());
}

TEST_F(FileHoldTest, AWaitOfItsOwnAndTheHolderSeesWhoWaits) {
  const char* name = "C:\\ZELTRIO\\TEMP\\ADMI-GL-101010.TMP";
  FileHold first;
  ASSERT_TRUE(first.take(name).ok());
  EXPECT_FALSE(first.waited_for());
  // A wait of its own, far past lock-wait-ms: it is there when the first lets go.
  Status got;
  std::thread other([&] {
    FileHold second;
    got = second.take(name, {}, 600000);
  });
  EXPECT_TRUE(waited_for_now(first));
  first.release();
  other.join();
  EXPECT_TRUE(got.ok());
  EXPECT_FALSE(first.waited_for());  // none held

  // A wait of none is answered at once, and counts no longer as waiting.
  ASSERT_TRUE(first.take(name, "part").ok());
  Status late;
  std::thread impatient([&] {
    FileHold third;
    late = third.take(name, "part", 0);
  });
  impatient.join();
  EXPECT_EQ(late, status::kLocked);
  EXPECT_FALSE(first.waited_for());
}

TEST_F(FileHoldTest, PartsOfOneFileAreHeldApart) {
  const char* agenda = "\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-AGEND00.S19";
  FileHold first;
  ASSERT_TRUE(first.take(agenda, "000000012320240311").ok());
  Status same, other_part, whole, other_file;
  std::thread t([&] {
    FileHold a, b, c, d;
    same = a.take(agenda, "000000012320240311");
    other_part = b.take(agenda, "000000012320240312");
    whole = c.take(agenda);
    other_file = d.take("\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-AGEND15.S19", "000000012320240311");
  });
  t.join();
  EXPECT_EQ(same, status::kLocked);
  EXPECT_TRUE(other_part.ok());
  EXPECT_TRUE(whole.ok());
  EXPECT_TRUE(other_file.ok());
  // The same part written through another spelling of the name waits too.
  std::atomic<bool> got{false};
  std::thread w([&] {
    FileHold again;
    got = again.take("\\\\srv\\datos\\prog\\datos\\kq-agend00.s19", "000000012320240311", 600000).ok();
  });
  EXPECT_TRUE(waited_for_now(first));
  EXPECT_FALSE(got.load());
  first.release();
  w.join();
  EXPECT_TRUE(got.load());
}

}  // namespace
}  // namespace ips::files::testing
