// A request's use of a store (root_store.h): one connection, one read of
// the store at a time, and the request's changes kept beside it until its
// commit, which writes them in one short transaction.
//
// Reads: a session reads in one read transaction, from its first read until
// a commit, a wait, end_read or a commit of another request to a file it
// reads (then the next read begins anew): every read sees what is committed,
// and the request's own changes over it.  A read the connection has answered
// before, under the file's unmoved change stamp, is answered from what it
// kept (kept_reads.h), and SQLite's transaction is begun only at the read's
// first statement (at the latest at the request's first change).
//
// Changes: each file's pending changes (FileStore) hold, by prime key, the
// record as the request leaves it or its removal, and for each alternate
// key the values of those records, so that a read by any key finds them in
// their place among the store's records.  A record of the store whose prime
// key has a pending change is hidden by it; a file emptied by the request
// (an open for output) hides every record of the store.  Nothing is written
// to the store before the commit: the request holds no writer while it
// works, waits for record locks or waits for a flush.
//
// A work file's session (direct) writes each change at once in its own
// store's transaction, which no other request uses.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/engine.h"
#include "platform/files/root_store.h"

namespace ips::files::store {

class FileStore;

// While it lives, the calling thread's reads are reads without a lock (a
// handle opened for input): see Session::reading.
class InputRead {
 public:
  InputRead();
  ~InputRead();
  InputRead(const InputRead&) = delete;
  InputRead& operator=(const InputRead&) = delete;

 private:
  bool before_;
};

class Session {
 public:
  // `direct`: a work file's session, its changes written at once.
  Session(std::shared_ptr<Store> store, bool direct);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Store& store() { return *store_; }
  const std::shared_ptr<Store>& store_ptr() const { return store_; }
  bool direct() const { return direct_; }
  // The connection, made at first use: null with *st and *error when it cannot be.
  Connection* conn(Status* st, std::string* error);
  // The connection for a statement of the running read (reading): its
  // SQLite transaction begun.
  Connection* sql(Status* st, std::string* error);

  // ---- reads
  // Before a read of `file`: a read transaction running that has seen every
  // commit of this process to the file (begun anew when one came since).
  Status reading(const FileEntry* file, std::string* error);
  // The record-lock stamp taken before the running read began (or before the
  // next one will begin, when none runs): what a read returns now is current
  // as of that stamp (record_locks.h).
  uint64_t read_stamp();
  bool in_read() const { return snap_; }
  void end_read();
  // Whether a read may be answered from what the connection kept
  // (kept_reads.h): all but one that goes on from the moment of the
  // request's reads so far (an input read with changes pending), and a
  // work file's.
  bool may_use_kept() const;
  // Whether what the running read found in the store after its file's word
  // was taken may be kept under that word: no commit to the store began
  // since the read's transaction was begun, and the read has kept fewer
  // than kMostKeptInRead answers (a walk over a whole file keeps its first
  // rows only).
  bool may_keep();
  static constexpr int kMostKeptInRead = 512;
  // Called when a read is ended: every walk left standing goes.
  void add_walker(FileStore* f);
  void drop_walker(FileStore* f);

  // ---- changes
  void note_changed(FileStore* f);
  void forget(FileStore* f);
  bool pending() const { return !changed_.empty() || direct_txn_; }
  // Writes every pending change in one transaction and commits it; "30"
  // with *error when it cannot (nothing of it is then written, and the
  // changes are dropped as by rollback).  The transaction may hold the
  // commits of other requests that waited for the writer at the same time
  // as well (Store::CommitTurns): each lands or fails as it would alone.
  Status commit(std::string* error);
  // Drops every pending change.
  void rollback();
  // A direct session's transaction, begun at its first change.
  Status begin_direct(std::string* error);
  // At the end of a request: the next one's commits count anew.
  void request_ended() { commits_ = 0; }

