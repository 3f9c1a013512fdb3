// Local file-system helpers of the record-file runtime (not for programs).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/engine.h"
#include "platform/files/file_types.h"

namespace ips::files {

// "00" when the file exists and allows the access, "35" when it is missing,
// "37" when its permission bits (or the system) refuse the access or it is
// no plain file (a folder, a FIFO, a socket, a device: plain_open.h).  `known`: what stat told of the path a moment ago (nullptr: look).
Status probe_local(const std::string& path, bool writing, FileIdentity* id,
                   const struct stat* known = nullptr);

// Makes the folders above `path` that do not exist yet, each given as what
// is made in the data root is (give_made, file_owner.h).  "00", "37" when
// the system refuses, "30" otherwise; "9M", nothing made, where a folder is
// missing and the calling thread's request runs short (short_run.h).
Status make_parent_folders(const std::string& path);

// Syncs a folder to disk, for the names made, renamed or removed in it: 0,
// or the system's error number (a file system that cannot sync a folder,
// EINVAL, counts as done).
int sync_folder(const std::string& folder);
// The same for the folder that holds `path`.
int sync_parent_folder(const std::string& path);

}  // namespace ips::files
