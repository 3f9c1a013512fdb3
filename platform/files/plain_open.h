// Opens of the names of a data root that nothing else standing at a name
// can hold or fool.  Whoever may write in the root can put there, under a
// name a program opens (the lock file, the store, a record file), a FIFO, a
// socket, a device or a folder: an open of a FIFO for reading waits for a
// writer that may never come, and what a read or write of the others does
// is theirs.  So every name of the root is opened without waiting
// (O_NONBLOCK) and taken only when it is a plain file (fstat); anything else
// is refused, its message naming the file and what it is.  A symbolic link
// is followed where the opener follows it, and what it leads to must be a
// plain file.
//
// O_NONBLOCK stays on the descriptor: on a plain file of a local file
// system it changes nothing (a read, a write, a sync, a map and a truncate
// neither wait nor fail otherwise than without it; flock and fcntl locks
// wait or not by their own call, LOCK_NB and F_SETLK against LOCK_EX and
// F_OFD_SETLKW), so the open costs the open and the fstat alone, as a
// request that reads a small file does it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace ips::files {

// What a file of `mode` is, when it is no plain file: "a FIFO", "a socket",
// "a character device", "a block device", "a folder", "a symbolic link";
// "" for a plain file.
const char* not_plain_kind(mode_t mode);

// "PATH is a FIFO, not a plain file" (PATH as given).
std::string not_plain_message(const std::string& path, mode_t mode);

// Whether something other than a plain file stands at `path` (a link
// followed): *why then says what (not_plain_message).  Nothing there, or a
// link that leads nowhere, is no such thing.
bool not_plain_at(const std::string& path, std::string* why);

// open(2) of `path` with `flags` (and `mode` where it makes the file), but
// never held by what stands at the name, and the descriptor of a plain file
// only.  -1: the open failed (errno as open's, *why empty), or something
// else stands at the name (*why says what, errno is EINVAL; nothing was
// opened, or it was closed at once).  The descriptor's flags are `flags`
// and O_NONBLOCK (above).  `st`, where given, gets the fstat of the file
// opened, for a caller that looks at it (its size, its mode).
int open_plain(const std::string& path, int flags, mode_t mode, std::string* why, struct stat* st = nullptr);

// Every file SQLite opens in this process (a store, its journals and shared
// index) opened so too: SQLite's own open of the unix file layer made one
// that never waits and refuses anything but a plain file (errno EINVAL),
// save the folders it opens for reading to sync them, its source of
// randomness and /dev/null.  Made once, before SQLite's first open.
bool guard_sqlite_opens();

// The files SQLite's own opens took on this thread while a SeenOpens lives:
// each by the fstat of the descriptor the open gave, never by a look at its
// name, for the layer over SQLite's files that knows a store's own files so
// (wal_writes.h).  The descriptors SQLite looks at (fstat) count too: the
// file it takes up again for a connection opened where another closed.
// One at a time on a thread: an inner one sees what the outer would not.
class SeenOpens {
 public:
  SeenOpens();
  ~SeenOpens();
  SeenOpens(const SeenOpens&) = delete;
  SeenOpens& operator=(const SeenOpens&) = delete;
  // The device and inode of the last file opened whose path ends with
  // `tail` ("": any), and of the last descriptor looked at: false when none
  // was.
  bool last_opened(const char* tail, uint64_t* device, uint64_t* inode) const;
  bool last_looked_at(uint64_t* device, uint64_t* inode) const;
  // Noted by SQLite's open and fstat (plain_open.cpp).
  void opened(const char* path, const struct stat& st);
  void looked_at(const struct stat& st);

 private:
  SeenOpens* outer_;
  struct Seen {
    bool seen = false;
    uint64_t device = 0, inode = 0;
  };
  Seen looked_;
  static constexpr int kKept = 4;
  struct Opened {
    char tail[8] = {};  // the path's last characters: "-wal", "-shm" or the store's
    Seen file;
  } opened_[kKept];
  int next_ = 0;
};

}  // namespace ips::files
