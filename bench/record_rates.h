// What a batch benchmark reports beside its own figures: the records the
// endpoint read and wrote per second, and the runtime's own read-by-key and
// write rates measured in the same run, on the same root, so that the two
// can be set side by side:
//
//   bench::RecordTally tally;                      // before the timed loop
//   for (auto _ : state) { ... call_module(...) ... }
//   bench::report_record_rates(state, tally);
//
// Counters: "read/s" and "written/s" (records of the module calls of the
// loop), "rt read/s" and "rt write/s" (the runtime alone: 20,000 writes of
// 2,000-byte records, a commit every 1,000, then 20,000 reads by key in a
// random order; the median of three such runs, as one run on a busy machine
// can be off by half), and "x runtime": the time the runtime alone would take for
// the same reads and writes, as a share of the time the endpoint took (1: the
// endpoint costs only its records; the goal is at least 0.33).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "platform/files/record_counts.h"

namespace ips::bench {

// The records of the module calls since the tally began.
struct RecordTally {
  files::RecordCounts start = module_call_counts;
};

struct RuntimeRates {
  double read_per_s = 0, write_per_s = 0;
};

// One run of the runtime alone, on the root the benchmark configured.
inline RuntimeRates runtime_rates_once() {
  constexpr int kRecords = 20000;
  constexpr uint32_t kLength = 2000;
  files::FileSpec spec;
  spec.record_length = kLength;
  spec.keys = {{0, 12, false}, {12, 10, true}};
  const char* name = "D:\\BENCH-RATES\\RATES.DAT";
  std::string r(kLength, 'r');
  auto key = [&](long n) {
    char k[32];
    std::snprintf(k, sizeof k, "%012ld%010ld", n * 7, n % 1000);
    r.replace(0, 22, k, 22);
  };
  RuntimeRates out;
  files::RequestScope scope;
  {
    auto t0 = std::chrono::steady_clock::now();
    files::RecordFile f(spec);
    if (!f.open(name, files::OpenMode::Output).ok()) module_failure("runtime rates: cannot make " + std::string(name));
    for (long i = 0; i < kRecords; ++i) {
      key(i);
      if (!f.write(r.data()).successful()) module_failure("runtime rates: write");
      if ((i + 1) % 1000 == 0 && !scope.commit().ok()) module_failure("runtime rates: commit");
    }
    if (!f.close().ok()) module_failure("runtime rates: close");
    out.write_per_s = kRecords / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  {
    auto t0 = std::chrono::steady_clock::now();
    files::RecordFile f(spec);
    if (!f.open(name, files::OpenMode::Input).ok()) module_failure("runtime rates: open input");
    long long seed = 1;
    for (int i = 0; i < kRecords; ++i) {
      seed = seed * 48271 % 2147483647;
      key(static_cast<long>(seed % kRecords));
      if (!f.read(r.data()).ok()) module_failure("runtime rates: read");
    }
    f.close();
    out.read_per_s = kRecords / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  scope.finish();
  files::remove_file(name);
  return out;
}

// Measured once a run: the median of three runs of the runtime alone.
inline const RuntimeRates& runtime_rates() {
  static const RuntimeRates rates = [] {
    RuntimeRates runs[3];
    for (RuntimeRates& r : runs) r = runtime_rates_once();
    auto median = [](double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); };
    RuntimeRates out;
    out.read_per_s = median(runs[0].read_per_s, runs[1].read_per_s, runs[2].read_per_s);
    out.write_per_s = median(runs[0].write_per_s, runs[1].write_per_s, runs[2].write_per_s);
    return out;
  }();
  return rates;
}

inline void report_record_rates(benchmark::State& state, const RecordTally& tally) {
  const RuntimeRates& rt = runtime_rates();
  const double read = static_cast<double>(module_call_counts.read - tally.start.read);
  const double written = static_cast<double>(module_call_counts.written - tally.start.written);
  state.counters["read/s"] = benchmark::Counter(read, benchmark::Counter::kIsRate);
  state.counters["written/s"] = benchmark::Counter(written, benchmark::Counter::kIsRate);
  state.counters["rt read/s"] = rt.read_per_s;
  state.counters["rt write/s"] = rt.write_per_s;
  state.counters["x runtime"] =
      benchmark::Counter(read / rt.read_per_s + written / rt.write_per_s, benchmark::Counter::kIsRate);
}

}  // namespace ips::bench
