// The write-ahead journal of the indexed files: a commit's journal writes go
// out in few system calls and are in the journal file when the commit
// returns (other connections read them at once, a killed writer keeps
// every commit it was told of, whole); the journal is folded into the file
// by the checkpoint thread while the writer goes on.
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/files/engine.h"
#include "platform/files/file_rename.h"
#include "platform/files/wal_writes.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kBig = "D:\\DATA\\BIG.DAT";

FileSpec big_spec() {
  FileSpec s;
  s.record_length = 2000;
  s.keys = {{0, 10, false}, {10, 6, true}};
  return s;
}

// Record n: its key, an alternate key with duplicates, then `fill` with the
// number spelled at the end, so that a torn or stale record shows.
std::string big_record(long n, char fill) {
  char key[32];
  std::snprintf(key, sizeof key, "%010ld%06ld", n, n % 13);
  std::string r(2000, fill);
  r.replace(0, 16, key);
  std::string tail = "#" + std::to_string(n) + "#";
  r.replace(2000 - tail.size(), tail.size(), tail);
  return r;
}

// The big file anew with records 0 to `records` - 1, each filled with "o".
void lay_big_file(long records) {
  RecordFile f(big_spec());
  ASSERT_TRUE(f.open(kBig, OpenMode::Output).ok());
  for (long n = 0; n < records; ++n) ASSERT_TRUE(f.write(big_record(n, 'o').data()).successful());
  ASSERT_TRUE(f.close().ok());
}

class JournalTest : public FilesTest {};

int64_t file_size(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// Rows in the file, read by SQLite's own layer on a connection of its own.
int rows_seen_by_sqlite(const std::string& path) {
  sqlite3* db = nullptr;
  int n = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    sqlite3_exec(
        db, "SELECT count(*) FROM records",
        [](void* out, int, char** v, char**) {
          *static_cast<int*>(out) = v[0] ? std::atoi(v[0]) : -1;
          return 0;
        },
        &n, nullptr);
  sqlite3_close(db);
  return n;
}


// Commits of one record, of a few, and of more than one system call holds,
// then rewrites: after each commit another request of this process and a
// connection of SQLite's own layer read what it wrote.
TEST_F(JournalTest, ACommitsWritesAreGatheredAndReadAtOnceByOthers) {
  {
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::Output).ok());
    ASSERT_TRUE(f.close().ok());
  }
  const GatherCounts before = gather_counts();
  struct Round {
    int records;
    bool rewrite;
  };
  const Round rounds[] = {{1, false}, {3, false}, {200, false}, {1, true}, {60, true}, {500, false}};
  long next = 0;
  for (const Round& round : rounds) {
    SCOPED_TRACE(std::to_string(round.records) + (round.rewrite ? " rewrites" : " writes"));
    const long first = round.rewrite ? 0 : next;
    {
      RequestScope writer;
      RecordFile f(big_spec());
      ASSERT_TRUE(f.open(kBig, OpenMode::InputOutput).ok());
      for (long n = first; n < first + round.records; ++n) {
        if (round.rewrite) {
          std::string r = big_record(n, ' ');
          ASSERT_TRUE(f.read(r.data()).ok());
          ASSERT_TRUE(f.rewrite(big_record(n, 'w').data()).successful());
        } else {
          ASSERT_TRUE(f.write(big_record(n, 'a').data()).successful());
        }
      }
      ASSERT_TRUE(writer.commit().ok());
      // The writer's request is still open: the others read beside it.
      RequestScope reader;
      RecordFile g(big_spec());
      ASSERT_TRUE(g.open(kBig, OpenMode::Input).ok());
      for (long n = first; n < first + round.records; ++n) {
        std::string r = big_record(n, ' ');
        ASSERT_TRUE(g.read(r.data()).ok()) << n;
        ASSERT_EQ(r, big_record(n, round.rewrite ? 'w' : 'a')) << n;
      }
    }
    if (!round.rewrite) next += round.records;
    EXPECT_EQ(rows_seen_by_sqlite(local("D/DATA/BIG.DAT")), next);
  }
  const GatherCounts after = gather_counts();
  const uint64_t asked = after.asked - before.asked, written = after.written - before.written;
  EXPECT_GT(asked, 4 * written) << "asked " << asked << ", written " << written;
  EXPECT_EQ(after.at_barrier, before.at_barrier);
  EXPECT_EQ(integrity_check(local("D/DATA/BIG.DAT")), "ok");
}

