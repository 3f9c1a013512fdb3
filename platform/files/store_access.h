// Whether this process can write a data root's store (root_store.h): a
// store opened by a user who cannot write it opens read only, without a
// word, and refuses every commit.  Each name is looked at once, opened as
// a place alone (O_PATH, links followed as an open follows them), and what
// the system lets this process do (for its effective user and groups) is
// asked of the very file that open found, through that descriptor: a file
// that another program removes or makes between the look and the asking
// (SQLite's last close removes the journal and the shared index, the next
// open makes them anew) is taken as what the look found, never refused for
// a permission nobody lacked.  A descriptor of O_PATH reads and writes
// nothing, and its close lets go of no lock of the store's (SQLite's
// fcntl locks go with the close of any other descriptor of its files).
// Whose the files are that a program makes: file_owner.h.
#pragma once

#include <sys/stat.h>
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
// A file gone from its name since its look (the shared index removed by
// another program's last close) is one still to be made; a link there that
// leads to no file is refused as one.
Status check_store_writable(const std::string& root, std::string* error);

// What one look at the name `path` found, and what the system lets this
// process do with it (`mode`: R_OK, W_OK, as access(2)), asked of the file
// the look opened (above).
struct FileAccess {
  enum Found {
    kNothing,        // nothing at the name (or gone from it since the look)
    kLinkToNothing,  // a symbolic link there that leads to no file
    kAllowed,        // a file that this process may use so
    kRefused,        // a file, or the way to it, that the system said it may not (err: EACCES, EPERM, EROFS)
    kUnseen,         // the name could not be looked at, or the asking failed otherwise (err)
  };
  Found found = kNothing;
  int err = 0;
  struct stat st {};    // what was found: the file (of_file), else the name itself (the link)
  bool of_file = false;  // st is the file the look opened, as it is after the look
};
FileAccess access_at(const std::string& path, int mode);

// For tests: `hold` runs inside access_at, between its look at the name
// (`path`) and its asking of the file it found, so that a test removes or
// makes a file there as another program would.  None (the default):
// nothing runs there.
void set_access_hold(void (*hold)(const std::string& path));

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
