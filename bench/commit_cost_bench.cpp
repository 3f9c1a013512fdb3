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

#include <atomic>
#include <cstdio>
#include <string>

// Beside this file, so that each build of the side-by-side finds it.
#include "durable_request.h"
#include "platform/files/journal_flush.h"
#include "platform/files/record_file.h"

namespace ips::files {
namespace {

using namespace bench_requests;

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
  const std::string root = ips::files::bench_requests::lay_root("ips-commit-bench");
  if (root.empty()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  ips::files::bench_requests::remove_root(root);
  return 0;
}
