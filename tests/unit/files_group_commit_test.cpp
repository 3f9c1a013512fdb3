// Commits flushed before their answer, many sharing one flush: each waiter
// is answered only after a flush that began after its commit, the flushes
// are far fewer than the commits, a request that changed two files waits
// for both and one that only read waits for none, one that may change a
// file waits for the commits of others it read; and the test store of
// unsynced writes loses what a power cut would.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/journal_flush.h"
#include "platform/files/unsynced_store.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

// A journal whose flush takes a moment, each flush's start and end marked
// on one clock of events that the committers mark too.
struct SlowJournal {
  std::atomic<uint64_t> events{0};
  // The committers that have not ended, those that wait for a flush, and
  // the commits noted so far (a test of several committers counts them).
  std::atomic<int> active{0}, pending{0};
  std::atomic<uint64_t> noted{0};
  std::mutex m;
  struct Span {
    uint64_t begin, end;
  };
  std::vector<Span> flushes;
  std::shared_ptr<JournalFlush> journal = std::make_shared<JournalFlush>("test journal", [this] {
    const uint64_t begin = ++events;
    // While it runs, sixteen more commits come (or every committer waits),
    // to share the next flush however the threads are scheduled.
    const uint64_t from = noted.load();
    while (noted.load() < from + 16 && pending.load() < active.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the disk
    const uint64_t end = ++events;
    std::lock_guard<std::mutex> l(m);
    flushes.push_back({begin, end});
    return 0;
  });

  // Whether a flush began after `committed` and ended before `answered`.
  bool flushed_between(uint64_t committed, uint64_t answered) {
    std::lock_guard<std::mutex> l(m);
    for (const Span& s : flushes)
      if (s.begin > committed && s.end < answered) return true;
    return false;
  }
};

enum class Wait { kOnItsThread, kLeftToAFlushingThread };

class GroupCommit : public ::testing::TestWithParam<Wait> {};

TEST_P(GroupCommit, EachCommitIsAnsweredAfterAFlushThatBeganAfterItAndFlushesAreShared) {
  SlowJournal j;
  constexpr int kThreads = 64, kCommits = 20;
  std::atomic<int> early{0}, failed{0};
  std::vector<std::thread> threads;
  j.active = kThreads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kCommits; ++i) {
        const uint64_t committed = ++j.events;  // the commit's write
        const uint64_t n = j.journal->note_commit();
        ++j.pending;
        ++j.noted;
        std::string why;
        if (GetParam() == Wait::kOnItsThread) {
          why = j.journal->wait(n);
        } else {
          std::mutex m;
          std::condition_variable cv;
          bool done = false;
          j.journal->when(n, [&](const std::string& w) {
            std::lock_guard<std::mutex> l(m);
            why = w;
            done = true;
            cv.notify_one();
          });
          std::unique_lock<std::mutex> l(m);
          cv.wait(l, [&] { return done; });
        }
        const uint64_t answered = ++j.events;
        --j.pending;
        if (!why.empty()) ++failed;
        if (!j.flushed_between(committed, answered)) ++early;
      }
      --j.active;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(early.load(), 0);
  EXPECT_EQ(failed.load(), 0);
  const uint64_t flushes = j.journal->flushes();
  EXPECT_GE(flushes, 1u);
  // One flush per group, not per commit (each flush lets sixteen more
  // commits come, or all of them wait, before it ends).
  EXPECT_LT(flushes * 4, static_cast<uint64_t>(kThreads) * kCommits) << flushes << " flushes";
  std::printf("%d commits, %llu flushes\n", kThreads * kCommits, static_cast<unsigned long long>(flushes));
}

INSTANTIATE_TEST_SUITE_P(Waits, GroupCommit,
                         ::testing::Values(Wait::kOnItsThread, Wait::kLeftToAFlushingThread));

// A sync of the journal that fails stops the process at once: nothing that
// waited for it is answered (neither done, which the disk may not hold, nor
// failed, which the next start may find there).
TEST(GroupCommitFailure, AFailedFlushStopsTheProcessAnsweringNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto journal = std::make_shared<JournalFlush>("failing journal", [] { return EIO; });
        const uint64_t first = journal->note_commit();
        const std::string why = journal->wait(first);
        std::fprintf(stderr, "answered: %s\n", why.c_str());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(kSyncFailedExit), "the journal of failing journal could not be synced");
}