// A child commits batch after batch of 40 records (about 80 KiB of journal
// each, one or two system calls) and tells each commit as it returns; it is
// killed with SIGKILL in the middle of its work.  Every commit it told of is
// there, every commit is there whole or not at all, and the file is sound.
TEST_F(JournalTest, AKilledWriterKeepsEveryCommitItWasToldOfWhole) {
  constexpr int kBatch = 40, kTold = 25;
  {
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::Output).ok());
    ASSERT_TRUE(f.close().ok());
  }
  int told[2];
  ASSERT_EQ(pipe(told), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(told[0]);
    for (int batch = 0;; ++batch) {
      RequestScope scope;
      RecordFile f(big_spec());
      if (!f.open(kBig, OpenMode::InputOutput).ok()) _exit(2);
      for (int i = 0; i < kBatch; ++i)
        if (!f.write(big_record(static_cast<long>(batch) * kBatch + i, 'k').data()).successful()) _exit(3);
      if (batch > 0) {  // and a rewrite of a record of the batch before
        std::string r = big_record(static_cast<long>(batch - 1) * kBatch, ' ');
        if (!f.read(r.data()).ok() || !f.rewrite(big_record((batch - 1L) * kBatch, 'r').data()).successful())
          _exit(4);
      }
      if (!scope.commit().ok()) _exit(5);
      char c = 'c';
      if (::write(told[1], &c, 1) != 1) _exit(6);
    }
  }
  close(told[1]);
  int commits_told = 0;
  char c = 0;
  while (commits_told < kTold && ::read(told[0], &c, 1) == 1) ++commits_told;
  kill(pid, SIGKILL);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(told[0]);
  ASSERT_EQ(commits_told, kTold) << "the child stopped early";
  ASSERT_TRUE(WIFSIGNALED(wstatus));

  const std::string path = local("D/DATA/BIG.DAT");
  EXPECT_EQ(integrity_check(path), "ok");
  const int rows = rows_seen_by_sqlite(path);
  EXPECT_EQ(rows % kBatch, 0) << "a commit is there in part";
  EXPECT_GE(rows, kTold * kBatch);
  const long batches = rows / kBatch;
  RecordFile f(big_spec());
  ASSERT_TRUE(f.open(kBig, OpenMode::Input).ok());
  std::string area(2000, '0');
  ASSERT_TRUE(f.start(area.data(), 0, Relation::GreaterEqual, 10).ok());
  long n = 0;
  for (; f.read_next(area.data()).ok(); ++n) {
    // The first record of a batch was rewritten by the next batch's commit.
    const bool rewritten = n % kBatch == 0 && n / kBatch + 1 < batches;
    ASSERT_EQ(area, big_record(n, rewritten ? 'r' : 'k')) << n;
  }
  EXPECT_EQ(n, rows);
}

