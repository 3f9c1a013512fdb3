// Many requests at once: record locks that keep a read-add-rewrite exact,
// requests that commit before they wait (no deadlock), and writes that
// survive a kill of the process.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <latch>
#include <set>
#include <thread>

#include "tests/unit/files_test_util.h"
#include "platform/files/commit_hold.h"
#include "platform/files/file_links.h"
#include "platform/files/file_stamps.h"
#include "platform/files/record_locks.h"
#include "platform/files/waits.h"

namespace ips::files::testing {
namespace {

// The counter file: key "COUNTER" and a 12-digit number.
FileSpec counter_spec() {
  FileSpec s;
  s.record_length = 20;
  s.keys = {{0, 8, false}};
  return s;
}

// The log file: one record per event, key = thread and step.
FileSpec log_spec() {
  FileSpec s;
  s.record_length = 40;
  s.keys = {{0, 10, false}, {10, 12, true}};
  return s;
}

constexpr const char* kCounter = "D:\\DATA\\COUNTER.DAT";
constexpr const char* kLog = "D:\\DATA\\LOG.DAT";

class ConcurrencyTest : public FilesTest {};

std::string counter_record(long n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "COUNTER %012ld", n);
  return std::string(buf, 20);
}

// Each increment is a request of its own: it writes an event to the log
// (holding the log's write transaction), reads the counter for update
// (waiting for other requests' locks), rewrites it, and writes a second log
// event with the number it got.  Half of the requests close their files,
// the others leave them to the end of the request.  Half of them rewrite
// through the handle that read the counter, the others through a second
// handle that read another record last (a rewrite by key).  A request
// whose wait for a locked record ends ("51") is posted again, as a clerk
// would; it committed its first event before the wait, and nothing else.
// Judged by the numbers handed out: each once, none lost, each in one
// second event of the log.  A wait for another request's commit is a short
// one however busy the machine (the other commits as soon as it runs):
// long enough never to end.  A wait for the counter ends short of its
// holder's end now and then, on a busy machine the more often.
TEST_F(ConcurrencyTest, CounterReadAddRewriteNeverHandsOutANumberTwice) {
  RuntimeConfig conf = config();
  conf.lock_wait_ms = 250;
  conf.busy_wait_ms = 3600000;
  configure(conf);
  {
    RecordFile c(counter_spec()), l(log_spec());
    ASSERT_TRUE(c.open(kCounter, OpenMode::Output).ok());
    ASSERT_TRUE(c.write(counter_record(0).data()).ok());
    ASSERT_TRUE(c.write(std::string("OTHER   ", 8).append(12, '0').data()).ok());
    ASSERT_TRUE(c.close().ok());
    ASSERT_TRUE(l.open(kLog, OpenMode::Output).ok());
    ASSERT_TRUE(l.close().ok());
  }
  constexpr int kThreads = 64, kSteps = 50;
  std::vector<std::vector<long>> got(kThreads);
  std::vector<std::string> failures(kThreads);
  std::vector<int> posted_again(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &got, &failures, &posted_again] {
      // One request: false where it ended in "51" before it rewrote the
      // counter (posted again), or failed otherwise (noted).
      auto request = [&](int i, int attempt, bool* failed) {
        auto check = [&](Status st, const char* what) {
          if (!st.successful() && failures[t].empty())
            failures[t] = std::string(what) + " step " + std::to_string(i) + ": " + std::string(st.str());
          *failed = !st.successful();
          return st.successful();
        };
        auto locked = [&](Status st, const char* what) {
          if (st == status::kLocked) return true;
          return !check(st, what);
        };
        RequestScope scope;
        RecordFile counter(counter_spec()), log(log_spec()), second(counter_spec());
        const bool by_key = (t + i) % 2 == 1;
        char key[16];
        std::snprintf(key, sizeof key, "%02d%02dA%05d", t, i, attempt);
        std::string ev = fit(std::string(key, 10), 10) + fit("start", 30);
        if (!check(log.open(kLog, OpenMode::Extend), "open log")) return false;
        if (!check(log.write(ev.data()), "write log")) return false;
        if (!check(counter.open(kCounter, OpenMode::InputOutput), "open counter")) return false;
        std::string area = counter_record(0);
        if (locked(counter.read(area.data()), "read counter")) return false;
        long n = std::stol(area.substr(8, 12)) + 1;
        area = counter_record(n);
        if (by_key) {
          std::string other = "OTHER   " + std::string(12, '0');
          if (!check(second.open(kCounter, OpenMode::InputOutput), "open second")) return false;
          if (locked(second.read(other.data()), "read other")) return false;
          if (!check(second.rewrite(area.data()), "rewrite counter by key")) return false;
        } else {
          if (!check(counter.rewrite(area.data()), "rewrite counter")) return false;
        }
        got[t].push_back(n);
        key[4] = 'B';
        char num[24];
        std::snprintf(num, sizeof num, "%012ld", n);
        ev = fit(std::string(key, 10), 10) + std::string(num, 12) + fit("", 18);
        if (!check(log.write(ev.data()), "write log")) return false;
        if (i % 2 == 0) {
          if (!check(counter.close(), "close counter")) return false;
          if (!check(log.close(), "close log")) return false;
        }
        return true;
      };
      for (int i = 0; i < kSteps; ++i) {
        bool failed = false;
        for (int attempt = 0; !request(i, attempt, &failed); ++attempt) {
          if (failed) return;
          ++posted_again[t];
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
  int again = 0;
  for (int n : posted_again) again += n;
  std::printf("%d requests posted again after their wait for the counter ended\n", again);

  std::vector<long> all;
  for (auto& v : got) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kSteps));
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], static_cast<long>(i + 1)) << "number handed out twice or lost";

