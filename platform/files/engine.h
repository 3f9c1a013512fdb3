// The storage engine behind indexed files.  The record-file runtime talks to
// an indexed file only through IndexedStore (one connection to one file) and
// Engine (which makes those connections); SQLite is the engine today.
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

#include "platform/files/commit_images.h"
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

  // ---- the commit of several files (commit_images.h, commit_log.h)
  //
  // Makes the pending transaction ready to be the part of entry `seq` of
  // the commit log `log`: writes what the commit itself writes (progress
  // records, the sequence of duplicates, the file's mark of the entry),
  // fills *image with the rows as the transaction leaves them, and takes
  // ahead every byte of room its commit needs, so that once the entry
  // counts the commit cannot fail for room; the file's earlier commits
  // reach the disk first.  A failure leaves the transaction to be rolled
  // back.
  virtual Status prepare_commit(const std::string& /*log*/, int64_t /*seq*/, FileImage* /*image*/) {
    return status::kPermanent;
  }
  // The commit of a prepared transaction: the request's answer does not
  // wait for its flush (the entry holds it); *flush and *number name it,
  // for the log to know when it is on disk (null: nothing to wait for).
  virtual Status commit_prepared(std::shared_ptr<JournalFlush>* flush, uint64_t* number) {
    *flush = nullptr;
    *number = 0;
    return commit();
  }
  // Outside a transaction: brings the file to `image` unless it holds the
  // mark of entry `seq` of `log` or a later one; *applied says which.  Its
  // commit is on disk when it returns.
  virtual Status redo(const FileImage& /*image*/, const std::string& /*log*/, int64_t /*seq*/, bool* applied) {
    *applied = false;
    return status::kPermanent;
  }

  virtual bool in_transaction() const = 0;
  virtual Status commit() = 0;
  virtual void rollback() = 0;
  // Writes pending since the transaction began (inserts, updates, removes).
  virtual uint64_t pending_changes() const = 0;
  // Folds the journal into the file when it has grown past a few megabytes
  // (readers that still need older pages keep those in it), mostly in the
  // background.  Called after a commit, when the request holds no record
  // lock, so that nobody waits for it; a failure leaves the journal as it is
  // and is not an error.
  virtual void checkpoint_if_due() = 0;
  // After a commit of batch work as it goes: starts writing the commits so
  // far to disk without waiting, for the flush that follows the work.
  virtual void start_writeback() {}

  virtual void set_wait_listener(WaitListener* listener) = 0;
  // The connection goes back to the pool: it gives up what it took for the
  // work of the request that used it.
  virtual void idle() {}
  // The file is about to be removed: closing the connection leaves its
  // journal as it stands (the removal takes it with the file) instead of
  // folding it in first.  A removal that then fails leaves a file whose
  // journal holds its last commits, which the next opening reads as ever.
  virtual void leave_journal_at_close() {}
  virtual FileIdentity identity() const = 0;
  // Whether the connection may wait in the pool for the next request: not
  // that of a work file (work_files.h), which is closed when let go of.
  virtual bool pooled() const { return true; }
  // What went wrong in the last operation that failed ("" when nothing did).
  virtual const std::string& error() const = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;

  // "00" when the file exists, "35" when it does not, "37" when the system
  // refuses the access that `writing` asks for.  `known`: what stat told of
  // the path a moment ago, or nullptr.
  virtual Status probe(const std::string& path, bool writing, FileIdentity* id,
                       const struct stat* known) = 0;
  // Connects to the file; `create` makes it when missing (a file made for
  // records that take `record_bytes` with their keys, when known, gets pages
  // that hold one record whole).  "39" when the file is not one of this engine's files,
  // "30" on any other failure.
  virtual std::unique_ptr<IndexedStore> connect(const std::string& path, bool create, uint32_t record_bytes,
                                                Status* status, std::string* error) = 0;
  // Makes the file anew as a work file (work_files.h): whatever is under
  // the name, and beside it, is removed first, and the connection that
  // makes it is the only one it gets.  No other connection to the file may
  // be open.  "30" when it cannot be made.
  virtual std::unique_ptr<IndexedStore> make_work_file(const std::string& path, uint32_t record_bytes,
                                                       Status* status, std::string* error) = 0;
  // Removes the file and whatever the engine keeps beside it.  No connection
  // to it may be open.
  virtual Status remove(const std::string& path) = 0;
  // Returns when the checkpoints that the engine makes in the background
  // are done (before the last connections close).
  virtual void wait_for_checkpoints() {}
  // Whether the file has a journal beside it that is not yet folded in.
  // *cause: why it is left (another process has the file open, or what the
  // fold that was tried once more answered).
  virtual bool journal_left(const std::string& /*path*/, std::string* /*cause*/) { return false; }
};

Engine& default_engine();

}  // namespace ips::files
