// The indexed files of a data root in one SQLite database, the root's store
// (the file kStoreFile at the top of the root, WAL journal beside it).
//
// Every indexed file is a set of rows of the store's tables, so that a
// request's commit is one SQLite transaction whatever files it changed: its
// atomicity, its recovery after a crash or a power cut and its refusal on a
// full disk are SQLite's own.  The layout, the same in every store:
//
//   ips_files     one row a file: its id, its name below the root folded to
//                 capitals (Windows names are matched case-insensitively),
//                 its path below the root as first spelled (stored_path:
//                 the store names no folder of the machine, so that a root
//                 moved, copied or backed up elsewhere holds the same rows),
//                 its record length and keys, and the next write sequence
//                 of its keys with duplicates
//   ips_records   one row a record: the record's bytes (the blanks that end
//                 it past its last key left off, a read gives them back) and
//                 the sequences of its keys with duplicates; the row id is
//                 the file's id shifted left kIdShift bits and a number
//                 within the file, so that a file's records are one range of
//                 ids
//   ips_keys      one row a key of a record: (file, key number, value,
//                 sequence) -> record id; the prime key and the keys without
//                 duplicates have sequence 0, so that the table's own primary
//                 key refuses a value taken twice
//   ips_progress  a load's progress records, by file and name
//   ips_meta      the store's own facts (kLayoutVersion)
//
// Keys compare as bytes (memcmp order); records with equal values of a key
// with duplicates come back in the order of their sequences, the order they
// were written in (engine.h).
//
// A request never holds the store's writer while it works: its changes are
// kept beside it, in its session (root_session.h), read back by its own reads
// merged with what the store holds, and written in one short write
// transaction at its commit.  Work files (work_files.h) are stores of their
// own, one a file at the file's own path, written straight into their own
// transaction: no other request waits for them.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/engine.h"
#include "platform/files/file_stamps.h"
#include "platform/files/file_types.h"
#include "platform/files/kept_reads.h"
#include "platform/files/store_file.h"
#include "platform/files/store_mark.h"

namespace ips::files {
class JournalFlush;
class JournalSyncer;
}

