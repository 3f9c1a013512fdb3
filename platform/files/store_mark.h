// The mark of a root's store, which ties a journal to the store it
// continues by what the two files hold, never by a name or an inode number
// (journal_owner.h).
//
// Page 1 of the store holds, in two words of its header that SQLite keeps
// for its users, the store's mark M (PRAGMA user_version, byte 60) and the
// base B (PRAGMA application_id, byte 68): the mark the store held when its
// journal began.  Every write transaction of the root's store begins
// through begin_write, which, under SQLite's write lock, where the journal
// holds no frame that is not folded into the store (then SQLite writes the
// transaction at the start of the journal, under new salts, when it can
// restart it), sets B to the store's mark and M to a fresh random one, in
// that same transaction.  So the first commit of every journal carries
// page 1 with its (B, M) before any other frame of it is valid, and every
// fold that reaches the store's page 1 leaves there the header of a page 1
// of that journal.  A mark renewed where no restart follows is harmless; a
// restart without it would leave a journal that nothing ties to its store,
// which every program refuses.  Every copy made whole (ips-data backup)
// and every store made (convert) gets a fresh mark, so that no journal of
// its source continues it.
//
// The renewal holds however many programs begin commits at once, as it is
// decided on the state SQLite's own decision to begin the journal anew
// rests on.  SQLite begins it anew only at the first frame of a write
// transaction whose read began on READ_LOCK(0) (walRestartLog), which a
// read takes only where the shared index says every frame is folded
// (nBackfill == mxFrame), and which keeps every fold from moving
// nBackfill while it is held; BEGIN IMMEDIATE ends holding the WRITE lock
// with that read's snapshot the index's current one, so no commit, new
// journal or recovery of another program comes between, and mxFrame stays.
// So where SQLite may begin the journal anew, the look at the index under
// the write lock (journal_folded) finds every frame folded and the mark is
// renewed; where it finds frames not folded, the read took another slot
// and SQLite appends the transaction to the journal as it stands.  A
// journal made new (none there, or one cut back to nothing by a fold) has
// mxFrame 0: renewed too.
//
// Page 1 is written into the journal only at a journal's first commit for
// the mark (and where SQLite writes it anyway): the commits between cost
// nothing more than a look at the shared index SQLite maps.
#pragma once

#include <cstdint>

struct sqlite3;

namespace ips::files {

// Where page 1 of a store holds its mark and the base of its journal.
inline constexpr int kMarkAt = 60;
inline constexpr int kBaseAt = 68;

// BEGIN IMMEDIATE on the root store's connection `db`, and its mark renewed
// in the transaction where its journal may begin anew (above).  SQLite's
// code: SQLITE_OK, or the failure, with no transaction left open.  On a
// connection of another layer than the gathering one (wal_writes.h: a work
// file's own store, its journal in memory) nothing is marked: a program
// that writes the root's store through another layer renews its mark
// itself (renew_mark).
int begin_write(sqlite3* db);

// The same once BEGIN IMMEDIATE is done on `db` (a statement prepared
// once): the mark renewed where the journal may begin anew.  SQLite's code;
// on a failure the transaction is rolled back.
int mark_where_journal_begins(sqlite3* db);

// The store's mark renewed in the write transaction open on `db`, or in one
// of its own where none is: its base the mark it held, its mark a fresh
// random one, never 0 nor the one it held.  SQLite's code.
int renew_mark(sqlite3* db);

// At the owner's open of a store that was there before (the host's start,
// ips-data demo or convert), before its first commit of work: the mark
// renewed in a transaction of its own, then folded into the store, so that
// the journal its writes begin continues the store as this open left it,
// and no copy of the store as it stood before the open (a tar or a copy of
// the stopped root put back over the root after a crash) is ever a base of
// that journal.  Where the store cannot be written now (a full disk) or a
// reader keeps the fold from the end of the journal, it is served as it is:
// the journal then goes on from the store as it stood.
void renew_mark_at_open(sqlite3* db);

// A 32-bit word of a header at `at`, in SQLite's order (big-endian).
inline uint32_t header_word(const unsigned char* at) {
  return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

}  // namespace ips::files
