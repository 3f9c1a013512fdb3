// Commits that wait for the store's writer together are written by one of
// them in one transaction: every one lands as it would alone, and one that
// cannot be written (a file of it removed meanwhile by another program) is
// refused alone, none of its files changed, whatever its place among them.
// So are the commits of requests that run short (on the web server's
// thread, short_run.h), among themselves and beside the others': taken into
// the transaction once it holds the writer and SQLite's write lock, each
// written alone on its own thread when the transaction fails, none moved.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_stamps.h"
#include "platform/files/journal_flush.h"
#include "platform/files/root_store.h"
#include "platform/files/short_run.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

const char* const kFiles[] = {"D:\\DATA\\ONE.DAT", "D:\\DATA\\TWO.DAT"};
// A clerk's file of its own, and its name in the store.
std::string own_file(int t) { return "D:\\DATA\\OWN" + std::to_string(t) + ".DAT"; }
std::string own_name(int t) { return "D/DATA/OWN" + std::to_string(t) + ".DAT"; }

std::map<std::string, std::string> records_of(const char* name) {
  std::map<std::string, std::string> out;
  RecordFile f(test_spec());
  if (!f.open(name, OpenMode::Input).ok()) return out;
  std::string area(40, ' ');
  while (f.read_next(area.data()).successful()) out[prime_of(area)] = area;
  f.close();
  return out;
}

// The primes of the records of `name` whose alternate key 1 is `value`, in
// that key's order.
std::vector<std::string> by_alt(const char* name, const std::string& value) {
  std::vector<std::string> out;
  RecordFile f(test_spec());
  if (!f.open(name, OpenMode::Input).ok()) return out;
  std::string area = rec("", value, "    ");
  if (f.start(area.data(), 1, Relation::GreaterEqual, 6).successful())
    while (f.read_next(area.data()).successful() && area.substr(8, 6) == fit(value, 6)) out.push_back(prime_of(area));
  f.close();
  return out;
}

size_t waiting(store::Store& s) {
  std::lock_guard<std::mutex> l(s.commit_turns().m);
  return s.commit_turns().waiting.size();
}

