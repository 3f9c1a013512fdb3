// The store's mark (store_mark.h) and the proof from content that a journal
// continues its store (journal_proof.h): a journal read as SQLite's recovery
// reads it, and a kill or a power cut at each step of the writing of a
// journal's first commit, the mark in it, and across a journal begun anew.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files/crash_point.h"
#include "platform/files/durability.h"
#include "platform/files/journal_owner.h"
#include "platform/files/journal_proof.h"
#include "platform/files/store_file.h"
#include "platform/files/store_mark.h"
#include "platform/files/unsynced_store.h"
#include "platform/files/wal_writes.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildStore = "IPS_MARK_CHILD_STORE";
constexpr int kCommits = 7;

int exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// A store at `path` as the root's programs make it: WAL mode, a table t,
// its mark given at its making; closed, no journal left.
void make_store(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, gathering_vfs()), SQLITE_OK);
  ASSERT_EQ(exec(db, "PRAGMA journal_mode = WAL"), SQLITE_OK);
  ASSERT_EQ(begin_write(db), SQLITE_OK);
  ASSERT_EQ(exec(db, "CREATE TABLE t(n INTEGER, x BLOB); COMMIT"), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The child: commits 1 to kCommits into the store at $IPS_MARK_CHILD_STORE
// through the gathering layer over the test store of unsynced writes, each
// sync a change counted and the process killed at the $IPS_MARK_CHILD_AT-th
// (a power cut there).  After every second commit the journal is folded in
// whole and cut back (TRUNCATE) or started over (RESTART), so that the next
// write begins a new journal and renews the mark.  Each commit answered
// (synchronous FULL: synced) is written to the parent's pipe; the end
// closes nothing, as a kill.
TEST(StoreMarkChild, Run) {
  const char* path = std::getenv(kChildStore);
  if (!path) GTEST_SKIP() << "run by the test of kills across a journal's renewal only";
  set_durability(Durability::kFlushed, /*unsynced_in_memory=*/true);
  count_syncs_for_crash(true);
  crash_after_changes(std::strtoull(std::getenv("IPS_MARK_CHILD_AT"), nullptr, 10));
  const int out = std::atoi(std::getenv("IPS_MARK_CHILD_FD"));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, gathering_vfs()) != SQLITE_OK ||
      exec(db, "PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 0") != SQLITE_OK)
    _exit(2);
  for (int n = 1; n <= kCommits; ++n) {
    if (begin_write(db) != SQLITE_OK ||
        exec(db, "INSERT INTO t VALUES (" + std::to_string(n) + ", zeroblob(6000)); COMMIT") != SQLITE_OK)
      _exit(2);
    const std::string line = std::to_string(n) + "\n";
    if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
    if (n % 2 == 0)
      sqlite3_wal_checkpoint_v2(db, nullptr, n % 4 == 0 ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_TRUNCATE,
                                nullptr, nullptr);
  }
  _exit(0);
}

class StoreMark : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ips-store-mark-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    store_ = root_ + "/" + store::kStoreFile;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // What pair_journal says of the store beside its journal, as a program
  // alone on the root: "" where it opens it, else why not.
  std::string pairing() {
    const int dir = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FileIdentity found;
    std::string error;
    const Status st = pair_journal(root_, dir, store::kStoreFile, /*owner=*/false, &found, &error);
    ::close(dir);
    return st.ok() ? "" : error;
  }
  // The rows of t, the store opened as SQLite pairs it (its recovery).
  std::set<std::string> rows() {
    std::set<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT n FROM t", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) out.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
  }
  std::string root_, store_;
};