// A sync that finds the store no longer under its name answers the commits
// it covers as failed, saying so, and the process goes on: a later flush
// that finds it back answers the later commits done.
TEST(GroupCommitFailure, AStoreNoLongerUnderItsNameAnswersItsCommitsAsFailed) {
  std::atomic<bool> moved{true};
  auto journal = std::make_shared<JournalFlush>("ROOT/.ips-store", [&] { return moved.load() ? kStoreNotUnderName : 0; });
  const uint64_t first = journal->note_commit();
  const uint64_t second = journal->note_commit();
  const std::string why = journal->wait(second);
  EXPECT_TRUE(missed_the_store(why)) << why;
  EXPECT_EQ(journal->wait(first), why);
  EXPECT_NE(why.find("the store ROOT/.ips-store is no longer the file under its name"), std::string::npos) << why;
  EXPECT_FALSE(missed_the_store("the journal of ROOT/.ips-store could not be flushed to disk: Input/output error"));
  moved.store(false);
  EXPECT_EQ(journal->wait(journal->note_commit()), "");
}

// A wait for the commits begun (what a request that read the store waits
// for) is answered only after a flush that began once the COMMIT of the
// last of them had ended, however the flushes before fall: the wait begins
// while a flush runs that cannot cover that commit, whose COMMIT ends only
// after that flush; and no flush runs for nothing while the COMMIT runs.
TEST_P(GroupCommit, AWaitForTheCommitsBegunCoversOneWhoseCommitStillRan) {
  std::atomic<uint64_t> events{0};
  std::mutex m;
  std::condition_variable cv;
  bool gate_open = false;
  std::vector<uint64_t> flush_began;  // under m
  auto journal = std::make_shared<JournalFlush>("test journal", [&] {
    std::unique_lock<std::mutex> l(m);
    flush_began.push_back(++events);
    cv.notify_all();
    cv.wait(l, [&] { return gate_open; });
    return 0;
  });
  EXPECT_EQ(journal->unflushed_begun(), 0u);
  const uint64_t first = journal->note_commit();
  std::thread flushing([&] { EXPECT_EQ(journal->wait(first), ""); });
  {
    std::unique_lock<std::mutex> l(m);
    cv.wait_for(l, std::chrono::minutes(1), [&] { return !flush_began.empty(); });
    ASSERT_EQ(flush_began.size(), 1u);
  }
  std::atomic<uint64_t> answered{0};
  std::thread reader;
  uint64_t ended = 0;
  {
    JournalFlush::Counted second(journal.get());  // its COMMIT runs
    const uint64_t n = journal->unflushed_begun();
    EXPECT_EQ(n, 2u);
    reader = std::thread([&, n] {
      std::string why;
      if (GetParam() == Wait::kOnItsThread) {
        why = journal->wait(n);
      } else {
        std::mutex wm;
        std::condition_variable wcv;
        bool done = false;
        journal->when(n, [&](const std::string& w) {
          std::lock_guard<std::mutex> l(wm);
          why = w;
          done = true;
          wcv.notify_one();
        });
        std::unique_lock<std::mutex> l(wm);
        wcv.wait(l, [&] { return done; });
      }
      EXPECT_EQ(why, "");
      answered = ++events;
    });
    {
      std::lock_guard<std::mutex> l(m);
      gate_open = true;  // the first flush ends, the COMMIT still running
    }
    cv.notify_all();
    flushing.join();
    ended = ++events;
  }
  reader.join();
  EXPECT_GT(answered.load(), ended);
  std::lock_guard<std::mutex> l(m);
  bool covered = false;
  for (uint64_t b : flush_began) covered = covered || (b > ended && b < answered.load());
  EXPECT_TRUE(covered) << flush_began.size() << " flushes";
  // None made meanwhile that covered nothing new: the first, and one after
  // the COMMIT's end.
  EXPECT_EQ(flush_began.size(), 2u);
  EXPECT_EQ(journal->unflushed_begun(), 0u);
}

class GroupCommitFiles : public FilesTest {
 protected:
  void TearDown() override {
    set_durability(Durability::kFlushed);
    FilesTest::TearDown();
  }
};

// Writes one record of its own to `name` in a request of this thread.
void save(const std::string& name, const std::string& prime) {
  RequestScope scope;
  FileSpec spec = test_spec();
  spec.optional = true;  // made by its first save
  RecordFile f(spec);
  ASSERT_TRUE(f.open(name, OpenMode::InputOutput).successful());
  ASSERT_TRUE(f.write(rec(prime).data()).successful());
  ASSERT_TRUE(f.close().ok());
}

TEST_F(GroupCommitFiles, ConcurrentRequestsShareFlushesAndEachFindsItsRecordFlushed) {
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open("D:\\DATA\\HOT.DAT", OpenMode::Output).ok());
    ASSERT_TRUE(f.close().ok());
  }
  const FlushCounts before = flush_counts();
  constexpr int kThreads = 32, kSaves = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kSaves; ++i) save("D:\\DATA\\HOT.DAT", "T" + std::to_string(t) + "N" + std::to_string(i));
      // Every commit of the thread's requests was waited for at their end.
      EXPECT_TRUE(take_unflushed().empty());
    });
  for (auto& t : threads) t.join();
  const FlushCounts after = flush_counts();
  EXPECT_EQ(after.commits - before.commits, static_cast<uint64_t>(kThreads) * kSaves);
  EXPECT_GE(after.flushes - before.flushes, 1u);
  EXPECT_LE(after.flushes - before.flushes, after.commits - before.commits);
  EXPECT_EQ(after.failed, before.failed);
}

