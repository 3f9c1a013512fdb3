// Which store the journal and the shared index under their names beside a
// root's store belong to.  SQLite pairs a store with its journal
// (.ips-store-wal) and shared index (.ips-store-shm) by name alone: a store
// put in the place of another (a backup's moved or copied over the served
// one, a whole root copied over an older copy of it) would be opened beside
// the journal of the one it replaced, which then is folded into it, or read
// and written as its own.  No name nor inode number tells them apart (cp
// writes into the file under the name; a file system gives a freed inode
// number to the next file made).  So a program opens a store beside a
// journal that holds commits only where what the two files hold shows that
// the journal continues that store's content: the store is the one the
// journal began on, or a fold of part of the journal reached it (the marks
// of store_mark.h, read by journal_proof.h).  Where nothing shows it, the
// store is not opened: the start, or the command, is refused, naming both
// files, why, and the way out, which keeps the journal (moved aside) and
// says what it holds.  A journal without its store is refused too: no store
// is made beside it.
//
// The two files are read as one state of them: other programs (ips-data
// beside another, a host starting beside them) fold the journal into the
// store, begin it anew and remove it at their last close while a program
// looks, and a store's header read before and after a journal read while
// it was begun anew in place does not make them one.  So the look holds,
// from before its first read to after its last, read locks of the bytes
// that SQLite's own connections lock for each of those changes (the
// store's SHARED range, the shared index's WRITE and CKPT bytes:
// journal_owner.cpp), as locks of its own open files, which meet SQLite's
// locks of every process, this one's too: no commit, fold, restart or
// removal of the journal can happen meanwhile, and none was half done when
// it took them.  A look that cannot take them waits, as a commit waits for
// another program's (busy-wait-ms), in an order in which no program waits
// for the look while the look waits for it, then gives up saying so, never
// taking the store for another's.
//
// The root's lock file records the store whose journal stands under the
// names (RootLock::journal_of), which the owner (the host, ips-data demo or
// convert) writes, synced, before SQLite makes a journal beside a store it
// opens, and once the journal is made.  It serves a program beside the
// owner (ips-data beside a host), which opens only the store that the
// record names, the one the owner serves and proved its journal's when it
// opened it: a store put in place that the owner has not taken yet is
// waited for, a few seconds at most, then refused, saying so.  Another
// program with the shared index open that does not have this store open
// refuses the owner too (its journal is in use for another store).
#pragma once

#include <cstdint>
#include <functional>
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

// For tests: `hold` runs inside the look at a journal beside its store (its
// locks held), between its read of the store's header and its read of the
// journal, so that a test tries another program's fold and new journal
// there.  None (the default): nothing runs there.
void set_look_hold(void (*hold)());

// Once the store `store` is open with its journal `journal` (their
// descriptors' identities): recorded where this process owns the root,
// unless the record says so already.  Another program records nothing.
void note_journal(const std::string& root, bool owner, const FileIdentity& store, const FileIdentity& journal);

// How long a program beside the owner waits for it to take a store put in
// place (pair_journal).
inline constexpr int kOwnerTakesMs = 5000;

// Before a start opens the store of `root` (the host's, which holds the
// root): waits, for as long as it lasts, for another program's hold of the
// bytes of the store and of its shared index that the look at its journal
// takes (a program's commit, its fold of the journal, its last close, a
// connection in SQLite's exclusive locking mode, which holds the store for
// as long as it has it open), so that the start does not give up on a hold
// that outlasts busy-wait-ms; the store's open after it waits as ever,
// bounded, for one taken again meanwhile or another lock of the store.
// `tell(false)` once the wait has lasted a tenth of a second, `tell(true)`
// once it ends after that.
// Nothing of the store is read.  True once nothing holds them (or no
// store is there); false, with *error, where the files cannot be looked at
// (the store's open says so too).
bool wait_until_store_let_go(const std::string& root, const std::function<void(bool let_go)>& tell,
                             std::string* error);

// The waits of this thread for another program's hold of a root's store
// that ran out (busy-wait-ms) so far: the look's at a journal beside its
// store, and SQLite's for a read or a commit of the store (root_store.cpp's
// busy_wait), which counts its own (count_wait_run_out).  The host's start
// tells by them a refusal that a later start mends once that program lets
// go from one that it does not.
uint64_t waits_run_out();
void count_wait_run_out();

}  // namespace ips::files
