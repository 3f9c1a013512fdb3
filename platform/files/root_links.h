// A root's own files are each a file of one link.  A hard-link copy of a
// root (cp -al ROOT SNAP, ln) gives the copy's names the very files of the
// original: a program started on the copy would rewrite the original's
// lock file, fold the original's journal into the original's store and
// rewrite its shared index, and the original would then serve the copy's
// saves.  So the store (.ips-store), its journal (-wal) and its shared
// index (-shm), where one is there with more than one link, are refused
// before any program takes or writes anything of the root: the host's
// start (exit status 5), every ips-data command on the root but served
// (exit status 1; check_root_files_one_link, store_access.h), and any
// store opened later (one put in place: pair_journal), naming the file and
// its links.  The lock file, which its owner alone writes, is refused so
// by every take of the root (the host's start, demo, convert, create
// --replace: RootLock::take), once it is locked and before anything of it
// is changed; a program beside the owner only reads it.  The original is
// refused so too while the copy's names stand.
#pragma once

#include <string>

#include "platform/files/file_types.h"

namespace ips::files {

// Whether the file open on `fd` (`what` at `path`: "the lock file") has one
// link: else false, *error saying so and the way out.
bool one_link(int fd, const std::string& what, const std::string& path, std::string* error);

// Whether the file `name` of the folder open on `dir` (`what` at `path`),
// where it is a plain file, has one link (links followed, as an open
// follows them): else false, *error as one_link says.
bool one_link_at(int dir, const std::string& name, const std::string& what, const std::string& path,
                 std::string* error);

// The store `base` of the folder open on `dir` (`path` its name in
// messages), its journal and shared index, where they are, before SQLite
// opens the store: "00", or "30" with *error as above.
Status check_store_files_one_link(int dir, const std::string& base, const std::string& path, std::string* error);

}  // namespace ips::files
