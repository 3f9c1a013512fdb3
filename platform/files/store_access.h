// Whether this process can write a data root's store (root_store.h): a
// store opened by a user who cannot write it opens read only, without a
// word, and refuses every commit.  Asked of the system by path (faccessat
// for the effective user and groups), never through a descriptor of the
// store's files.  Whose the files are that a program makes: file_owner.h.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/file_owner.h"
#include "platform/files/file_types.h"

namespace ips::files {

// "00" when this process can read and write the store of `root`, its
// journal and its shared index where they are, and the root's folder when
// one of them is still to be made there; "37" with *error naming the first
// it cannot write, its owner and mode, and the user this process runs as.
Status check_store_writable(const std::string& root, std::string* error);

}  // namespace ips::files