  RecordFile c(counter_spec());
  ASSERT_TRUE(c.open(kCounter, OpenMode::Input).ok());
  std::string area = counter_record(0);
  ASSERT_TRUE(c.read(area.data()).ok());
  EXPECT_EQ(area, counter_record(kThreads * kSteps));
  RecordFile l(log_spec());
  ASSERT_TRUE(l.open(kLog, OpenMode::Input).ok());
  std::vector<long> logged;
  size_t events = 0;
  std::string event(40, ' ');
  for (Status st; (st = l.read_next(event.data())).successful(); ++events)
    if (event[4] == 'B') logged.push_back(std::stol(event.substr(10, 12)));
  std::sort(logged.begin(), logged.end());
  EXPECT_EQ(logged, all) << "each number in one second event";
  EXPECT_EQ(events, static_cast<size_t>(2 * kThreads * kSteps + again)) << "a first event of each request posted";
}

// A rewrite or delete honours the lock of the record it changes, whatever
// record its handle read before.  Request A reads K001 for update; request B
// reads J001 through its handle, puts K001 in the record area and rewrites
// (or deletes) it.  B waits for A: when A keeps the record past lock_wait_ms
// B answers "51" and changes nothing; when A rewrites and ends meanwhile, B's
// change comes after A's and is the one that stays.
class RecordLockTest : public FilesTest {};

TEST_F(RecordLockTest, RewriteAndDeleteWaitForTheLockOfTheRecordTheyChange) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  struct Case {
    bool erase;         // B deletes K001 instead of rewriting it
    bool holder_keeps;  // A holds K001 until B has answered
    int lock_wait_ms;
    const char* b_status;
    const char* k001_after;  // data of K001 at the end ("" for gone)
  };
  const Case cases[] = {
      {false, true, 200, "51", "A"},
      {true, true, 200, "51", "A"},
      {false, false, kWaitToGetMs, "00", "B"},
      {true, false, kWaitToGetMs, "00", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.erase ? "delete" : "rewrite") + (c.holder_keeps ? ", holder keeps" : ", holder ends"));
    TearDown();
    SetUp();
    RuntimeConfig conf = config();
    conf.lock_wait_ms = c.lock_wait_ms;
    configure(conf);
    {
      RecordFile f(test_spec());
      ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
      ASSERT_TRUE(f.write(rec("K001", "K", "", "0").data()).ok());
      ASSERT_TRUE(f.write(rec("J001", "J", "", "0").data()).ok());
      ASSERT_TRUE(f.close().ok());
    }
    std::latch a_holds(1), b_answered(1);
    std::atomic<bool> a_done{false}, b_before_a{false};
    Status a_status, b_status;
    std::thread a([&] {
      RequestScope scope;
      RecordFile f(test_spec());
      std::string area = rec("K001");
      if (!f.open(kMain, OpenMode::InputOutput).ok() || !f.read(area.data()).ok()) return a_holds.count_down();
      a_holds.count_down();
      if (c.holder_keeps) {
        b_answered.wait();
      } else {
        // B asleep in its wait for K001's lock, however long the machine
        // takes to bring it there (B answered first: it never waited).
        LockKey k001;
        make_lock_key(&k001, f.local_path(), rec("K001").data(), 8);
        while (locks().sleeping_waits(k001) == 0 && !b_before_a) std::this_thread::yield();
      }
      area.replace(18, 22, fit("A", 22));
      a_status = f.rewrite(area.data());
      a_done = true;  // set while the lock is still held: B cannot be answered before it
      f.close();      // commits and gives the lock up
    });
    std::thread b([&] {
      a_holds.wait();
      RequestScope scope;
      RecordFile f(test_spec());
      std::string area = rec("J001");
      if (f.open(kMain, OpenMode::InputOutput).ok() && f.read(area.data()).ok()) {
        area = rec("K001", "K", "", "B");
        b_status = c.erase ? f.erase(area.data()) : f.rewrite(area.data());
      }
      b_before_a = !a_done;
      b_answered.count_down();
    });
    a.join();
    b.join();
    EXPECT_EQ(a_status.str(), "00");
    EXPECT_EQ(b_status.str(), c.b_status);
    if (!c.holder_keeps) {
      EXPECT_FALSE(b_before_a) << "B was answered while A held the record";
    }
    RecordFile r(test_spec());
    ASSERT_TRUE(r.open(kMain, OpenMode::Input).ok());
    std::string area = rec("K001");
    Status st = r.read(area.data());
    if (*c.k001_after) {
      ASSERT_TRUE(st.ok()) << st.str();
      EXPECT_EQ(data_of(area), c.k001_after);
    } else {
      EXPECT_EQ(st.str(), "23");
    }
    area = rec("J001");
    ASSERT_TRUE(r.read(area.data()).ok());
    EXPECT_EQ(data_of(area), "0");
  }
}

