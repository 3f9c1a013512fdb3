// What an indexed file under a Windows name is at one moment, as far as an
// open and a read of it could tell: the local path the name leads to, the
// file there (its identity, its permission bits, owner and change time,
// which decide whether it may be opened) and its change stamp
// (file_stamps.h).  Two views that are equal, the first taken with no commit
// under way, mean that nothing was committed to the file in between, nor was
// it replaced, removed or given other permissions: whatever an open and a
// read by key answered after the first view, they answer now.  The name is
// mapped as every open maps it (windows_name.h): what stat told of it is used
// again as an open uses it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file_stamps.h"

namespace ips::files {

struct FileView {
  std::string local;
  uint64_t device = 0, inode = 0;
  int64_t changed_s = 0, changed_ns = 0;
  uint32_t mode = 0, owner = 0, group = 0;
  uint64_t stamp = 0, name_stamp = 0, outside = 0;
  uint64_t stamps = 0;  // the serial of the stamps `stamp` is a word of (a store's), or 0
  uint64_t table = 0;   // the generation of the user's table name_word is a word of
  NameStamp name_word;  // the word of `local`'s name

  bool same_as(const FileView& o) const {
    return stamp == o.stamp && stamps == o.stamps && table == o.table && name_stamp == o.name_stamp && outside == o.outside && inode == o.inode && device == o.device && changed_ns == o.changed_ns &&
           changed_s == o.changed_s && mode == o.mode && owner == o.owner && group == o.group && local == o.local;
  }
};

// The view of the file under `windows_name` now.  False when the name leads
// to no file, or when its stamp shows a commit under way (or the machine has
// no shared memory for the stamps): nothing read now may be kept then.
// `earlier`, a view taken before of the same name, if any, spares finding
// the word of the name again when the name leads to the same path.
bool view_now(std::string_view windows_name, FileView* out, const FileView* earlier = nullptr);

// Counts a record read from what a reader kept under an unchanged view, as a
// read of the file is counted (record_counts.h).
void count_kept_read(uint32_t length);

}  // namespace ips::files
