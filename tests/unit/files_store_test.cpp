// The root's store under the ways a request uses it:
// - a kill (SIGKILL of a child, this test program started again) at every
//   write, sync and truncation of the store's files during a sequence of
//   requests of several files: after it, every request is in all of its
//   files or in none, and every request answered done is there;
// - two requests on two threads that change the same files at once both
//   commit (no refusal) and both land;
// - a request's reads see its own pending changes in every key order, merged
//   with what another request committed meanwhile: each read is compared with
//   a plain model of the file in memory, rounds of random changes;
// - the journal stays bounded while clerks write and a read is always held,
//   and the start after a kill reads the journal once, not over and over.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/commit_hold.h"
#include "platform/files/journal_flush.h"
#include "platform/files/root_store.h"
#include "platform/files/root_store_parts.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

// ------------------------------------------------------------ the kills

constexpr const char* kKillRoot = "IPS_STORE_KILL_ROOT";
const std::vector<const char*> kKillFiles = {"D:\\DATA\\ONE.DAT", "D:\\DATA\\TWO.DAT", "D:\\DATA\\THREE.DAT"};
constexpr const char* kMadeInTheRequest = "D:\\DATA\\MADE.DAT";

// A file layer over the default one that kills the process at the n-th
// write, sync or truncation of a file whose name holds the store's name:
// the instant before that change reaches the file.
std::atomic<long> g_changes_left{-1};
sqlite3_vfs* g_below = nullptr;

struct KillFile {
  sqlite3_file base;
  sqlite3_file* real;
  bool counted;
};
sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<KillFile*>(f)->real; }
void count(sqlite3_file* f) {
  if (!reinterpret_cast<KillFile*>(f)->counted) return;
  if (g_changes_left.fetch_sub(1) == 1) ::raise(SIGKILL);
}
int k_close(sqlite3_file* f) {
  int rc = real_of(f)->pMethods ? real_of(f)->pMethods->xClose(real_of(f)) : SQLITE_OK;
  std::free(real_of(f));
  return rc;
}
int k_read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real_of(f)->pMethods->xRead(real_of(f), b, n, o); }
int k_write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  count(f);
  return real_of(f)->pMethods->xWrite(real_of(f), b, n, o);
}
int k_truncate(sqlite3_file* f, sqlite3_int64 size) {
  count(f);
  return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
int k_sync(sqlite3_file* f, int flags) {
  count(f);
  return real_of(f)->pMethods->xSync(real_of(f), flags);
}
int k_size(sqlite3_file* f, sqlite3_int64* s) { return real_of(f)->pMethods->xFileSize(real_of(f), s); }
int k_lock(sqlite3_file* f, int l) { return real_of(f)->pMethods->xLock(real_of(f), l); }
int k_unlock(sqlite3_file* f, int l) { return real_of(f)->pMethods->xUnlock(real_of(f), l); }
int k_check(sqlite3_file* f, int* out) { return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out); }
int k_control(sqlite3_file* f, int op, void* arg) { return real_of(f)->pMethods->xFileControl(real_of(f), op, arg); }
int k_sector(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int k_caps(sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); }
int k_shm_map(sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
  return real_of(f)->pMethods->xShmMap(real_of(f), i, sz, ext, p);
}
int k_shm_lock(sqlite3_file* f, int off, int n, int flags) { return real_of(f)->pMethods->xShmLock(real_of(f), off, n, flags); }
void k_shm_barrier(sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); }
int k_shm_unmap(sqlite3_file* f, int del) { return real_of(f)->pMethods->xShmUnmap(real_of(f), del); }
int k_fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
  *p = nullptr;  // no mapped reads: every read goes through xRead
  return SQLITE_OK;
}
int k_unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kKillMethods = {3,          k_close,   k_read,    k_write,       k_truncate,  k_sync,
                                         k_size,     k_lock,    k_unlock,  k_check,       k_control,   k_sector,
                                         k_caps,     k_shm_map, k_shm_lock, k_shm_barrier, k_shm_unmap, k_fetch,
                                         k_unfetch};

int k_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  auto* k = reinterpret_cast<KillFile*>(f);
  k->base.pMethods = nullptr;
  k->real = static_cast<sqlite3_file*>(std::calloc(1, static_cast<size_t>(g_below->szOsFile)));
  k->counted = name && std::strstr(name, store::kStoreFile) != nullptr;
  int rc = g_below->xOpen(g_below, name, k->real, flags, out);
  if (rc != SQLITE_OK) {
    std::free(k->real);
    return rc;
  }
  k->base.pMethods = &kKillMethods;
  return SQLITE_OK;
}

void install_kill_layer() {
  static sqlite3_vfs layer;
  g_below = sqlite3_vfs_find(nullptr);
  layer = *g_below;
  layer.zName = "store-kill";
  layer.szOsFile = static_cast<int>(sizeof(KillFile));
  layer.xOpen = k_open;
  sqlite3_vfs_register(&layer, /*makeDflt=*/1);
}