// A file made anew: its journal is new too, and the sync of its first header
// is spared (there is nothing older in it to order against); the fold into
// the file still syncs the journal before it copies a page.  A journal
// folded in whole and written again from its start keeps every sync.
TEST_F(JournalTest, OnlyTheFirstHeaderOfANewJournalGoesUnsynced) {
  const std::string path = local("D/DATA/BIG.DAT");
  const GatherCounts made = gather_counts();
  {
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::Output).ok());
    for (long n = 0; n < 3; ++n) ASSERT_TRUE(f.write(big_record(n, 'n').data()).successful());
    ASSERT_TRUE(f.close().ok());
  }
  const GatherCounts written = gather_counts();
  EXPECT_EQ(written.spared - made.spared, 1u);
  EXPECT_EQ(written.synced, made.synced);
  close_all();  // the last connection folds the journal in
  const GatherCounts folded = gather_counts();
  EXPECT_EQ(folded.spared, written.spared);
  EXPECT_GE(folded.synced - written.synced, 1u);
  EXPECT_EQ(rows_seen_by_sqlite(path), 3);

  // A journal folded in whole by another connection: the next commit writes
  // it again from its start, and syncs its new header.
  {
    RequestScope scope;
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::InputOutput).ok());
    for (long n = 3; n < 20; ++n) ASSERT_TRUE(f.write(big_record(n, 'm').data()).successful());
    ASSERT_TRUE(scope.commit().ok());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr), SQLITE_OK);  // opens the journal
    int frames = -1, copied = -2;
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied), SQLITE_OK);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(frames, copied);
    const GatherCounts before_restart = gather_counts();
    ASSERT_TRUE(f.write(big_record(20, 'm').data()).successful());
    ASSERT_TRUE(scope.commit().ok());
    const GatherCounts restarted = gather_counts();
    EXPECT_EQ(restarted.spared, before_restart.spared);
    EXPECT_GE(restarted.synced - before_restart.synced, 1u);
    sqlite3_close(db);
  }
  EXPECT_EQ(rows_seen_by_sqlite(path), 21);
  EXPECT_EQ(integrity_check(path), "ok");
}

// Commits that write some 40 MB into the journal: the checkpoint thread
// folds it into the file while the writer still has it open (the writer
// never waited for a checkpoint), and every record reads back.  A fold is
// due once the journal passes 32 MB, and the next only after it has grown
// as much again: by the end, what the first fold found is in the file,
// some 30 MB or more, depending on how many commits it found.
TEST_F(JournalTest, TheCheckpointThreadFoldsTheJournalInWhileTheWriterGoesOn) {
  constexpr long kRecords = 20000;
  RequestScope scope;
  RecordFile f(big_spec());
  ASSERT_TRUE(f.open(kBig, OpenMode::Output).ok());
  const std::string path = local("D/DATA/BIG.DAT");
  const int64_t made = file_size(path);
  for (long n = 0; n < kRecords; ++n) {
    ASSERT_TRUE(f.write(big_record(n, 'c').data()).successful());
    if ((n + 1) % 1000 == 0) {
      ASSERT_TRUE(scope.commit().ok());
    }
  }
  ASSERT_TRUE(scope.commit().ok());
  default_engine().wait_for_checkpoints();
  EXPECT_GT(file_size(path), made + (24 << 20));  // folded in with the file still open here
  EXPECT_GT(file_size(path + "-wal"), 0);         // and the journal is still in use
  ASSERT_TRUE(f.close().ok());

  RecordFile g(big_spec());
  ASSERT_TRUE(g.open(kBig, OpenMode::Input).ok());
  for (long n = 0; n < kRecords; n += 997) {
    std::string r = big_record(n, ' ');
    ASSERT_TRUE(g.read(r.data()).ok()) << n;
    ASSERT_EQ(r, big_record(n, 'c'));
  }
  ASSERT_TRUE(g.close().ok());
  EXPECT_EQ(integrity_check(path), "ok");
}

}  // namespace
}  // namespace ips::files::testing

