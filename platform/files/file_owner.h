// Whose the files and folders are that a program of the system makes in a
// data root, and the words of a refusal of one this process's user may not
// write (store_access.h, root_lock.h): decided here for every file and
// folder the file layer makes, and for the copies a backup makes of a root.
// The store's files that SQLite makes are given by path (lchown), never
// through a descriptor opened for reading or writing (its close would let
// go of SQLite's locks).  And the user a program run as root acts as on a
// root another user owns (act_as): that user, for good, before anything in
// the root is touched.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace ips::files {

// What "WHAT PATH (owned by USER:GROUP, mode 0644) cannot be written: ..."
// says when this process may not write the file or folder `path` (errno
// `err`; `folder`: it may not make files in the folder): the words of every
// refusal of a root's file that this process's user may not write.  That it
// "may not write it" is said where the system said so (EACCES, EPERM), a
// file system mounted read-only where it said that (EROFS), and any other
// errno as the system words it.  The owner and mode shown are those of
// `found`, what the refusing look found (none: not shown), or else of what
// stands at `path` now.
std::string cannot_write(const std::string& what, const std::string& path, int err, bool folder);
std::string cannot_write(const std::string& what, const std::string& path, const struct stat* found, int err,
                         bool folder);

// " (owned by USER:GROUP, mode 0755)": the owner, group and mode of the
// file or folder `st` describes, as every refusal of one shows them.
std::string owner_and_mode(const struct stat& st);

// What "WHAT PATH cannot be reached: the folder F (owned by USER:GROUP,
// mode 0700) on the way to it cannot be passed: this process runs as USER
// and may not pass through it (...)" says of the first folder on the way to
// `path` (from /, or from the current folder for a relative path; `path`
// itself last, as the way to what it holds) that this process may not pass
// through; "" when it may pass through every one there is.  So a root below
// a folder its owner may not enter is told apart from one that holds nothing.
std::string cannot_pass(const std::string& what, const std::string& path);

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
// give it.  A folder is given through a descriptor of the folder looked at
// (opened O_NOFOLLOW, the same one lstat saw), never by its name again.
bool give_made(const std::string& root, const std::string& path, std::string* error);
// A file or folder this process made and holds open.
bool give_made(const std::string& root, int fd, std::string* error);

// Run as root (uid 0) on a root that another user owns: the file `name` at
// the top of the root, one of the root's own files (the store, its
// journal ...), given back to the owner and group of the root's folder
// where root owns it (left by an older build run as root, or by one killed
// before it gave what it made), so that the owner's host and tools write
// it again.  Never followed and never given by name: the name is opened
// in the root's folder as a place alone (O_PATH, O_NOFOLLOW), and the very
// file opened is looked at (a plain file of one link, root's) and given
// through that descriptor, so that a link put under the name, or a name
// swapped between the look and the giving, leads to no file elsewhere.
// True when given (*given set), not needed or nothing is there; false with
// *error when it could not be given.
bool give_back_left(const std::string& root, const std::string& name, bool* given, std::string* error);

// The owner of the root's folder when this process runs as root and
// another user owns the root; none otherwise.  A program that would make
// files in the root as root and refuses to (ips-host) names that user.
std::optional<uid_t> owner_other_than_root(const std::string& root);

// The user and group a program run as root acts as on a data root.
struct RootOwner {
  uid_t uid = 0;
  gid_t gid = 0;
};

// Run as root (uid 0): the owner and group of the root's folder, or where
// it is not there yet of the nearest folder above it that is (whose owner
// names what lies below it), when that owner is another user than root;
// none otherwise (this process is not root, or the folder is root's).
std::optional<RootOwner> other_owner(const std::string& root);

// The user `uid` as `sudo -u NAME` runs a program: that user, with the
// login group that the system gives it (act_as then adds the user's
// groups, as sudo does); none where the system knows no such user.
std::optional<RootOwner> login_of(uid_t uid);

// This process becomes `owner` for good: the owner's groups (with the
// root folder's group first), then the group, then the user, real,
// effective and saved alike (setgroups, setresgid, setresuid), so that every
// name it resolves from then on is resolved with that user's rights alone
// and nothing it opens, makes, writes, removes, chowns or chmods is more
// than that user could.  False with *error when any step fails, or when
// root's rights could be taken back after it: the caller then must not go
// on.  Call it before any thread is started and before anything in the
// root is opened.
bool act_as(const RootOwner& owner, std::string* error);

// Runs `work` in a child process that acts as `owner` (act_as) and waits
// for it: true with *said the text `work` returned; false with *error when
// the child could not be started, could not become the owner or ended
// without saying.  A child ended by a signal ends this process by the same
// signal (a crash point the tests set there is this process's crash).
// Root's rights stay in this process for what must be root's (the folder
// a backup is built in, beside its destination).
bool run_as(const RootOwner& owner, const std::function<std::string()>& work, std::string* said, std::string* error);

// For the tests of a name swapped under a program run as root: `wait` runs
// where a folder that was made is looked at and not yet given (give_made)
// and where a file left root's is looked at and not yet given back
// (give_back_left).  None (the default): nothing runs there.
void set_pause_in_giving(void (*wait)());

// A user's name ("ips"), or "uid 1234" when the system knows none.
std::string user_name(uid_t uid);
// The user's name, or none when the system knows none.
std::optional<std::string> known_user_name(uid_t uid);

}  // namespace ips::files