std::string key_of(const std::string& name) { return fit(name, 8); }

// One request: its record and the HOT record in each of `files`; the file
// made in the request when `make` is set.
Status kill_request(const std::string& name, const std::vector<const char*>& files, bool make) {
  RequestScope scope;
  hold_commits(true);
  std::vector<std::unique_ptr<RecordFile>> open;
  for (const char* f : files) {
    open.push_back(std::make_unique<RecordFile>(test_spec()));
    Status st = open.back()->open(f, OpenMode::InputOutput);
    if (!st.ok()) return st;
    st = open.back()->write(rec(name, "r").data());
    if (!st.successful()) return st;
    st = open.back()->rewrite(rec("HOT", "h", "HOT0", name).data());
    if (!st.successful()) return st;
  }
  if (make) {
    open.push_back(std::make_unique<RecordFile>(test_spec()));
    Status st = open.back()->open(kMadeInTheRequest, OpenMode::Output);
    if (st.ok()) st = open.back()->write(rec(name, "m").data());
    if (!st.successful()) return st;
  }
  for (auto& f : open) f->close();
  return scope.commit();
}

struct KillStep {
  std::string name;
  std::vector<const char*> files;
  bool make;
};
const std::vector<KillStep>& kill_steps() {
  static const std::vector<KillStep> steps = {
      {"R1", {kKillFiles[0], kKillFiles[1], kKillFiles[2]}, false},
      {"R2", {kKillFiles[2], kKillFiles[0]}, true},
      {"R3", {kKillFiles[1], kKillFiles[2], kKillFiles[0]}, false},
      {"R4", {kKillFiles[0], kKillFiles[1]}, false},
  };
  return steps;
}

std::map<std::string, std::string> records_of(const char* name) {
  std::map<std::string, std::string> out;
  RecordFile f(test_spec());
  if (!f.open(name, OpenMode::Input).ok()) return out;
  std::string area(40, ' ');
  while (f.read_next(area.data()).successful()) out[area.substr(0, 8)] = data_of(area);
  f.close();
  return out;
}

TEST(StoreKillChild, Run) {
  const char* root = std::getenv(kKillRoot);
  if (!root) GTEST_SKIP() << "run by the kill tests only";
  install_kill_layer();
  RuntimeConfig c;
  c.root = root;
  c.lock_wait_ms = 10000;
  c.busy_wait_ms = 10000;
  configure(c);
  const int out = std::atoi(std::getenv("IPS_STORE_KILL_FD"));
  g_changes_left = std::atol(std::getenv("IPS_STORE_KILL_AT"));
  for (const KillStep& s : kill_steps()) {
    if (!kill_request(s.name, s.files, s.make).ok()) continue;
    const std::string line = s.name + "\n";
    if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
  }
  close_all();
  _exit(0);
}

// Runs the child, killed at its n-th change: the requests it answered done,
// and whether it ran to its end.
std::vector<std::string> run_killed_child(const std::string& root, long at, bool* ended) {
  return lines_of_test_child("StoreKillChild.Run", {{kKillRoot, root}, {"IPS_STORE_KILL_AT", std::to_string(at)}},
                             "IPS_STORE_KILL_FD", ended);
}

class StoreKillTest : public FilesTest {
 protected:
  void fresh_root() {
    close_all();
    std::filesystem::remove_all(local("D"));
    for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(root_ + "/" + store::kStoreFile + tail);
    for (const char* f : kKillFiles) {
      RequestScope scope;
      RecordFile file(test_spec());
      ASSERT_TRUE(file.open(f, OpenMode::Output).ok());
      ASSERT_TRUE(file.write(rec("HOT", "h", "HOT0", "LAID").data()).successful());
      file.close();
    }
    close_all();
  }
};

TEST_F(StoreKillTest, AKillAtEachChangeOfTheStoreLeavesEveryRequestInAllItsFilesOrInNone) {
  for (long at = 1; at < 2000; ++at) {
    SCOPED_TRACE("killed at change " + std::to_string(at));
    fresh_root();
    bool ended = false;
    const std::vector<std::string> answered = run_killed_child(root_, at, &ended);
    configure(RuntimeConfig{config()});
    std::map<const char*, std::map<std::string, std::string>> files;
    for (const char* f : kKillFiles) files[f] = records_of(f);
    files[kMadeInTheRequest] = records_of(kMadeInTheRequest);
    std::set<std::string> landed;
    for (const KillStep& s : kill_steps()) {
      std::vector<const char*> all = s.files;
      if (s.make) all.push_back(kMadeInTheRequest);
      int in = 0;
      for (const char* f : all) in += files[f].count(key_of(s.name)) ? 1 : 0;
      EXPECT_TRUE(in == 0 || in == static_cast<int>(all.size())) << s.name << " in " << in << " of its files";
      if (in > 0) landed.insert(s.name);
    }
    for (const std::string& a : answered) EXPECT_TRUE(landed.count(a)) << a << " answered done and lost";
    // The requests land in their order: the HOT of each file names the last
    // request of it that landed.
    for (const char* f : kKillFiles) {
      ASSERT_TRUE(files[f].count(key_of("HOT"))) << f << " is torn or gone";
      std::string last = "LAID";
      for (const KillStep& s : kill_steps())
        if (landed.count(s.name) && std::find(s.files.begin(), s.files.end(), f) != s.files.end()) last = s.name;
      EXPECT_EQ(files[f].at(key_of("HOT")), last) << f;
    }
    if (HasFailure()) return;
    if (ended) {
      EXPECT_EQ(answered.size(), kill_steps().size());
      std::printf("killed at each of %ld changes of the store: every request whole or absent\n", at - 1);
      return;
    }
  }
  FAIL() << "the sequence never ran to its end";
}

