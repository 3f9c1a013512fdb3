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
#include "platform/files/store_mark.h"
#include "platform/files/wal_writes.h"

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

}  // namespace
}  // namespace ips::files