namespace ips::files::store {

// kStoreFile and not_plain_store_at: store_file.h.
// What ips_meta says of the layout ("layout").
inline constexpr const char* kLayoutVersion = "1";
// A record's row id: the file's id << kIdShift | its number in the file.
inline constexpr int kIdShift = 40;
// The page size of a new store: a change of one record of a few hundred
// bytes writes one page of the journal; longer records keep their tail on
// pages of their own.
inline constexpr int kPageSize = 4096;

// The tables of a store (made in one transaction when it is new).
inline constexpr const char* kSchema =
    "CREATE TABLE ips_files(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, "
    "path TEXT NOT NULL, record_length INTEGER NOT NULL, keys TEXT NOT NULL, next_seq INTEGER NOT NULL DEFAULT 1);"
    "CREATE TABLE ips_records(id INTEGER PRIMARY KEY, data BLOB NOT NULL, seqs BLOB);"
    "CREATE TABLE ips_keys(file INTEGER NOT NULL, k INTEGER NOT NULL, v BLOB NOT NULL, s INTEGER NOT NULL, "
    "id INTEGER NOT NULL, PRIMARY KEY(file, k, v, s)) WITHOUT ROWID;"
    "CREATE TABLE ips_progress(file INTEGER NOT NULL, name TEXT NOT NULL, line TEXT NOT NULL, "
    "PRIMARY KEY(file, name)) WITHOUT ROWID;"
    "CREATE TABLE ips_meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);";

// Whether the database open on `db` (the store at `path`) is a store of the
// layout this build writes (kLayoutVersion), looked at before anything is
// set or written in it: "00", with *empty (when given) telling a database
// that holds no table yet (a store whose making was cut short: its tables
// are made then); "39" with *error naming the layout found and this build's
// for any other: a store of another layout (a later build's, after a
// downgrade), an SQLite database that names no layout (another program's),
// a file that is no SQLite database.  This build neither reads nor writes
// such a store: what its records mean is that layout's, which it could
// misread.  "30" when the database cannot be read.
Status check_layout(sqlite3* db, const std::string& path, bool* empty, std::string* error);

// A file's keys as ips_files keeps them ("offset:length:dup,...").
std::string encode_keys(const std::vector<KeySpec>& keys);

// Whether two lists of keys are the same keys (what encode_keys of each
// would compare).
bool same_keys(const std::vector<KeySpec>& a, const std::vector<KeySpec>& b);
bool decode_keys(std::string_view text, std::vector<KeySpec>* keys);
// "30", with *error saying `what` and SQLite's message of `db`.
Status sql_failure(sqlite3* db, const std::string& what, std::string* error);
// Whether a program's description fits a file: the same record length and keys.
bool same_layout(const FileSpec& a, uint32_t record_length, const std::string& keys_text);

// The name of a file in ips_files: its local path below `root`, "/" between
// the pieces, folded to capitals.  "" when the path is not below the root.
std::string store_name(const std::string& root, const std::string& local_path);

// What ips_files keeps as the path of the file `name` (its store_name) at
// `local_path`: the path's part below the root as spelled, its last
// name.size() characters.
std::string stored_path(const std::string& name, const std::string& local_path);
// The part below the root as spelled of the file `name` whose ips_files row
// keeps `stored`: the row's path itself, or, as a store laid before kept the
// whole local path of the machine it was laid on, that path's tail of
// name.size() characters; `name` itself when neither folds to it.
std::string spelled_below_root(const std::string& name, const std::string& stored);

// Makes the catalogue of the store open on `db` (a copy of one: a backup's)
// keep each file's path below the root, where a store laid before kept the
// whole local path of the machine it was laid on; a database without the
// catalogue is left as it is.  False, with *error, when SQLite refuses.
bool name_files_below_root(sqlite3* db, std::string* error);

// One indexed file of a store, as a listing tells it.
struct ListedFile {
  std::string name;       // folded (store_name)
  std::string spelled;    // its path below the root as first spelled
  uint32_t record_length = 0;
  int64_t records = 0;
};

// Whether SQLite runs with this system's process-wide settings (its memory
// uncounted, no mutex of a connection's own, adaptive mutexes: root_store.cpp),
// made as the program loads this library.  False only if SQLite was started
// before (by a library loaded earlier); its defaults are then as correct, and
// slower under many threads.
bool sqlite_settings_taken();

// One indexed file of a store as committed.  Shared by the sessions that use
// it; a file emptied with another layout, or removed and made anew, is a new
// entry (the old one stays with whoever still holds it).  Its fields begin a
// cache line of their own, apart from the counts of its holders that every
// open and close moves on some thread: the reads of the file on the others
// read them undisturbed.
struct alignas(64) FileEntry {
  int64_t id = 0;
  std::string name;   // folded (store_name)
  std::string path;   // the local path
  uint32_t record_length = 0;
  std::string keys_text;
  std::vector<KeySpec> keys;
  FileIdentity identity;  // the store's identity and the id: what file_stamps.h goes by
  // The store's commit number of the last commit to the file in this
  // process: a read that began before it must begin again to see it.
  std::atomic<uint64_t> last_commit{0};
  // The next write sequence this process gives a key with duplicates (0:
  // not read yet), and what the store held when this process last wrote or
  // read it: a store that holds another number was written by another
  // program since, whose sequences this process's may meet.
  std::mutex seq_mutex;
  int64_t next_seq = 0;
  int64_t stored_next_seq = 0;
};

// One SQLite connection to a store, with its statements.
struct Connection {
  enum Stmt {
    kBegin, kBeginWrite, kCommit, kRollback,
    kFindPrime,   // (file, v) -> id, data, seqs
    kSeekAfter, kSeekAtOrAfter, kSeekBefore, kSeekAtOrBefore,  // (file, k, v, s) -> v, s, data, seqs
    kRecordId,    // (file, v) -> id, data, seqs of the prime key
    kInsertRecord, kUpdateRecord, kDeleteRecord, kMaxId,
    kInsertKey, kDeleteKey,
    kGetProgress, kPutProgress, kDeleteProgress,
    kFileNextSeq, kSetNextSeq,
    kHasPrime,    // (file, v) -> 1 when the prime key is on file
    kValuePrimes,  // (file, k, v, offset, length) -> the prime keys of records with that value of key k
    kHasValue,     // (file, k, v) -> 1 when a record has that value of key k
    kSnapshot,     // a read of one page: the read transaction's snapshot taken
    kCount
  };
  sqlite3* db = nullptr;
  sqlite3_stmt* stmts[kCount] = {};
  // Spare statements of the seeks, for walks left standing on a record.
  std::vector<sqlite3_stmt*> spare_walks[4];
  // What its reads found, kept from request to request (kept_reads.h),
  // under the words of these stamps (Store::stamps).
  KeptReads kept;
  uint64_t kept_under = 0;  // their serial
  ~Connection();
  // The statement (prepared at its first use), or nullptr with the error in db.
  sqlite3_stmt* get(Stmt s);
  // The statement `s`, which binds nothing, run once: SQLite's answer
  // (SQLITE_ERROR when it cannot be prepared).
  int run(Stmt s);
  // A write transaction begun, the store's mark renewed where its journal
  // begins anew (store_mark.h): SQLITE_OK, or SQLite's failure.  Every
  // write of the root's store begins through it or begin_write.
  int begin_write();
  // The transaction open on it, if any, rolled back.
  void roll_back();
  sqlite3_stmt* take_walk(int how);  // a seek statement of its own
  void give_back_walk(int how, sqlite3_stmt* s);
};

// A request's commit waiting for the store's writer (root_session.cpp).
struct CommitTicket;
// The process's root store and what it last saw of it (root_store.cpp).
struct Registry;

// One store: the root's, or a work file's.
class Store {
 public:
  // The store of the data root `root` (config().root), opened at its first
  // use: "30" with *error when it cannot be opened or made, "39" when the
  // root holds the indexed files of the older layout, a database a file,
  // which `ips-data convert` brings into the store, or when its store is
  // not one of the layout this build writes (check_layout: nothing is set,
  // made or written in it then, nor its change stamps made).
  static const std::shared_ptr<Store>& of_root(Status* st, std::string* error);
  // The store of a work file at `path`, made anew (whatever lay there is
  // removed) or, with `fresh` false, opened as it stands.
  static std::shared_ptr<Store> work_file(const std::string& path, bool fresh, Status* st, std::string* error);
  // Every store of this process closed (connections, the checkpoint thread):
  // the root's last connection (the hold's, journal_syncer.h) folds the
  // journal into the store, when this process owns the root or nobody
  // does: a program beside a host leaves the journal to it.  The root
  // store opens again at its next use.  The paths whose journal is left,
  // with why, and whether folding it in failed (a journal that another
  // program's connection keeps is no failure: the store is whole with it).
  struct KeptJournal {
    std::string path, cause;
    bool failed = false;
    // False for a store whose journal was folded in and taken off its name
    // though the stop could not close it as served (another file under its
    // name): `cause` then tells what was done.
    bool kept = true;
  };
  static std::vector<KeptJournal> close_all();
  // Every commit of the root store counted so far flushed to disk, before
  // the runtime is configured on another root (or none) and the store's
  // folder may go.  A flush that fails stops the process, as at any time.
  static void flush_root();

