// Which store the journal and the shared index under their names beside a
// root's store belong to.  SQLite pairs a store with its journal
// (.ips-store-wal) and shared index (.ips-store-shm) by name alone: a store
// put in the place of another (a backup's moved over the served one) would
// be opened beside the journal of the one it replaced, which then is folded
// into it, or read and written as its own.  So the root's lock file records
// the store whose journal stands under the names (RootLock::journal_of), and
// every program compares that record with the store under the name before
// SQLite opens it:
//
// - the program that owns the root (the host, ips-data demo or convert)
//   records the store under the name before SQLite makes a journal beside
//   it, and its journal once made; for it and for a program alone on the
//   root, a journal that stands there is the store's own when the record
//   names that store, or when it came with it (neither the store nor the
//   journal the ones recorded, and no other program has the shared index
//   open); a journal recorded as another store's is never opened: the
//   start, or the command, is refused, naming both files and the way out;
// - a program beside the owner (ips-data beside a host) opens only the
//   store that the record names, the one the owner serves: a store put in
//   place that the owner has not taken yet is waited for, a few seconds at
//   most, then refused, saying so.
//
// The record is synced to disk before the store is opened, so that a start
// after a crash or a power cut just after a store was put in place never
// folds the old store's journal into the new one.
#pragma once

#include <string>

#include "platform/files/engine.h"
#include "platform/files/file_types.h"

namespace ips::files {

// Before SQLite opens the store of `root` by name: `dir` a descriptor of the
// folder that SQLite keeps its journals in (the store's, where its name's
// links lead), through which the store `base` and its journals (`base`-wal,
// `base`-shm) are looked at;
// `owner` whether this process holds the root (RootLock::held_here).  "00"
// with *store the identity of the file under the store's name (0s: none is
// there, a store is to be made), once the journal beside it is known to be
// its own or none stands there; "30" with *error saying why not (the owner
// at once, another program once it has waited for the owner).  The store
// SQLite then opens must be that file (its descriptor's identity), else it
// is closed unread and opened again.
Status pair_journal(const std::string& root, int dir, const std::string& base, bool owner, FileIdentity* store,
                    std::string* error);

// Once the store `store` is open with its journal `journal` (their
// descriptors' identities): recorded where this process owns the root,
// unless the record says so already.  Another program records nothing.
void note_journal(const std::string& root, bool owner, const FileIdentity& store, const FileIdentity& journal);

// How long a program beside the owner waits for it to take a store put in
// place (pair_journal).
inline constexpr int kOwnerTakesMs = 5000;

}  // namespace ips::files