// A request whose commit waits for the store's writer (another request's
// long commit, a load beside) holds the records it changed meanwhile; a
// request that waits for one of them waits on past lock_wait_ms until that
// commit has ended, then reads the record as committed.  A holder that only
// works (does not commit) is still waited for lock_wait_ms at most.
TEST_F(RecordLockTest, AWaitForARecordWhoseHolderCommitsOutlastsItsDeadline) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  RuntimeConfig conf = config();
  conf.lock_wait_ms = 0;
  configure(conf);
  std::string local;
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
    ASSERT_TRUE(f.write(rec("K001", "K", "", "0").data()).ok());
    local = f.local_path();
    ASSERT_TRUE(f.close().ok());
  }
  LockKey k001;
  make_lock_key(&k001, local, rec("K001").data(), 8);
  Status st;
  std::string why;
  const std::shared_ptr<store::Store>& root = store::Store::of_root(&st, &why);
  ASSERT_TRUE(root) << why;
  std::unique_lock<std::mutex> writer(root->writer());  // a long commit of another request
  Status a_status, b_status;
  std::string b_saw;
  std::atomic<bool> b_done{false};
  std::thread a([&] {
    RequestScope scope;
    RecordFile f(test_spec());
    std::string area = rec("K001");
    if (!f.open(kMain, OpenMode::InputOutput).ok() || !f.read(area.data()).ok()) return;
    area.replace(18, 22, fit("A", 22));
    if (!(a_status = f.rewrite(area.data())).ok()) return;
    a_status = f.close();  // commits: waits for the writer, K001 locked
  });
  // A in its commit, K001 still its.
  for (;;) {
    const void* holder = locks().holder(k001);
    if (holder && locks().commits(holder)) break;
    std::this_thread::yield();
  }
  std::thread b([&] {
    RequestScope scope;
    RecordFile f(test_spec());
    std::string area = rec("K001");
    if (!f.open(kMain, OpenMode::InputOutput).ok()) return;
    b_status = f.read(area.data());
    b_saw = data_of(area);
    b_done = true;
  });
  // B asleep in its wait, its deadline (now) long past (or answered already).
  while (locks().sleeping_waits(k001) == 0 && !b_done) std::this_thread::yield();
  writer.unlock();
  a.join();
  b.join();
  EXPECT_EQ(a_status.str(), "00");
  EXPECT_EQ(b_status.str(), "00");
  EXPECT_EQ(b_saw, "A");
  // A holder at work: refused at the deadline.
  std::latch a_holds(1), b_answered(1);
  std::thread c([&] {
    RequestScope scope;
    RecordFile f(test_spec());
    std::string area = rec("K001");
    if (!f.open(kMain, OpenMode::InputOutput).ok() || !f.read(area.data()).ok()) return a_holds.count_down();
    a_holds.count_down();
    b_answered.wait();
  });
  a_holds.wait();
  {
    RequestScope scope;
    RecordFile f(test_spec());
    std::string area = rec("K001");
    ASSERT_TRUE(f.open(kMain, OpenMode::InputOutput).ok());
    EXPECT_EQ(f.read(area.data()).str(), "51");
  }
  b_answered.count_down();
  c.join();
}

// The lock a rewrite by key takes is the request's: another handle of the
// same request that holds the record does not make it wait, and the record
// stays locked for other requests until the change is committed.
TEST_F(RecordLockTest, RewriteByKeyKeepsTheRecordLockedUntilTheCommit) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  RuntimeConfig conf = config();
  conf.lock_wait_ms = 100;
  configure(conf);
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
    ASSERT_TRUE(f.write(rec("K001", "K", "", "0").data()).ok());
    ASSERT_TRUE(f.close().ok());
  }
  RequestScope first;
  RecordFile reader(test_spec()), writer(test_spec());
  std::string area = rec("K001");
  ASSERT_TRUE(reader.open(kMain, OpenMode::InputOutput).ok());
  ASSERT_TRUE(reader.read(area.data()).ok());
  ASSERT_TRUE(writer.open(kMain, OpenMode::InputOutput).ok());
  // The request's own read lock does not hold up its rewrite: a wait on it
  // would end in "51" after lock_wait_ms.
  ASSERT_EQ(writer.rewrite(rec("K001", "K", "", "1").data()).str(), "00");
  ASSERT_TRUE(reader.close().ok());  // the read's lock goes; the change's stays
  Status other;
  std::thread t([&] {
    RequestScope second;
    RecordFile g(test_spec());
    g.open(kMain, OpenMode::InputOutput);
    other = g.rewrite(rec("K001", "K", "", "2").data());
  });
  t.join();
  EXPECT_EQ(other.str(), "51");
  ASSERT_TRUE(writer.close().ok());  // committed: the lock goes
  std::thread u([&] {
    RequestScope second;
    RecordFile g(test_spec());
    g.open(kMain, OpenMode::InputOutput);
    other = g.rewrite(rec("K001", "K", "", "2").data());
  });
  u.join();
  EXPECT_EQ(other.str(), "00");
}

// The names of the locks a request gave up at its commits are kept as
// buffers for its next locks, with its links from one request of the thread
// to the next: so many at most, however many records the thread writes.
// Each write of the test's layout locks its record and its unique key's
// value; committed one by one, in request after request.
TEST_F(RecordLockTest, AThreadKeepsFewNamesOfTheLocksItGaveUp) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
    ASSERT_TRUE(f.close().ok());
  }
  auto spare_names = [] {
    size_t n = 0;
    for (const auto& link : RequestScope::current()->state()->links) n += link->spare_keys.size();
    return n;
  };
  int next = 0;
  for (int request = 0; request < 4; ++request) {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::InputOutput).ok());
    for (int i = 0; i < 300; ++i, ++next) {
      char prime[16];
      std::snprintf(prime, sizeof prime, "K%07d", next);
      ASSERT_TRUE(f.write(rec(prime, "A").data()).successful()) << next;
      ASSERT_TRUE(scope.commit().ok()) << next;
    }
    EXPECT_LE(spare_names(), FileLink::kSpareKeys) << "request " << request;
    ASSERT_TRUE(f.close().ok());
  }
  RecordFile f(test_spec());
  ASSERT_TRUE(f.open(kMain, OpenMode::Input).ok());
  int records = 0;
  std::string area(40, ' ');
  while (f.read_next(area.data()).ok()) ++records;
  EXPECT_EQ(records, next);
}

