// What a batch benchmark reports beside its own figures: the records the
// endpoint read and wrote per second, and the runtime's own read-by-key and
// write rates measured in the same run, on the same root, so that the two
// can be set side by side:
//
//   bench::RecordTally tally;                      // before the timed loop
//   for (auto _ : state) { ... call_module(...) ... }
//   bench::report_record_rates(state, tally);
//
// Counters: "read/s", "missed/s" and "written/s" (records of the module
// calls of the loop; "missed" the reads by key that found no record, which
// search the file all the same), "rt read/s", "rt miss/s" and "rt write/s"
// (the runtime alone: 20,000 writes of 2,000-byte records, a commit every
// 1,000, then 20,000 reads by key in a random order, then 20,000 reads by
// key in a random order of keys that lie between those on file; the median
// of three such runs, as one run on a busy machine can be off by half), and
// "x runtime": the time the runtime alone would take for the same reads,
// misses and writes, as a share of the time the endpoint took (1: the
// endpoint costs only its records; the goal is at least 0.33).
//
// Beside it, "x runtime, own lengths": the same share, with the runtime's
// time for the reads and writes taken at the lengths the endpoint's records
// have (an endpoint that reads and rewrites 32,760-byte vouchers is set
// against the runtime reading and rewriting records of that length, not of
// 2,000 bytes). The engine counts each record by length class (an eighth of
// a power of two, platform/files/record_counts.h) and as read, new
// (written) or changed (rewritten, deleted); for each class that a
// benchmark's records fall in, the runtime's rates are measured once a run
// at the class's longest length (platform/files/record_counts.h): writes of new
// records with a commit every 1,000, reads by key in a random order, reads
// by key of keys not on file in a random order, then rewrites by key in a
// random order with a commit every 1,000, on a workload of about 40 MB (at
// most 20,000 records, at least 200), the median of three runs. Reads are
// timed at the read rate, misses at the miss rate, new records at the
// insert rate, rewritten and deleted ones at the rewrite rate. The first
// figure stays the one the goal is read against.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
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
  double read_per_s = 0, write_per_s = 0, miss_per_s = 0;
};