// ------------------------------------------------------------ at once

// Both threads reach the barrier before either goes on.
class Barrier {
 public:
  explicit Barrier(int n) : left_(n) {}
  void arrive_and_wait() {
    std::unique_lock<std::mutex> l(m_);
    if (--left_ == 0) cv_.notify_all();
    cv_.wait(l, [&] { return left_ <= 0; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int left_;
};

class StoreAtOnceTest : public FilesTest {};

TEST_F(StoreAtOnceTest, TwoRequestsChangingTheSameFilesAtOnceBothLand) {
  const std::vector<const char*> names = {"D:\\DATA\\ONE.DAT", "D:\\DATA\\TWO.DAT"};
  for (const char* n : names) {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(n, OpenMode::Output).ok());
    for (const char* p : {"A", "B"}) ASSERT_TRUE(f.write(rec(p, "X", "", "laid").data()).successful());
    f.close();
  }
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Barrier pending(2), committed(2);
    Status got[2];
    auto clerk = [&](int t) {
      RequestScope scope;
      std::vector<std::unique_ptr<RecordFile>> open;
      // The second clerk opens the files in the other order.
      for (size_t i = 0; i < names.size(); ++i) {
        const char* n = names[t == 0 ? i : names.size() - 1 - i];
        open.push_back(std::make_unique<RecordFile>(test_spec()));
        RecordFile& f = *open.back();
        got[t] = f.open(n, OpenMode::InputOutput);
        const std::string mine = "T" + std::to_string(t) + "-" + std::to_string(round);
        // Its own record, under a duplicate of the other's alternate key,
        // and a rewrite of the record that is its own.
        if (got[t].ok()) got[t] = f.write(rec(mine, "X", "", mine).data());
        std::string area = rec(t == 0 ? "A" : "B");
        if (got[t].successful()) got[t] = f.read(area.data());
        if (got[t].successful()) got[t] = f.rewrite(rec(t == 0 ? "A" : "B", "X", area.substr(14, 4), mine).data());
        if (!got[t].successful()) break;
      }
      pending.arrive_and_wait();  // both hold changes to both files
      if (got[t].successful()) {
        for (auto& f : open) f->close();
        got[t] = scope.commit();
      }
      committed.arrive_and_wait();
    };
    std::thread other(clerk, 1);
    clerk(0);
    other.join();
    EXPECT_TRUE(got[0].ok()) << got[0].str();
    EXPECT_TRUE(got[1].ok()) << got[1].str();
    RequestScope scope;
    for (const char* n : names) {
      const auto r = records_of(n);
      for (int t : {0, 1}) {
        const std::string mine = "T" + std::to_string(t) + "-" + std::to_string(round);
        EXPECT_TRUE(r.count(key_of(mine))) << n << ": " << mine << " lost";
        EXPECT_EQ(r.at(key_of(t == 0 ? "A" : "B")), mine) << n;
      }
    }
    if (HasFailure()) return;
  }
}

// ------------------------------------------------------------ the model

// A record of the model: its bytes and the sequence of its key with
// duplicates (the order of the writes that gave it its value).
struct ModelRecord {
  std::string bytes;
  int64_t seq = 0;
};

// The file as a request should read it: a map by prime key, and the orders
// of the alternate keys computed from it.
struct Model {
  std::map<std::string, ModelRecord> by_prime;
  int64_t next_seq = 1;

