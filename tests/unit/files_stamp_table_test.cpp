// The table of change stamps in shared memory: a word that a process left
// showing a commit under way when it died is cleared by the next process
// that maps the table while no other has it, and by no process while
// another runs.  Each test maps a table of its own, in processes of its own.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/files/file_stamps.h"

namespace ips::files {
namespace {

constexpr size_t kWord = 4242;  // a word of a file

class StampTableTest : public ::testing::Test {
 protected:
  void TearDown() override { ::shm_unlink(name_.c_str()); }

  // Runs `body` in a child process given the table as that process maps
  // it; the child's failures fail the test.
  void in_child(const std::function<void(uint64_t*)>& body) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      uint64_t* t = map_stamp_table(name_, 0);
      if (!t) _exit(2);
      body(t);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int ws = 0;
    ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
    ASSERT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0) << "the child failed";
  }

  // The word as it stands, read without taking part in the table's lock.
  uint64_t peek() {
    int fd = ::shm_open(name_.c_str(), O_RDONLY, 0);
    if (fd < 0) return 0;
    void* p = ::mmap(nullptr, (kWord + 1) * sizeof(uint64_t), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return 0;
    const uint64_t v = std::atomic_ref<uint64_t>(static_cast<uint64_t*>(p)[kWord]).load();
    ::munmap(p, (kWord + 1) * sizeof(uint64_t));
    return v;
  }

  // A process that begins a commit of the file, moving its word as
  // FileStamp::before_commit does, and dies inside it.
  void die_inside_a_commit() {
    in_child([](uint64_t* t) { std::atomic_ref<uint64_t>(t[kWord]).fetch_add((uint64_t{1} << 16) + 1); });
  }

  std::string name_ = "/ips-file-stamps-test-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(StampTableTest, AWordLeftUnderWayIsClearedByTheNextProcessAloneOnTheTable) {
  in_child([](uint64_t* t) { std::atomic_ref<uint64_t>(t[kWord]).fetch_add(uint64_t{7} << 16); });  // seven commits ended
  die_inside_a_commit();
  const uint64_t left = peek();
  ASSERT_FALSE(FileStamp::quiet(left));
  in_child([](uint64_t*) {});
  const uint64_t now = peek();
  EXPECT_TRUE(FileStamp::quiet(now));
  EXPECT_GT(now, left) << "moved past every value it held: nothing kept under one is taken for current";
}

TEST_F(StampTableTest, AWordLeftUnderWayStaysWhileAnotherProcessHasTheTable) {
  // A process that keeps the table mapped until the test lets it go.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  int up[2];
  ASSERT_EQ(::pipe(up), 0);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(go[1]);
    ::close(up[0]);
    const bool mapped = map_stamp_table(name_, 0) != nullptr;
    char c = mapped ? 'y' : 'n';
    (void)!::write(up[1], &c, 1);
    (void)!::read(go[0], &c, 1);
    _exit(0);
  }
  ::close(go[0]);
  ::close(up[1]);
  char c = 0;
  ASSERT_EQ(::read(up[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  die_inside_a_commit();
  const uint64_t left = peek();
  in_child([](uint64_t*) {});
  EXPECT_EQ(peek(), left) << "a commit of the running process may be under way";

  ::close(go[1]);  // the holder ends
  int ws = 0;
  ASSERT_EQ(::waitpid(holder, &ws, 0), holder);
  ::close(up[0]);
  in_child([](uint64_t*) {});
  EXPECT_TRUE(FileStamp::quiet(peek()));
}

TEST_F(StampTableTest, AWordOfCommitsEndedIsLeftAsItIs) {
  in_child([](uint64_t* t) {
    std::atomic_ref<uint64_t> w(t[kWord]);
    w.fetch_add((uint64_t{1} << 16) + 1);  // one commit begun...
    w.fetch_add((uint64_t{1} << 16) - 1);  // ...and ended
  });
  const uint64_t ended = peek();
  in_child([](uint64_t*) {});
  EXPECT_EQ(peek(), ended);
}

}  // namespace
}  // namespace ips::files