  ~Store();
  const std::string& path() const { return path_; }
  const std::string& root() const { return root_; }
  bool work() const { return work_; }
  // This store among every store the process opens (none has 0).
  uint64_t serial() const { return serial_; }

  // A connection for a session (one of the idle ones when there is one).
  std::unique_ptr<Connection> checkout(Status* st, std::string* error);
  void checkin(std::unique_ptr<Connection> c);

  // The committed file of that name (store_name), or nullptr.  Looks the
  // catalogue up again when another program changed it since.
  std::shared_ptr<FileEntry> find(const std::string& name);
  // The same for the file at the local path `local` (below the root), and
  // with `name` its store_name ("" when the path is not below the root).
  std::shared_ptr<FileEntry> find_at(const std::string& local, std::string* name = nullptr);
  // Whether a committed file is at `local`, and its identity.
  bool identity_at(const std::string& local, FileIdentity* identity);
  // Makes the file of that name empty with `spec`'s layout, in a
  // transaction of its own, unless it is there: its entry, or null with
  // *error.
  std::shared_ptr<FileEntry> make_file(const std::string& name, const std::string& path, const FileSpec& spec,
                                       std::string* error);
  // Removes the file of that name, its records and progress records, in a
  // transaction of its own: "00" (also when there is none, or when the
  // transaction finds it removed or renamed since it was looked up), or
  // "30".  *removed (when given): whether this call removed it.
  Status remove_file(const std::string& name, std::string* error, bool* removed = nullptr);
  // Gives the file `from` the name `to` (its local path `to_path`), a file
  // under that name removed (with `replace` false: refused, "22"), in one
  // transaction: "00", "35" (no file `from`, also when the transaction
  // finds it removed or renamed since it was looked up), "22" (without
  // `replace`, a file made or renamed under `to` meanwhile), or "30".
  Status rename_file(const std::string& from, const std::string& to, const std::string& to_path, std::string* error,
                     bool replace = true);
  // The files whose names begin with `prefix` (a folded name: "" for all),
  // by name, with their records counted, as one state of the store (a read
  // transaction of its own): "00", or "30" with *error.
  Status list_files(const std::string& prefix, std::vector<ListedFile>* out, std::string* error);
  // After a commit that made, emptied under another layout or removed files.
  void catalogue_changed(const std::vector<std::shared_ptr<FileEntry>>& put, const std::vector<std::string>& gone);

