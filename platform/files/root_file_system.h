// Where a data root may lie: on a file system of the machine that serves
// it, never on one that programs of other machines (or of other mounts of
// one share) reach too.  What keeps two programs on one root apart is
// held by this machine's kernel for the programs of one mount only: the
// lock of .ips-lock (flock), SQLite's locks of the store, and the shared
// index of the store's journal, a file mapped in memory (-shm) that SQLite's
// WAL mode needs every program of the store to see at once.  Through an
// NFS, SMB or sshfs share a program of another mount sees none of them: a
// second host starts beside the first, a tool folds and removes the journal
// a host writes, saves answered are lost and the store ends damaged.  So
// the host and every command of ips-data that opens the root's store look
// at the root's file system first, before they make or write anything in
// it, and refuse a share; the other machines reach the root over HTTP,
// through the host that serves it where its disk is.  A copy made onto a
// share (ips-data backup DEST) is plain files, and is fine.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ips::files {

// The file system of statfs's f_type `magic` said in words, when it is
// one that programs of other machines or other mounts reach too ("an NFS
// share", "a FUSE file system"...); "" when it is not (a disk of this
// machine, a SAN's block device under ext4 or xfs, a tmpfs).
std::string shared_file_system(uint32_t magic);

// Every file system shared_file_system tells, by its magic, in its words.
struct SharedFileSystem {
  uint32_t magic;
  const char* said;
};
std::span<const SharedFileSystem> shared_file_systems();

// Whether `root` may be served: true when its folder (a root not made yet:
// the nearest folder above it that is there) lies on a file system of this
// machine's own.  Otherwise false, *error naming the root, its file system
// and what to do instead; or, when the system does not tell the file system
// (a share whose server is gone), why.  The root's own files (the store and
// its journals, .ips-lock, .ips-stamps) are judged by where the chain of
// links at each name leads, a last name not there yet by the folder it
// would be made in; a chain longer than the kernel follows in one open (the
// links of folders on the way counted with it, as the kernel counts them)
// is refused too.
// Looks only (statfs, lstat, readlink): makes nothing.
bool root_on_local_file_system(const std::string& root, std::string* error);

}  // namespace ips::files