TEST_F(GroupCommitFiles, ARequestThatChangedTwoFilesWaitsForItsOneCommitAndOneThatReadWaitsForNone) {
  save("D:\\DATA\\ONE.DAT", "A");
  save("D:\\DATA\\TWO.DAT", "B");
  FlushLeftToCaller left;  // as the host: the request's end leaves its commits to it
  {
    RequestScope scope;
    for (const char* name : {"D:\\DATA\\ONE.DAT", "D:\\DATA\\TWO.DAT"}) {
      RecordFile f(test_spec());
      ASSERT_TRUE(f.open(name, OpenMode::InputOutput).ok());
      ASSERT_TRUE(f.write(rec("C").data()).successful());
      ASSERT_TRUE(f.write(rec("D").data()).successful());  // one commit of each file at the end
      ASSERT_TRUE(f.close().ok());
    }
  }
  Unflushed u = take_unflushed();
  // Both files in one transaction of the root's store: one commit to flush.
  ASSERT_EQ(u.commits.size(), 1u);
  EXPECT_EQ(wait_flushed(u), "");
  {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open("D:\\DATA\\ONE.DAT", OpenMode::Input).ok());
    std::string area = rec("C");
    ASSERT_TRUE(f.read(area.data()).ok());
    ASSERT_TRUE(f.close().ok());
  }
  EXPECT_TRUE(take_unflushed().empty());
}

// A request that opens a file to change it and writes nothing (a save that
// finds its work made) waits, as the host makes it, for the flush of the
// commits it may have read that no flush covered yet; one that opens it for
// input waits for none, and neither waits once they are on the disk.
TEST_F(GroupCommitFiles, ARequestThatMayChangeWaitsForTheUnflushedCommitsItReadAndOneThatReadsForNone) {
  save("D:\\DATA\\SEEN.DAT", "A");
  FlushLeftToCaller left;  // as the host: the request's end leaves its commits to it
  {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open("D:\\DATA\\SEEN.DAT", OpenMode::InputOutput).ok());
    ASSERT_TRUE(f.write(rec("B").data()).successful());
    ASSERT_TRUE(f.close().ok());
  }
  const Unflushed made = take_unflushed();  // its flush left to come
  ASSERT_EQ(made.commits.size(), 1u);
  auto again = [](OpenMode mode) {
    RequestScope scope;
    RecordFile f(test_spec());
    EXPECT_TRUE(f.open("D:\\DATA\\SEEN.DAT", mode).ok());
    std::string area = rec("B");
    EXPECT_TRUE(f.read(area.data()).ok());
    EXPECT_TRUE(f.close().ok());
  };
  again(OpenMode::InputOutput);
  Unflushed found = take_unflushed();
  ASSERT_EQ(found.commits.size(), 1u);
  EXPECT_EQ(found.commits[0].first, made.commits[0].first);
  EXPECT_GE(found.commits[0].second, made.commits[0].second);
  again(OpenMode::Input);
  EXPECT_TRUE(take_unflushed().empty());
  // Opened for update as a look (RecordFile::may_change_at_write, the
  // frame's session check): as one opened for input while it only reads; a
  // delete asked, found or not, makes it one that may change.
  auto look = [](bool erase) {
    RequestScope scope;
    RecordFile f(test_spec());
    f.may_change_at_write();
    EXPECT_TRUE(f.open("D:\\DATA\\SEEN.DAT", OpenMode::InputOutput).ok());
    std::string area = rec("B");
    EXPECT_TRUE(f.read(area.data()).ok());
    if (erase) {
      EXPECT_EQ(f.erase(rec("Z").data()), status::kNotFound);
    }
    EXPECT_TRUE(f.close().ok());
  };
  look(false);
  EXPECT_TRUE(take_unflushed().empty());
  look(true);
  const Unflushed asked = take_unflushed();
  ASSERT_EQ(asked.commits.size(), 1u);
  EXPECT_EQ(asked.commits[0].first, made.commits[0].first);
  EXPECT_EQ(wait_flushed(found), "");
  again(OpenMode::InputOutput);
  EXPECT_TRUE(take_unflushed().empty());
  EXPECT_EQ(wait_flushed(made), "");
}