// A request that changes more records than one commit holds commits as it
// goes: the locks of the records of the commit go free at once, while those
// changed after it stay held until the request's own commit, each under its
// own record's name (the names of freed locks are made again for the next
// records).  Another request meanwhile reads records of each kind for
// update (a read that locks: "51" while the record is held).
TEST_F(RecordLockTest, ACommitAsTheRequestGoesFreesItsRecordsAndKeepsTheLaterOnesLocked) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  constexpr int kCommit = static_cast<int>(kChangesPerCommit);
  constexpr int kRecords = kCommit + 200;
  RuntimeConfig conf = config();
  conf.lock_wait_ms = 100;
  configure(conf);
  auto prime = [](int i) {
    char b[16];
    std::snprintf(b, sizeof b, "K%07d", i);
    return std::string(b);
  };
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
    for (int i = 0; i < kRecords; ++i) ASSERT_TRUE(f.write(rec(prime(i), "A", "", "0").data()).successful());
    ASSERT_TRUE(f.close().ok());
  }
  // Another request reads record i for update (and, when `change`, rewrites
  // it): the status of what it did last.
  auto other = [&](int i, bool change) {
    std::string st;
    std::thread t([&] {
      RequestScope second;
      RecordFile g(test_spec());
      g.open(kMain, OpenMode::InputOutput);
      std::string area = rec(prime(i));
      st = g.read(area.data(), 0).str();
      if (st != "00" || !change) return;
      area.replace(18, 5, "OTHER");
      st = g.rewrite(area.data()).str();
    });
    t.join();
    return st;
  };
  {
    RequestScope first;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::InputOutput).ok());
    for (int i = 0; i < kRecords; ++i) {
      std::string area = rec(prime(i));
      ASSERT_TRUE(f.read(area.data(), 0).ok()) << i;
      area.replace(18, 5, "FIRST");
      ASSERT_EQ(f.rewrite(area.data()).str(), "00") << i;
    }
    // Committed with the first kChangesPerCommit changes: free.
    for (int i : {0, 1, 499, kCommit - 1}) EXPECT_EQ(other(i, false), "00") << i;
    // Changed after that commit: still held by the first request.
    for (int i : {kCommit, kCommit + 1, kRecords - 1}) EXPECT_EQ(other(i, false), "51") << i;
    ASSERT_TRUE(f.close().ok());
  }
  EXPECT_EQ(other(kRecords - 1, true), "00");
  RecordFile f(test_spec());
  ASSERT_TRUE(f.open(kMain, OpenMode::Input).ok());
  for (int i = 0; i < kRecords; ++i) {
    std::string area = rec(prime(i));
    ASSERT_TRUE(f.read(area.data(), 0).ok()) << i;
    EXPECT_EQ(area.substr(18, 5), i == kRecords - 1 ? "OTHER" : "FIRST") << i;
  }
}

// A read next without a lock on a handle open for update leaves the record
// free for other requests, and gives up the lock of the handle's read before
// it; a plain read next locks.  Request A reads J001 and then K001 in the
// way each case says and stops there; request B then rewrites both.
TEST_F(RecordLockTest, ReadNextWithoutALockLeavesTheRecordFree) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  struct Case {
    bool first_no_lock, second_no_lock;
    const char* j001;  // B's rewrite of J001 and of K001
    const char* k001;
  };
  const Case cases[] = {
      {true, false, "00", "51"},
      {false, true, "00", "00"},
      {true, true, "00", "00"},
      {false, false, "00", "51"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first_no_lock ? "no lock" : "lock") + ", " + (c.second_no_lock ? "no lock" : "lock"));
    TearDown();
    SetUp();
    RuntimeConfig conf = config();
    conf.lock_wait_ms = 100;
    configure(conf);
    {
      RecordFile f(test_spec());
      ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
      ASSERT_TRUE(f.write(rec("J001", "J", "", "0").data()).ok());
      ASSERT_TRUE(f.write(rec("K001", "K", "", "0").data()).ok());
      ASSERT_TRUE(f.close().ok());
    }
    RequestScope a;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::InputOutput).ok());
    std::string area(40, ' ');
    ASSERT_EQ((c.first_no_lock ? f.read_next_no_lock(area.data()) : f.read_next(area.data())).str(), "00");
    EXPECT_EQ(prime_of(area), "J001");
    ASSERT_EQ((c.second_no_lock ? f.read_next_no_lock(area.data()) : f.read_next(area.data())).str(), "00");
    EXPECT_EQ(prime_of(area), "K001");
    EXPECT_EQ(data_of(area), "0");
    Status j, k;
    std::thread b([&] {
      RequestScope scope;
      RecordFile g(test_spec());
      if (!g.open(kMain, OpenMode::InputOutput).ok()) return;
      j = g.rewrite(rec("J001", "J", "", "B").data());
      k = g.rewrite(rec("K001", "K", "", "B").data());
    });
    b.join();
    EXPECT_EQ(j.str(), c.j001);
    EXPECT_EQ(k.str(), c.k001);
    // At the end of the file the area keeps what the last read gave.
    EXPECT_EQ(f.read_next_no_lock(area.data()).str(), "10");
    EXPECT_EQ(prime_of(area), "K001");
  }
}

