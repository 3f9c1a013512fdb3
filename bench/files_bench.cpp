// Record-file runtime speed on a 100,000-record file of 2,000-byte records:
// reads by key, read next, writes batched in one transaction, and a whole
// request (scope, open, read, close).  The file is built once, in a temp
// data root that is removed at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/files/record_file.h"

namespace ips::files {
namespace {

constexpr int kRecords = 100000;
constexpr uint32_t kLength = 2000;
constexpr const char* kBig = "D:\\BENCH\\BIG.DAT";

FileSpec spec() {
  FileSpec s;
  s.record_length = kLength;
  s.keys = {{0, 12, false}, {12, 10, true}};
  return s;
}

std::string record(int n) {
  char key[48];
  std::snprintf(key, sizeof key, "%012d%010d", n * 7, n % 1000);
  std::string r(kLength, 'r');
  r.replace(0, 22, key, 22);
  return r;
}

std::string g_root;

void build_file() {
  RecordFile f(spec());
  if (!f.open(kBig, OpenMode::Output).ok()) std::abort();
  for (int i = 0; i < kRecords; ++i)
    if (!f.write(record(i).data()).successful()) std::abort();
  if (!f.close().ok()) std::abort();
}

std::vector<int> shuffled(int n) {
  std::vector<int> v(n);
  for (int i = 0; i < n; ++i) v[i] = i;
  std::shuffle(v.begin(), v.end(), std::mt19937(42));
  return v;
}

void read_by_key(benchmark::State& state, OpenMode mode) {
  RequestScope scope;
  RecordFile f(spec());
  if (!f.open(kBig, mode).ok()) std::abort();
  std::vector<int> order = shuffled(kRecords);
  std::vector<std::string> areas;
  areas.reserve(order.size());
  for (int n : order) areas.push_back(record(n));
  size_t i = 0;
  for (auto _ : state) {
    std::string& a = areas[i];
    if (!f.read(a.data()).ok()) std::abort();
    benchmark::DoNotOptimize(a.data());
    if (++i == areas.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadByKey(benchmark::State& state) { read_by_key(state, OpenMode::Input); }
void BM_ReadByKeyForUpdate(benchmark::State& state) { read_by_key(state, OpenMode::InputOutput); }

void read_next(benchmark::State& state, int key) {
  RequestScope scope;
  RecordFile f(spec());
  if (!f.open(kBig, OpenMode::Input).ok()) std::abort();
  std::string a = record(0);
  a.replace(0, 22, std::string(22, '0'));
  if (!f.start(a.data(), key, Relation::GreaterEqual, 0).ok()) std::abort();
  for (auto _ : state) {
    Status st = f.read_next(a.data());
    if (!st.successful()) {
      a.replace(0, 22, std::string(22, '0'));
      if (!f.start(a.data(), key, Relation::GreaterEqual, 0).ok()) std::abort();
      if (!f.read_next(a.data()).successful()) std::abort();
    }
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadNext(benchmark::State& state) { read_next(state, 0); }
void BM_ReadNextAlternate(benchmark::State& state) { read_next(state, 1); }

// Writes of one request into one file: 1,000 records in one transaction,
// committed by the close.  The file is emptied between rounds, untimed.
void BM_WriteBatched(benchmark::State& state) {
  constexpr int kBatch = 1000;
  std::vector<std::string> recs;
  for (int i = 0; i < kBatch; ++i) recs.push_back(record(i));
  std::vector<int> order = shuffled(kBatch);  // keys of a round come in random order
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (round % 50 == 0) {
      RecordFile o(spec());
      if (!o.open("D:\\BENCH\\W.DAT", OpenMode::Output).ok() || !o.close().ok()) std::abort();
    }
    state.ResumeTiming();
    RequestScope scope;
    RecordFile f(spec());
    if (!f.open("D:\\BENCH\\W.DAT", OpenMode::Extend).ok()) std::abort();
    for (int i = 0; i < kBatch; ++i) {
      std::string& r = recs[order[i]];
      char key[32];
      std::snprintf(key, sizeof key, "%06d%06d", round % 1000000, order[i]);
      r.replace(0, 12, key, 12);
      if (!f.write(r.data()).successful()) std::abort();
    }
    if (!f.close().ok()) std::abort();
    ++round;
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// One request that reads one record: scope, open, read by key, close.
void BM_RequestOpenReadClose(benchmark::State& state) {
  std::vector<int> order = shuffled(kRecords);
  size_t i = 0;
  std::string a = record(0);
  for (auto _ : state) {
    RequestScope scope;
    RecordFile f(spec());
    if (!f.open(kBig, OpenMode::Input).ok()) std::abort();
    a.replace(0, 22, record(order[i]).substr(0, 22));
    if (!f.read(a.data()).ok()) std::abort();
    if (!f.close().ok()) std::abort();
    if (++i == order.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// One request that opens a file of the root's store and closes it, on one
// thread and on eight at once (each its own requests): what an open and a
// close cost beside the read, and what the threads of a busy host pass
// between them for it.
void BM_RequestOpenClose(benchmark::State& state) {
  for (auto _ : state) {
    RequestScope scope;
    RecordFile f(spec());
    if (!f.open(kBig, OpenMode::Input).ok()) std::abort();
    if (!f.close().ok()) std::abort();
  }
  state.SetItemsProcessed(state.iterations());
}

// One request that updates one record: read for update, rewrite, close
// (which commits).
void BM_RequestReadRewriteClose(benchmark::State& state) {
  std::vector<int> order = shuffled(kRecords);
  size_t i = 0;
  std::string a = record(0);
  for (auto _ : state) {
    RequestScope scope;
    RecordFile f(spec());
    if (!f.open(kBig, OpenMode::InputOutput).ok()) std::abort();
    a.replace(0, 22, record(order[i]).substr(0, 22));
    if (!f.read(a.data()).ok()) std::abort();
    a[100] = static_cast<char>('a' + i % 26);
    if (!f.rewrite(a.data()).successful()) std::abort();
    if (!f.close().ok()) std::abort();
    if (++i == order.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ReadByKey);
BENCHMARK(BM_ReadByKeyForUpdate);
BENCHMARK(BM_ReadNext);
BENCHMARK(BM_ReadNextAlternate);
BENCHMARK(BM_WriteBatched)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RequestOpenReadClose);
BENCHMARK(BM_RequestOpenClose)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_RequestReadRewriteClose)->UseRealTime();

}  // namespace
}  // namespace ips::files

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string tmpl = (std::filesystem::temp_directory_path() / "ips-files-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  ips::files::g_root = tmpl;
  ips::files::RuntimeConfig c;
  c.root = tmpl;
  ips::files::configure(c);
  ips::files::build_file();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ips::files::configure(ips::files::RuntimeConfig{});
  std::filesystem::remove_all(tmpl);
  return 0;
}
