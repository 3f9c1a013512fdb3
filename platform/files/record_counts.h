// The records the calling thread has read (by key, next, previous, a line)
// and written (written, rewritten, deleted) successfully since it began: what
// the batch benchmarks report per second beside the runtime's own rates.
// Beside them, the reads by key that found no record (`missed`): a read by
// key pays its search whether the record is there or not, so a look-up of a
// code not on file is work the runtime does too, and is set against the
// runtime's own rate for such reads.
//
// Beside the two totals, the same records by length class, so that a
// benchmark can set an endpoint of 32,760-byte vouchers against the
// runtime's rates at that length rather than at a shorter one. A class is an
// eighth of a power of two (…, 1,921-2,048, …, 20,481-22,528, …,
// 30,721-32,768), so its upper bound is at most an eighth above any of its
// lengths; the length of a record is the file's record length. Writes are
// parted into new records (written) and changed ones (rewritten or
// deleted), which the runtime does at different rates.
//
// Below them, what the batch benchmarks' yardstick makes of the counts
// (bench/record_rates.h measures the rates): the records between two
// counts, the workload of a measurement at one length, and the time the
// runtime alone would take for a tally's records, class by class.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace ips::files {

// Lengths 1-9 share the first class; lengths past 131,072 count in the last.
constexpr int kLengthClasses = 112;

constexpr int length_class(uint32_t length) {
  const uint32_t v = length > 9 ? length - 1 : 8;
  const int e = std::bit_width(v);  // 2^(e-1) <= v < 2^e, e >= 4
  const int c = (e - 4) * 8 + static_cast<int>((v >> (e - 4)) & 7);
  return c < kLengthClasses ? c : kLengthClasses - 1;
}

// The longest length of a class.
constexpr uint32_t length_class_upper(int c) {
  const int e = c / 8 + 4;
  return static_cast<uint32_t>(9 + c % 8) << (e - 4);
}

struct LengthCounts {
  uint64_t read = 0;
  uint64_t inserted = 0;  // new records
  uint64_t changed = 0;   // rewritten or deleted records
  uint64_t missed = 0;    // reads by key that found no record
};

struct RecordCounts {
  uint64_t read = 0;
  uint64_t written = 0;
  uint64_t missed = 0;
  LengthCounts by_length[kLengthClasses];
};
const RecordCounts& thread_record_counts();

// The runtime's rates at one length: reads by key, reads by key of keys not
// on file, new records and rewrites of existing ones, a commit every 1,000
// writes.
struct LengthRates {
  double read_per_s = 0, insert_per_s = 0, rewrite_per_s = 0, miss_per_s = 0;
};

// A measurement at one length writes about 40 MB (20,000 records of 2,000
// bytes, 1,220 of 32,768), never more than 20,000 records and never fewer
// than 200, so that a class of long records neither takes minutes nor fills
// the disk.
constexpr long kWorkloadBytes = 40'000'000;
constexpr long kWorkloadMost = 20'000;
constexpr long kWorkloadLeast = 200;
constexpr long workload_records(uint32_t length) {
  return std::clamp<long>(kWorkloadBytes / std::max<uint32_t>(length, 1), kWorkloadLeast, kWorkloadMost);
}

// A class is measured at its longest length (at most an eighth above any
// length of it), and never below 32 bytes, which the measurement's keys need.
constexpr uint32_t measured_length(int length_class) {
  return std::max<uint32_t>(length_class_upper(length_class), 32);
}

// The records that `later` counts beyond `earlier`.
inline RecordCounts counts_between(const RecordCounts& earlier, const RecordCounts& later) {
  RecordCounts d;
  d.read = later.read - earlier.read;
  d.written = later.written - earlier.written;
  d.missed = later.missed - earlier.missed;
  for (int c = 0; c < kLengthClasses; ++c) {
    d.by_length[c].read = later.by_length[c].read - earlier.by_length[c].read;
    d.by_length[c].inserted = later.by_length[c].inserted - earlier.by_length[c].inserted;
    d.by_length[c].changed = later.by_length[c].changed - earlier.by_length[c].changed;
    d.by_length[c].missed = later.by_length[c].missed - earlier.by_length[c].missed;
  }
  return d;
}

// Adds the records that `d` counts to `into`.
inline void add_counts(RecordCounts& into, const RecordCounts& d) {
  into.read += d.read;
  into.written += d.written;
  into.missed += d.missed;
  for (int c = 0; c < kLengthClasses; ++c) {
    into.by_length[c].read += d.by_length[c].read;
    into.by_length[c].inserted += d.by_length[c].inserted;
    into.by_length[c].changed += d.by_length[c].changed;
    into.by_length[c].missed += d.by_length[c].missed;
  }
}

// The seconds the runtime alone would take for the records of `counts`,
// each class at the rates `rates_of(class)` gives (asked only for the
// classes that have records): reads at the read rate, reads that found no
// record at the miss rate, new records at the insert rate, rewritten and
// deleted ones at the rewrite rate.
template <class RatesOf>
double runtime_seconds_by_length(const RecordCounts& counts, RatesOf&& rates_of) {
  double seconds = 0;
  for (int c = 0; c < kLengthClasses; ++c) {
    const LengthCounts& n = counts.by_length[c];
    if (!n.read && !n.inserted && !n.changed && !n.missed) continue;
    const LengthRates& r = rates_of(c);
    seconds += n.read / r.read_per_s + n.inserted / r.insert_per_s + n.changed / r.rewrite_per_s;
    if (n.missed) seconds += n.missed / r.miss_per_s;
  }
  return seconds;
}


}  // namespace ips::files
