// What a durable request costs by the files it changes: a request that
// rewrites one record of one file against one that rewrites a record of each
// of two files in one commit, each answered once its changes are on disk
// (the durability "flushed", as the host's default), one clerk alone and 64
// at once.  The figure is the ratio of the two-file request to the one-file
// one at the same number of clerks: what the second file costs, beside the
// one file's own sync; and the syncs a request (flushes made over requests
// answered: below one where requests share their flushes).  Files of
// 10,000 records of 500 bytes in a temp data root on the machine's disk.
// It uses the record-file runtime's interface alone, so that one source
// measures every build (bench/commit-cost-side-by-side.sh).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files/commit_hold.h"
#include "platform/files/durability.h"
#include "platform/files/journal_flush.h"
#include "platform/files/record_file.h"

namespace ips::files {
namespace {

constexpr int kRecords = 10000;
constexpr uint32_t kLength = 500;
constexpr const char* kOne = "D:\\BENCH\\ONE.DAT";
constexpr const char* kTwo = "D:\\BENCH\\TWO.DAT";

FileSpec spec() {
  FileSpec s;
  s.record_length = kLength;
  s.keys = {{0, 12, false}};
  return s;
}

std::string record(int n) {
  char key[16];
  std::snprintf(key, sizeof key, "%012d", n);
  std::string r(kLength, 'r');
  r.replace(0, 12, key, 12);
  return r;
}

void build(const char* name) {
  RecordFile f(spec());
  if (!f.open(name, OpenMode::Output).ok()) std::abort();
  for (int i = 0; i < kRecords; ++i)
    if (!f.write(record(i).data()).successful()) std::abort();
  if (!f.close().ok()) std::abort();
}

std::atomic<int> g_next{0};
std::atomic<uint64_t> g_change{0};

// One request: each file's record rewritten, one commit, answered once on disk.
void request(const char* const* names, int files, int n) {
  RequestScope scope;
  hold_commits(true);
  std::string a = record(n);
  // A change of its own each time: a rewrite as the record stands writes nothing.
  char mark[24];
  std::snprintf(mark, sizeof mark, "%020llu", static_cast<unsigned long long>(g_change.fetch_add(1)));
  for (int i = 0; i < files; ++i) {
    RecordFile f(spec());
    if (!f.open(names[i], OpenMode::InputOutput).ok()) std::abort();
    if (!f.read(a.data()).ok()) std::abort();
    a.replace(100, 20, mark, 20);
    if (!f.rewrite(a.data()).successful()) std::abort();
    f.close();
  }
  if (!scope.commit().ok()) std::abort();
}

void BM_DurableRequest(benchmark::State& state) {
  static const char* const names[2] = {kOne, kTwo};
  const int files = static_cast<int>(state.range(0));
  static std::atomic<uint64_t> flushes_before{0};
  if (state.thread_index() == 0) flushes_before = flush_counts().flushes;
  for (auto _ : state) {
    // Each clerk its own record: the clerks share the files, not a record.
    const int n = g_next.fetch_add(1, std::memory_order_relaxed) % kRecords;
    request(names, files, n);
  }
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) {
    const double made = static_cast<double>(flush_counts().flushes - flushes_before);
    state.counters["syncs_per_request"] = made / static_cast<double>(state.iterations() * state.threads());
  }
  state.SetLabel(files == 1 ? "one file" : "two files");
}

BENCHMARK(BM_DurableRequest)->Arg(1)->Arg(2)->Threads(1)->Threads(64)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ips::files

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  ips::files::set_durability(ips::files::Durability::kFlushed);
  std::string tmpl = (fs::current_path() / "ips-commit-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  ips::files::RuntimeConfig c;
  c.root = tmpl;
  c.lock_wait_ms = 60000;
  c.busy_wait_ms = 60000;
  ips::files::configure(c);
  ips::files::build(ips::files::kOne);
  ips::files::build(ips::files::kTwo);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  ips::files::close_all();
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  return 0;
}
