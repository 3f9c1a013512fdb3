// Whether this process can write a data root's store (root_store.h), and
// the files a program run as root makes in a root given to the root's
// owner: a store opened by a user who cannot write it opens read only,
// without a word, and refuses every commit.  Asked of the system and done
// by path (faccessat for the effective user and groups, lchown), never
// through a descriptor of the store's files.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/file_types.h"

namespace ips::files {

// "00" when this process can read and write the store of `root`, its
// journal and its shared index where they are, and the root's folder when
// one of them is still to be made there; "37" with *error naming the first
// it cannot write, its owner and mode, and the user this process runs as.
Status check_store_writable(const std::string& root, std::string* error);

// Run as root (uid 0) on a root that another user owns (the user the host
// runs as), gives `path`, a file this process made in the root, to the
// root folder's owner and group.  SQLite run as root gives the journal and
// the shared index it makes the owner of their database, so a store given
// so keeps its journal its owner's too.  True when done or not needed;
// false with *error.
bool give_to_root_owner(const std::string& root, const std::string& path, std::string* error);

// A user's name ("ips"), or "uid 1234" when the system knows none.
std::string user_name(uid_t uid);

}  // namespace ips::files
