// What the reads (record_file.cpp) and the writes (record_file_writes.cpp)
// of a record file share: the handle's buffers, a store's failure text and
// the thread's record counts.
#pragma once

#include <string>

#include "platform/files/file_links.h"
#include "platform/files/record_counts.h"

namespace ips::files::parts {

// The records this thread read and wrote, for the batch benchmarks.
extern thread_local RecordCounts t_counts;

inline void count_read(uint32_t length) {
  ++t_counts.read;
  ++t_counts.by_length[length_class(length)].read;
}
inline void count_missed(uint32_t length) {
  ++t_counts.missed;
  ++t_counts.by_length[length_class(length)].missed;
}
inline void count_inserted(uint32_t length) {
  ++t_counts.written;
  ++t_counts.by_length[length_class(length)].inserted;
}
inline void count_changed(uint32_t length) {
  ++t_counts.written;
  ++t_counts.by_length[length_class(length)].changed;
}

// The handle's scratch buffer at the record's length.
void prepare_buffers(const FileSpec& spec, OpenFile& of);
// The second buffer, which few operations need, made when one does.
void prepare_second_buffer(const FileSpec& spec, OpenFile& of);
// `st`, with the store's own text of a failure when nothing said more.
Status engine_error(OpenFile& of, Status st, std::string* error);

}  // namespace ips::files::parts
