// The look at a holder of an earlier build (its flock of the lock file, the
// system asked by a shared flock tried for an instant: flock_held,
// lock_looks.h), asked while other programs take and let go of many locks
// of their own files, and from a PID namespace whose table shows none of
// the holder's.
// The table is given a page at a time and its lines move between the pages,
// so that a holder read from it page after page was passed over now and
// then, and `holder_says` answered nobody of a held root whose lock file
// names a process no longer there.  Every look sees the holder: a failure
// says which look missed it (the holder's words, or the system's word that
// took the table's place) and what each got.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/files/lock_looks.h"
#include "platform/files/root_lock.h"
#include "tests/unit/child_ready.h"

namespace ips::files {
namespace {

namespace fs = std::filesystem;

constexpr int kChurners = 12;
constexpr int kFilesEach = 24;  // each holds the first half all along and takes and drops the rest

// A child that holds a lock of each of the first half of its files (flock
// and POSIX locks by turns, one line each in the table) and takes and lets
// go of locks of the other half without end.  Its pid, once the first half
// is held.
pid_t churner(const std::string& dir, int n) {
  std::vector<std::string> paths;
  for (int f = 0; f < kFilesEach; ++f) paths.push_back(dir + "/churn-" + std::to_string(n) + "-" + std::to_string(f));
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    int fds[kFilesEach];
    for (int f = 0; f < kFilesEach; ++f)
      if ((fds[f] = ::open(paths[f].c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) < 0) ::_exit(1);
    auto lock = [&](int f, bool take) {
      if (f % 2 == 0) return ::flock(fds[f], take ? LOCK_EX : LOCK_UN) == 0;
      struct flock l{};
      l.l_type = take ? F_WRLCK : F_UNLCK;
      l.l_whence = SEEK_SET;
      l.l_len = 1;
      return ::fcntl(fds[f], F_SETLK, &l) == 0;
    };
    for (int f = 0; f < kFilesEach / 2; ++f)
      if (!lock(f, true)) ::_exit(1);
    if (::write(ready[1], "r", 1) != 1) ::_exit(1);
    for (;;) {
      for (int f = kFilesEach / 2; f < kFilesEach; ++f) lock(f, true);
      for (int f = kFilesEach / 2; f < kFilesEach; ++f) lock(f, false);
    }
  }
  return ips::testing::once_ready(pid, ready);
}

// A pid that no process has: a child's, once it has ended and been reaped.
pid_t ended_pid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(LockLooks, AHolderOfAnEarlierBuildIsSeenAtEveryLookWhileOtherLocksComeAndGo) {
  std::string dir = (fs::temp_directory_path() / "ips-lock-looks-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string root = dir + "/root";
  fs::create_directory(root);
  // Forked first, so that none shares the holder's open file.
  std::vector<pid_t> children;
  for (int n = 0; n < kChurners; ++n) {
    const pid_t p = churner(dir, n);
    ASSERT_GT(p, 0);
    children.push_back(p);
  }
  // Held as a build before this one held it: flock, its pid and name on
  // the first line, the pid that of no live process.
  const pid_t gone = ended_pid();
  const int fd = ::open((root + "/" + RootLock::kFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const std::string text = std::to_string(gone) + " ips-host\n";
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));

  // The table holds more than a page now, the holder's line among the
  // first: the lines that the churners' locks add come before it.
  const std::string holder = "ips-host, pid " + std::to_string(gone);
  constexpr int kLooks = 4000;
  // What each look that missed got, and how many times.
  std::map<std::string, int> words_missed, table_missed;
  int missed = 0, unread = 0;
  for (int look = 0; look < kLooks; ++look) {
    std::string said;
    RootLock::StampsFile file;
    const RootLock::Says says = RootLock::holder_says(root, &said, &file);
    if (says != RootLock::Says::kNothing || said != holder) {
      ++missed;
      ++words_missed[std::string(says == RootLock::Says::kNobody ? "nobody" : "a holder of this build") + ", \"" +
                     said + "\""];
    }
    long pid = 0;
    const Flocked table = flock_held(fd, &pid);
    if (table == Flocked::kCannotTell) {
      ++unread;
    } else if (table != Flocked::kHeld) {
      ++missed;
      ++table_missed["free"];
    }
  }
  std::printf("%d looks beside %d programs taking and letting go of locks: %d missed the holder, %d could not "
              "tell\n",
              2 * kLooks, kChurners, missed, unread);
  auto got = [](const std::map<std::string, int>& misses) {
    std::string text;
    for (const auto& [what, times] : misses) text += "\n  " + std::to_string(times) + " times: " + what;
    return text.empty() ? std::string(" none") : text;
  };
  EXPECT_EQ(missed, 0) << "of " << 2 * kLooks << " looks; the holder's words (holder_says, for \"" << holder
                       << "\") missed it" << got(words_missed) << "\nthe system's look (flock_held) missed it"
                       << got(table_missed);
  EXPECT_EQ(unread, 0) << "of " << kLooks << " looks of the system's could not tell";
  EXPECT_EQ(::kill(gone, 0) == -1 && errno == ESRCH, true) << "pid " << gone << " came to a process meanwhile";

  // Let go of: nobody, at every look.
  ::close(fd);
  int said_held = 0;
  for (int look = 0; look < 200; ++look) {
    std::string said;
    RootLock::StampsFile file;
    if (RootLock::holder_says(root, &said, &file) != RootLock::Says::kNobody) ++said_held;
  }
  EXPECT_EQ(said_held, 0);

  for (pid_t p : children) {
    ::kill(p, SIGKILL);
    ::waitpid(p, nullptr, 0);
  }
  fs::remove_all(dir);
}

// Into a PID namespace of its own (its children's) and a mount namespace of
// its own, whose mounts reach no other: as root, or as another user in a
// user namespace of its own, mapped to that user.  False where the system
// does not let it.
bool into_own_namespaces() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS | CLONE_NEWPID | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0) return false;
  if (uid != 0) {
    auto write_to = [](const char* path, const std::string& text) {
      std::ofstream f(path);
      return static_cast<bool>(f << text << std::flush);
    };
    if (!write_to("/proc/self/setgroups", "deny") ||
        !write_to("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_to("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A holder that the table cannot show: the looks made from a PID namespace
// of their own, whose table of locks (/proc mounted for it) leaves out every
// lock of a process outside it, the holder's among them, while the lock file
// names the holder by a pid that no process of that namespace has.  The
// table's word alone, or with the pid named, took the holder for nobody
// there; the system asked sees it.
TEST(LockLooks, AHolderOutsideTheLooksPidNamespaceIsSeen) {
  std::string dir = (fs::temp_directory_path() / "ips-lock-looks-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string root = dir + "/root";
  fs::create_directory(root);
  const std::string lock = root + "/" + RootLock::kFileName;
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const std::string text = std::to_string(::getpid()) + " ips-host\n";
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  struct stat st;
  ASSERT_EQ(::fstat(fd, &st), 0);

  int answer[2];
  ASSERT_EQ(::pipe(answer), 0);
  const pid_t outer = ::fork();
  ASSERT_GE(outer, 0);
  if (outer == 0) {
    ::close(answer[0]);
    auto say = [&](const std::string& what) {
      (void)!::write(answer[1], what.data(), what.size());
      ::_exit(0);
    };
    if (!into_own_namespaces()) say(std::string("skip: no namespaces of its own: ") + std::strerror(errno));
    const pid_t inner = ::fork();  // the namespace's first process
    if (inner < 0) say("skip: no fork");
    if (inner > 0) {
      int status = 0;
      ::waitpid(inner, &status, 0);
      ::_exit(0);
    }
    if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
      say(std::string("skip: no /proc of its own: ") + std::strerror(errno));
    // The table here shows no lock of the holder's file.
    std::ifstream table("/proc/locks");
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    for (std::string line; std::getline(table, line);)
      if (line.find(inode) != std::string::npos) say("skip: the table shows the holder: " + line);
    std::string said;
    RootLock::StampsFile file;
    const RootLock::Says says = RootLock::holder_says(root, &said, &file);
    long pid = 0;
    const Flocked flocked = flock_held(fd, &pid);
    const char* words = says == RootLock::Says::kNothing  ? "an earlier build's"
                        : says == RootLock::Says::kNobody ? "nobody"
                                                          : "this build's";
    const char* seen = flocked == Flocked::kHeld ? "held" : flocked == Flocked::kFree ? "free" : "cannot tell";
    say(std::string("words: ") + words + ", \"" + said + "\"; system: " + seen);
  }
  ::close(answer[1]);
  std::string got;
  char buf[512];
  for (ssize_t n; (n = ::read(answer[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(answer[0]);
  ::waitpid(outer, nullptr, 0);
  ::close(fd);
  fs::remove_all(dir);
  if (got.rfind("skip: ", 0) == 0) GTEST_SKIP() << got.substr(6);
  EXPECT_EQ(got, "words: an earlier build's, \"ips-host, pid " + std::to_string(::getpid()) + "\"; system: held")
      << "the holder's words and the system's look from a PID namespace of their own";
}

}  // namespace
}  // namespace ips::files