  static std::string key(const std::string& r, int k) {
    static const size_t off[] = {0, 8, 14}, len[] = {8, 6, 4};
    return r.substr(off[k], len[k]);
  }
  void write(const std::string& r) { by_prime[key(r, 0)] = {r, next_seq++}; }
  void rewrite(const std::string& r) {
    ModelRecord& m = by_prime.at(key(r, 0));
    const bool moved = key(m.bytes, 1) != key(r, 1);
    m.bytes = r;
    if (moved) m.seq = next_seq++;
  }
  void erase(const std::string& prime) { by_prime.erase(prime); }
  bool unique_taken(const std::string& v, const std::string& except_prime) const {
    for (const auto& [p, m] : by_prime)
      if (p != except_prime && key(m.bytes, 2) == v) return true;
    return false;
  }
  // The records in the order of key k.
  std::vector<const ModelRecord*> order(int k) const {
    std::vector<const ModelRecord*> out;
    for (const auto& [p, m] : by_prime) out.push_back(&m);
    std::sort(out.begin(), out.end(), [k](const ModelRecord* a, const ModelRecord* b) {
      const std::string ka = key(a->bytes, k), kb = key(b->bytes, k);
      if (ka != kb) return ka < kb;
      return k == 1 && a->seq < b->seq;
    });
    return out;
  }
};

constexpr const char* kModelFile = "D:\\DATA\\MODEL.DAT";

// The layout of the tests, read and changed by key in any order.
FileSpec model_layout() {
  FileSpec s = test_spec();
  s.access = Access::Dynamic;
  return s;
}

// The status a read along key k answers for the record at i of `order`,
// reading in `forward` direction: "02" when the next one in that direction
// has the same value of a key with duplicates.
std::string read_status(const std::vector<const ModelRecord*>& order, size_t i, int k, bool forward) {
  if (k != 1) return "00";
  const size_t j = forward ? i + 1 : i - 1;
  if ((forward && j >= order.size()) || (!forward && i == 0)) return "00";
  return Model::key(order[j]->bytes, 1) == Model::key(order[i]->bytes, 1) ? "02" : "00";
}

class StoreModelTest : public FilesTest {
 protected:
  // One random change to the model and the file through `f`; primes from
  // `primes`, duplicates from a few values.
  static void change(std::mt19937& rnd, RecordFile& f, Model& m, const std::vector<std::string>& primes) {
    static const char* dups[] = {"X0", "X1", "X2", "X3"};
    const std::string prime = primes[rnd() % primes.size()];
    const std::string dup = dups[rnd() % 4];
    const std::string data = "d" + std::to_string(rnd() % 1000);
    const auto it = m.by_prime.find(fit(prime, 8));
    const int what = static_cast<int>(rnd() % 3);
    if (it == m.by_prime.end()) {
      const std::string r = rec(prime, dup, "", data);
      ASSERT_EQ(std::string(f.write(r.data()).str()).substr(0, 1), "0") << "write " << prime;
      m.write(r);
    } else if (what == 0) {
      ASSERT_TRUE(f.erase(rec(prime).data()).ok()) << "delete " << prime;
      m.erase(fit(prime, 8));
    } else {
      // A rewrite: the duplicate key changed or kept, the unique one kept or new.
      const std::string& old = it->second.bytes;
      const std::string alt1 = what == 1 ? Model::key(old, 1) : fit(dup, 6);
      const std::string alt2 = rnd() % 2 ? Model::key(old, 2) : unique_alt();
      const std::string r = fit(prime, 8) + alt1 + alt2 + fit(data, 22);
      {
        const Status st = f.rewrite(r.data());
        ASSERT_TRUE(st.successful()) << "rewrite " << prime << ": " << st.str();
      }
      m.rewrite(r);
    }
  }

