// The root's store as files: its file at the top of a data root and the
// journals SQLite keeps beside it.  What looks at a root's files before its
// store is opened (the root's file system, its plain files, their rights)
// names them from here, below the store itself (root_store.h).
#pragma once

#include <string>

#include "platform/files/plain_open.h"

namespace ips::files::store {

// The store's file at the top of a data root.
inline constexpr const char* kStoreFile = ".ips-store";

// Whether something other than a plain file stands at the store `path` or
// at one of its journals ("-wal", "-shm", "-journal"), which SQLite opens
// beside it: *why then names it and says what it is (plain_open.h).
inline bool not_plain_store_at(const std::string& path, std::string* why) {
  for (const char* tail : {"", "-wal", "-shm", "-journal"})
    if (not_plain_at(path + tail, why)) return true;
  return false;
}

}  // namespace ips::files::store
