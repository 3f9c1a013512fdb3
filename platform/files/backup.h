// A copy of a whole data root, taken while a host may be serving it.  The
// root's store, which holds every indexed file, is copied through SQLite's
// online backup in one read of it, so the copy holds exactly the requests
// committed when the copy began, each whole, across every file; a work
// file's own store is copied the same way, and sequential files as they
// stand, one after the other.
//
// Nothing lies at the copy's name until the copy is whole.  It is built
// beside, in the folder ".NAME.partial-PID" of the destination's parent
// (the same file system), every file and folder of it synced to disk; then
// that folder is renamed to the destination, and the parent synced after.
// So a destination that exists is a finished backup, whatever stopped a
// run (a full disk, a crash, a power cut).  A run that fails removes what it
// made; a run cut short leaves only its folder beside, which the next backup
// into the same destination removes.
#pragma once

#include <string>
#include <vector>

namespace ips::files {

struct BackupReport {
  long indexed = 0;                   // indexed files copied
  long plain = 0;                     // other files copied
  long links = 0;                     // symbolic links copied as links, never followed
  std::vector<std::string> failed;    // "path: why", one per file not copied
  std::vector<std::string> removed;   // unfinished copies of earlier runs, removed
};

// Copies the local folder `root` into `dest`, which must not exist yet (or
// be an empty folder, which the finished copy replaces) and must not lie
// inside `root`.  True when `dest` holds the whole copy.  False, with
// *error set and the files that failed in the report, when it does not:
// then nothing was made at `dest` (an empty folder given stays as it was).
// A destination that had no room is told as "no room left at DEST (...)".
// The copy, every file and folder of it, is given as what is made in `root`
// is (give_made, file_owner.h): run as root, it is the root's owner's, and
// run as root on a root another user owns, the root is read and the copy
// filled by a child that acts as that user (run_as), root keeping only
// DEST's folder.  Run as root, a DEST reached through a folder or a link
// that a user other than root may change is refused before anything is
// made, naming it (backup.cpp, dest_way), and the ways out, among them the
// command that runs the backup as the root's owner, which names this
// program by `program` (its absolute path) where the owner may run it, and
// otherwise `installed` (the installed ips-data, of the build's install
// prefix), saying that the owner cannot run this one.  A symbolic link of the root is
// copied as the link it is, never followed.  A
// root that nobody holds (no host serves it) is left as plain files, the
// journal and shared index of its store's read folded in and removed.
bool backup_root(const std::string& root, const std::string& dest, const std::string& program,
                 const std::string& installed, BackupReport* report, std::string* error);

// Whether a file of a root, by its name, is one that the engine, the host
// or the tools keep beside the root's files while they run (the store's
// journal and shared index, the lock file, ...): a copy leaves it out, the
// copy of each file taking in what such files hold.
bool runtime_file(const std::string& name);

}  // namespace ips::files
