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

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/root_lock.h"
#include "platform/files/store_file.h"
#include "platform/files/store_mark.h"
#include "platform/files/wal_writes.h"
#include "tests/unit/files_test_util.h"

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

// A store at `path` in WAL mode as the root's programs write it (its mark
// renewed at each journal's first commit, store_mark.h), holding a table t,
// closed: no journal left.
void make_store(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, gathering_vfs()), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(begin_write(db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1); COMMIT", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// Commits `commits` rows into the store at `path` in a process of its own
// that then ends without closing it (as a kill does): its journal is left
// beside it with those commits, the first one carrying the store's mark
// (`marked`) or not (as an earlier build's or another program's write).
void leave_journal(const std::string& path, int commits, bool marked = true) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, gathering_vfs()) == SQLITE_OK &&
              sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int k = 0; ok && k < commits; ++k) {
      ok = (marked ? begin_write(db) : sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) == SQLITE_OK &&
           sqlite3_exec(db, "INSERT INTO t SELECT zeroblob(3000); COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_GT(fs::file_size(path + "-wal"), 0u);
}

// The page 1 of the `nth` frame that holds page 1 in the journal of the
// store at `path` (0: the first): what a fold of the journal up to it leaves
// in the store's page 1.
std::string journal_page_one(const std::string& path, int nth) {
  const std::string wal = text_at(path + "-wal");
  const size_t page = (static_cast<unsigned char>(wal[8]) << 24) | (static_cast<unsigned char>(wal[9]) << 16) |
                      (static_cast<unsigned char>(wal[10]) << 8) | static_cast<unsigned char>(wal[11]);
  for (size_t at = 32; at + 24 + page <= wal.size(); at += 24 + page)
    if (wal.compare(at, 4, std::string("\0\0\0\1", 4)) == 0 && nth-- == 0) return wal.substr(at + 24, page);
  return "";
}

// Writes `bytes` at the start of the file at `path`, in place.
void write_at_start(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// What pair_journal decides, by what stands beside the store and what the
// lock file records: the journal beside a store is opened with it only
// where what the two files hold shows that it continues that store, whatever
// the record or the inode numbers say.  The store that stood under the name
// before, and whose journal the one laid is, stays alive under another name
// (as the host keeps the store it let go open), so that no file made after
// it takes its inode.
TEST_F(JournalOwner, AJournalIsOpenedBesideTheStoreOnlyWhereItIsThatStoresOwn) {
  enum class Store { kNone, kTheFirst, kPutInPlace };
  enum class Wal {
    kNone,
    kEmpty,
    kShort,         // a journal one byte short of a frame
    kNotAJournal,   // bytes that are no journal of SQLite's
    kOfTheFirst,    // commits of the first store, marked
    kUnmarked,      // commits of the first store that carry no mark
  };
  enum class Page1 { kAsMade, kFolded, kFoldedOther };  // the store's page 1: as made, a fold of the journal's
  enum class Record {
    kNoLockFile,
    kEarlier,         // a lock file of an earlier build: no journal line
    kTheStore,        // the store under the name, and the journal beside it
    kOtherItsWal,     // the store before, and the journal beside it
    kOtherNoWal,      // the store before, its journal not made yet (0)
    kOtherOtherWal,   // the store before, and another journal than the one beside it
  };
  enum class After { kAsLaid, kTheStoreAndItsWal };
  const std::string another = "were written for another store";
  const std::string unmarked = "carries no mark of the store it was written for";
  const std::string alone = "stands in the data root without its store";
  const struct {
    const char* what;
    Store store;
    Wal wal;
    Record record;
    std::string refused;  // "" when the journal is the store's own, or none is there
    After after;          // the owner's record afterwards
    Page1 page1 = Page1::kAsMade;
  } cases[] = {
      {"no store and no journal: a store to be made", Store::kNone, Wal::kNone, Record::kOtherNoWal, "",
       After::kAsLaid},
      {"a journal without its store", Store::kNone, Wal::kOfTheFirst, Record::kOtherItsWal, alone, After::kAsLaid},
      {"an empty journal without its store", Store::kNone, Wal::kEmpty, Record::kOtherItsWal, alone, After::kAsLaid},
      {"the record names the store, and its journal continues it", Store::kTheFirst, Wal::kOfTheFirst,
       Record::kTheStore, "", After::kAsLaid},
      {"the record names the store, no journal beside it", Store::kTheFirst, Wal::kNone, Record::kTheStore, "",
       After::kAsLaid},
      {"the store's own journal, the record naming another journal of it", Store::kTheFirst, Wal::kOfTheFirst,
       Record::kOtherOtherWal, "", After::kAsLaid},
      {"the store's own journal, part of it folded into the store", Store::kTheFirst, Wal::kOfTheFirst,
       Record::kTheStore, "", After::kAsLaid, Page1::kFolded},
      {"the store's journal, a page 1 of its mark but not of the journal in the store", Store::kTheFirst,
       Wal::kOfTheFirst, Record::kTheStore, another, After::kAsLaid, Page1::kFoldedOther},
      {"the record names the store, its journal carries no mark", Store::kTheFirst, Wal::kUnmarked,
       Record::kTheStore, unmarked, After::kAsLaid},
      {"a store put in place beside the journal recorded", Store::kPutInPlace, Wal::kOfTheFirst,
       Record::kOtherItsWal, another, After::kAsLaid},
      {"a store put in place beside a journal of the store before, recorded before it was made", Store::kPutInPlace,
       Wal::kOfTheFirst, Record::kOtherNoWal, another, After::kAsLaid},
      {"a store put in place beside the store before's journal, not the one recorded", Store::kPutInPlace,
       Wal::kOfTheFirst, Record::kOtherOtherWal, another, After::kAsLaid},
      {"a store put in place once the journal before was taken off", Store::kPutInPlace, Wal::kNone,
       Record::kOtherItsWal, "", After::kTheStoreAndItsWal},
      {"an empty journal beside a store put in place", Store::kPutInPlace, Wal::kEmpty, Record::kOtherItsWal, "",
       After::kTheStoreAndItsWal},
      {"a journal one byte short of a frame beside a store put in place", Store::kPutInPlace, Wal::kShort,
       Record::kOtherNoWal, "", After::kTheStoreAndItsWal},
      {"bytes that are no journal beside a store put in place", Store::kPutInPlace, Wal::kNotAJournal,
       Record::kOtherItsWal, "", After::kTheStoreAndItsWal},
      {"a lock file of an earlier build beside the store before's journal", Store::kPutInPlace, Wal::kOfTheFirst,
       Record::kEarlier, another, After::kAsLaid},
      {"no lock file, the store before's journal beside the store", Store::kPutInPlace, Wal::kOfTheFirst,
       Record::kNoLockFile, another, After::kAsLaid},
      {"a lock file of an earlier build beside the store's own journal", Store::kTheFirst, Wal::kOfTheFirst,
       Record::kEarlier, "", After::kTheStoreAndItsWal},
      {"no lock file, the store's own journal", Store::kTheFirst, Wal::kOfTheFirst, Record::kNoLockFile, "",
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
      make_store(store);
      if (c.wal == Wal::kOfTheFirst || c.wal == Wal::kUnmarked) leave_journal(store, 3, c.wal == Wal::kOfTheFirst);
      if (HasFatalFailure()) return;
      if (c.page1 != Page1::kAsMade) {
        std::string page = journal_page_one(store, 1);
        ASSERT_FALSE(page.empty());
        if (c.page1 == Page1::kFoldedOther) page[43] = static_cast<char>(page[43] + 7);  // its schema's number
        write_at_start(store, page);
      }
      const uint64_t before = inode_of(store);
      // Kept alive under another name where another takes its name (a
      // store of one link: one of more is refused, root_links.h).
      if (c.store != Store::kTheFirst) {
        ASSERT_EQ(::link(store.c_str(), (root + "/let-go").c_str()), 0);
      }
      std::error_code ec;
      if (c.wal == Wal::kEmpty) lay(wal, 0);
      if (c.wal == Wal::kShort) lay(wal, 32 + 24 + 512 - 1);
      if (c.wal == Wal::kNotAJournal) lay(wal, 32 + 24 + 4096);
      lay(root + "/other-wal", 32 + 24 + 512);
      if (c.store == Store::kNone) {
        ASSERT_EQ(::unlink(store.c_str()), 0);
      } else if (c.store == Store::kPutInPlace) {
        make_store(root + "/copy");
        ASSERT_EQ(::rename((root + "/copy").c_str(), store.c_str()), 0);
      }
      fs::remove(store + "-shm", ec);
      const uint64_t there = inode_of(store), journal = inode_of(wal);
      const uintmax_t wal_bytes = fs::exists(wal) ? fs::file_size(wal) : 0;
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
      const std::string store_laid = text_at(store);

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
        if (c.refused != alone) {
          EXPECT_NE(error.find("move the journal and the shared index aside (they hold 3 commits"), std::string::npos)
              << error;
        } else if (c.wal == Wal::kOfTheFirst) {
          EXPECT_NE(error.find("(it holds 3 commits"), std::string::npos) << error;
          EXPECT_NE(error.find("put the store it was written for back under its name"), std::string::npos) << error;
        }
        if (c.refused == another && laid.kind == J::kRecorded && laid.store == before && before != there &&
            laid.journal != 0 && laid.journal == journal) {
          EXPECT_NE(error.find("records it as the journal of the file that was under the store's name before, inode " +
                               std::to_string(before) + ", not of this one, inode " + std::to_string(there) + ")"),
                    std::string::npos)
              << error;
        }
      }
      // Nothing of the journal or the store is touched.
      EXPECT_EQ(inode_of(store), there);
      EXPECT_EQ(inode_of(wal), journal);
      if (journal != 0) {
        EXPECT_EQ(fs::file_size(wal), wal_bytes);
      }
      EXPECT_EQ(text_at(store), store_laid);

      if (owner) {        // As recorded now, held and on the disk.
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
      const bool read = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, gathering_vfs()) == SQLITE_OK &&
                        begin_write(db) == SQLITE_OK &&
                        sqlite3_exec(db, "INSERT INTO t VALUES (2); COMMIT; BEGIN", nullptr, nullptr, nullptr) ==
                            SQLITE_OK &&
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

// A program of its own with the store `path` open and commits of it in its
// journal, that folds the journal into the store and begins it anew when
// told (fold_and_begin_anew), neither of them waiting for a lock another
// holds (SQLite's SQLITE_BUSY at once), as another ips-data on the root
// would.  Ended at the end of its scope.
class Folder {
 public:
  explicit Folder(const std::string& path) : path_(path) {
    if (::pipe(ask_) != 0 || ::pipe(tell_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ask_[1]);
      ::close(tell_[0]);
      sqlite3* db = nullptr;
      bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, gathering_vfs()) == SQLITE_OK &&
                sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr) == SQLITE_OK;
      for (int k = 0; ok && k < 3; ++k)
        ok = begin_write(db) == SQLITE_OK &&
             sqlite3_exec(db, "INSERT INTO t SELECT zeroblob(3000); COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
      char said = ok ? 'r' : 'x';
      if (::write(tell_[1], &said, 1) != 1) _exit(2);
      while (::read(ask_[0], &said, 1) == 1) {
        // The fold whole, then a commit that begins the journal anew (its
        // mark renewed: store_mark.h).
        int log = -1, done = -2;
        const int folded = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
        int wrote = begin_write(db);
        if (wrote == SQLITE_OK) {
          wrote = sqlite3_exec(db, "INSERT INTO t SELECT zeroblob(3000); COMMIT", nullptr, nullptr, nullptr);
          if (wrote != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        const char answer[2] = {folded == SQLITE_OK && log == done ? 'f' : (folded & 0xff) == SQLITE_BUSY ? 'b' : 'x',
                                wrote == SQLITE_OK ? 'w' : (wrote & 0xff) == SQLITE_BUSY ? 'b' : 'x'};
        if (::write(tell_[1], answer, 2) != 2) _exit(2);
      }
      _exit(0);
    }
    ::close(ask_[0]);
    ::close(tell_[1]);
    ask_[0] = tell_[1] = -1;
    char said = 0;
    ready_ = pid_ > 0 && ::read(tell_[0], &said, 1) == 1 && said == 'r';
  }
  ~Folder() {
    if (ask_[1] >= 0) ::close(ask_[1]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    if (tell_[0] >= 0) ::close(tell_[0]);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  bool ready() const { return ready_; }
  // What its fold and its commit did: "fw" both done (the journal folded
  // whole and begun anew), a 'b' for one that met another's lock.
  std::string fold_and_begin_anew() {
    char answer[2] = {'?', '?'};
    if (::write(ask_[1], "f", 1) != 1 || ::read(tell_[0], answer, 2) != 2) return "??";
    return std::string(answer, 2);
  }
  // The salts of its journal's header: another pair once it began anew.
  std::string salts() const { return text_at(path_ + "-wal").substr(16, 8); }

 private:
  std::string path_;
  pid_t pid_ = -1;
  int ask_[2] = {-1, -1}, tell_[2] = {-1, -1};
  bool ready_ = false;
};

Folder* g_folder = nullptr;
std::vector<std::string> g_held_tries;  // what the folder did at each hold of the look

// The look's hold: the other program folds and begins the journal anew there.
void fold_inside_the_look() { g_held_tries.push_back(g_folder->fold_and_begin_anew()); }

// A program alone on a root looks at the journal that another program keeps
// writing beside the store, and that other program folds the journal into
// the store and begins it anew while the look is held between its read of
// the store's header and its read of the journal, every time the look
// reads them: the journal is the store's own, and the look neither refuses
// it nor decides on reads of two states.  The fold and the new journal are
// kept from the look's moment (met SQLite's locks there), and done as soon
// as it ends; the journal begun anew continues the store too.
TEST_F(JournalOwner, AFoldAndANewJournalOfAnotherProgramNeverFallBetweenTheReadsOfTheLook) {
  for (const bool owner : {false, true}) {
    SCOPED_TRACE(owner ? "as the owner" : "as a program alone");
    const std::string root = new_root();
    const std::string store = root + "/" + store::kStoreFile;
    make_store(store);
    Folder folder(store);
    ASSERT_TRUE(folder.ready());
    ASSERT_GT(fs::file_size(store + "-wal"), 0u) << "its commits are in the journal";
    RootLock held;
    std::string holder, error;
    if (owner) {
      ASSERT_TRUE(held.take(root, "ips-test", &holder, &error)) << error;
    }
    g_folder = &folder;
    g_held_tries.clear();
    set_look_hold(fold_inside_the_look);
    const int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    FileIdentity found;
    const Status st = pair_journal(root, dir, store::kStoreFile, owner, &found, &error);
    set_look_hold(nullptr);
    EXPECT_TRUE(st.ok()) << st.str() << ": " << error;
    EXPECT_EQ(found, identity_of(store));
    ASSERT_EQ(g_held_tries.size(), 1u) << "one look, its reads one state of the files";
    EXPECT_EQ(g_held_tries[0], "bb") << "the fold and the new journal met the look's locks";
    // Once the look ends, the other program folds and begins anew, and the
    // journal it began continues the store as well.
    const std::string salts = folder.salts();
    EXPECT_EQ(folder.fold_and_begin_anew(), "fw");
    EXPECT_NE(folder.salts(), salts) << "the journal was begun anew";
    found = {};
    EXPECT_TRUE(pair_journal(root, dir, store::kStoreFile, owner, &found, &error).ok()) << error;
    EXPECT_EQ(found, identity_of(store));
    ::close(dir);
    g_folder = nullptr;
  }
}

// A write lock of `length` bytes from `start` of the file at `path`, as
// another program's: a lock of an open file of its own (OFD), which meets
// the look's locks as another process's would.  Let go at the end of its
// scope.
class WriteLockHeld {
 public:
  WriteLockHeld(const std::string& path, off_t start, off_t length) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    struct flock l{};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &l) == 0;
  }
  ~WriteLockHeld() { let_go(); }
  WriteLockHeld(const WriteLockHeld&) = delete;
  WriteLockHeld& operator=(const WriteLockHeld&) = delete;
  bool held() const { return held_; }
  void let_go() {
    if (fd_ >= 0) ::close(fd_);  // the test's own descriptor, and with it its lock
    fd_ = -1;
  }

 private:
  int fd_;
  bool held_ = false;
};

// Each lock that the look at a journal takes, held by another program for
// writing as SQLite's own connections hold it (the store's SHARED range: a
// last close, or a connection in exclusive locking mode; the shared
// index's CKPT byte: a fold; its WRITE byte: a commit): the look waits
// busy-wait-ms for it (none here), then gives up, saying to try again, and
// counts a wait run out; the start's wait for the store to be let go waits
// on, tells once that it waits, and returns once the hold ends, telling
// that too; the look then finds the journal the store's own.
TEST_F(JournalOwner, TheStartsWaitOutlastsEachHoldThatTheLookGivesUpOn) {
  const RuntimeConfig kept = config();
  RuntimeConfig c = kept;
  c.busy_wait_ms = 0;
  configure(c);
  struct Hold {
    const char* what;
    const char* tail;
    off_t start, length;
  } holds[] = {{"the store's SHARED range", "", 0x40000002, 510},
               {"the shared index's CKPT byte", "-shm", 121, 1},
               {"the shared index's WRITE byte", "-shm", 120, 1}};
  for (const Hold& hold : holds) {
    SCOPED_TRACE(hold.what);
    const std::string root = new_root();
    const std::string store = root + "/" + store::kStoreFile;
    make_store(store);
    leave_journal(store, 1);
    ASSERT_TRUE(fs::exists(store + "-shm"));
    WriteLockHeld held(store + hold.tail, hold.start, hold.length);
    ASSERT_TRUE(held.held()) << std::strerror(errno);
    const int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    FileIdentity found;
    std::string error;
    const uint64_t run_out = waits_run_out();
    EXPECT_TRUE(pair_journal(root, dir, store::kStoreFile, false, &found, &error).is("30"));
    EXPECT_NE(error.find("the store " + store + " and its journal could not be looked at together: other programs "
                         "kept writing the store, folding its journal into it or closing it for 0 ms "
                         "(busy-wait-ms); nothing was done: try again"),
              std::string::npos)
        << error;
    EXPECT_EQ(waits_run_out(), run_out + 1);

    std::mutex m;
    std::condition_variable told_cv;
    std::vector<bool> told;
    std::atomic<bool> ended{false};
    bool waited = false;
    std::string wait_error;
    std::thread start([&] {
      waited = wait_until_store_let_go(
          root,
          [&](bool let_go) {
            std::lock_guard<std::mutex> l(m);
            told.push_back(let_go);
            told_cv.notify_all();
          },
          &wait_error);
      ended = true;
    });
    {
      std::unique_lock<std::mutex> l(m);
      EXPECT_TRUE(told_cv.wait_for(l, std::chrono::milliseconds(testing::kWaitToGetMs), [&] { return !told.empty(); }))
          << "the wait never said it waits";
    }
    EXPECT_FALSE(ended) << "the wait ended while the hold lasts";
    held.let_go();
    start.join();
    EXPECT_TRUE(waited) << wait_error;
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    EXPECT_EQ(waits_run_out(), run_out + 1) << "the start's wait never runs out";
    error.clear();
    EXPECT_TRUE(pair_journal(root, dir, store::kStoreFile, false, &found, &error).ok()) << error;
    EXPECT_EQ(found, identity_of(store));
    ::close(dir);
  }
  configure(kept);
}

// No store yet (a root's first start): nothing to wait for, nothing told.
TEST_F(JournalOwner, TheStartsWaitOnARootWithoutItsStoreEndsAtOnce) {
  bool told = false;
  std::string error;
  EXPECT_TRUE(wait_until_store_let_go(new_root(), [&](bool) { told = true; }, &error)) << error;
  EXPECT_FALSE(told);
}

// Programs that begin commits at once on one store no host serves, each
// folding the journal in after its commits so that every one of them may
// be the one that begins the journal anew, and each looking at the journal
// beside the store after every commit, as its next command's open would:
// every journal begun anew carries in its first commit the mark renewed
// from the store it began on, so no look ever refuses it, however the
// commits, folds and looks of the programs fall.
TEST_F(JournalOwner, EveryJournalBegunAnewByProgramsCommittingAtOnceContinuesTheStore) {
  constexpr int kPrograms = 8, kCommits = 40;
  const std::string root = new_root();
  const std::string store = root + "/" + store::kStoreFile;
  make_store(store);
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> programs;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      char c;
      (void)::read(go[0], &c, 1);  // all at once: the pipe closed
      sqlite3* db = nullptr;
      bool ok = sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, gathering_vfs()) == SQLITE_OK &&
                sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr) == SQLITE_OK;
      sqlite3_busy_timeout(db, 60 * 60 * 1000);  // a wait not meant to end
      const int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      for (int k = 0; ok && k < kCommits; ++k) {
        ok = begin_write(db) == SQLITE_OK &&
             sqlite3_exec(db, "INSERT INTO t SELECT zeroblob(3000); COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        int log = 0, done = 0;
        (void)sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
        FileIdentity found;
        std::string error;
        if (ok && !pair_journal(root, dir, store::kStoreFile, false, &found, &error).ok()) {
          std::fprintf(stderr, "program %d, commit %d: %s\n", p, k, error.c_str());
          ok = false;
        }
      }
      sqlite3_close(db);
      ::_exit(ok ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    programs.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (const pid_t pid : programs) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program's look refused, or a commit failed";
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 1 + kPrograms * kCommits) << "every commit is in the store";
  sqlite3_finalize(s);
  sqlite3_close(db);
}

}  // namespace
}  // namespace ips::files
