// Exclusive claims on a shared file's name: one holder at a time, across
// handles, threads and spellings of the name; a waiter gets it when it is
// given up, or "51" at the end of its wait.  A claim for a moment keeps the
// name taken for that moment after it ends.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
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

// How many descriptors of this process are open on `path`.
size_t opened(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path wanted = fs::weakly_canonical(path, ec);
  size_t n = 0;
  for (fs::directory_iterator fd("/proc/self/fd", ec), end; !ec && fd != end; fd.increment(ec)) {
    std::error_code link_error;
    if (fs::read_symlink(fd->path(), link_error) == wanted && !link_error) ++n;
  }
  return n;
}

// The waiter has come to its wait once it holds the companion open beside
// the holder's; given up then, the claim passes to it within its wait (a
// minute, far past the moment it takes).
TEST_F(FileClaimTest, AWaiterTakesItWhenItIsGivenUp) {
  auto a = std::make_unique<FileClaim>();
  ASSERT_EQ(a->take(kName, 0), status::kOk);
  const std::string companion = local("C/ZELTRIO/EXPORTAR/KQ-TABLA.DAT-lock");
  ASSERT_EQ(opened(companion), 1u);
  std::atomic<bool> taken{false};
  Status got;
  std::thread waiter([&] {
    FileClaim b;
    got = b.take(kName, 60000);
    taken = true;
  });
  const auto deadline = Clock::now() + std::chrono::minutes(1);
  while (opened(companion) < 2 && Clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(opened(companion), 2u) << "the waiter never came to its wait";
  EXPECT_FALSE(taken.load());
  a.reset();  // the holder goes
  waiter.join();
  EXPECT_EQ(got, status::kOk);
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
