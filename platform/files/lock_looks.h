// The holds of a root's own files, and the looks at them that take nothing.
//
// A holder (the owner of a root: root_lock.h) holds a range of its file far
// past the file's end as a lock of its open file (OFD): 2^62 and on, over
// as many bytes as its pid and one, so that a look reads the pid from the
// range's length.  No program writes a file there, and SQLite's own locks
// lie far below (root_lock.cpp).  A look asks the system whether another
// open file holds that range (F_OFD_GETLK), which takes nothing: a start
// beside a look never meets the look's own lock, as it would meet a shared
// flock taken for a moment (flock has no way to ask).
//
// An owner of an earlier build held the lock file by flock alone: the
// system's table of locks (/proc/locks) shows whether a process holds that
// file so, without taking anything, but may pass a line over: the system is
// asked by a shared flock tried for an instant instead (flock_held).
#pragma once

#include <sys/types.h>

namespace ips::files {

// Where every hold starts.
inline constexpr off_t kHoldStart = off_t{1} << 62;
// A byte below the hold: a host's mark of the store it serves.  It holds
// every store it served (their journals may still be folded in through
// their own files at its stop), but marks only the one it serves now, so
// that a store it let go, put back under the name, is not taken for it.
// A byte apart from the hold, which the system would otherwise join to
// the mark as one lock whose length no longer tells the pid.
inline constexpr off_t kServedAt = kHoldStart - 2;

// Takes the hold of the file open on `fd` (for writing) for this process:
// false, with errno, where another open file holds it, or it cannot be
// taken.  It goes with the last descriptor of that open file, however the
// program ends.
bool take_hold(int fd);
// The hold taken through `fd` let go.
void let_go_of_hold(int fd);
// Whether another open file than `fd`'s holds the file's range: *pid the
// holder's pid as its range tells it (0 where the range tells none).
bool hold_held(int fd, long* pid);
// The mark of the store served (kServedAt), taken or let go through `fd`
// (for writing); whether another open file than `fd`'s holds it.
bool take_served_mark(int fd);
void let_go_of_served_mark(int fd);
bool served_mark_held(int fd);

// Whether a process holds the file open on `fd` locked for itself by flock
// (LOCK_EX): kHeld while one does, at every look, however the system's
// table of locks changes meanwhile, kFree, or kCannotTell.  Asked of the
// system by a shared flock tried (LOCK_NB) through a descriptor of the
// look's own and let go at once, which fails while a holder holds the file
// and takes nothing then; where none holds it, a start that tries to lock
// the file in that instant finds it locked.  Only where the file cannot be
// opened again by /proc/self/fd, or flocked at all, is the table read
// (*pid the holder's pid as it shows it, 0 where it shows none; kCannotTell
// also where it shows a lock of a file of the same inode number on a device
// numbered otherwise than fstat numbers this one's).  The look's descriptor
// is closed, which lets go of every POSIX lock this process holds on the
// file: for a file that it holds by flock and OFD locks alone, as the lock
// file (never SQLite's).
enum class Flocked { kFree, kHeld, kCannotTell };
Flocked flock_held(int fd, long* pid);

// Whether the process `pid` holds a lock (POSIX, as SQLite takes its locks)
// of the byte `byte` of the file open on `fd`, as the system's table of
// locks shows it: false where the table shows none, or cannot be read.  The
// table is read in pieces while other locks come and go, so a line may be
// passed over: a false answer is looked at again, never taken as the truth.
bool posix_lock_by(int fd, long pid, off_t byte);

}  // namespace ips::files