  // Every read the request can make, compared with the model.
  static void compare(RecordFile& f, const Model& m) {
    std::string area(40, ' ');
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("key " + std::to_string(k));
      const auto order = m.order(k);
      // Forward and back over the whole file.
      std::string low = rec("");
      std::memset(low.data(), 0, low.size());
      ASSERT_EQ(std::string(f.start(low.data(), k, Relation::GreaterEqual, k == 0 ? 8 : k == 1 ? 6 : 4).str()),
                order.empty() ? "23" : "00");
      for (size_t i = 0; i < order.size(); ++i) {
        Status st = f.read_next(area.data());
        ASSERT_EQ(std::string(st.str()), read_status(order, i, k, true)) << "next " << i;
        ASSERT_EQ(area, order[i]->bytes) << "next " << i;
      }
      EXPECT_EQ(std::string(f.read_next(area.data()).str()), "10");
      std::string high = rec("");
      std::memset(high.data(), '\xff', high.size());
      ASSERT_EQ(std::string(f.start(high.data(), k, Relation::LessEqual, k == 0 ? 8 : k == 1 ? 6 : 4).str()),
                order.empty() ? "23" : "00");
      for (size_t i = order.size(); i-- > 0;) {
        Status st = f.read_previous(area.data());
        ASSERT_EQ(std::string(st.str()), read_status(order, i, k, false)) << "previous " << i;
        ASSERT_EQ(area, order[i]->bytes) << "previous " << i;
      }
      EXPECT_EQ(std::string(f.read_previous(area.data()).str()), "10");
      // Seeks at and between the values, each relation, and a read on.
      std::set<std::string> values;
      for (const ModelRecord* r : order) {
        std::string v = Model::key(r->bytes, k);
        values.insert(v);
        v.back() = static_cast<char>(v.back() + 1);
        values.insert(v);
      }
      for (const std::string& v : values) {
        for (Relation rel : {Relation::Equal, Relation::Greater, Relation::GreaterEqual, Relation::Less,
                             Relation::LessEqual}) {
          SCOPED_TRACE("start at " + v + " relation " + std::to_string(static_cast<int>(rel)));
          const bool forward = rel == Relation::Equal || rel == Relation::Greater || rel == Relation::GreaterEqual;
          // The model's first record of the start, in the direction of the reads after it.
          std::optional<size_t> first;
          for (size_t i = 0; i < order.size() && forward && !first; ++i) {
            const std::string key = Model::key(order[i]->bytes, k);
            if ((rel == Relation::Equal && key == v) || (rel == Relation::Greater && key > v) ||
                (rel == Relation::GreaterEqual && key >= v))
              first = i;
          }
          for (size_t i = order.size(); i-- > 0 && !forward && !first;) {
            const std::string key = Model::key(order[i]->bytes, k);
            if ((rel == Relation::Less && key < v) || (rel == Relation::LessEqual && key <= v)) first = i;
          }
          std::string a = rec("");
          a.replace(k == 0 ? 0 : k == 1 ? 8 : 14, v.size(), v);
          ASSERT_EQ(std::string(f.start(a.data(), k, rel, static_cast<uint32_t>(v.size())).str()), first ? "00" : "23");
          if (!first) continue;
          for (int step = 0; step < 3; ++step) {
            const bool in = forward ? *first + step < order.size() : *first >= static_cast<size_t>(step);
            const size_t i = forward ? *first + step : *first - step;
            Status st = forward ? f.read_next(area.data()) : f.read_previous(area.data());
            if (!in) {
              EXPECT_EQ(std::string(st.str()), "10");
              break;
            }
            ASSERT_EQ(std::string(st.str()), read_status(order, i, k, forward)) << "read " << step;
            ASSERT_EQ(area, order[i]->bytes) << "read " << step;
          }
        }
      }
      // A read by the key of each record: the first of its duplicates.
      for (const ModelRecord* r : order) {
        std::string a = rec("");
        const std::string v = Model::key(r->bytes, k);
        a.replace(k == 0 ? 0 : k == 1 ? 8 : 14, v.size(), v);
        ASSERT_TRUE(f.read(a.data(), k).successful()) << "read by " << v;
        const ModelRecord* want = nullptr;
        for (const ModelRecord* o : order)
          if (!want && Model::key(o->bytes, k) == v) want = o;
        ASSERT_EQ(a, want->bytes) << "read by " << v;
      }
    }
  }
};

TEST_F(StoreModelTest, ARequestReadsItsPendingChangesMergedWithOthersCommitsInEveryKeyOrder) {
  const std::vector<std::string> mine = {"P01", "P02", "P03", "P04", "P05", "P06", "P07", "P08"};
  const std::vector<std::string> others = {"Q01", "Q02", "Q03", "Q04", "Q05", "Q06"};
  std::vector<std::string> all = mine;
  all.insert(all.end(), others.begin(), others.end());
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::mt19937 rnd(7000 + round);
    const Status removed = remove_file(kModelFile);
    ASSERT_TRUE(removed.ok() || removed.is("35")) << removed.str();
    Model m;
    {
      // What the file holds before: committed by an earlier request.
      RequestScope scope;
      RecordFile f(model_layout());
      ASSERT_TRUE(f.open(kModelFile, OpenMode::Output).ok());
      f.close();
      ASSERT_TRUE(f.open(kModelFile, OpenMode::InputOutput).ok());
      for (int i = 0; i < 10; ++i) change(rnd, f, m, all);
      f.close();
      ASSERT_TRUE(scope.commit().ok());
    }
    RequestScope scope;
    RecordFile f(model_layout());
    ASSERT_TRUE(f.open(kModelFile, OpenMode::InputOutput).ok());
    for (int i = 0; i < 6; ++i) change(rnd, f, m, mine);
    // Another request commits changes to other records meanwhile.
    std::thread([&] {
      RequestScope theirs;
      RecordFile g(model_layout());
      ASSERT_TRUE(g.open(kModelFile, OpenMode::InputOutput).ok());
      for (int i = 0; i < 6; ++i) change(rnd, g, m, others);
      g.close();
      ASSERT_TRUE(theirs.commit().ok());
    }).join();
    for (int i = 0; i < 4; ++i) change(rnd, f, m, mine);
    if (HasFailure()) return;
    compare(f, m);
    // And once committed, as a later request reads it.
    f.close();
    ASSERT_TRUE(scope.commit().ok());
    RecordFile later(model_layout());
    ASSERT_TRUE(later.open(kModelFile, OpenMode::Input).ok());
    compare(later, m);
    later.close();
    if (HasFailure()) return;
  }
}

// ------------------------------------------------------------ the journal

int64_t size_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// The bytes this process read so far.
long long bytes_read_by_process() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return -1;
}

