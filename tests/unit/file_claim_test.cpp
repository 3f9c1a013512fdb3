// Exclusive claims on a shared file's name: one holder at a time, across
// handles, threads and spellings of the name; a waiter gets it when it is
// given up, or "51" at the end of its wait.  A claim for a moment keeps the
// name taken for that moment after it ends.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/files/file_claim.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kName = "C:\\ZELTRIO\\EXPORTAR\\KQ-TABLA.DAT";

class FileClaimTest : public FilesTest {};

TEST_F(FileClaimTest, OneHolderAtATime) {
  FileClaim a, b;
  ASSERT_EQ(a.take(kName, 0), status::kOk);
  EXPECT_TRUE(a.held());
  auto start = Clock::now();
  EXPECT_EQ(b.take(kName, 50), status::kLocked);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_FALSE(b.held());
  // Another spelling of the same name is the same claim.
  EXPECT_EQ(b.take("c:/zeltrio/exportar/kq-tabla.dat", 0), status::kLocked);
  // Another file is free.
  EXPECT_EQ(b.take("C:\\ZELTRIO\\EXPORTAR\\OTRO.DAT", 0), status::kOk);
  a.release();
  EXPECT_EQ(a.take(kName, 0), status::kOk);
}

TEST_F(FileClaimTest, AWaiterTakesItWhenItIsGivenUp) {
  auto a = std::make_unique<FileClaim>();
  ASSERT_EQ(a->take(kName, 0), status::kOk);
  Status got;
  Clock::time_point taken;
  std::thread waiter([&] {
    FileClaim b;
    got = b.take(kName, 10000);
    taken = Clock::now();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Clock::time_point released = Clock::now();
  a.reset();  // the holder goes
  waiter.join();
  EXPECT_EQ(got, status::kOk);
  EXPECT_GE(taken, released);
  EXPECT_LT(taken - released, std::chrono::seconds(2));
}

TEST_F(FileClaimTest, TheFolderIsMadeAndTheCompanionStays) {
  {
    FileClaim a;
    ASSERT_EQ(a.take(kName, 0), status::kOk);
  }
  EXPECT_TRUE(std::filesystem::exists(local("C/ZELTRIO/EXPORTAR/KQ-TABLA.DAT-lock")));
  EXPECT_FALSE(std::filesystem::exists(local("C/ZELTRIO/EXPORTAR/KQ-TABLA.DAT")));
  FileClaim b;
  EXPECT_EQ(b.take(kName, 0), status::kOk);
}

// A name claimed for a moment stays taken for that moment once the claim is
// given up (also from another process: the moment is in the companion), and
// is free again for another one.
TEST_F(FileClaimTest, AClaimForAMomentKeepsTheNameForThatMoment) {
  const char* work = "C:\\ZELTRIO\\TEMP\\OPER120000.TEM";
  FileClaim a, b;
  ASSERT_EQ(a.take_for(work, "20310315120000"), status::kOk);
  EXPECT_EQ(b.take_for(work, "20310315120000"), status::kLocked);  // held
  EXPECT_EQ(b.take_for(work, "20310316120000"), status::kLocked);  // held, whatever the moment
  EXPECT_EQ(b.take(work, 0), status::kLocked);
  a.release();
  EXPECT_EQ(b.take_for(work, "20310315120000"), status::kLocked);  // kept
  EXPECT_FALSE(b.held());
  EXPECT_EQ(b.take_for("c:/zeltrio/temp/oper120000.tem", "20310315120000"), status::kLocked);
  // A claim without a moment does not look at it and leaves it.
  ASSERT_EQ(b.take(work, 0), status::kOk);
  b.release();
  EXPECT_EQ(a.take_for(work, "20310315120000"), status::kLocked);
  // Another day's moment takes it, and keeps its own.
  ASSERT_EQ(a.take_for(work, "20310316120000"), status::kOk);
  a.release();
  EXPECT_EQ(b.take_for(work, "20310316120000"), status::kLocked);
  EXPECT_EQ(b.take_for(work, "20310315120000"), status::kOk);
  b.release();
  // A longer moment kept is not a shorter one.
  EXPECT_EQ(a.take_for(work, "2031031512000"), status::kOk);
  EXPECT_EQ(b.take_for("C:\\ZELTRIO\\TEMP\\OTHER.TEM", "20310315120000"), status::kOk);
  // Another process sees the moment kept.
  a.release();
  b.release();
  ASSERT_EQ(a.take_for(work, "20310317080000"), status::kOk);
  a.release();
  const pid_t child = ::fork();
  if (child == 0) {
    FileClaim c;
    const bool kept = c.take_for(work, "20310317080000") == status::kLocked;
    const bool other = c.take_for(work, "20310317080001") == status::kOk;
    ::_exit(kept && other ? 0 : 1);
  }
  int wstatus = 0;
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
}

}  // namespace
}  // namespace ips::files::testing