 private:
  // Begins the write transaction on `c` (SQLite's write lock) and writes the
  // pending changes in it.
  Status apply(Connection& c, std::string* error);
  // Begins the write transaction on `c`, the store's stamps looked at under
  // SQLite's write lock: a short run that meets another program's write is
  // moved ("9M").
  Status begin(Connection& c, std::string* error);
  // The pending changes written in the transaction running on `c`.
  Status apply_files(Connection& c, std::string* error);
  // The pending changes written and committed through `c`, the writer held:
  // a commit refused for room is made once more after a fold of the
  // journal.  On a failure nothing of them is written and what their writes
  // noted is undone.
  Status write(Connection& c, Store::Writer& writer, std::string* error);
  // Whether the commit may share a transaction with other requests' commits:
  // it makes, empties and lays out no file, and it is small.
  bool shares_commit(uint64_t bytes) const;
  // The commit written in turn with those of the other requests waiting
  // for the writer (Store::CommitTurns).
  Status commit_in_turn(std::vector<FileStamp>& stamps, uint64_t bytes, std::string* error);
  // One try of commit: with retry_ set on return, the stamps were mapped
  // anew meanwhile and nothing was written; the changes are still pending.
  Status commit_once(std::string* error);
  // After a commit refused: whether it is to be made again (the stamps it
  // moved were let go meanwhile, and tries are left); said in the log when
  // no try is left.
  bool again_under_new_stamps(const std::string& error);
  // The turn of `own`, the first waiting: takes the writer and writes its
  // commit, and those waiting behind it that its transaction takes, and
  // tells each how it ended.  A short run's (its time out: the writer not
  // had, or the journal's fold due) writes nothing, *gave_up set.
  void write_turn(CommitTicket* own, bool* gave_up);
  // The commit of (*batch)[0] written through `c`, the writer held, and
  // those waiting that its transaction takes, added to *batch: in one
  // transaction, or else each alone where it may be written here (the
  // others put back in the queue, out of *batch).
  static void write_batch(Connection& c, Store::Writer& writer, std::vector<CommitTicket*>* batch);
  // After the commit's transaction committed, the writer let go.
  Status committed(std::vector<FileStamp>& stamps, std::string* error);

  std::shared_ptr<Store> store_;
  bool direct_ = false;
  bool direct_txn_ = false;
  std::unique_ptr<Connection> conn_;
  bool snap_ = false;
  bool sql_begun_ = false;  // the running read's SQLite transaction is begun
  uint64_t snap_stamp_ = 0;
  const StoreStamps* snap_stamps_ = nullptr;   // the stamps the read began under
  const StoreStamps* commit_stamps_ = nullptr;  // the stamps the words of the commit are of
  bool may_retry_ = false, retry_ = false;  // commit_once
  uint64_t snap_commits_ = 0;
  uint64_t snap_epoch_ = 0;
  uint64_t snap_store_word_ = 0;  // the store's word before the read began
  int kept_in_read_ = 0;
  std::vector<FileStore*> changed_;
  std::vector<FileStore*> walkers_;
  int commits_ = 0;  // of the request so far
};

// One file of a session: the IndexedStore of the record-file runtime.
class FileStore final : public IndexedStore {
 public:
  // `entry`: the committed file, or null for a file the request makes
  // (reset follows).  `name`: its store_name; `path`: its local path.
  FileStore(Session* session, std::shared_ptr<FileEntry> entry, std::string name, std::string path);
  ~FileStore() override;

  Session& session() { return *session_; }
  const std::shared_ptr<FileEntry>& entry() const { return entry_; }
  // Whether the file is there for the request: committed and not removed,
  // or made by it.
  bool exists() const { return entry_ || made_; }
  bool made_here() const { return made_; }
  // The file the request makes (reset of a missing file) must still be
  // missing at the commit: one made meanwhile under its name, by another
  // request or program, refuses the commit ("36") instead of being emptied.
  void make_only_new() { only_new_ = made_; }

  Status attach(const FileSpec& spec) override;
  Status attach_held(const FileSpec& spec) override;
  Status begin_read() override;
  bool holds_read() const override;
  void end_held_read() override;
  Status attach_or_create(const FileSpec& spec) override;
  Status reset(const FileSpec& spec) override;