// The median of three runs' figures.
inline double median3(double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// One run of the runtime alone at one record length, on the root the
// benchmark configured: new records, reads by key, reads by key of keys not
// on file (each between two that are, so that the search goes as deep as a
// read that finds its record) and, with `rewrites`, rewrites by key.
inline files::LengthRates length_rates_once(uint32_t length, bool rewrites = true) {
  const long records = files::workload_records(length);
  files::FileSpec spec;
  spec.record_length = length;
  spec.keys = {{0, 12, false}, {12, 10, true}};
  const char* name = "D:\\BENCH-RATES\\LENGTHS.DAT";
  std::string r(length, 'r');
  auto key = [&](long n, long past = 0) {  // past 1-6: a key between record n's and the next's
    char k[32];
    std::snprintf(k, sizeof k, "%012ld%010ld", n * 7 + past, n % 1000);
    r.replace(0, 22, k, 22);
  };
  auto seconds_since = [](std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  files::LengthRates out;
  files::RequestScope scope;
  {
    auto t0 = std::chrono::steady_clock::now();
    files::RecordFile f(spec);
    if (!f.open(name, files::OpenMode::Output).ok()) module_failure("length rates: cannot make " + std::string(name));
    for (long i = 0; i < records; ++i) {
      key(i);
      if (!f.write(r.data()).successful()) module_failure("length rates: write");
      if ((i + 1) % 1000 == 0 && !scope.commit().ok()) module_failure("length rates: commit");
    }
    if (!f.close().ok() || !scope.commit().ok()) module_failure("length rates: close");
    out.insert_per_s = records / seconds_since(t0);
  }
  long long seed = 1;
  auto next_key = [&](long past = 0) {
    seed = seed * 48271 % 2147483647;
    key(static_cast<long>(seed % records), past);
  };
  {
    auto t0 = std::chrono::steady_clock::now();
    files::RecordFile f(spec);
    if (!f.open(name, files::OpenMode::Input).ok()) module_failure("length rates: open input");
    for (long i = 0; i < records; ++i) {
      next_key();
      if (!f.read(r.data()).ok()) module_failure("length rates: read");
    }
    f.close();
    out.read_per_s = records / seconds_since(t0);
  }
  {
    auto t0 = std::chrono::steady_clock::now();
    files::RecordFile f(spec);
    if (!f.open(name, files::OpenMode::Input).ok()) module_failure("length rates: open input");
    for (long i = 0; i < records; ++i) {
      next_key(1 + i % 6);
      if (f.read(r.data()) != files::status::kNotFound) module_failure("length rates: a missing key was found");
    }
    f.close();
    out.miss_per_s = records / seconds_since(t0);
  }
  if (rewrites) {
    auto t0 = std::chrono::steady_clock::now();
    files::RecordFile f(spec);
    if (!f.open(name, files::OpenMode::InputOutput).ok()) module_failure("length rates: open for update");
    for (long i = 0; i < records; ++i) {
      next_key();
      r[length - 1] = static_cast<char>('a' + i % 26);
      if (!f.rewrite(r.data()).successful()) module_failure("length rates: rewrite");
      if ((i + 1) % 1000 == 0 && !scope.commit().ok()) module_failure("length rates: commit");
    }
    if (!f.close().ok() || !scope.commit().ok()) module_failure("length rates: close");
    out.rewrite_per_s = records / seconds_since(t0);
  }
  scope.finish();
  files::remove_file(name);
  return out;
}

// One run of the runtime alone on 2,000-byte records: the first two steps
// of a run at that length (20,000 of them).
inline RuntimeRates runtime_rates_once() {
  const files::LengthRates r = length_rates_once(2000, /*rewrites=*/false);
  return RuntimeRates{r.read_per_s, r.insert_per_s, r.miss_per_s};
}

// Measured once a run: the median of three runs of the runtime alone.
inline const RuntimeRates& runtime_rates() {
  static const RuntimeRates rates = [] {
    RuntimeRates runs[3];
    for (RuntimeRates& r : runs) r = runtime_rates_once();
    RuntimeRates out;
    out.read_per_s = median3(runs[0].read_per_s, runs[1].read_per_s, runs[2].read_per_s);
    out.write_per_s = median3(runs[0].write_per_s, runs[1].write_per_s, runs[2].write_per_s);
    out.miss_per_s = median3(runs[0].miss_per_s, runs[1].miss_per_s, runs[2].miss_per_s);
    return out;
  }();
  return rates;
}

// Measured once a run for each class asked for: the median of three runs
// at the class's longest length.
inline const files::LengthRates& length_rates(int length_class) {
  static std::map<int, files::LengthRates> measured;
  auto it = measured.find(length_class);
  if (it != measured.end()) return it->second;
  files::LengthRates runs[3];
  for (files::LengthRates& r : runs) r = length_rates_once(files::measured_length(length_class));
  files::LengthRates out;
  out.read_per_s = median3(runs[0].read_per_s, runs[1].read_per_s, runs[2].read_per_s);
  out.insert_per_s = median3(runs[0].insert_per_s, runs[1].insert_per_s, runs[2].insert_per_s);
  out.rewrite_per_s = median3(runs[0].rewrite_per_s, runs[1].rewrite_per_s, runs[2].rewrite_per_s);
  out.miss_per_s = median3(runs[0].miss_per_s, runs[1].miss_per_s, runs[2].miss_per_s);
  return measured.emplace(length_class, out).first->second;
}

// The seconds the runtime alone would take, on 2,000-byte records, for the
// reads, misses and writes of `d`.
inline double runtime_seconds(const files::RecordCounts& d, const RuntimeRates& rt) {
  return static_cast<double>(d.read) / rt.read_per_s + static_cast<double>(d.missed) / rt.miss_per_s +
         static_cast<double>(d.written) / rt.write_per_s;
}

inline void report_record_rates(benchmark::State& state, const RecordTally& tally) {
  const RuntimeRates& rt = runtime_rates();
  const files::RecordCounts d = files::counts_between(tally.start, module_call_counts);
  state.counters["read/s"] = benchmark::Counter(static_cast<double>(d.read), benchmark::Counter::kIsRate);
  state.counters["missed/s"] = benchmark::Counter(static_cast<double>(d.missed), benchmark::Counter::kIsRate);
  state.counters["written/s"] = benchmark::Counter(static_cast<double>(d.written), benchmark::Counter::kIsRate);
  state.counters["rt read/s"] = rt.read_per_s;
  state.counters["rt miss/s"] = rt.miss_per_s;
  state.counters["rt write/s"] = rt.write_per_s;
  state.counters["x runtime"] = benchmark::Counter(runtime_seconds(d, rt), benchmark::Counter::kIsRate);
  const double own_lengths = files::runtime_seconds_by_length(d, length_rates);
  state.counters["x runtime, own lengths"] = benchmark::Counter(own_lengths, benchmark::Counter::kIsRate);
}

}  // namespace ips::bench