TEST_F(GroupCommitFiles, TheDurabilityProcessCountsNoCommitForAFlush) {
  configure(RuntimeConfig{config()});  // a fresh pool: connections made from here on
  set_durability(Durability::kProcess);
  const FlushCounts before = flush_counts();
  FlushLeftToCaller left;
  save("D:\\DATA\\QUICK.DAT", "A");
  EXPECT_TRUE(take_unflushed().empty());
  EXPECT_EQ(flush_counts().commits, before.commits);
}

// ---- the test store of unsynced writes

int count_rows(const std::string& path) {
  sqlite3* db = nullptr;
  int n = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
    sqlite3_exec(
        db, "SELECT count(*) FROM t",
        [](void* out, int, char** v, char**) {
          *static_cast<int*>(out) = v[0] ? std::atoi(v[0]) : -1;
          return 0;
        },
        &n, nullptr);
  sqlite3_close(db);
  return n;
}

void make_table(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE t(k INTEGER PRIMARY KEY, v BLOB)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);  // the last connection: folded in, journal gone
}

using UnsyncedStore = FilesTest;

TEST_F(UnsyncedStore, AKilledProcessLeavesWhatWasSyncedAndNothingElse) {
  const std::string unsynced = local("unsynced.db"), synced = local("synced.db");
  make_table(unsynced);
  make_table(synced);
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // SQLite's own syncs: none at a commit with synchronous=NORMAL, the
    // journal's at each commit with FULL.
    for (const auto& [path, sync] : {std::pair{unsynced, "NORMAL"}, std::pair{synced, "FULL"}}) {
      sqlite3* db = nullptr;
      if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, unsynced_store_vfs()) != SQLITE_OK) _exit(2);
      std::string setup = std::string("PRAGMA synchronous = ") + sync;
      if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
      for (int i = 0; i < 50; ++i) {
        std::string sql = "INSERT INTO t VALUES (" + std::to_string(i) + ", zeroblob(3000))";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(4);
      }
      // Left open, as a process that dies.
    }
    char c = 'k';
    if (::write(told[1], &c, 1) != 1) _exit(5);
    ::pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(told[0], &c, 1), 1);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(told[0]);
  ::close(told[1]);
  for (const std::string& p : {unsynced, synced}) ::unlink((p + "-shm").c_str());  // the shared index goes with the power
  EXPECT_EQ(count_rows(unsynced), 0);
  EXPECT_EQ(count_rows(synced), 50);
  EXPECT_EQ(integrity_check(unsynced), "ok");
  EXPECT_EQ(integrity_check(synced), "ok");
}

// The layer knows a file by its name and the file the name led to: a
// folder renamed away with a file open on the layer, unsynced writes kept
// for it, and another folder put in its place, the file there under the
// same name is read as itself, the handle still open on the first as that
// one.
TEST_F(UnsyncedStore, AFileInThePlaceOfOneWithWritesKeptIsReadAsItself) {
  const std::string folder = local("root"), other = local("other");
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(other);
  auto rows_on = [](sqlite3* db) {
    int n = -1;
    sqlite3_exec(
        db, "SELECT count(*) FROM t",
        [](void* out, int, char** v, char**) {
          *static_cast<int*>(out) = v[0] ? std::atoi(v[0]) : -1;
          return 0;
        },
        &n, nullptr);
    return n;
  };
  auto insert = [](sqlite3* db, int rows) {
    for (int i = 0; i < rows; ++i)
      ASSERT_EQ(sqlite3_exec(db, ("INSERT INTO t VALUES (" + std::to_string(i) + ", zeroblob(3000))").c_str(),
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
  };
  make_table(folder + "/x.db");
  sqlite3* first = nullptr;
  ASSERT_EQ(sqlite3_open_v2((folder + "/x.db").c_str(), &first, SQLITE_OPEN_READWRITE, unsynced_store_vfs()),
            SQLITE_OK);
  insert(first, 5);  // kept by the layer, none of it synced
  make_table(other + "/x.db");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((other + "/x.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    insert(db, 7);
    sqlite3_close(db);
  }
  std::filesystem::rename(folder, folder + ".old");
  std::filesystem::rename(other, folder);
  sqlite3* second = nullptr;
  ASSERT_EQ(sqlite3_open_v2((folder + "/x.db").c_str(), &second, SQLITE_OPEN_READWRITE, unsynced_store_vfs()),
            SQLITE_OK);
  EXPECT_EQ(rows_on(second), 7);
  EXPECT_EQ(rows_on(first), 5);
  sqlite3_close(second);
  sqlite3_close(first);
  EXPECT_EQ(count_rows(folder + "/x.db"), 7);
  EXPECT_EQ(integrity_check(folder + "/x.db"), "ok");
}

}  // namespace
}  // namespace ips::files::testing
