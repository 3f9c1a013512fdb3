// Whose the files and folders are that a program of the system makes in a
// data root, and the words of a refusal of one this process's user may not
// write (store_access.h, root_lock.h): decided here for every file and
// folder the file layer makes, and for the copies a backup makes of a root.
// The store's files are given by path (lchown), never through a descriptor
// of theirs.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace ips::files {

// What "WHAT PATH (owned by USER:GROUP, mode 0644) cannot be written: ..."
// says when this process may not write the file or folder `path` (errno
// `err`; `folder`: it may not make files in the folder): the words of every
// refusal of a root's file that this process's user may not write.
std::string cannot_write(const std::string& what, const std::string& path, int err, bool folder);

// Whose a file or folder is that a program of the system makes for a data
// root (in it, or in a copy of it): the owner's and group's of the root's
// folder, as far as this process may give them.  Run as root (uid 0) on a root that another
// user owns (the user the host runs as), what it makes is given to that
// owner and the root's group, and a folder takes the mode of the root's
// folder, so that the owner's host and the owner's tools write them as
// their own.  A process of another user gives what it makes the root's
// group where it is of that group (the system refuses it otherwise, and
// what it made stays its own group's).  SQLite run as root gives the
// journal and the shared index it makes the owner of their database, so a
// store given so keeps its journal its owner's too.
//
// By path, not followed (a folder, a file SQLite made): true when done, not
// needed or nothing is at `path`; false with *error when root could not
// give it.
bool give_made(const std::string& root, const std::string& path, std::string* error);
// A file this process made and holds open.
bool give_made(const std::string& root, int fd, std::string* error);

// Run as root (uid 0) on a root that another user owns: the file at `path`,
// one of the root's own files (the store, its journal ...), given back to
// the owner and group of the root's folder where root owns it (left by a
// program run as root that was killed before it gave what it made, or by
// an older build), so that the owner's host and tools write it again.
// Never followed: only a plain file of one link, looked at and given by
// its name (lstat, lchown), so that a link put under the name (to a file
// elsewhere) is left as it is.  True when given
// (*given set), not needed or nothing is there; false with *error when it
// could not be given.
bool give_back_left(const std::string& root, const std::string& path, bool* given, std::string* error);

// The owner of the root's folder when this process runs as root and
// another user owns the root; none otherwise.  A program that would make
// files in the root as root and refuses to (ips-host) names that user.
std::optional<uid_t> owner_other_than_root(const std::string& root);

// A user's name ("ips"), or "uid 1234" when the system knows none.
std::string user_name(uid_t uid);

}  // namespace ips::files
