// Whether this process can write a data root's store (root_store.h): a
// store opened by a user who cannot write it opens read only, without a
// word, and refuses every commit.  Asked of the system by path (faccessat
// for the effective user and groups), never through a descriptor of the
// store's files.  Whose the files are that a program makes: file_owner.h.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/files/file_owner.h"
#include "platform/files/file_types.h"

namespace ips::files {

// "00" when this process can read and write the store of `root`, its
// journal and its shared index where they are, and the root's folder when
// one of them is still to be made there; "37" with *error naming the first
// it cannot write, its owner and mode, and the user this process runs as.
Status check_store_writable(const std::string& root, std::string* error);

// "00" when each of the root's own files that is there (the lock file, the
// store, its journals and shared index, the change stamps) is a plain file,
// a link followed; "37" with *error naming the first that is not and what
// it is ("ROOT/.ips-lock is a FIFO, not a plain file": plain_open.h).
// Looked at by path (stat) alone, nothing opened.
Status check_root_files_plain(const std::string& root, std::string* error);

// "00" when the store, its journal and shared index, where they are there,
// have one link each; "30" with *error naming the first of more
// (root_links.h).  Looked at by path alone, before a program takes or
// opens anything there (the lock file is looked at where it is taken:
// RootLock::take).
Status check_root_files_one_link(const std::string& root, std::string* error);

// Run as root on a root that another user owns (file_owner.h): the root's
// own files that root owns (the store, its journal and shared index, the
// change stamps, the lock file: left so by an older build run as root, or
// one killed before it gave them, which the owner's host would refuse) given
// back to the root's owner, each as give_back_left gives it.  *given: the
// paths given back; *errors: why one could not be.
void give_back_root_files(const std::string& root, std::vector<std::string>* given, std::vector<std::string>* errors);

}  // namespace ips::files
