// The records the calling thread has read (by key, next, previous, a line)
// and written (written, rewritten, deleted) successfully since it began: what
// the batch benchmarks report per second beside the runtime's own rates.
#pragma once

#include <cstdint>

namespace ips::files {

struct RecordCounts {
  uint64_t read = 0;
  uint64_t written = 0;
};
const RecordCounts& thread_record_counts();

}  // namespace ips::files