// Many requests make the same missing optional file at once (an open for
// extend), or open it for input while it is being made: each open answers
// "05" or "00" ("35" for input before it is there), none fails, and every
// record written is kept.
TEST_F(ConcurrencyTest, RequestsMakingOneMissingFileAtOnceAllGetIt) {
  constexpr const char* kNew = "D:\\DATA\\NEW.DAT";
  FileSpec optional = test_spec();
  optional.optional = true;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    remove_file(kNew);
    constexpr int kRequests = 8;
    std::vector<std::string> failures(kRequests);
    std::vector<std::thread> threads;
    for (int t = 0; t < kRequests; ++t)
      threads.emplace_back([&, t] {
        RequestScope scope;
        if (t % 4 == 3) {
          RecordFile reader(test_spec());
          Status st = reader.open(kNew, OpenMode::Input);
          if (!st.ok() && !st.is("35")) failures[t] = "input " + std::string(st.str()) + " " + reader.error_detail();
          return;
        }
        RecordFile f(optional);
        Status st = f.open(kNew, OpenMode::Extend);
        if (st.successful()) st = f.write(rec("R" + std::to_string(t)).data());
        if (st.successful()) st = f.close();
        if (!st.successful()) failures[t] = "extend " + std::string(st.str()) + " " + f.error_detail();
      });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kRequests; ++t) EXPECT_EQ(failures[t], "") << "request " << t;
    RecordFile r(test_spec());
    ASSERT_TRUE(r.open(kNew, OpenMode::Input).ok());
    EXPECT_EQ(scan(r), (std::vector<std::string>{"R0", "R1", "R2", "R4", "R5", "R6"}));
  }
}

// Two requests each hold one file's write transaction and then write to the
// other's file.  Each commits what it holds before it waits, so both go on.
TEST_F(ConcurrencyTest, WritersCommitBeforeTheyWaitSoNeitherWaitsForTheOther) {
  for (const char* name : {"D:\\DATA\\ONE.DAT", "D:\\DATA\\TWO.DAT"}) {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(name, OpenMode::Output).ok());
    ASSERT_TRUE(f.close().ok());
  }
  std::latch both_hold(2);
  Status results[2][2];
  auto request = [&](int me, const char* mine, const char* other) {
    RequestScope scope;
    RecordFile a(test_spec()), b(test_spec());
    a.open(mine, OpenMode::InputOutput);
    b.open(other, OpenMode::InputOutput);
    results[me][0] = a.write(rec(me ? "R1" : "R0", "X").data());
    both_hold.arrive_and_wait();
    results[me][1] = b.write(rec(me ? "S1" : "S0", "Y").data());
  };
  std::thread t0(request, 0, "D:\\DATA\\ONE.DAT", "D:\\DATA\\TWO.DAT");
  std::thread t1(request, 1, "D:\\DATA\\TWO.DAT", "D:\\DATA\\ONE.DAT");
  t0.join();
  t1.join();
  for (int r = 0; r < 2; ++r)
    for (int w = 0; w < 2; ++w) EXPECT_EQ(results[r][w].str(), "00") << "request " << r << " write " << w;
  RecordFile one(test_spec());
  ASSERT_TRUE(one.open("D:\\DATA\\ONE.DAT", OpenMode::Input).ok());
  EXPECT_EQ(scan(one), (std::vector<std::string>{"R0", "S1"}));
}

// A request that waits for another's record lock first commits its own
// writes, so a third request sees them while it waits.
TEST_F(ConcurrencyTest, RequestCommitsItsWritesBeforeWaitingForALock) {
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open("D:\\DATA\\M.DAT", OpenMode::Output).ok());
    ASSERT_TRUE(f.write(rec("HOT", "H").data()).ok());
    ASSERT_TRUE(f.close().ok());
  }
  RequestScope holder;
  RecordFile h(test_spec());
  ASSERT_TRUE(h.open("D:\\DATA\\M.DAT", OpenMode::InputOutput).ok());
  std::string a = rec("HOT");
  ASSERT_TRUE(h.read(a.data()).ok());
  std::latch wrote(1);
  Status waited;
  std::thread waiter([&] {
    RequestScope scope;
    RecordFile f(test_spec());
    Status st = f.open("D:\\DATA\\M.DAT", OpenMode::InputOutput);
    if (st.ok()) st = f.write(rec("NEW", "N").data());
    wrote.count_down();
    EXPECT_EQ(st.str(), "00");
    std::string b = rec("HOT");
    waited = f.read(b.data());  // waits for `holder`
  });
  wrote.wait();
  // Until the waiter waits, its write is not committed; once it waits, it is
  // (looked for a minute at most, however long the waiter takes to come).
  bool seen = false;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
       !seen && std::chrono::steady_clock::now() < until;) {
    RequestScope other;
    RecordFile r(test_spec());
    ASSERT_TRUE(r.open("D:\\DATA\\M.DAT", OpenMode::Input).ok());
    std::string b = rec("NEW");
    seen = r.read(b.data()).ok();
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(seen);
  ASSERT_TRUE(h.close().ok());  // the lock goes: the waiter gets the record
  waiter.join();
  EXPECT_EQ(waited.str(), "00");
}

// Another request, on a thread of its own: changes the data of a record of
// `name`, then (when `also` is given) writes a record to `also`.
void change_elsewhere(const char* name, const std::string& prime, const std::string& data,
                      const char* also = nullptr) {
  std::string failure;
  std::thread other([&] {
    RequestScope scope;
    RecordFile g(test_spec());
    std::string area = rec(prime);
    if (!g.open(name, OpenMode::InputOutput).ok() || !g.read(area.data()).ok()) {
      failure = "read for update";
      return;
    }
    area.replace(18, 22, fit(data, 22));
    if (!g.rewrite(area.data()).ok() || !g.close().ok()) {
      failure = "rewrite";
      return;
    }
    if (!also) return;
    RecordFile h(test_spec());
    if (!h.open(also, OpenMode::InputOutput).ok() || !h.write(rec("LATER").data()).ok() || !h.close().ok())
      failure = "write to the second file";
  });
  other.join();
  ASSERT_EQ(failure, "");
}