// A kill at each sync of the child's run (a power cut: what was not synced
// is lost): its commits, a journal's first commit with the mark in it, the
// folds, and the journals begun anew after them.  The journal the disk holds
// then always continues the store beside it (never refused), and the store
// opened with it holds every commit answered.
TEST_F(StoreMark, APowerCutAtEachStepOfAJournalsRenewalLeavesItsJournalPairedAndEveryCommitAnswered) {
  int cuts = 0;
  for (uint64_t at = 1; at < 400; ++at) {
    SCOPED_TRACE("cut at sync " + std::to_string(at));
    for (const char* tail : {"", "-wal", "-shm"}) fs::remove(store_ + tail);
    make_store(store_);
    if (HasFatalFailure()) return;
    bool ended = false;
    const std::vector<std::string> answered = lines_of_test_child(
        "StoreMarkChild.Run", {{kChildStore, store_}, {"IPS_MARK_CHILD_AT", std::to_string(at)}}, "IPS_MARK_CHILD_FD",
        &ended);
    fs::remove(store_ + "-shm");  // the shared memory goes with the power
    EXPECT_EQ(pairing(), "");
    const std::set<std::string> kept = rows();
    EXPECT_EQ(integrity_check(store_), "ok");
    for (const std::string& n : answered) EXPECT_EQ(kept.count(n), 1u) << "commit " << n << " answered, lost";
    if (HasFailure() || ended) break;
    ++cuts;
  }
  EXPECT_GT(cuts, kCommits) << "a sync of each commit at least";
  std::printf("cut at each of %d syncs\n", cuts);
}

// What the proof reads: a journal that holds no commit continues any store;
// the store the journal began on, and one a fold of part of it reached,
// are continued; a copy of the store given a fresh mark (a backup's) is not,
// nor is any store beside a journal whose first commit carries no mark.
TEST_F(StoreMark, AJournalContinuesTheStoreItBeganOnOrAFoldOfItReachedAndNoOther) {
  make_store(store_);
  const std::string copy = root_ + "/copy";
  fs::copy_file(store_, copy);
  auto header = [](const std::string& path) {
    std::array<unsigned char, 100> h{};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::pread(fd, h.data(), h.size(), 0), 100);
    ::close(fd);
    return h;
  };
  // The copy marked afresh, as a backup marks its copy.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(renew_mark(db), SQLITE_OK);
    sqlite3_close(db);
  }
  const std::array<unsigned char, 100> base = header(store_);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store_.c_str(), &db, SQLITE_OPEN_READWRITE, gathering_vfs()), SQLITE_OK);
  ASSERT_EQ(exec(db, "PRAGMA wal_autocheckpoint = 0; SELECT count(*) FROM t"), SQLITE_OK);  // the journal opened
  JournalHeld held;
  {
    const int fd = ::open((store_ + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_TRUE(read_journal(fd, &held));
    ::close(fd);
  }
  EXPECT_EQ(held.commits, 0u) << "an empty journal holds nothing";
  EXPECT_TRUE(continues(held, header(copy)));
  for (int n = 0; n < 3; ++n) {
    ASSERT_EQ(begin_write(db), SQLITE_OK);
    ASSERT_EQ(exec(db, "INSERT INTO t VALUES (1, zeroblob(6000)); COMMIT"), SQLITE_OK);
  }
  {
    const int fd = ::open((store_ + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_TRUE(read_journal(fd, &held));
    ::close(fd);
  }
  EXPECT_EQ(held.commits, 3u);
  EXPECT_TRUE(held.marked);
  EXPECT_EQ(held.base, header_word(base.data() + kMarkAt)) << "the journal began on the store's mark";
  EXPECT_TRUE(continues(held, base));
  EXPECT_FALSE(continues(held, header(copy))) << "a backup's copy";
  EXPECT_EQ(held_text(held), "3 commits (" + std::to_string(held.frames) + " pages)");
  // A fold of the journal's part: the store's header is that of a page 1
  // of the journal, which the proof takes; one of its mark that no page of
  // the journal holds, it does not.
  ASSERT_FALSE(held.first_pages.empty());
  EXPECT_TRUE(continues(held, held.first_pages.back()));
  std::array<unsigned char, 100> other = held.first_pages.back();
  other[28 + 3] ^= 0x40;  // another size in pages
  EXPECT_FALSE(continues(held, other));
  sqlite3_close(db);
}

}  // namespace
}  // namespace ips::files::testing
