// Which store the journal beside a root's store belongs to: what a program
// finds before SQLite opens the store, on real files of a temp root, as
// the owner of the root (a lock held here) and as a program alone on it.
#include "platform/files/journal_owner.h"

#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/root_lock.h"
#include "platform/files/store_file.h"

namespace ips::files {
namespace {

namespace fs = std::filesystem;
using J = RootLock::JournalOf;

constexpr const char* kStamps = "stamps 0000000000000000 0000000000000000 0000000000000000\n";
constexpr const char* kOtherHost = "4321 ips-host\n";  // a lock file that nobody holds locked

std::string text_at(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string journal_line(const J& j) {
  if (j.kind != J::kRecorded) return "";
  char line[64];
  std::snprintf(line, sizeof line, "journal %016llx %016llx\n", static_cast<unsigned long long>(j.store),
                static_cast<unsigned long long>(j.journal));
  return line;
}

uint64_t inode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

FileIdentity identity_of(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

void lay(const std::string& path, size_t bytes) { std::ofstream(path, std::ios::binary) << std::string(bytes, 'j'); }

std::string describe(const J& j) {
  return std::to_string(j.kind) + " " + std::to_string(j.store) + " " + std::to_string(j.journal);
}

class JournalOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ips-journal-owner-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    folder_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // A new root of the test's folder.
  std::string new_root() {
    const std::string root = folder_ + "/root" + std::to_string(++roots_);
    fs::create_directory(root);
    return root;
  }
  std::string folder_;
  int roots_ = 0;
};

// What pair_journal decides, by what stands beside the store and what the
// lock file records.  The store that stood under the name before, and
// whose journal the one laid is, stays alive under another name (as the
// host keeps the store it let go open), so that no file made after it
// takes its inode.
TEST_F(JournalOwner, AJournalIsOpenedBesideTheStoreOnlyWhereItIsThatStoresOwn) {
  enum class Store { kNone, kTheFirst, kPutInPlace };
  enum class Record {
    kNoLockFile,
    kEarlier,         // a lock file of an earlier build: no journal line
    kTheStore,        // the store under the name, and the journal beside it
    kOtherItsWal,     // the store before, and the journal beside it
    kOtherNoWal,      // the store before, its journal not made yet (0)
    kOtherOtherWal,   // the store before, and another journal than the one beside it
  };
  enum class After { kAsLaid, kTheStoreAndItsWal };
  constexpr long kNoWal = -1;
  constexpr long kFrame = 32 + 24 + 512;  // a journal's header and one frame of the least page
  const std::string another = "were written for another store";
  const std::string alone = "stands in the data root without its store";
  const struct {
    const char* what;
    Store store;
    long wal;  // its bytes, or kNoWal
    Record record;
    std::string refused;  // "" when the journal is the store's own, or none is there
    After after;          // the owner's record afterwards
  } cases[] = {
      {"no store and no journal: a store to be made", Store::kNone, kNoWal, Record::kOtherNoWal, "", After::kAsLaid},
      {"a journal without its store", Store::kNone, kFrame, Record::kOtherItsWal, alone, After::kAsLaid},
      {"an empty journal without its store", Store::kNone, 0, Record::kOtherItsWal, alone, After::kAsLaid},
      {"the record names the store", Store::kTheFirst, kFrame, Record::kTheStore, "", After::kAsLaid},
      {"the record names the store, no journal beside it", Store::kTheFirst, kNoWal, Record::kTheStore, "",
       After::kAsLaid},
      {"a store put in place beside the journal recorded", Store::kPutInPlace, kFrame, Record::kOtherItsWal, another,
       After::kAsLaid},
      {"a store put in place beside a journal of the store before, recorded before it was made", Store::kPutInPlace,
       kFrame, Record::kOtherNoWal, another, After::kAsLaid},
      {"a store put in place with a journal of its own (not the one recorded)", Store::kPutInPlace, kFrame,
       Record::kOtherOtherWal, "", After::kTheStoreAndItsWal},
      {"a store put in place once the journal before was taken off", Store::kPutInPlace, kNoWal,
       Record::kOtherItsWal, "", After::kTheStoreAndItsWal},
      {"an empty journal beside a store put in place", Store::kPutInPlace, 0, Record::kOtherItsWal, "",
       After::kTheStoreAndItsWal},
      {"a journal one byte short of a frame beside a store put in place", Store::kPutInPlace, kFrame - 1,
       Record::kOtherNoWal, "", After::kTheStoreAndItsWal},
      {"a lock file of an earlier build beside a journal", Store::kPutInPlace, kFrame, Record::kEarlier, "",
       After::kTheStoreAndItsWal},
      {"no lock file, a journal beside the store", Store::kPutInPlace, kFrame, Record::kNoLockFile, "",
       After::kTheStoreAndItsWal},
  };
  for (const auto& c : cases) {
    for (const bool owner : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (owner ? ", as the owner" : ", as a program alone"));
      const std::string root = new_root();
      const std::string store = root + "/" + store::kStoreFile;
      const std::string wal = store + "-wal";
      const std::string lock = root + "/" + RootLock::kFileName;
      // The store before, its journal beside it, then the store of the case.
      lay(store, 4096);
      const uint64_t before = inode_of(store);
      // Kept alive under another name where another takes its name (a
      // store of one link: one of more is refused, root_links.h).
      if (c.store != Store::kTheFirst) {
        ASSERT_EQ(::link(store.c_str(), (root + "/let-go").c_str()), 0);
      }
      if (c.wal != kNoWal) lay(wal, static_cast<size_t>(c.wal));
      lay(root + "/other-wal", kFrame);
      if (c.store == Store::kNone) {
        ASSERT_EQ(::unlink(store.c_str()), 0);
      } else if (c.store == Store::kPutInPlace) {
        lay(root + "/copy", 8192);
        ASSERT_EQ(::rename((root + "/copy").c_str(), store.c_str()), 0);
      }
      const uint64_t there = inode_of(store), journal = inode_of(wal);
      J laid;
      switch (c.record) {
        case Record::kNoLockFile: break;
        case Record::kEarlier: laid = {J::kEarlier, 0, 0}; break;
        case Record::kTheStore: laid = {J::kRecorded, there, journal}; break;
        case Record::kOtherItsWal: laid = {J::kRecorded, before, journal ? journal : inode_of(root + "/let-go") + 7}; break;
        case Record::kOtherNoWal: laid = {J::kRecorded, before, 0}; break;
        case Record::kOtherOtherWal: laid = {J::kRecorded, before, inode_of(root + "/other-wal")}; break;
      }
      if (c.record != Record::kNoLockFile)
        std::ofstream(lock, std::ios::binary) << kOtherHost << kStamps << journal_line(laid);
      const std::string text_laid = text_at(lock);

      RootLock held;
      std::string holder, error;
      if (owner) {
        ASSERT_TRUE(held.take(root, "ips-test", &holder, &error)) << error;
      }
      const int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(dir, 0);
      FileIdentity found{1, 1};
      const Status st = pair_journal(root, dir, store::kStoreFile, owner, &found, &error);
      ::close(dir);

      if (c.refused.empty()) {
        EXPECT_TRUE(st.ok()) << st.str() << ": " << error;
        EXPECT_EQ(found, identity_of(store)) << "the file under the store's name, or none";
      } else {
        EXPECT_TRUE(st.is("30")) << st.str();
        EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        if (c.refused == another) {
          EXPECT_NE(error.find("(the file that was under the store's name before, inode " + std::to_string(before) +
                               "), not for this one (inode " + std::to_string(there) + ")"),
                    std::string::npos)
              << error;
        }
      }
      // Nothing of the journal or the store is touched.
      EXPECT_EQ(inode_of(store), there);
      EXPECT_EQ(inode_of(wal), journal);
      if (c.wal != kNoWal) {
        EXPECT_EQ(fs::file_size(wal), static_cast<uintmax_t>(c.wal));
      }

      if (owner) {
        // As recorded now, held and on the disk.
        J now = c.after == After::kAsLaid ? laid : J{J::kRecorded, there, journal};
        if (c.after == After::kAsLaid && c.record == Record::kNoLockFile) now = {};
        const J read = RootLock::journal_of(root);
        EXPECT_EQ(describe(read), describe(now));
        EXPECT_EQ(text_at(lock), std::to_string(::getpid()) + " ips-test\n" + kStamps + journal_line(now));
      } else {
        // A program alone records nothing, and makes no lock file.
        EXPECT_EQ(fs::exists(lock), c.record != Record::kNoLockFile);
        EXPECT_EQ(text_at(lock), text_laid);
      }
    }
  }
}

// A process of its own with the SQLite store `path` open and a read
// transaction in it, after a commit that it left in the journal: the
// locks it holds meanwhile are SQLite's own (its shared index's, the
// store's).  Ended at the end of its scope.
class Reader {
 public:
  explicit Reader(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release_[1]);
      sqlite3* db = nullptr;
      sqlite3_stmt* s = nullptr;
      const bool read = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                        sqlite3_exec(db, "INSERT INTO t VALUES (2); BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                        sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &s, nullptr) == SQLITE_OK &&
                        sqlite3_step(s) == SQLITE_ROW;
      const char said = read ? 'r' : 'x';
      if (::write(ready[1], &said, 1) != 1) _exit(2);
      char c;
      (void)::read(release_[0], &c, 1);  // until the parent lets go
      _exit(read ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(release_[0]);
    char said = 0;
    if (pid_ > 0 && ::read(ready[0], &said, 1) == 1) reading_ = said == 'r';
    ::close(ready[0]);
  }
  ~Reader() {
    if (release_[1] >= 0) ::close(release_[1]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool reading() const { return reading_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool reading_ = false;
};

// A small SQLite store in WAL mode at `path`, closed: no journal left.
void make_store(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// Processes that take and let go of locks of files of their own, as
// busy programs of the machine do, for as long as it lives.
class LocksComeAndGo {
 public:
  LocksComeAndGo(const std::string& folder, int processes) {
    for (int k = 0; k < processes; ++k) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        const int fd = ::open((folder + "/churn" + std::to_string(k)).c_str(), O_RDWR | O_CREAT, 0644);
        for (;;) {
          for (int i = 0; i < 200; ++i) {
            struct flock l{};
            l.l_type = F_WRLCK;
            l.l_whence = SEEK_SET;
            l.l_start = i * 2;
            l.l_len = 1;
            (void)::fcntl(fd, F_SETLK, &l);
          }
          struct flock u{};
          u.l_type = F_UNLCK;
          u.l_whence = SEEK_SET;
          (void)::fcntl(fd, F_SETLK, &u);
        }
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~LocksComeAndGo() {
    for (pid_t p : pids_) ::kill(p, SIGKILL);
    for (pid_t p : pids_) ::waitpid(p, nullptr, 0);
  }

 private:
  std::vector<pid_t> pids_;
};

// The shared index beside the store open in another process, the lock
// file recording none (an earlier build's): its journal is this store's
// own where that process has this very store open beside it; where it has
// the store before open (a store put in place under it), the owner is
// refused, naming that process, and records nothing.
// Looked at `tries` times.
void shared_index_in_use(const std::string& root, bool put_in_place, int tries) {
  {
    const std::string store = root + "/" + store::kStoreFile;
    const std::string lock = root + "/" + RootLock::kFileName;
    make_store(store);
    // Kept alive under another name once another takes its name (a store
    // of one link: one of more is refused, root_links.h).
    if (put_in_place) {
      ASSERT_EQ(::link(store.c_str(), (root + "/let-go").c_str()), 0);
    }
    std::ofstream(lock, std::ios::binary) << kOtherHost << kStamps;
    Reader reader(store);
    ASSERT_TRUE(reader.reading());
    ASSERT_GT(fs::file_size(store + "-wal"), 568u) << "the reader's commit is in the journal";
    if (put_in_place) {
      make_store(root + "/copy");
      ASSERT_EQ(::rename((root + "/copy").c_str(), store.c_str()), 0);
    }
    for (int t = 0; t < tries; ++t) {
    SCOPED_TRACE("try " + std::to_string(t));
    RootLock held;
    std::string holder, error;
    ASSERT_TRUE(held.take(root, "ips-test", &holder, &error)) << error;
    const int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    FileIdentity found;
    const Status st = pair_journal(root, dir, store::kStoreFile, /*owner=*/true, &found, &error);
    ::close(dir);
    if (put_in_place) {
      EXPECT_TRUE(st.is("30")) << st.str();
      EXPECT_NE(error.find("the shared index " + store + "-shm beside the store " + store +
                           " is open in another program (process " + std::to_string(reader.pid()) +
                           ") that does not have this store open"),
                std::string::npos)
          << error;
      EXPECT_EQ(describe(RootLock::journal_of(root)), describe(J{J::kEarlier, 0, 0}));
    } else {
      EXPECT_TRUE(st.ok()) << st.str() << ": " << error;
      EXPECT_EQ(found, identity_of(store));
      EXPECT_EQ(describe(RootLock::journal_of(root)),
                describe(J{J::kRecorded, inode_of(store), inode_of(store + "-wal")}));
      // As the lock file stood: the next try finds the same.
      std::ofstream(lock, std::ios::binary | std::ios::trunc) << kOtherHost << kStamps;
    }
    if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(JournalOwner, AJournalInUseByAnotherStoresProgramIsRefusedNamingIt) {
  for (const bool put_in_place : {true, false}) {
    SCOPED_TRACE(put_in_place ? "the other process has the store before open" : "it has this store open");
    shared_index_in_use(new_root(), put_in_place, 1);
  }
}

// The same while other programs of the machine take and let go of locks
// of their own: what another program holds is found each time.
TEST_F(JournalOwner, AJournalInUseIsToldWhileOtherProgramsLocksComeAndGo) {
  LocksComeAndGo busy(folder_, 4);
  for (const bool put_in_place : {true, false}) {
    SCOPED_TRACE(put_in_place ? "the other process has the store before open" : "it has this store open");
    shared_index_in_use(new_root(), put_in_place, 100);
  }
}

}  // namespace
}  // namespace ips::files