struct TurnCase {
  const char* name;
  int refused;  // the clerk whose own file another program removes meanwhile (-1: none)
  const char* runs = "wwww";  // each clerk's request: on a worker (w) or run short (s)
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class CommitTurnsTest : public FilesTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CommitTurnsTest, CommitsWaitingTogetherLandAsAloneAndARefusedOneLeavesNothing) {
  constexpr int kClerks = 4;
  const int refused = GetParam().refused;
  std::vector<std::string> laid(std::begin(kFiles), std::end(kFiles));
  for (int t = 0; t < kClerks; ++t) laid.push_back(own_file(t));
  for (const std::string& n : laid) {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(n, OpenMode::Output).ok());
    ASSERT_TRUE(f.write(rec("BASE", "X", "", "laid").data()).successful());
    f.close();
  }
  Status st;
  std::string why;
  std::shared_ptr<store::Store> store = store::Store::of_root(&st, &why);
  ASSERT_TRUE(store) << why;

  // Each clerk holds a record of its own in the two shared files, under the
  // value of the key with duplicates that the others' have, and one in its
  // own file, and commits when told.
  std::mutex m;
  std::condition_variable cv;
  int told = -1;
  bool ready[kClerks] = {};
  Status got[kClerks];
  bool moved[kClerks] = {};
  auto clerk = [&](int t) {
    std::optional<ShortRun> run;
    if (GetParam().runs[t] == 's') run.emplace(std::chrono::minutes(10), 0);
    RequestScope scope;
    std::vector<std::unique_ptr<RecordFile>> open;
    const std::string mine = "C" + std::to_string(t);
    Status s;
    for (const std::string& n : {std::string(kFiles[0]), std::string(kFiles[1]), own_file(t)}) {
      open.push_back(std::make_unique<RecordFile>(test_spec()));
      s = open.back()->open(n, OpenMode::InputOutput);
      if (s.ok()) s = open.back()->write(rec(mine, "X", "", mine).data());
      if (!s.successful()) break;
    }
    {
      std::unique_lock<std::mutex> l(m);
      ready[t] = true;
      cv.notify_all();
      cv.wait(l, [&] { return told >= t; });
    }
    // A short run's commit is its answer's (a step's own commit would move it).
    if (s.successful()) s = run ? scope.commit_answer() : scope.commit();
    got[t] = s;
    moved[t] = run && run->moved();
  };
  std::vector<std::thread> clerks;
  for (int t = 0; t < kClerks; ++t) clerks.emplace_back(clerk, t);
  {
    std::unique_lock<std::mutex> l(m);
    cv.wait(l, [&] {
      for (bool r : ready)
        if (!r) return false;
      return true;
    });
  }
  // Another program removes the refused clerk's own file (ips-data remove
  // beside the host).
  if (refused >= 0) {
    EXPECT_TRUE(store->remove_file(own_name(refused), &why).ok()) << why;
  }
  // What the stamps of the shared files count under way now (a word that
  // a program killed inside a commit left, or shared with another file,
  // may count some already).
  std::vector<std::shared_ptr<store::FileEntry>> entries;
  std::vector<uint64_t> under_way;
  for (const char* n : {"D/DATA/ONE.DAT", "D/DATA/TWO.DAT"}) {
    entries.push_back(store->find(n));
    if (!entries.back()) {
      ADD_FAILURE() << n << " is not in the catalogue";
      entries.pop_back();
      continue;
    }
    under_way.push_back(store->file_stamp(entries.back()->identity).now() & 0xFFFF);
  }
  const FlushCounts before = flush_counts();
  bool queued = true;
  {
    // The writer held here: the clerks' commits wait, one after the other,
    // in the order told.
    std::unique_lock<std::mutex> writer(store->writer());
    for (int t = 0; t < kClerks && queued; ++t) {
      {
        std::lock_guard<std::mutex> l(m);
        told = t;
        cv.notify_all();
      }
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (waiting(*store) < static_cast<size_t>(t + 1) && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
      queued = waiting(*store) == static_cast<size_t>(t + 1);
      EXPECT_TRUE(queued) << "clerk " << t << " does not wait its turn";
    }
    std::lock_guard<std::mutex> l(m);
    told = kClerks;
    cv.notify_all();
  }
  for (std::thread& c : clerks) c.join();
  if (!queued) return;
  EXPECT_EQ(waiting(*store), 0u);
  // Let go, the first takes the writer and the others behind it: one
  // transaction for them all.
  if (refused < 0) {
    EXPECT_EQ(flush_counts().commits - before.commits, static_cast<uint64_t>(kClerks));
    EXPECT_EQ(flush_counts().transactions - before.transactions, 1u);
  }
  // The files' stamps count as many commits under way as before the
  // clerks': each that began ended, refused or not.
  for (size_t i = 0; i < under_way.size(); ++i)
    EXPECT_EQ(store->file_stamp(entries[i]->identity).now() & 0xFFFF, under_way[i]) << entries[i]->name;

  std::vector<std::string> landed = {"BASE"};
  for (int t = 0; t < kClerks; ++t) {
    const std::string mine = "C" + std::to_string(t);
    EXPECT_FALSE(moved[t]) << mine;
    if (t == refused) {
      EXPECT_TRUE(got[t].is("30")) << mine << ": " << got[t].str();
    } else {
      EXPECT_TRUE(got[t].ok()) << mine << ": " << got[t].str();
      landed.push_back(mine);
    }
    for (const char* n : kFiles) EXPECT_EQ(records_of(n).count(mine), t == refused ? 0u : 1u) << n << ": " << mine;
    if (t != refused) {
      EXPECT_EQ(records_of(own_file(t).c_str()).count(mine), 1u) << own_file(t);
    }
  }
  // Under the key with duplicates: the base record first, then each landed
  // clerk's once (their sequences given while they wrote, in any order).
  for (const char* n : kFiles) {
    std::vector<std::string> order = by_alt(n, "X");
    std::vector<std::string> want = landed;
    EXPECT_EQ(order.size(), want.size()) << n;
    std::sort(order.begin() + 1, order.end());
    EXPECT_EQ(order, want) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Turns, CommitTurnsTest,
                         ::testing::Values(TurnCase{"none_refused", -1}, TurnCase{"the_first_refused", 0},
                                           TurnCase{"one_between_refused", 1}, TurnCase{"the_last_refused", 3},
                                           TurnCase{"short_runs_none_refused", -1, "ssss"},
                                           TurnCase{"short_runs_the_first_refused", 0, "ssss"},
                                           TurnCase{"short_runs_one_between_refused", 1, "ssss"},
                                           TurnCase{"short_runs_the_last_refused", 3, "ssss"},
                                           TurnCase{"beside_others_none_refused", -1, "wsws"},
                                           TurnCase{"beside_others_a_short_one_refused", 1, "wsws"},
                                           TurnCase{"beside_others_a_worker_refused", 2, "swsw"},
                                           TurnCase{"beside_others_a_leading_short_one_refused", 0, "swsw"}),
                         [](const ::testing::TestParamInfo<TurnCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ips::files::testing
