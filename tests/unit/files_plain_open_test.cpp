// Opens of the root's names that nothing but a plain file can satisfy
// (plain_open.h): a FIFO, a socket, a folder or a device at the name is
// refused at once, by open_plain in every mode and by SQLite's own opens
// (a database, its journal), its message naming it; a plain file opens as
// before, its descriptor keeping O_NONBLOCK, which changes nothing for its
// reads, writes and the locks that wait on it, and SQLite's commits
// (which open the database's folder to sync it) go on.  Each open runs in a
// child that the test kills when it has not ended in a minute (a hang fails
// the case), a guard and never a measure.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/files/file_claim.h"
#include "platform/files/plain_open.h"
#include "platform/files/progress_record.h"
#include "platform/files/root_store.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

class PlainOpenTest : public FilesTest {};

double now_s() {
  timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// `body` in a child: its exit status, or -1 when it had to be killed.
int in_child(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  for (const double until = now_s() + 60; now_s() < until;) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    ::usleep(5000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

struct Kind {
  const char* said;
  std::function<bool(const std::string&)> make;
};
const std::vector<Kind>& kinds() {
  static const std::vector<Kind> k = {
      {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
      {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0777) == 0; }},
      {"a socket",
       [](const std::string& p) {
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         if (p.size() >= sizeof a.sun_path) return false;
         std::memcpy(a.sun_path, p.c_str(), p.size() + 1);
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         const bool ok = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
         if (s >= 0) ::close(s);
         return ok;
       }},
      {"a character device",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
  };
  return k;
}

TEST_F(PlainOpenTest, EveryModeRefusesWhatIsNoPlainFileAtOnce) {
  for (const Kind& kind : kinds()) {
    const std::string path = local("THING");
    std::filesystem::remove_all(path);
    if (!kind.make(path)) {
      ASSERT_TRUE(std::string(kind.said) == "a character device" && ::geteuid() != 0) << kind.said;
      continue;  // mknod is root's: the other kinds are tried
    }
    for (const int flags : {O_RDONLY, O_WRONLY, O_RDWR, O_RDWR | O_CREAT, O_WRONLY | O_CREAT | O_TRUNC,
                            O_WRONLY | O_APPEND}) {
      SCOPED_TRACE(std::string(kind.said) + ", flags " + std::to_string(flags));
      EXPECT_EQ(in_child([&] {
                  std::string why;
                  const int fd = open_plain(path, flags | O_CLOEXEC, 0644, &why);
                  return fd < 0 && errno == EINVAL && why == path + " is " + kind.said + ", not a plain file" ? 0 : 1;
                }),
                0);
    }
  }
}

TEST_F(PlainOpenTest, APlainFileOpensAsBeforeAndThroughALink) {
  const std::string path = local("PLAIN");
  std::string why;
  struct stat st {};
  int fd = open_plain(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644, &why, &st);
  ASSERT_GE(fd, 0) << why;
  EXPECT_NE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "kept: no fcntl to take it off";
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
  ASSERT_EQ(::write(fd, "abc", 3), 3);
  ::close(fd);
  ASSERT_EQ(::symlink(path.c_str(), local("LINK").c_str()), 0);
  fd = open_plain(local("LINK"), O_RDONLY | O_CLOEXEC, 0, &why);
  ASSERT_GE(fd, 0) << why;
  char buf[4] = {};
  EXPECT_EQ(::read(fd, buf, sizeof buf), 3);
  ::close(fd);
  // Nothing at the name: open's own error, no message.
  EXPECT_LT(open_plain(local("NONE"), O_RDONLY, 0, &why), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(why, "");
}

// A lock that waits (flock LOCK_EX, F_OFD_SETLKW: the change stamps' and
// a backup's) waits on a descriptor of open_plain as on any other, the
// non-blocking flag notwithstanding: held through another open of the
// file, the wait is seen in /proc/locks (its "->" line) before the holder
// lets go, and then it is granted.
TEST_F(PlainOpenTest, ALockWaitsOnItsDescriptorAsOnAnyOther) {
  const std::string path = local("LOCKED");
  std::string why;
  struct stat st {};
  const int fd = open_plain(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644, &why, &st);
  ASSERT_GE(fd, 0) << why;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  struct Lock {
    const char* what;
    std::function<int(int)> take;  // blocking
  } locks[] = {
      {"flock", [](int f) { return ::flock(f, LOCK_EX); }},
      {"F_OFD_SETLKW", [](int f) {
         struct flock l {};
         l.l_type = F_WRLCK;
         l.l_whence = SEEK_SET;
         return ::fcntl(f, F_OFD_SETLKW, &l);
       }},
  };
  for (const Lock& lock : locks) {
    SCOPED_TRACE(lock.what);
    const int holder = ::open(path.c_str(), O_RDWR | O_CLOEXEC);  // another open file description
    ASSERT_GE(holder, 0);
    ASSERT_EQ(lock.take(holder), 0);
    std::atomic<int> got{-2};
    int err = 0;
    std::thread waiter([&] {
      const int r = lock.take(fd);
      err = errno;
      got = r;
    });
    // The waiter's wait, as the kernel lists it, before the holder lets go
    // (a take that does not wait ends the look: it has failed).
    bool waiting = false;
    while (!waiting && got == -2) {
      std::ifstream locks_file("/proc/locks");
      for (std::string line; std::getline(locks_file, line);)
        waiting |= line.find("->") != std::string::npos && line.find(inode) != std::string::npos;
      if (!waiting) std::this_thread::yield();
    }
    EXPECT_TRUE(waiting) << "not waited on: " << std::strerror(err);
    ::close(holder);  // lets go of either lock
    waiter.join();
    EXPECT_EQ(got, 0) << std::strerror(err);
    ::flock(fd, LOCK_UN);
    struct flock un {};
    un.l_type = F_UNLCK;
    un.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &un);
  }
  ::close(fd);
}

// The runtime's own files beside a file: a claim's companion ("-lock") and
// the line file a load writes beside its file (".nuevo"), each a FIFO:
// refused at once as a file that refuses its access ("37").
TEST_F(PlainOpenTest, TheFilesBesideAFileRefuseAFifo) {
  std::filesystem::create_directories(local("D/DATA"));
  const struct {
    const char* beside;
    std::function<Status()> open;
  } cases[] = {
      {"-lock", [] { return FileClaim().take("D:\\DATA\\X.TXT", 1000); }},
      {".nuevo",
       [] {
         std::string error;
         const Status st = write_line_file_beside("D:\\DATA\\X.TXT", "A LINE", &error);
         return error.find("is a FIFO, not a plain file") != std::string::npos ? st : Status(status::kPermanent);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.beside);
    const std::string fifo = local("D/DATA/X.TXT") + c.beside;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    EXPECT_EQ(in_child([&] { return c.open() == status::kNoPermission ? 0 : 1; }), 0);
    ::unlink(fifo.c_str());
  }
}

// SQLite's opens of a database and of its journal: refused at once where a
// FIFO or a folder stands, while a plain database takes commits, each
// synced with its folder.
TEST_F(PlainOpenTest, SqliteOpensNoFifoAndStillSyncsItsFolder) {
  ASSERT_TRUE(guard_sqlite_opens());
  ASSERT_TRUE(store::sqlite_settings_taken());
  const std::string db_path = local("db.sqlite");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; CREATE TABLE t(x);"
                               "INSERT INTO t VALUES (1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  for (const char* tail : {"", "-wal"}) {
    for (const Kind& kind : kinds()) {
      if (std::string(kind.said) != "a FIFO" && std::string(kind.said) != "a folder") continue;
      SCOPED_TRACE(std::string(tail) + " as " + kind.said);
      const std::string at = db_path + tail;
      const std::string kept = at + ".kept";
      const bool there = ::rename(at.c_str(), kept.c_str()) == 0;
      ASSERT_TRUE(kind.make(at));
      EXPECT_EQ(in_child([&] {
                  sqlite3* db = nullptr;
                  int rc = sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
                  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT * FROM t", nullptr, nullptr, nullptr);
                  sqlite3_close(db);
                  return rc == SQLITE_OK ? 1 : 0;
                }),
                0);
      std::filesystem::remove_all(at);
      if (there) ::rename(kept.c_str(), at.c_str());
    }
  }
}

}  // namespace
}  // namespace ips::files::testing
