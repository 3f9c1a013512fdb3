// Local file-system helpers of the record-file runtime (not for programs).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/engine.h"
#include "platform/files/record_file.h"

namespace ips::files {

// "00" when the file exists and allows the access, "35" when it is missing,
// "37" when its permission bits (or the system) refuse the access or it is a
// folder.  `known`: what stat told of the path a moment ago (nullptr: look).
Status probe_local(const std::string& path, bool writing, FileIdentity* id,
                   const struct stat* known = nullptr);

// map_windows_name, and when the name was one remembered from before, what
// stat told of its file on the way (*have_found; false: nothing was told, the
// caller looks itself).
bool map_windows_name_stat(std::string_view windows_name, std::string* local, struct stat* found,
                           bool* have_found);

// Makes the folders above `path` that do not exist yet.  "00", "37" when the
// system refuses, "30" otherwise.
Status make_parent_folders(const std::string& path);

// Forgets what the name mapping remembers of the folders (after configure).
void clear_name_cache();

// How many folder listings the name mapping has read in this process (for
// tests and benchmarks).
uint64_t folder_listings_read();

}  // namespace ips::files