  Status find(int key, const char* value, char* area, int64_t* seq) override;
  Status seek(int key, Seek how, const char* value, int64_t seq, char* area, int64_t* seq_out) override;
  Status equal_follows(int key, bool forward, const char* value, int64_t seq, bool* found) override;

  Status insert(const char* area) override;
  Status update(const char* area) override;
  Status remove(const char* area) override;

  Status put_progress(std::string_view name, std::string_view line) override;
  Status remove_progress(std::string_view name) override;
  Status get_progress(std::string_view name, std::string* line) override;

  bool in_transaction() const override { return changes_ > 0 || reset_ || made_ || !progress_.empty(); }
  Status commit() override;
  void rollback() override;
  uint64_t pending_changes() const override { return changes_; }
  // About the bytes the pending changes write.
  uint64_t pending_bytes() const { return changes_ * (layout_.record_length + 64); }
  void checkpoint_if_due() override {}
  void set_wait_listener(WaitListener*) override {}
  FileIdentity identity() const override;
  bool pooled() const override { return !session_->direct(); }
  const std::string& error() const override { return error_; }
  uint64_t read_stamp() override { return session_->read_stamp(); }

  // ---- for the session
  void end_walk();
  // Writes the pending changes into the store (inside the session's
  // transaction); *put and *gone get the catalogue's changes.
  Status apply(Connection& c, std::vector<std::shared_ptr<FileEntry>>* put, std::vector<std::string>* gone,
               std::string* error);
  // Whether the commit makes, empties or lays out the file anew.
  bool remakes() const { return made_ || reset_ || relayout_; }
  // The file's pending changes dropped (the file is about to be removed).
  void discard() {
    session_->forget(this);
    after_commit(false, 0);
  }
  // After a commit's writes that were rolled back: what they noted undone.
  void undo_apply();
  // After the session's commit (`ok`) or rollback: the pending changes dropped.
  void after_commit(bool ok, uint64_t number);
  const std::string& name() const { return name_; }

 private:
  using Image = RecordImage;  // a record as the request sees it
  using AltKey = std::pair<std::string, int64_t>;  // (value, sequence)

  bool has_layout() const { return layout_.record_length != 0; }
  const KeySpec& key_spec(int k) const { return layout_.keys[static_cast<size_t>(k)]; }
  std::string value_of(const char* area, int k) const {
    const KeySpec& ks = key_spec(k);
    return std::string(area + ks.offset, ks.length);
  }
  Status check_attach(const FileSpec& spec);
  Status fail(Status st, const std::string& what);
  Status fail_sql(const char* what);