namespace ips::files::testing {
namespace {

// A request that reads many records reads the file through a memory map;
// between its reads another request rewrites records it read, adds records
// past the end of what it mapped, and commits: it reads every record as it
// stands at each read, and after it the next request (on the same
// connection, given back to the pool) reads as well.
bool mapped_in_process(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) return true;
  return false;
}

TEST_F(JournalTest, ARequestReadingManyRecordsSeesWhatOthersCommitMeanwhile) {
  const std::string path = local("D/DATA/BIG.DAT");
  constexpr long kRecords = 1200;  // enough reads for a map
  ASSERT_NO_FATAL_FAILURE(lay_big_file(kRecords));
  close_all();  // the records in the file itself, where a map reads them
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    const char before = pass == 0 ? 'o' : 'n', after = pass == 0 ? 'n' : 'o';
    const long added = kRecords + pass * 100;
    RequestScope reader;
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::Input).ok());
    for (long n = 0; n < kRecords; ++n) {  // enough reads to map the file
      std::string r = big_record(n, ' ');
      ASSERT_TRUE(f.read(r.data()).ok()) << n;
      ASSERT_EQ(r, big_record(n, before)) << n;
    }
    if (pass == 0) {
      EXPECT_TRUE(mapped_in_process(path));
    }
    std::thread([&] {
      RequestScope writer;
      RecordFile g(big_spec());
      ASSERT_TRUE(g.open(kBig, OpenMode::InputOutput).ok());
      for (long n = 0; n < kRecords; n += 3) ASSERT_TRUE(g.rewrite(big_record(n, after).data()).successful());
      for (long n = added; n < added + 100; ++n) ASSERT_TRUE(g.write(big_record(n, 'a').data()).successful());
      ASSERT_TRUE(writer.commit().ok());
    }).join();
    for (long n = 0; n < kRecords; ++n) {
      std::string r = big_record(n, ' ');
      ASSERT_TRUE(f.read(r.data()).ok()) << n;
      ASSERT_EQ(r, big_record(n, n % 3 == 0 ? after : before)) << n;
    }
    for (long n = added; n < added + 100; ++n) {
      std::string r = big_record(n, ' ');
      ASSERT_TRUE(f.read(r.data()).ok()) << n;
      ASSERT_EQ(r, big_record(n, 'a')) << n;
    }
    // Put every record back as the next pass expects it.
    ASSERT_TRUE(f.close().ok());
    RequestScope fixer;
    RecordFile g(big_spec());
    ASSERT_TRUE(g.open(kBig, OpenMode::InputOutput).ok());
    for (long n = 0; n < kRecords; ++n) ASSERT_TRUE(g.rewrite(big_record(n, after).data()).successful());
    ASSERT_TRUE(fixer.commit().ok());
  }
  // A last reading request, with no commit after it: its map goes with it.
  close_all();
  {
    RequestScope reader;
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::Input).ok());
    for (long n = 0; n < kRecords; ++n) {
      std::string r = big_record(n, ' ');
      ASSERT_TRUE(f.read(r.data()).ok()) << n;
      ASSERT_EQ(r, big_record(n, 'o')) << n;
    }
    EXPECT_TRUE(mapped_in_process(path));
  }
  EXPECT_FALSE(mapped_in_process(path));  // given up as the connection went back to the pool
}

// A request that has read enough records of a file to map it and then
// writes to it gives the map up at its first write and reads on through its
// page cache; it reads what it wrote, before and after its commits, and
// more than 256 rewrites (past which the connection keeps more pages) change
// nothing either.  The next request on that connection (from the pool) maps
// the file again when it only reads.
TEST_F(JournalTest, ARequestThatWritesAfterManyReadsReadsOnWithoutTheMap) {
  const std::string path = local("D/DATA/BIG.DAT");
  constexpr long kRecords = 1200;  // enough reads for a map
  ASSERT_NO_FATAL_FAILURE(lay_big_file(kRecords));
  close_all();
  auto read_all = [&](RecordFile& f, const std::function<char(long)>& fill) {
    for (long n = 0; n < kRecords; ++n) {
      std::string r = big_record(n, ' ');
      ASSERT_TRUE(f.read(r.data()).ok()) << n;
      ASSERT_EQ(r, big_record(n, fill(n))) << n;
    }
  };
  {
    RequestScope scope;
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::InputOutput).ok());
    read_all(f, [](long) { return 'o'; });
    EXPECT_TRUE(mapped_in_process(path));
    // Read and rewrite every other record, then the rest from the far end.
    for (long n = 0; n < kRecords; n += 2) {
      std::string r = big_record(n, ' ');
      ASSERT_TRUE(f.read(r.data()).ok()) << n;
      ASSERT_EQ(r, big_record(n, 'o')) << n;
      ASSERT_TRUE(f.rewrite(big_record(n, 'w').data()).successful()) << n;
      if (n == 0) {
        EXPECT_FALSE(mapped_in_process(path));
      }
    }
    read_all(f, [](long n) { return n % 2 == 0 ? 'w' : 'o'; });
    ASSERT_TRUE(scope.commit().ok());
    for (long n = kRecords - 1; n > 0; n -= 2) ASSERT_TRUE(f.rewrite(big_record(n, 'v').data()).successful()) << n;
    read_all(f, [](long n) { return n % 2 == 0 ? 'w' : 'v'; });
    EXPECT_FALSE(mapped_in_process(path));  // more reads, no map again in this request
    ASSERT_TRUE(f.close().ok());
  }
  {
    RequestScope scope;
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::Input).ok());
    read_all(f, [](long n) { return n % 2 == 0 ? 'w' : 'v'; });
    EXPECT_TRUE(mapped_in_process(path));
  }
  close_all();
  EXPECT_EQ(rows_seen_by_sqlite(path), kRecords);
}

}  // namespace
}  // namespace ips::files::testing