class StoreJournalTest : public FilesTest {};

// Eight clerks rewrite large records, two readers take turns so that a read
// is always held, until the clerks have handed the store's files far more
// than the bound: the journal never passed it.
TEST_F(StoreJournalTest, TheJournalStaysBoundedWhileClerksWriteAndAReadIsAlwaysHeld) {
  constexpr int kRecords = 400;
  constexpr int64_t kBound = int64_t{256} << 20;
  constexpr long long kWritten = 900LL << 20;
  constexpr const char* kBig = "D:\\DATA\\BIG.DAT";
  {
    RequestScope scope;
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::Output).ok());
    for (int i = 0; i < kRecords; ++i) ASSERT_TRUE(f.write(big_record(i, 'a').data()).successful());
    f.close();
  }
  const std::string wal = local(std::string(store::kStoreFile) + "-wal");
  const long long from = bytes_written_by_process();
  std::atomic<bool> done{false};
  std::atomic<int64_t> largest{0};
  std::atomic<int> refused{0};
  std::atomic<long> reads{0};
  auto note_size = [&] {
    const int64_t s = size_of(wal);
    int64_t seen = largest.load();
    while (s > seen && !largest.compare_exchange_weak(seen, s)) {
    }
  };
  // Two readers: each holds a read over a scan of part of the file, and
  // begins its next one while the other's still runs.
  std::mutex turn_m;
  std::condition_variable turn_cv;
  int holding = 0;
  auto reader = [&] {
    while (!done) {
      RequestScope scope;
      RecordFile f(big_spec());
      if (!f.open(kBig, OpenMode::Input).ok()) {
        ++refused;
        return;
      }
      std::string r(2000, ' ');
      if (f.read_next(r.data()).successful()) ++reads;  // the read is held from here
      {
        std::unique_lock<std::mutex> l(turn_m);
        ++holding;
        turn_cv.notify_all();
        // Ends only once the other reader holds one too (or the run ends).
        turn_cv.wait_for(l, std::chrono::milliseconds(50), [&] { return holding >= 2 || done; });
      }
      for (int i = 0; i < 20 && f.read_next(r.data()).successful(); ++i) ++reads;
      {
        std::lock_guard<std::mutex> l(turn_m);
        --holding;
      }
      f.close();
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) threads.emplace_back(reader);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      std::mt19937 rnd(t);
      for (int n = 0; !done; ++n) {
        RequestScope scope;
        RecordFile f(big_spec());
        if (!f.open(kBig, OpenMode::InputOutput).ok()) {
          ++refused;
          return;
        }
        // Twenty records of its own share of the file, each a page or so.
        for (int i = 0; i < 20; ++i) {
          const int r = (static_cast<int>(rnd() % (kRecords / 8)) * 8 + t) % kRecords;
          if (!f.rewrite(big_record(r, static_cast<char>('b' + (n + i) % 20)).data()).successful()) ++refused;
        }
        f.close();
        if (!scope.commit().ok()) ++refused;
        note_size();
        if (bytes_written_by_process() - from > kWritten) done = true;
      }
    });
  for (auto& t : threads) t.join();
  note_size();
  EXPECT_EQ(refused.load(), 0);
  EXPECT_GT(reads.load(), 0);
  EXPECT_LT(largest.load(), kBound) << "the journal reached " << largest.load() << " bytes";
  std::printf("%lld MB handed to the files, the journal at most %lld MB\n",
              (bytes_written_by_process() - from) >> 20, static_cast<long long>(largest.load() >> 20));
}

// A read of another program (a connection of SQLite's own, as the sqlite3
// shell's or another process's) begun and held while a clerk commits until
// the journal is past its bound: the checkpoints' thread finds the journal
// held without ever holding this process's writers for that read (no fold
// whole waited for it to its end), and once the read ends the journal is
// folded whole, commits or none, with no fold held for it either.  The read
// begins on a journal whose pages are not yet folded (it keeps them), or on
// one folded whole (it reads the store alone, and the next commit writes the
// journal from its start again under it): the checkpoints' thread is paused
// until the read is there.
struct HeldReadCase {
  const char* name;
  bool folded;  // the journal folded whole as the read begins
};
class StoreHeldReadTest : public FilesTest, public ::testing::WithParamInterface<HeldReadCase> {};

