// The storage engine behind indexed files.  The record-file runtime talks to
// an indexed file only through IndexedStore (one file of a request's session
// on the data root's store: root_store.h, root_session.h).
//
// Keys are compared as bytes (memcmp order).  Every record carries, per key
// with duplicates, a write sequence: records with equal key values come back
// in the order of that sequence, so duplicates read back in the order they
// were written, and a rewrite that changes such a key gives the record a new
// sequence (it moves to the end of its new duplicates).  Keys without
// duplicates (the prime key, unique alternates) report sequence 0.
//
// A position in a key is the pair (key value, sequence); every seek is "the
// first record after / at-or-after / before / at-or-before a pair", which is
// what lets a scan go on across changes made through other handles.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/file_types.h"

namespace ips::files {

class IndexedStore;
class JournalFlush;

enum class Seek {
  After,       // the first record whose (key, sequence) is greater than the pair
  AtOrAfter,   // ... greater or equal
  Before,      // the last record whose (key, sequence) is less than the pair
  AtOrBefore,  // ... less or equal
};

inline constexpr int64_t kSeqLowest = INT64_MIN;   // before every sequence
inline constexpr int64_t kSeqHighest = INT64_MAX;  // after every sequence

// Told before an engine waits for another connection (a writer holding the
// file), so that the waiting request can first commit what it holds.
class WaitListener {
 public:
  // False: the wait would never end (the writer waits for the waiting
  // request: waits.h), so the write fails at once instead.  `beginning`: the
  // wait is for the file's write transaction (a write begins), the only
  // wait of a connection that another's circle can close.
  virtual bool before_wait(IndexedStore* waiting, bool beginning) = 0;
  // The wait that before_wait allowed has ended.
  virtual void after_wait() {}
  // Who the request is, as the record locks and waits.h name it.
  virtual const void* wait_owner() const = 0;

 protected:
  ~WaitListener() = default;
};

// Who a file is on disk: used to notice that a pooled connection points to a
// file that was removed and made anew.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// One connection to one indexed file.  Used by one thread at a time.
class IndexedStore {
 public:
  virtual ~IndexedStore() = default;

  // Serve `spec` on a file that already holds records of a layout: "39" when
  // its record length or keys differ or it holds no layout at all.  A
  // connection checks a layout once and then only that the file's schema
  // has not changed since.
  virtual Status attach(const FileSpec& spec) = 0;
  // Like attach, and the read in which the layout was checked is kept
  // running (see begin_read).  With a write transaction pending it is plain
  // attach.
  virtual Status attach_held(const FileSpec& spec) = 0;
  // Starts a read that stays running: every find, seek and equal_follows
  // after it reads the file as it stood at the first of them, until
  // end_held_read, a change, a commit or a rollback ends it.  Without a held
  // read (and outside a write transaction) each read reads on its own.
  virtual Status begin_read() = 0;
  virtual bool holds_read() const = 0;
  virtual void end_held_read() = 0;
  // Like attach, but a file without a layout gets `spec` (committed at once).
  virtual Status attach_or_create(const FileSpec& spec) = 0;
  // Empty the file and give it `spec`, inside the pending write transaction.
  virtual Status reset(const FileSpec& spec) = 0;

  // The first record whose key `key` equals `value` (the key's full length).
  // Fills `area` (record_length bytes) and *seq.  "23" when there is none.
  virtual Status find(int key, const char* value, char* area, int64_t* seq) = 0;
  // The record next to the pair (value, seq) in key `key` in the direction
  // `how`; `value` has the key's full length.  "23" when there is none.
  virtual Status seek(int key, Seek how, const char* value, int64_t seq, char* area,
                      int64_t* seq_out) = 0;

  // Whether a record of key `key` with the value `value` stands after
  // (`forward`) or before the pair (value, seq): false for keys without
  // duplicates.
  virtual Status equal_follows(int key, bool forward, const char* value, int64_t seq, bool* found) = 0;

  // Changes, all inside one write transaction opened at the first of them.
  virtual Status insert(const char* area) = 0;  // "22" prime or unique key taken, "02"
  virtual Status update(const char* area) = 0;  // by prime key: "23" absent, "22", "02"
  virtual Status remove(const char* area) = 0;  // by prime key: "23" absent

  // Progress records: short lines by name, kept in the file beside its
  // records (a load's count of the lines it stored).  A put or a removal
  // opens the write transaction when none is open and is committed with it,
  // undone with it; a get reads what the file holds, the connection's
  // pending put or removal first ("23": none).
  virtual Status put_progress(std::string_view, std::string_view) { return status::kPermanent; }
  virtual Status remove_progress(std::string_view) { return status::kPermanent; }
  virtual Status get_progress(std::string_view, std::string*) { return status::kNotFound; }

  virtual bool in_transaction() const = 0;
  virtual Status commit() = 0;
  virtual void rollback() = 0;
  // Writes pending since the transaction began (inserts, updates, removes).
  virtual uint64_t pending_changes() const = 0;
  // Nothing to do after a commit (kept for the record-file runtime's calls).
  virtual void checkpoint_if_due() {}
  // The record-lock stamp that what a read returns now is current as of
  // (record_locks.h): taken before the read the next find or seek reads in.
  virtual uint64_t read_stamp() = 0;

  virtual void set_wait_listener(WaitListener* listener) = 0;
  virtual void idle() {}
  virtual void leave_journal_at_close() {}
  virtual FileIdentity identity() const = 0;
  // Whether the connection may wait in the pool for the next request: not
  // that of a work file (work_files.h), which is closed when let go of.
  virtual bool pooled() const { return true; }
  // What went wrong in the last operation that failed ("" when nothing did).
  virtual const std::string& error() const = 0;
};

}  // namespace ips::files
