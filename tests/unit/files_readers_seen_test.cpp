// Who holds a read of the store (readers_seen, root_store_parts.h), asked
// while other programs take and let go of many locks: the kernel's table of
// locks (/proc/locks) is given a page at a time and its lines move between
// the pages, so a reader read from it alone was passed over now and then,
// and the host's log named nobody.  Every look names the reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/root_store_parts.h"
#include "tests/unit/child_ready.h"

namespace ips::files::testing {
namespace {

namespace fs = std::filesystem;

// A child that takes a read lock of `bytes` bytes at `at` of `path` (as
// SQLite's read marks are taken), then, with `churn`, takes and lets go of
// others without end; or just holds.  Its pid, once the lock is held.
pid_t child_locking(const std::string& path, off_t at, off_t bytes, bool churn) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    auto lock = [&](short type, off_t start, off_t len) {
      struct flock l{};
      l.l_type = type;
      l.l_whence = SEEK_SET;
      l.l_start = start;
      l.l_len = len;
      return ::fcntl(fd, F_SETLK, &l) == 0;
    };
    if (fd < 0 || !lock(F_RDLCK, at, bytes)) ::_exit(1);
    // Locks of their own ranges, one table line each, that stay.
    if (churn)
      for (off_t n = 0; n < 300; ++n) lock(F_RDLCK, 100000 + 2 * n, 1);
    if (::write(ready[1], "r", 1) != 1) ::_exit(1);
    for (;;) {
      if (!churn) {
        ::pause();
        continue;
      }
      for (off_t n = 0; n < 200; ++n) lock(F_RDLCK, 1000 + 2 * n, 1);
      for (off_t n = 0; n < 200; ++n) lock(F_UNLCK, 1000 + 2 * n, 1);
    }
  }
  return ips::testing::once_ready(pid, ready);
}

TEST(ReadersSeen, EveryLookNamesTheReaderWhileOtherLocksComeAndGo) {
  std::string tmpl = (fs::temp_directory_path() / "ips-readers-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::string store = tmpl + "/store", shm = store + "-shm";
  // This process's descriptor of the shared index, as SQLite keeps one.
  const int own = ::open(shm.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(own, 0);
  ASSERT_EQ(::ftruncate(own, 32768), 0);

  std::vector<pid_t> children;
  const pid_t reader = child_locking(shm, 123, 1, false);
  ASSERT_GT(reader, 0);
  children.push_back(reader);
  for (int n = 0; n < 6; ++n) {
    const pid_t p = child_locking(tmpl + "/other-" + std::to_string(n), 0, 1, true);
    ASSERT_GT(p, 0);
    children.push_back(p);
  }

  const std::string named = "process " + std::to_string(reader);
  int missed = 0;
  constexpr int kLooks = 300;
  for (int look = 0; look < kLooks; ++look) {
    const std::string seen = store::readers_seen(store);
    if (seen.find(named) == std::string::npos) ++missed;
  }
  EXPECT_EQ(missed, 0) << "of " << kLooks << " looks";
  EXPECT_EQ(store::readers_seen(tmpl + "/none"), "") << "no shared index, nobody";

  for (pid_t p : children) {
    ::kill(p, SIGKILL);
    ::waitpid(p, nullptr, 0);
  }
  EXPECT_EQ(store::readers_seen(store), "") << "the reader gone";
  ::close(own);
  fs::remove_all(tmpl);
}

}  // namespace
}  // namespace ips::files::testing