// The first read after an open may be made in the same look at the file as
// the open's.  A change another request commits between the two is still
// what a read for update gets (or the read-add-rewrite would lose it), and
// what any read gets once the request has seen something that came after
// that change.
TEST_F(ConcurrencyTest, FirstReadAfterAnOpenSeesWhatWasCommittedSinceTheOpen) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  constexpr const char* kOther = "D:\\DATA\\N.DAT";
  {
    RecordFile f(test_spec()), g(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
    ASSERT_TRUE(f.write(rec("HOT", "", "", "1").data()).ok());
    ASSERT_TRUE(f.close().ok());
    ASSERT_TRUE(g.open(kOther, OpenMode::Output).ok());
    ASSERT_TRUE(g.close().ok());
  }
  {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::InputOutput).ok());
    change_elsewhere(kMain, "HOT", "2");
    std::string area = rec("HOT");
    ASSERT_TRUE(f.read(area.data()).ok());
    EXPECT_EQ(data_of(area), "2") << "read for update right after the open";
  }
  {
    RequestScope scope;
    RecordFile f(test_spec()), later(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::Input).ok());
    change_elsewhere(kMain, "HOT", "3", kOther);
    ASSERT_TRUE(later.open(kOther, OpenMode::Input).ok());
    std::string seen = rec("LATER");
    ASSERT_TRUE(later.read(seen.data()).ok());
    std::string area = rec("HOT");
    ASSERT_TRUE(f.read(area.data()).ok());
    EXPECT_EQ(data_of(area), "3") << "read after the request saw a later write";
  }
}

// A file removed and made anew behind the runtime's back (by another
// process, say) is read anew, not through a connection kept from before.
TEST_F(ConcurrencyTest, KeptConnectionToAFileRemovedAndMadeAnewIsNotUsed) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  auto make = [&](const char* prime) {
    std::thread maker([&] {  // a thread of its own, so its connection is not kept here
      RecordFile f(test_spec());
      ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
      ASSERT_TRUE(f.write(rec(prime).data()).ok());
      ASSERT_TRUE(f.close().ok());
    });
    maker.join();
  };
  make("OLD");
  {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::Input).ok());
    EXPECT_EQ(scan(f), (std::vector<std::string>{"OLD"}));
  }
  for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(local("D/DATA/M.DAT") + side);
  files::note_files_changed_outside();
  make("NEW");
  RequestScope scope;
  RecordFile f(test_spec());
  ASSERT_TRUE(f.open(kMain, OpenMode::Input).ok());
  EXPECT_EQ(scan(f), (std::vector<std::string>{"NEW"}));
}

// What a thread learnt of a file's name is used again for a while without
// asking the system; a file that the runtime removes (or removes and makes
// again), from any thread or process, is seen at once by every thread all
// the same.
TEST_F(ConcurrencyTest, AFileTheRuntimeRemovesOrMakesAgainIsSeenAtOnceByEveryThread) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  auto make = [&](const char* prime) {
    std::thread maker([&] {
      RecordFile f(test_spec());
      ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
      ASSERT_TRUE(f.write(rec(prime).data()).ok());
      ASSERT_TRUE(f.close().ok());
    });
    maker.join();
  };
  struct Case {
    const char* what;
    bool made_again;
    const char* status;                 // of the reader's second open
    std::vector<std::string> records;  // what it then reads
  };
  for (const Case& c : {Case{"removed", false, "35", {}}, Case{"removed and made again", true, "00", {"NEW"}}}) {
    make("OLD");
    std::latch read_once(1), changed(1);
    std::string first_status, second_status;
    std::vector<std::string> first, second;
    std::thread reader([&] {  // the same thread each time: it remembers the name
      for (int round = 0; round < 3; ++round) {
        if (round == 2) changed.wait();
        RequestScope scope;
        RecordFile f(test_spec());
        Status st = f.open(kMain, OpenMode::Input);
        (round < 2 ? first_status : second_status) = std::string(st.str());
        if (st.ok()) (round < 2 ? first : second) = scan(f);
        if (round == 1) read_once.count_down();
      }
    });
    read_once.wait();
    ASSERT_TRUE(remove_file(kMain).ok()) << c.what;
    if (c.made_again) make("NEW");
    changed.count_down();
    reader.join();
    EXPECT_EQ(first_status, "00") << c.what;
    EXPECT_EQ(first, (std::vector<std::string>{"OLD"})) << c.what;
    EXPECT_EQ(second_status, c.status) << c.what;
    EXPECT_EQ(second, c.records) << c.what;
  }
}

