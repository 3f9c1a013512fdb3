// The store's journal under steady writers and a reader that is always
// there: 64 clerks making durable requests of two files (one commit each,
// answered once on disk) for 20 seconds, while another program's connection
// to the store reads without a pause, each of its reads begun before the
// last one ends, so that the journal can never start over by itself.  The
// figures: the largest journal seen (sampled every few milliseconds, in MB;
// the bound wanted is 256), and the requests a second.
//
// Run from the build folder: ./bench-journal_bound_bench
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "bench/durable_request.h"
#include "platform/files/root_store.h"

namespace ips::files {
namespace {

using namespace bench_requests;

std::string g_store;  // the store's path

int64_t size_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// Two connections taking turns, each read begun while the other's still
// runs; a read counts the records of a range of ids and lasts some 20 ms.
void read_always(const std::atomic<bool>& stop, std::atomic<int64_t>* reads) {
  sqlite3* db[2] = {nullptr, nullptr};
  for (sqlite3*& d : db)
    if (sqlite3_open_v2(g_store.c_str(), &d, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  bool open[2] = {false, false};
  for (int turn = 0; !stop.load(std::memory_order_relaxed); turn ^= 1) {
    sqlite3* d = db[turn];
    if (sqlite3_exec(d, "BEGIN; SELECT count(*) FROM ips_records WHERE id % 7 = 1;", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
      std::abort();
    open[turn] = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (open[turn ^ 1]) sqlite3_exec(db[turn ^ 1], "COMMIT", nullptr, nullptr, nullptr);
    open[turn ^ 1] = false;
    reads->fetch_add(1, std::memory_order_relaxed);
  }
  for (sqlite3* d : db) sqlite3_close(d);
}

void BM_JournalUnderAReaderAlwaysThere(benchmark::State& state) {
  static const char* const names[2] = {kOne, kTwo};
  static std::atomic<bool> stop{false};
  static std::atomic<int64_t> largest{0}, reads{0};
  static std::thread reader, sampler;
  if (state.thread_index() == 0) {
    stop = false;
    largest = 0;
    reads = 0;
    reader = std::thread(read_always, std::cref(stop), &reads);
    sampler = std::thread([] {
      while (!stop.load(std::memory_order_relaxed)) {
        const int64_t now = size_of(g_store + "-wal");
        int64_t seen = largest.load(std::memory_order_relaxed);
        while (now > seen && !largest.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  for (auto _ : state) request(names, 2, g_next.fetch_add(1, std::memory_order_relaxed) % kRecords);
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) {
    stop = true;
    reader.join();
    sampler.join();
    state.counters["largest_journal_MB"] = static_cast<double>(largest.load()) / (1 << 20);
    state.counters["reads"] = static_cast<double>(reads.load());
  }
}

BENCHMARK(BM_JournalUnderAReaderAlwaysThere)
    ->Threads(64)
    ->MinTime(20)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ips::files

int main(int argc, char** argv) {
  const std::string root = ips::files::bench_requests::lay_root("ips-journal-bench");
  if (root.empty()) return 1;
  ips::files::g_store = root + "/" + ips::files::store::kStoreFile;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  ips::files::bench_requests::remove_root(root);
  return 0;
}