namespace ips::files::testing {
namespace {

// A file whose commits just made a checkpoint due is removed and made anew
// at once, twice: the removal waits for the checkpoint of the old file, and
// the new file holds its own records only and is sound.
TEST_F(JournalTest, AFileRemovedWhileItsJournalIsFoldedInIsMadeAnewSound) {
  const std::string path = local("D/DATA/BIG.DAT");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      RequestScope scope;
      RecordFile f(big_spec());
      ASSERT_TRUE(f.open(kBig, OpenMode::Output).ok());
      for (long n = 0; n < 17000; ++n) {
        ASSERT_TRUE(f.write(big_record(n, 'x').data()).successful());
        if ((n + 1) % 1000 == 0) {
          ASSERT_TRUE(scope.commit().ok());
        }
      }
      ASSERT_TRUE(f.close().ok());
    }
    ASSERT_TRUE(remove_file(kBig).ok());
    {
      RecordFile f(big_spec());
      ASSERT_TRUE(f.open(kBig, OpenMode::Output).ok());
      for (long n = 0; n < 10; ++n) ASSERT_TRUE(f.write(big_record(n, 'y').data()).successful());
      ASSERT_TRUE(f.close().ok());
    }
    default_engine().wait_for_checkpoints();
    EXPECT_EQ(rows_seen_by_sqlite(path), 10);
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::Input).ok());
    for (long n = 0; n < 10; ++n) {
      std::string r = big_record(n, ' ');
      ASSERT_TRUE(f.read(r.data()).ok()) << n;
      ASSERT_EQ(r, big_record(n, 'y'));
    }
    ASSERT_TRUE(f.close().ok());
    EXPECT_EQ(integrity_check(path), "ok");
    close_all();
    ASSERT_TRUE(remove_file(kBig).ok());
  }
}

// A file removed goes with its journal unfolded: its last connection, the
// request's own or one back in the pool, closes without copying some
// 700 KB of journal into a file about to go, and the journal, the file and
// its shared memory are gone, so a file made anew under the name holds only
// its own records.  A file renamed is folded in first, as the journal does
// not follow the file: under its new name SQLite's own layer reads every
// record from the file alone.
TEST_F(JournalTest, ARemovedFileTakesItsJournalUnfoldedARenamedOneIsFoldedFirst) {
  const std::string path = local("D/DATA/BIG.DAT");
  auto lay = [&](long records) {
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::Output).ok());
    for (long n = 0; n < records; ++n) ASSERT_TRUE(f.write(big_record(n, 'r').data()).successful());
    ASSERT_TRUE(f.close().ok());
  };
  for (bool in_request : {true, false}) {
    SCOPED_TRACE(in_request ? "removed in the request that wrote it" : "removed from the pool");
    long long before = 0;
    {
      RequestScope scope;
      lay(300);
      if (in_request) {
        default_engine().wait_for_checkpoints();
        before = bytes_written_by_process();
        ASSERT_TRUE(remove_file(kBig).ok());
      }
    }
    if (!in_request) {
      default_engine().wait_for_checkpoints();
      before = bytes_written_by_process();
      ASSERT_TRUE(remove_file(kBig).ok());
    }
    default_engine().wait_for_checkpoints();
    EXPECT_LT(bytes_written_by_process() - before, 100 * 1000);
    for (const char* side : {"", "-wal", "-shm"}) EXPECT_LT(file_size(path + side), 0) << side;
    lay(5);
    close_all();
    EXPECT_EQ(rows_seen_by_sqlite(path), 5);
    EXPECT_EQ(integrity_check(path), "ok");
    ASSERT_TRUE(remove_file(kBig).ok());
  }
  {
    RequestScope scope;
    lay(300);
    ASSERT_TRUE(rename_file(kBig, "D:\\DATA\\MOVED.DAT").ok());
  }
  EXPECT_EQ(rows_seen_by_sqlite(local("D/DATA/MOVED.DAT")), 300);
  EXPECT_EQ(integrity_check(local("D/DATA/MOVED.DAT")), "ok");
}

}  // namespace
}  // namespace ips::files::testing