// A child process writes and commits, then writes more, of which the
// request commits what it has gone through as it goes, and is killed with
// SIGKILL before its last writes and a rewrite are committed.  What it
// committed is there, what it did not is not, and the file is sound.
TEST_F(ConcurrencyTest, CommittedWritesSurviveAKillOfTheProcess) {
  constexpr int kClosed = 1500, kCommitted = 500;
  constexpr int kAsItGoes = 2 * static_cast<int>(kChangesPerCommit), kLost = 500;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    RequestScope scope;
    RecordFile f(big_spec());
    bool ok = f.open("D:\\DATA\\BIG.DAT", OpenMode::Output).ok();
    for (int i = 0; i < kClosed && ok; ++i) ok = f.write(big_record(i, 'a').data()).successful();
    ok = ok && f.close().ok();  // committed by the close
    RecordFile g(big_spec());
    ok = ok && g.open("D:\\DATA\\BIG.DAT", OpenMode::InputOutput).ok();
    for (int i = kClosed; i < kClosed + kCommitted && ok; ++i) ok = g.write(big_record(i, 'b').data()).successful();
    ok = ok && scope.commit().ok();  // committed by the request
    for (int i = kClosed + kCommitted; i < kClosed + kCommitted + kAsItGoes + kLost && ok; ++i)
      ok = g.write(big_record(i, 'c').data()).successful();
    std::string r = big_record(7, ' ');
    ok = ok && g.read(r.data()).ok();
    r = big_record(7, 'z');
    ok = ok && g.rewrite(r.data()).successful();  // not committed either
    char c = ok ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  close(ready[0]);
  kill(pid, SIGKILL);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ASSERT_EQ(c, 'y') << "the child's writes failed";
  ASSERT_TRUE(WIFSIGNALED(wstatus));

  EXPECT_EQ(integrity_check(local("D/DATA/BIG.DAT")), "ok");

  RecordFile f(big_spec());
  ASSERT_TRUE(f.open("D:\\DATA\\BIG.DAT", OpenMode::Input).ok());
  std::string area(2000, ' ');
  int n = 0;
  Status st;
  while ((st = f.read_next(area.data())).ok()) {
    ASSERT_EQ(area, big_record(n, n < kClosed ? 'a' : n < kClosed + kCommitted ? 'b' : 'c')) << "record " << n;
    ++n;
  }
  EXPECT_EQ(st.str(), "10");
  EXPECT_EQ(n, kClosed + kCommitted + kAsItGoes);
}

// A request that holds its commits: neither the close of a file's last
// handle nor kChangesPerCommit changes to it commit its writes, which another
// request sees only after the request's own commit; the hold ends with the
// request, and the next one commits at its closes as ever.
TEST_F(RecordLockTest, HeldCommitsWaitForTheRequestsOwnCommit) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  constexpr const char* kSecond = "D:\\DATA\\S.DAT";
  constexpr int kRecords = static_cast<int>(kChangesPerCommit) + 10;
  auto prime = [](const char* stem, int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%s%07d", stem, i);
    return std::string(b);
  };
  for (const char* path : {kMain, kSecond}) {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(path, OpenMode::Output).ok());
    ASSERT_TRUE(f.close().ok());
  }
  // The records another request finds in a file.
  auto seen = [&](const char* path) {
    int n = 0;
    std::thread t([&] {
      RequestScope other;
      RecordFile g(test_spec());
      if (!g.open(path, OpenMode::Input).ok()) return;
      std::string area = rec("");
      while (g.read_next(area.data()).ok()) ++n;
    });
    t.join();
    return n;
  };
  {
    RequestScope request;
    hold_commits(true);
    RecordFile f(test_spec()), s(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::InputOutput).ok());
    for (int i = 0; i < kRecords; ++i) ASSERT_TRUE(f.write(rec(prime("K", i)).data()).successful()) << i;
    ASSERT_TRUE(f.close().ok());
    ASSERT_TRUE(s.open(kSecond, OpenMode::InputOutput).ok());
    ASSERT_TRUE(s.write(rec(prime("S", 0)).data()).successful());
    ASSERT_TRUE(s.close().ok());
    EXPECT_EQ(seen(kMain), 0);
    EXPECT_EQ(seen(kSecond), 0);
    ASSERT_TRUE(request.commit().ok());
    EXPECT_EQ(seen(kMain), kRecords);
    EXPECT_EQ(seen(kSecond), 1);
  }
  {
    RequestScope next;
    RecordFile s(test_spec());
    ASSERT_TRUE(s.open(kSecond, OpenMode::InputOutput).ok());
    ASSERT_TRUE(s.write(rec(prime("S", 1)).data()).successful());
    ASSERT_TRUE(s.close().ok());
    EXPECT_EQ(seen(kSecond), 2);
  }
}

// A wait noted for a request ends when the request holds nothing any more
// (its commit), so that the next request of its thread, which has its name,
// is not taken for it; yet a wait that goes on after such an end still
// waits for that name (the request committed a step and keeps its read's
// lock, or the next request of its thread took the lock), and a circle it
// then closes is refused at once as any other.  Request R holds K001, X
// holds K002 and sleeps in its wait for K001; R commits a step, keeping
// K001, and reads K002: one of the two is refused for the circle, and the
// other gets its record once the refused one has let go.  A circle missed
// would leave both waiting the whole (long) lock_wait_ms, then refused as
// records locked by another request.
TEST_F(RecordLockTest, ACircleThroughARequestThatCommittedAStepIsRefusedAtOnce) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  RuntimeConfig conf = config();
  conf.lock_wait_ms = 60000;  // a circle missed waits this long, then answers "51" of another kind
  configure(conf);
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
    ASSERT_TRUE(f.write(rec("K001", "K", "", "0").data()).ok());
    ASSERT_TRUE(f.write(rec("K002", "L", "", "0").data()).ok());
    ASSERT_TRUE(f.close().ok());
  }
  LockKey k001;
  std::latch both_hold(2);
  std::atomic<bool> gave_up{false};
  struct Outcome {
    Status st;
    std::string detail;
  } r_read, x_read;
  // Each request reads its own record for update, then the other's.
  auto request = [&](const char* own, const char* other, bool steps, Outcome* out) {
    RequestScope scope;
    hold_commits(true);
    RecordFile f(test_spec());
    std::string area = rec(own);
    if (!f.open(kMain, OpenMode::InputOutput).ok() || !f.read(area.data()).ok()) {
      gave_up = true;
      both_hold.count_down();
      return;
    }
    both_hold.arrive_and_wait();
    if (steps) {
      // X asleep in its wait for K001, however long the machine takes to
      // bring it there; then R's step is committed, its read's lock kept.
      make_lock_key(&k001, f.local_path(), rec("K001").data(), 8);
      while (locks().sleeping_waits(k001) == 0 && !gave_up) std::this_thread::yield();
      if (!scope.commit().ok()) return;
    }
    // Through a handle of its own: a handle's read gives up the lock of
    // the handle's last read.
    RecordFile g(test_spec());
    if (!g.open(kMain, OpenMode::InputOutput).ok()) {
      gave_up = true;
      return;
    }
    area = rec(other);
    out->st = g.read(area.data());
    out->detail = g.error_detail();
  };
  std::thread r(request, "K001", "K002", true, &r_read);
  std::thread x(request, "K002", "K001", false, &x_read);
  r.join();
  x.join();
  ASSERT_FALSE(gave_up);
  const std::string circle = "the record is locked by a request that waits for this one";
  const bool r_refused = r_read.st.str() == "51";
  const Outcome& refused = r_refused ? r_read : x_read;
  const Outcome& served = r_refused ? x_read : r_read;
  EXPECT_EQ(refused.st.str(), "51");
  EXPECT_EQ(refused.detail, circle);
  EXPECT_EQ(served.st.str(), "00") << served.detail;
}

