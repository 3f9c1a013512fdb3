// Exclusive claims on a shared file's name: one holder at a time, across
// handles, threads and spellings of the name; a waiter gets it when it is
// given up, or "51" at the end of its wait.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ips::files::testing