namespace ips::files::testing {
namespace {

// The journal's pages and those of them folded into the file, as its
// shared index keeps them (the index's first header, then its checkpoint's
// count of pages copied).
struct JournalPages {
  uint32_t pages = 0, folded = 0;
};
JournalPages journal_pages(const std::string& path) {
  JournalPages p;
  std::ifstream shm(path + "-shm", std::ios::binary);
  char head[100] = {};
  if (shm.read(head, sizeof head)) {
    std::memcpy(&p.pages, head + 16, 4);
    std::memcpy(&p.folded, head + 96, 4);
  }
  return p;
}

// A writer that goes on, first while readers take turns at its commits (each
// commit is read by a new reader before the last one ends, so that the
// journal is mostly not started over), then with no reader (the journal is
// started over after each fold): the journal grows past the size at which a
// fold is due again and again, and either way what is left unfolded after a
// commit and its checkpoint is never more than that size and one commit's
// pages.
TEST_F(JournalTest, AJournalIsFoldedInAsItGrowsStartedOverOrNot) {
  constexpr long kPerCommit = 1000, kWithReaders = 48, kCommits = 104;
  constexpr int64_t kDue = 32 << 20;  // journal bytes that make a fold due
  RequestScope scope;
  RecordFile f(big_spec());
  ASSERT_TRUE(f.open(kBig, OpenMode::Output).ok());
  const std::string path = local("D/DATA/BIG.DAT");
  sqlite3* readers[2] = {nullptr, nullptr};
  for (sqlite3*& r : readers) ASSERT_EQ(sqlite3_open_v2(path.c_str(), &r, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  int64_t largest_unfolded = 0, largest_journal = 0;
  for (long c = 0; c < kCommits; ++c) {
    for (long n = c * kPerCommit; n < (c + 1) * kPerCommit; ++n)
      ASSERT_TRUE(f.write(big_record(n, 'g').data()).successful());
    ASSERT_TRUE(scope.commit().ok());
    if (c < kWithReaders) {
      sqlite3* reader = readers[c % 2];  // takes the new commit before the other lets go
      ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM records", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_exec(readers[(c + 1) % 2], "COMMIT", nullptr, nullptr, nullptr);
    default_engine().wait_for_checkpoints();
    const JournalPages p = journal_pages(path);
    largest_unfolded = std::max<int64_t>(largest_unfolded, int64_t{p.pages - p.folded} * 4096);
    largest_journal = std::max<int64_t>(largest_journal, int64_t{p.pages} * 4096);
  }
  EXPECT_GT(largest_journal, kDue);
  EXPECT_LT(largest_unfolded, kDue + (8 << 20));
  for (sqlite3* r : readers) {
    sqlite3_exec(r, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(r);
  }
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(rows_seen_by_sqlite(path), kPerCommit * kCommits);
  EXPECT_EQ(integrity_check(path), "ok");
}

}  // namespace
}  // namespace ips::files::testing