// The thread of a request that has just given a lock up runs its next
// request under the same name.  A wait that looked at the lock's holder
// before it was given up, and is noted after that next request began to
// wait for the waiter, is not taken for a circle: the holder it looked at
// no longer holds the lock.  A holder that holds it under that name again
// is waited for as any other, and its circle found.
TEST(Waits, AHolderThatGaveTheLockUpIsNoCircleThoughItsNextRequestWaits) {
  LockKey held, other;
  make_lock_key(&held, "/waits/F.DAT", "K001", 4);
  make_lock_key(&other, "/waits/F.DAT", "K002", 4);
  int p = 0, o = 0;  // the holder's thread's name and the waiter's
  bool unchanged = false;
  ASSERT_TRUE(locks().try_lock(held, &p, 0, &unchanged));
  ASSERT_TRUE(locks().try_lock(other, &o, 0, &unchanged));
  const void* looked = locks().holder(held);  // the waiter's look
  ASSERT_EQ(looked, &p);
  locks().unlock(held, &p);  // the holder's request ends
  end_holds(&p);
  EXPECT_EQ(begin_wait(&p, &o, other), WaitNote::kNoted);  // its thread's next one waits for the waiter
  EXPECT_EQ(begin_wait(&o, looked, held), WaitNote::kHolderGone);
  ASSERT_TRUE(locks().try_lock(held, &p, 0, &unchanged));  // that next one takes the lock
  EXPECT_EQ(begin_wait(&o, &p, held), WaitNote::kCircle);
  end_wait(&p);
  end_wait(&o);
  locks().unlock(held, &p);
  locks().unlock(other, &o);
}

// A request whose commit waits for the store's writer keeps the records it
// changed meanwhile, and a wait for one of them is noted for it then.  Once
// the commit has given them up, the request's next wait, for a record that
// waiter holds, is no circle: the waiter no longer waits for it.  (The
// waiter is a name of the test's, which never wakes to end its wait.)
TEST_F(RecordLockTest, AWaitNotedForARequestInItsCommitEndsWithTheCommit) {
  constexpr const char* kMain = "D:\\DATA\\M.DAT";
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
    ASSERT_TRUE(f.write(rec("K001", "K", "", "0").data()).ok());
    ASSERT_TRUE(f.close().ok());
  }
  Status st;
  std::string why;
  const std::shared_ptr<store::Store>& root = store::Store::of_root(&st, &why);
  ASSERT_TRUE(root) << why;
  int waiter = 0;
  LockKey k001, k002;
  bool unchanged = false;
  std::atomic<const void*> request{nullptr};
  std::unique_lock<std::mutex> writer(root->writer());
  Status committed;
  WaitNote next_wait = WaitNote::kCircle;
  std::thread x([&] {
    RequestScope scope;
    hold_commits(true);
    RecordFile f(test_spec());
    std::string area = rec("K001");
    if (!f.open(kMain, OpenMode::InputOutput).ok() || !f.read(area.data()).ok()) return;
    make_lock_key(&k001, f.local_path(), rec("K001").data(), 8);
    make_lock_key(&k002, f.local_path(), rec("K002").data(), 8);
    area.replace(18, 22, fit("X", 22));
    if (!f.rewrite(area.data()).ok()) return;
    request = scope.state();
    committed = scope.commit();  // waits for the writer, K001 still its
    next_wait = begin_wait(scope.state(), &waiter, k002);
    end_wait(scope.state());
  });
  // The request in its commit, K001 still its: the waiter's wait noted.
  while (!request.load() || !locks().commits(request.load())) std::this_thread::yield();
  ASSERT_TRUE(locks().try_lock(k002, &waiter, 0, &unchanged));
  EXPECT_EQ(begin_wait(&waiter, request.load(), k001), WaitNote::kNoted);
  writer.unlock();
  x.join();
  EXPECT_TRUE(committed.ok());
  EXPECT_EQ(next_wait, WaitNote::kNoted);
  end_wait(&waiter);
  locks().unlock(k002, &waiter);
}

}  // namespace
}  // namespace ips::files::testing