  // This process's writer of the store, held by a commit while it writes,
  // with the one connection commits write through (made at the first).
  // With `until`, a short run's (short_run.h): waited for until then at
  // most, else not held (held() false, no connection, "9M").
  class Writer {
   public:
    Writer(Store& s, Status* st, std::string* error, const std::chrono::steady_clock::time_point* until = nullptr);
    ~Writer() { release(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    Connection* connection() { return c_; }
    // Lets the writer go for a fold of the journal (fold_now) and takes it
    // again: whether the fold could be made.
    bool fold();
    // After a commit through `c`, the writer still held: the journal folded
    // whole and begun again when it has passed its bound.
    void fold_if_past_bound(Connection& c);
    // Whether the commit made now would fold the journal itself there.
    bool fold_due() const;
    bool held() const { return held_; }
    void release() {
      if (held_) store_.writer_.unlock();
      held_ = false;
    }

   private:
    Store& store_;
    Connection* c_ = nullptr;
    bool held_ = false;
  };
  std::mutex& writer() { return writer_; }
  // The commits of this process's requests waiting for the writer: one of
  // them at a time takes it and writes every one waiting then in one
  // transaction of the store, its own among them, and tells each how its
  // commit ended (Session::commit).
  struct CommitTurns {
    std::mutex m;
    std::vector<CommitTicket*> waiting;  // in the order they came
    bool writing = false;  // one of them writes, or is told to
  };
  CommitTurns& commit_turns() { return turns_; }
  // Commits made to the store in this process, numbered.
  uint64_t next_commit() { return commits_.fetch_add(1, std::memory_order_acq_rel) + 1; }
  uint64_t commits() const { return commits_.load(std::memory_order_acquire); }
  // Moved when every read should begin again (a journal that must start
  // over waits for no old read).
  uint64_t read_epoch() const { return read_epoch_.load(std::memory_order_acquire); }
  // The flushes of the store's journal (journal_flush.h), or null (a work
  // file's, or the durability "process").
  const std::shared_ptr<JournalFlush>& flush() const { return flush_; }
  FileIdentity identity() const { return identity_; }
  // The change stamps of the root's store in use (file_stamps.h), or null:
  // none could be mapped (nothing read is kept then; stamps_for_commit says
  // why).  Read, with the words of what it gives, inside a WordsHold
  // (shared_words.h): stamps let go live until every hold begun before
  // they were let go has ended, and are given back then.
  const StoreStamps* stamps() const { return stamps_.load(std::memory_order_acquire); }
  // Whether what is read under the stamps in use may be kept: false from a
  // renewal that could not take SQLite's write lock until one that could
  // (renew_stamps).  One atomic load: the reads ask it before they keep.
  bool stamps_sure() const { return !stamps_unsure_.load(std::memory_order_acquire); }
  // The store's own change stamp: moved by every commit to any of its
  // files, of this program or another, with the files' own words.
  FileStamp stamp() const {
    if (work_) return stamp_;
    const StoreStamps* t = stamps();
    return t ? t->store() : FileStamp();
  }
  // The change stamp of the store's file of that identity (FileEntry).
  FileStamp file_stamp(const FileIdentity& id) const {
    if (work_) return FileStamp(id);
    const StoreStamps* t = stamps();
    return t ? t->file(static_cast<int64_t>(id.inode)) : FileStamp();
  }
  // Once a request of the host: the stamps mapped anew when the words in
  // use are no longer sound (cut short, written over, put back), or, looked
  // at every kStampsLookMs, no longer under their name (removed, or another
  // put there).
  void check_stamps();
  // The same for the store of the data root that this process owns, when
  // it has served no request for a while (the checkpoints' thread).
  static void look_at_stamps_idle();
  static constexpr int64_t kStampsLookMs = 20;
  // Before a commit to the root's store: "00" when its words are mapped,
  // sound and still in place (mapped anew first when they are not) and,
  // beside a host, those the host maps (waited for kStampsWaitMs at most),
  // else "37" or "30" with *error saying why no other program could see the
  // commit.
  Status stamps_for_commit(std::string* error);
  static constexpr int64_t kStampsWaitMs = 3000;
  // Inside the write transaction of a commit whose words were taken from
  // `under`: "00" while those are the words in use and, with `look`, still
  // under their name, sound and, beside a host, the host's; else "30" with
  // *error (the commit must not be made: stamps_moved tells whether to make
  // it again under the new ones).
  Status stamps_hold(const StoreStamps* under, bool look, std::string* error);
  // Whether the stamps in use are no longer `under`, or no longer whole
  // and under their name (a stat: asked after a refused commit).
  bool stamps_moved(const StoreStamps* under) const;
  // After a commit whose journal now holds `frames` pages.
  void committed(int frames);
  // After a commit written to the store: "30" with *error when the store's
  // name leads to another file now, the commit being in the store let go.
  Status still_the_store(std::string* error) const;
  // Between requests: the store served looked at under its name, so that
  // one put in its place untold is found (open_root).
  static void look_under_name_idle();

  // Folds the journal into the store whole and cuts it back, waiting a
  // moment for the reads that need it: whether it could.
  bool fold_now();
  // The checkpoint thread's part (root_store.cpp): whether it is to look
  // again soon (a read of another program holds the journal).
  bool checkpoint_pass();
  // Whether a read of another program keeps the journal from beginning
  // again (root_store.cpp): the journal grows past its bounds until it ends.
  bool journal_held() const { return journal_held_.load(std::memory_order_acquire); }
  // The folds whole that held this process's writers and found a read in
  // the way until the end of their wait (the writers held all along): a
  // read that holds on is found before the writers are held, so that these
  // are reads begun in the moment between.
  uint64_t held_folds() const { return held_folds_.load(std::memory_order_relaxed); }

 private:
  Store() = default;
  static std::shared_ptr<Store> open_root(Status* st, std::string* error);
  // With `look`, the store's layout looked at first (check_layout).
  Status open_connection(sqlite3** out, std::string* error, bool create, bool look = false);
  // A connection to the store of its own, none of the pool's (null when it
  // could not be opened, *st and *error saying why).
  std::unique_ptr<Connection> new_connection(Status* st, std::string* error);
  // Through `db` where given (the first connection, at the opening), else
  // a connection of its own.
  Status load_catalogue(std::string* error, sqlite3* db = nullptr);
  // find, the answer remembered by the thread under `local` too when given.
  std::shared_ptr<FileEntry> find_named(const std::string& name, const std::string* local);
  Status refused(std::unique_ptr<Connection> c, std::unique_lock<std::mutex>& writer, FileStamp& stamp,
                 FileStamp& store, const std::string& what, std::string* error);
  Status kept_from(std::unique_ptr<Connection> c, std::unique_lock<std::mutex>& writer, FileStamp& stamp,
                   FileStamp& store, Status st);
  // Maps the root's stamps file anew, SQLite's write lock held meanwhile
  // where it can be had (stamps_for_commit); stamps mapped without it are
  // made sure at a later call that has it.
  Status renew_stamps(std::string* error);
  // Whether `t`, mapped and in place, is what the owner of the root maps
  // and says it maps (RootLock::holder_stamps), else *why says why (a host
  // of another build among the causes).
  bool owner_goes_by(const StoreStamps& t, std::string* why) const;
  // Whether another process serves the root (a host beside this program).
  bool beside_host() const;
  // Whether the file under the store's name is another store's (a
  // backup's moved over it): a look is then asked of the registry.
  bool other_under_name() const;
  // The stamps of the root mapped, or null with *why; the owner makes new
  // ones in the place of `let_go` when those are still under the name.
  std::unique_ptr<StoreStamps> map_stamps(const StoreStamps* let_go, std::string* why) const;
  // Once another file is under the store's name: its commits refused from
  // then on; by the program that owns the root (or a program alone on it),
  // its journal and shared index taken off their names where those still
  // lead to its own files, then its journal folded in through its own
  // handles.  Whether no name of the root leads to its journal or shared
  // index any more, so that another store may open under its name (false
  // beside a host that has not let go of them yet, or when a removal
  // failed), with *why saying why not; *unfolded: why its journal is not
  // folded in yet ("" once it is, or when that is the owner's); *no_room,
  // when given: whether that fold found no room (a full disk).
  bool let_go_of_name(std::string* why, std::string* unfolded, bool* no_room = nullptr);
  // What the registry does with its store when it looks under its name
  // again (open_root).
  enum class Look { kServe, kRefuse, kReplace };
  static Look look_again(Registry& r, Status* st, std::string* error);
  // The first opening of the store of `root`; with `replacing`, of the one
  // found under the name of the store served (made only at a first start).
  static std::shared_ptr<Store> open_new(const std::string& root, bool replacing, Status* st, std::string* error);

  std::string root_, path_;
  bool work_ = false;
  // This process owns the root (RootLock::held_here at the opening).
  bool owner_ = false;
  // Its file was replaced under it (a root copied over the served one):
  // its connections close without folding the journal in, whose name
  // leads now to the journal of the store that took its place.
  std::atomic<bool> replaced_{false};
  std::atomic<bool> folded_replaced_{false};  // let_go_of_name folded it in
  // Its journal or shared index was taken off its name (let_go_of_name):
  // it is never served again by this process, even back under its name.
  // Shared with its flushes, which answer its commits as failed from then on.
  const std::shared_ptr<std::atomic<bool>> names_given_up_ = std::make_shared<std::atomic<bool>>(false);
  FileIdentity identity_;
  // The store's journal and shared index (-wal, -shm) as the first opening
  // found them, by the descriptors SQLite opened them with, held open from
  // then on by its hold (journal_syncer.h).
  FileIdentity own_journal_, own_index_;
  // The folder SQLite keeps the journals in (the store's, where links at
  // its name lead), opened before the store and found to hold it, and the
  // store's name there: no name is taken off but through it, where it
  // leads to the store's own file.  -1 for a work file.
  int dir_ = -1;
  std::string folder_, base_;  // that folder's path as SQLite names it, and the store's name there
  FileStamp stamp_;  // a work file's
  std::atomic<StoreStamps*> stamps_{nullptr};
  std::atomic<bool> stamps_unsure_{false};  // stamps_sure
  std::mutex stamps_m_;
  std::vector<std::unique_ptr<StoreStamps>> stamp_files_;  // under stamps_m_: every one mapped not given back
  // Under stamps_m_: the stamps let go, each with the moment (words_let_go)
  // after which no request can still reach them once every hold begun
  // before it has ended.
  std::vector<std::pair<const StoreStamps*, uint64_t>> stamps_let_go_;
  // Under stamps_m_: the stamps let go whose moment has drained given back
  // (their file's words left at their retire, their descriptor closed
  // here, once no thread can look at it).
  void give_back_stamps();
  std::atomic<int64_t> stamps_tried_s_{0};  // when check_stamps last tried to map some
  std::atomic<int64_t> stamps_looked_ms_{0};  // when check_stamps last looked at the file
  std::mutex m_;
  std::mutex writer_;
  std::unique_ptr<Connection> writer_conn_;  // under writer_
  CommitTurns turns_;
  std::unique_ptr<Connection> checkpoint_conn_;  // the checkpoint thread's
  std::vector<std::unique_ptr<Connection>> idle_;
  std::shared_mutex catalogue_m_;
  std::unordered_map<std::string, std::shared_ptr<FileEntry>> catalogue_;
  uint64_t catalogue_word_ = ~uint64_t{0};
  NameStamp catalogue_stamp_;  // moved by every program of the system that makes or removes a file
  // Moved (under catalogue_m_) each time catalogue_ or catalogue_word_
  // changes: a thread's memo of what find answered (root_catalogue.cpp)
  // holds while it and the catalogue's word stay as they were.
  std::atomic<uint64_t> catalogue_version_{0};
  // This store among every store the process opens, for those memos.
  const uint64_t serial_ = next_serial();
  static uint64_t next_serial();
  std::atomic<uint64_t> commits_{0};
  std::atomic<uint64_t> read_epoch_{0};
  std::atomic<int> frames_{0};
  // A read that kept the last fold whole from ending (root_store.cpp): the
  // journal's pages and those folded then, and what the log has told.
  struct JournalHold {
    bool held = false;
    int log = 0, done = 0;  // the journal's pages, and those folded, when it was found held
    int wait_ms = 0;        // how long the next fold whole waits for the reads
    bool told = false, told_past_force = false;
  };
  // A fold whole found held at these figures (noted, told at the next look).
  void note_held(int log, int done);
  // Whether the read noted still holds the journal, by a passive fold's
  // figures: told once, and once more past twice the bound.
  bool still_held(int log, int done);
  // The journal of `log` pages folded whole, or begun again: a hold noted
  // ends, told.
  void end_hold(int log);
  std::mutex hold_m_;
  JournalHold hold_;  // under hold_m_
  std::atomic<bool> journal_held_{false};  // hold_.held
  // The last commit found the journal past twice its bound already (the
  // thread fell behind): it folds it itself.
  std::atomic<bool> behind_{false};
  // The thread waits for the reads before a fold whole (checkpoint_pass):
  // a commit does not fold meanwhile, holding the writers for them.
  std::atomic<bool> awaiting_reads_{false};
  std::atomic<uint64_t> held_folds_{0};
  std::shared_ptr<JournalFlush> flush_;
  std::shared_ptr<JournalSyncer> syncer_;
  friend class Checkpoints;
};

// The size past which the root store's journal is folded whole and begun
// again (64 MB; the passive folds come at each quarter of it, and a commit
// that finds the journal past twice it folds it itself).  For tests only
// (the setting test-journal-bound-kb), before the store opens; 0: 64 MB.
void set_journal_bound(int64_t bytes);

// For tests only (the setting test-open-hold), before the store opens: a
// file whose presence holds each new connection of the root's store between
// its look at the store's name and its open, until the file is removed (a
// switch's first connection of the store put in place among them, after
// its fold of the store let go).
void set_open_hold(const std::string& file);

// For tests only (the setting test-commit-hold), before the store opens: a
// file whose presence holds each commit made on a thread that runs no
// short run (a worker's, a tool's) after its writes and before its COMMIT,
// this process's writer of the store and SQLite's write lock held, until
// the file is removed: a long commit that others meet.
void set_commit_hold(const std::string& file);

// Whether `path` is an SQLite database of the older layout (a file a
// database), which the host does not serve.
bool is_old_layout_file(const std::string& path);
// The older layout's files below `root` (none: the root is of today's layout).
std::vector<std::string> old_layout_files(const std::string& root, size_t most = SIZE_MAX);

}  // namespace ips::files::store