TEST_P(StoreHeldReadTest, AReadThatHoldsOnIsFoundWithoutHoldingTheWriters) {
  constexpr int64_t kBound = int64_t{256} << 10;
  constexpr int kRecords = 200;
  constexpr const char* kBig = "D:\\DATA\\HELD.DAT";
  store::set_journal_bound(kBound);
  struct BoundBack {
    ~BoundBack() { store::set_journal_bound(0); }
  } bound_back;
  {
    RequestScope scope;
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::Output).ok());
    for (int i = 0; i < kRecords; ++i) ASSERT_TRUE(f.write(big_record(i, 'a').data()).successful());
    f.close();
  }
  Status st;
  std::string error;
  const std::shared_ptr<store::Store> s = store::Store::of_root(&st, &error);
  ASSERT_TRUE(s) << error;
  const std::string wal = local(std::string(store::kStoreFile) + "-wal");
  int n = 0;
  // Rewrites of ten records a commit, each to a byte it did not hold (the
  // file's every record once for each letter), until the journal has grown
  // past `size` (or is held, or 4,000 commits at most).
  auto commit_one = [&] {
    RequestScope scope;
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(kBig, OpenMode::InputOutput).ok());
    const char letter = static_cast<char>('b' + (n * 10 / kRecords) % 20);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(f.rewrite(big_record((n * 10 + i) % kRecords, letter).data()).successful());
    f.close();
    ASSERT_TRUE(scope.commit().ok());
    ++n;
  };
  auto commit_until = [&](int64_t size) {
    for (int c = 0; c < 4000 && size_of(wal) <= size && !s->journal_held() && !HasFailure(); ++c) commit_one();
  };
  // The journal as the read finds it, the checkpoints' thread paused: the
  // load's folded whole and cut back to nothing (SQLite's own checkpoint,
  // on a connection of the test's), then three commits, and these folded
  // in too where the case asks.
  store::pause_checkpoints();
  struct Resume {
    bool on = true;
    void now() {
      if (on) store::resume_checkpoints();
      on = false;
    }
    ~Resume() { now(); }
  } resume;
  sqlite3* mine = nullptr;
  struct CloseMine {
    sqlite3*& db;
    ~CloseMine() { sqlite3_close(db); }
  } close_mine{mine};
  ASSERT_EQ(sqlite3_open_v2(local(store::kStoreFile).c_str(), &mine, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(mine, 5000);
  // Read once, so that the connection knows the store's journal.
  ASSERT_EQ(sqlite3_exec(mine, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
  auto checkpoint = [&](int mode, int* log, int* done) {
    return sqlite3_wal_checkpoint_v2(mine, nullptr, mode, log, done);
  };
  int log = -1, done = -1;
  ASSERT_EQ(checkpoint(SQLITE_CHECKPOINT_TRUNCATE, &log, &done), SQLITE_OK) << sqlite3_errmsg(mine);
  ASSERT_EQ(log, 0);
  ASSERT_EQ(size_of(wal), 0);
  for (int c = 0; c < 3; ++c) commit_one();
  ASSERT_FALSE(HasFailure());
  if (GetParam().folded) {
    ASSERT_EQ(checkpoint(SQLITE_CHECKPOINT_PASSIVE, &log, &done), SQLITE_OK) << sqlite3_errmsg(mine);
    ASSERT_GT(log, 0);
    ASSERT_EQ(done, log);
  }
  ASSERT_LT(size_of(wal), kBound);

  // Another program's read: a child (StoreHeldReadChild) begins it and
  // says so, and holds it until told to end.
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::setenv("IPS_STORE_HELD_READ_ROOT", root_.c_str(), 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    ::execl("/proc/self/exe", "unit-tests", "--gtest_filter=StoreHeldReadChild.Run", static_cast<char*>(nullptr));
    _exit(4);
  }
  ASSERT_GT(reader, 0);
  struct EndRead {
    pid_t pid;
    std::string end;
    int status = -1;
    void now() {
      if (pid <= 0) return;
      std::ofstream(end) << "end\n";
      ::waitpid(pid, &status, 0);
      pid = 0;
    }
    ~EndRead() { now(); }
  } end_read{reader, local("END")};
  for (int i = 0; i < 3000 && !std::filesystem::exists(local("HELD")); ++i) {
    int st_child = 0;
    ASSERT_EQ(::waitpid(reader, &st_child, WNOHANG), 0) << "the reader ended: " << st_child;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(local("HELD")));
  resume.now();
  // Past its bound and the half of it again (the thread is woken at each
  // quarter), short of twice it, where a commit would fold it itself.
  commit_until(kBound * 3 / 2);
  ASSERT_FALSE(HasFailure());
  for (int i = 0; i < 3000 && !s->journal_held(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(s->journal_held()) << "the journal of " << size_of(wal) << " bytes not found held";
  EXPECT_EQ(s->held_folds(), 0u) << "a fold whole held the writers waiting for the read to its end";

  end_read.now();
  EXPECT_TRUE(WIFEXITED(end_read.status) && WEXITSTATUS(end_read.status) == 0)
      << "the reader: " << end_read.status << " (3: no read, 5: the store changed under its read)";
  // The thread looks again every tenth of a second, commits or none.
  for (int i = 0; i < 3000 && s->journal_held(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(s->journal_held()) << "the journal still held after the read ended";
  EXPECT_EQ(s->held_folds(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Reads, StoreHeldReadTest,
                         ::testing::Values(HeldReadCase{"OnPagesNotFolded", false},
                                           HeldReadCase{"OnAJournalFoldedWhole", true}),
                         [](const ::testing::TestParamInfo<HeldReadCase>& i) { return std::string(i.param.name); });

// The reader of StoreHeldReadTest: SQLite's
// own connection, its read begun (HELD made once it is) and held until END
// is there; exit 5 when the read then finds the store changed.
TEST(StoreHeldReadChild, Run) {
  const char* root = std::getenv("IPS_STORE_HELD_READ_ROOT");
  if (!root) GTEST_SKIP() << "run by the test of a held read only";
  const std::string r = root;
  sqlite3* reader = nullptr;
  auto seen = [&] {
    sqlite3_stmt* q = nullptr;
    std::string c;
    if (sqlite3_prepare_v2(reader, "SELECT group_concat(substr(data, 100, 1), '') FROM ips_records", -1, &q,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW && sqlite3_column_text(q, 0))
      c = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
    return c;
  };
  if (sqlite3_open_v2((r + "/" + store::kStoreFile).c_str(), &reader, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
    _exit(3);
  const std::string first = seen();
  if (first.empty()) _exit(3);
  std::ofstream(r + "/HELD") << "held\n";
  while (!std::filesystem::exists(r + "/END")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool same = seen() == first;
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  _exit(same ? 0 : 5);
}

TEST(StoreJournalChild, Run) {
  const char* root = std::getenv("IPS_STORE_JOURNAL_ROOT");
  if (!root) GTEST_SKIP() << "run by the start test only";
  RuntimeConfig c;
  c.root = root;
  configure(c);
  // A read held from the start (an outside reader, a long dump) keeps the
  // journal from being folded, so that it grows until the kill.
  sqlite3* reader = nullptr;
  if (sqlite3_open_v2((std::string(root) + "/" + store::kStoreFile).c_str(), &reader, SQLITE_OPEN_READONLY, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM ips_records", nullptr, nullptr, nullptr) != SQLITE_OK)
    _exit(3);
  // Rewrites until the parent kills it.
  for (int n = 0;; ++n) {
    RequestScope scope;
    RecordFile f(big_spec());
    if (!f.open("D:\\DATA\\BIG.DAT", OpenMode::InputOutput).ok()) _exit(3);
    for (int i = 0; i < 20; ++i)
      if (!f.rewrite(big_record((n * 20 + i) % 400, static_cast<char>('b' + (n / 20) % 20)).data()).successful()) _exit(5);
    f.close();
    if (!scope.commit().ok()) _exit(3);
    static bool told = false;
    if (!told && (size_of(std::string(root) + "/" + store::kStoreFile + "-wal") > (12 << 20) || n == 100000)) {
      std::ofstream(std::string(root) + "/WRITTEN") << "yes\n";
      told = true;
    }
  }
}

// A child rewrites without end beside a reader that holds its read, and is
// killed with its journal large: the next open of the store reads the
// journal about once to find what it holds, and every record answers.
TEST_F(StoreJournalTest, TheStartAfterAKillReadsTheJournalOnce) {
  {
    RequestScope scope;
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open("D:\\DATA\\BIG.DAT", OpenMode::Output).ok());
    for (int i = 0; i < 400; ++i) ASSERT_TRUE(f.write(big_record(i, 'a').data()).successful());
    f.close();
  }
  close_all();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("IPS_STORE_JOURNAL_ROOT", root_.c_str(), 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    ::execl("/proc/self/exe", "unit-tests", "--gtest_filter=StoreJournalChild.Run", static_cast<char*>(nullptr));
    _exit(4);
  }
  // Killed once it has written a good part of a journal (never by time).
  const std::string wal = local(std::string(store::kStoreFile) + "-wal");
  int wstatus = 0;
  while (!std::filesystem::exists(local("WRITTEN"))) {
    if (::waitpid(pid, &wstatus, WNOHANG) == pid) FAIL() << "the child ended: " << wstatus;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &wstatus, 0);
  const int64_t journal = size_of(wal), stored = size_of(local(store::kStoreFile));
  ASSERT_GT(journal, 8 << 20) << "the child left too small a journal to tell";
  configure(RuntimeConfig{config()});
  const long long before = bytes_read_by_process();
  RequestScope scope;
  RecordFile f(big_spec());
  ASSERT_TRUE(f.open("D:\\DATA\\BIG.DAT", OpenMode::Input).ok());
  std::string r(2000, ' ');
  ASSERT_TRUE(f.read_next(r.data()).successful());
  const long long read = bytes_read_by_process() - before;
  EXPECT_LT(read, 2 * (journal + stored) + (1 << 20)) << "the start read " << read << " bytes of a journal of " << journal;
  int n = 1;
  while (f.read_next(r.data()).successful()) ++n;
  EXPECT_EQ(n, 400);
  f.close();
  std::printf("journal of %lld MB at the kill; the start read %lld MB\n", static_cast<long long>(journal >> 20),
              read >> 20);
}

}  // namespace
}  // namespace ips::files::testing