  // The store's side of a read.
  Status store_find_prime(const std::string& prime, Image* out, bool* found, int64_t* id = nullptr);
  // One seek of the store's records in key k from (v, s): the first row
  // that no pending change hides.  *found false at the end.
  Status store_seek(int k, Seek how, const std::string& v, int64_t s, AltKey* pos, const Image** img, bool* found);
  bool hidden(const std::string& prime) const { return reset_ || records_.count(prime) > 0; }
  // Whether a pending change hides the store's record `img` found at `pos` of key k.
  bool hides(int k, const AltKey& pos, const Image& img) const;
  // The answer the connection kept for the read `q` (KeptReads::query),
  // or null; *word: the file's word now, what the store's answer is kept
  // under (one that shows a commit under way when none may be).
  const KeptReads::Answer* kept_answer(Connection& c, std::string_view q, uint64_t* word);
  std::string_view prime_read(Connection& c, std::string_view prime) const;
  std::string_view seek_read(Connection& c, Seek how, int k, int64_t s, std::string_view v) const;
  void keep_answer(Connection& c, std::string_view q, uint64_t word, bool found, const AltKey* pos,
                   const Image* img);
  void take_image(sqlite3_stmt* st, int col, Image* img) const;
  void read_row(sqlite3_stmt* st, AltKey* pos, Image* img) const;
  // The pending side of a seek.
  bool pending_seek(int k, Seek how, const std::string& v, int64_t s, AltKey* pos, const Image** img) const;
  // The record of prime key `prime` as the request sees it.
  Status current(const std::string& prime, Image* out, bool* found);
  Status merged_seek(int k, Seek how, const std::string& v, int64_t s, AltKey* pos, const Image** out, bool* found);
  // Whether the store holds a record of prime key `prime` that no pending
  // change hides.
  Status store_has_prime(const std::string& prime, bool* has);
  // Whether a record other than `prime` has the value `v` of key k;
  // `stored`: whether the store may hold `prime` (false: a record the
  // request writes anew, its key locked).
  Status value_taken(int k, const std::string& v, const std::string& prime, bool stored, bool* taken);
  // The alternate keys of the record in `area` (of prime key `prime`) that
  // differ from those of `before` (every one when it is null): "22" when one
  // without duplicates is taken; those with duplicates get a new sequence
  // in img->seqs, *duplicated telling whether one of them was taken.
  // The record a rewrite or delete of `area` changes: its prime key, its
  // image as the request sees it, whether the store does not hold it yet;
  // "23" when there is none.
  Status changed_record(const char* area, std::string* prime, Image* cur, bool* fresh);
  Status take_alt_values(const char* area, const std::string& prime, const Image* before, Image* img,
                         bool* duplicated);
  int64_t new_seq();
  void put_image(const std::string& prime, Image img);
  void drop_alt(const std::string& prime, const Image& img);
  void add_alt(const std::string& prime, const Image& img);
  Status make_change(const std::string& prime, Image img);

  Session* session_;
  std::shared_ptr<FileEntry> entry_;
  FileStamp word_;                  // entry_'s change stamp ...
  const FileEntry* word_of_ = nullptr;  // ... when made for this entry
  uint64_t word_in_ = 0;  // ... in the stamps of this serial
  std::string name_, path_;
  FileSpec layout_;        // the file's layout as the request sees it
  bool made_ = false;      // the request makes the file (it was missing)
  bool reset_ = false;     // the request empties it: no record of the store is seen
  bool relayout_ = false;  // ... under another layout
  bool only_new_ = false;  // ... and one made meanwhile refuses the commit (make_only_new)
  bool held_ = false;      // a held read (the session's read) covers the file
  uint64_t changes_ = 0;
  std::map<std::string, Image> records_;           // pending, by prime key
  size_t hiding_ = 0;  // of records_, those that hide a record of the store (not fresh)
  std::vector<std::map<AltKey, std::string>> alt_;  // pending, per key k >= 1: (value, seq) -> prime
  std::map<std::string, std::pair<bool, std::string>> progress_;  // name -> (removed, line)
  std::vector<int64_t> new_seqs_;  // the sequences given in the request, in order
  // A walk: a seek statement left standing on the store's row it found
  // last, for the next seek in the same direction from there.
  sqlite3_stmt* walk_ = nullptr;
  int walk_how_ = 0;
  int walk_key_ = 0;
  AltKey walk_lo_;          // the rows it gives lie beyond this
  bool walk_lo_excl_ = false;  // ... and not at it
  std::string walk_value_;  // the value its statement was bound to
  bool walk_started_ = false;
  AltKey walk_pos_;   // the row the statement stands on
  Image walk_img_;
  bool walk_row_ = false;  // it stands on a row (false: at its end)
  std::string seek_value_;  // seek's value and the place it found, their rooms reused
  AltKey seek_pos_;
  // What the commit's writes leave, for after_commit: the file's entry when
  // it is a new one, and the next sequence the store holds.
  std::shared_ptr<FileEntry> pending_entry_;
  int64_t committed_next_seq_ = 0;
  std::shared_ptr<FileEntry> seq_entry_;  // the entry whose kept next sequence the commit moved
  int64_t kept_next_seq_ = 0;             // ... and what it held before
  std::string error_;
};

}  // namespace ips::files::store
