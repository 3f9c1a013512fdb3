// The links of the record-file runtime: a request's connection to each
// indexed file it uses (FileLink), shared by the request's handles on the
// file; the request's state (its links and open handles); and the state of
// one open handle (OpenFile).  See record_file.cpp for how writes, reads and
// locks go through them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/crash_point.h"
#include "platform/files/engine.h"
#include "platform/files/root_session.h"
#include "platform/files/local_fs.h"
#include "platform/files/file_types.h"
#include "platform/files/record_locks.h"
#include "platform/files/short_run.h"
#include "platform/files/waits.h"

namespace ips::files {

class RecordFile;

// One indexed file of a request (its FileStore in the request's session),
// shared by the request's handles on the file.  A work file's link and a
// standalone handle's hold a session of their own.
struct RequestState;

struct FileLink {
  std::string path;                  // the file's local name
  std::unique_ptr<store::Session> session;  // its own session (a work file, a standalone handle), or null
  std::unique_ptr<IndexedStore> store;
  const void* owner = nullptr;       // lock owner: the request, or the standalone handle
  RequestState* scope = nullptr;     // the request, or null for a standalone handle
  int handles = 0;                   // open handles using the link
  std::vector<LockKey> dirty;        // locks of changed records, kept until the commit
  std::vector<LockKey> spare_keys;   // names given up at a commit: buffers for the next locks' names
  // A link keeps this many spare names at most (with the link from one
  // request to the next): enough for the changes of a request's commit,
  // never the names of every record a thread ever wrote.
  static constexpr size_t kSpareKeys = 64;
  Status failed = status::kOk;       // a commit that failed before the handles learnt of it
  std::string failed_detail;
  uint64_t read_since = 0;           // the lock stamp taken before the held read began
  uint64_t closed_at = 0;            // the request's count of last closes when this file's came

  // Commits what the request (or the standalone handle) holds: file_links.cpp.
  Status commit();
  // The locks of the records changed given up: their changes stand committed
  // (or were taken back).
  void release_dirty() {
    for (LockKey& n : dirty) {
      locks().unlock(n, owner, /*changed=*/true);
      keep_spare(std::move(n));
    }
    dirty.clear();
  }
  void keep_spare(LockKey&& n) {
    if (spare_keys.size() < kSpareKeys) spare_keys.push_back(std::move(n));
  }
  // A name's buffer for the next lock: a spare one when there is one.
  LockKey take_spare() {
    if (spare_keys.empty()) return LockKey{};
    LockKey n = std::move(spare_keys.back());
    spare_keys.pop_back();
    return n;
  }

  void end_read() {
    if (store) store->end_held_read();
  }
  bool work() const { return session && session->direct(); }
};

// A request's share of the runtime (its RequestScope's state).
struct RequestState final : WaitListener {
  // The request's links, in the order their files were first opened: a
  // request uses a few files, so they are found by a look along the list.
  std::vector<std::unique_ptr<FileLink>> links;
  std::vector<RecordFile*> open;  // handles opened in the request and not yet closed
  // Local paths whose next open for output makes a work file (work_files.h).
  std::vector<std::string> work_marks;
  // Commits held for the request's own steps (RequestScope::hold_commits).
  bool commits_held = false;
  // The request's session on the data root's store, made at its first
  // indexed file and kept by the thread for its next requests (with no read
  // and no change left in it).
  std::unique_ptr<store::Session> root;
  bool stamps_looked = false;  // by this request (look_at_stamps)
  // The request opened an indexed file to change it: its answer may say
  // done what the commits it read made (a receipt found posted), and waits
  // for their flush as for its own (RequestScope::finish).
  bool may_change = false;

  // Once a request: stamps of the root's store removed or replaced since
  // are mapped anew before anything kept under them is used.
  void look_at_stamps(store::Store& s) {
    if (stamps_looked) return;
    s.check_stamps();
    stamps_looked = true;
  }

  RequestState() { links.reserve(8); }
  ~RequestState() {
    links.clear();  // the files' stores before the session they belong to
    spare_links.clear();
  }

  // The session on the root's store: "30" (or "39", a root of the older
  // layout) with *error when the store cannot be had.
  store::Session* root_session(Status* st, std::string* error) {
    // The thread's own reference to the store: no count of the store's
    // holders, which every thread shares, is moved for an open.
    const std::shared_ptr<store::Store>& s = store::Store::of_root(st, error);
    if (!s) return nullptr;
    look_at_stamps(*s);
    if (root && root->store_ptr() != s) {
      // The root was configured anew (a test, a tool): the old session goes
      // once no file of the request uses it.
      for (auto& l : links)
        if (!l->session && l->store) return root.get();
      root.reset();
    }
    if (!root) root = std::make_unique<store::Session>(s, /*direct=*/false);
    return root.get();
  }

  // Whether `path` was taken as a work file; the mark ends here.
  bool take_work_mark(const std::string& path) {
    for (auto it = work_marks.begin(); it != work_marks.end(); ++it) {
      if (*it != path) continue;
      work_marks.erase(it);
      return true;
    }
    return false;
  }

  // A link made new for a file, from the links an earlier request of the
  // thread let go of (their store gone, their name wiped).
  std::unique_ptr<FileLink> new_link() {
    if (spare_links.empty()) return std::make_unique<FileLink>();
    std::unique_ptr<FileLink> link = std::move(spare_links.back());
    spare_links.pop_back();
    return link;
  }

  // The link to the file `path`, or links.end().
  std::vector<std::unique_ptr<FileLink>>::iterator find(const std::string& path) {
    for (auto it = links.begin(); it != links.end(); ++it)
      if ((*it)->path == path) return it;
    return links.end();
  }

  // Ends the reads the request holds, so that what it reads next is the
  // files as they stand then.
  void end_reads(const IndexedStore* except = nullptr) {
    if (root) root->end_read();
    for (auto& link : links)
      if (link->session && link->store.get() != except) link->end_read();
  }

  // No store waits for another writer while the request works (a commit
  // waits only for another's short commit): kept for the listener's shape.
  bool before_wait(IndexedStore*, bool) override { return true; }
  // Notes the wait for `*holder`, found holding `lock` (waits.h): false,
  // and the circle noted, when the holder waits for this request.  *holder
  // becomes nullptr when it no longer holds the lock (nothing noted).
  bool may_wait_for(const void** holder, const LockKey& lock) {
    switch (begin_wait(this, *holder, lock)) {
      case WaitNote::kNoted: return true;
      case WaitNote::kHolderGone: *holder = nullptr; return true;
      case WaitNote::kCircle: break;
    }
    circle = true;
    return false;
  }
  void after_wait() override { end_wait(this); }
  const void* wait_owner() const override { return this; }
  // A wait was refused because it would have closed a circle of waits.
  bool circle = false;
  // The file whose commit failed first, and why (for the answer and the log).
  std::string failed_path, failed_why;
  void note_failed(const FileLink& link) {
    if (!failed_path.empty()) return;
    failed_path = link.path;
    failed_why = link.failed_detail;
  }
  // The request wrote outside its indexed files (a sequential file, a
  // removal, a rename), or committed a step of its own: what no take back
  // undoes.
  bool outside_writes = false;

  // Takes back what the request wrote since its last commit: every pending
  // change dropped, the locks of the records it changed given up (the
  // records stand as they were), its reads ended.  The handles still open
  // stay open; their close commits nothing more.
  void take_back() {
    end_holds(this);
    end_reads();
    if (root) root->rollback();
    for (auto& link : links) {
      if (link->session) link->session->rollback();
      // A commit that failed is taken back with the rest: the request's next
      // commit (a put-back of its earlier steps) stands on its own.
      link->failed = status::kOk;
      link->failed_detail.clear();
      for (LockKey& n : link->dirty) {
        locks().unlock(n, link->owner);
        link->keep_spare(std::move(n));
      }
      link->dirty.clear();
    }
    end_holds(this);  // the waits noted for it meanwhile (commit_changes)
  }

  // Commits what the request holds: each work file's changes on their own
  // first, then every other file's in one transaction of the root's store
  // (root_session.h), so that they land all or none.  The locks of the
  // records changed are kept until that commit has ended.
  Status commit_changes();  // file_links.cpp
  Status commit_all() {
    end_reads();
    end_holds(this);
    return commit_changes();
  }

  // Gives up the request's link to a file that no handle of the request has
  // open (its writes committed), before the file is removed.  False when a
  // handle still has the file open.  A request that opens many files one
  // after another (a run's work files) lets go of the links of those it
  // closed longest ago (their writes committed at that close), so that it
  // holds a bounded number of them however many files it opens.
  static constexpr size_t kLinksKept = 64;
  uint64_t last_closes = 0;
  static constexpr size_t kSpareLinks = 8;
  std::vector<std::unique_ptr<FileLink>> spare_links;

  void closed_last(FileLink& link) {
    link.closed_at = ++last_closes;
    if (links.size() <= kLinksKept) return;
    auto oldest = links.end();
    for (auto it = links.begin(); it != links.end(); ++it) {
      const FileLink& l = **it;
      if (l.handles > 0 || !l.store || l.store->in_transaction() || !l.dirty.empty() || !l.failed.ok()) continue;
      if (oldest == links.end() || l.closed_at < (*oldest)->closed_at) oldest = it;
    }
    if (oldest == links.end()) return;
    links.erase(oldest);
  }

  // A file about to be removed takes its pending changes with it (the rest
  // of the request's stay pending); one about to be renamed has the
  // request's changes committed first.
  bool drop(const std::string& path, bool removing = false) {
    auto it = find(path);
    if (it == links.end()) return true;
    if ((*it)->handles > 0) return false;
    (*it)->end_read();
    if ((*it)->store && (*it)->store->in_transaction()) {
      if (!removing) {
        commit_changes();
      } else if ((*it)->session) {
        (*it)->session->rollback();
      } else {
        static_cast<store::FileStore*>((*it)->store.get())->discard();
      }
    }
    (*it)->release_dirty();
    links.erase(it);
    return true;
  }

  // After the request's handles are closed (RequestScope::finish): commits
  // what they left and lets go of the links.
  Status release() {
    Status result = commit_all();
    for (auto& link : links) {
      link->store.reset();
      link->session.reset();
      if (spare_links.size() < kSpareLinks) {
        std::string room = std::move(link->path);
        room.assign(room.size(), '\0');
        room.clear();
        std::vector<LockKey> keys = std::move(link->spare_keys);
        *link = FileLink{};
        link->path = std::move(room);
        link->spare_keys = std::move(keys);
        spare_links.push_back(std::move(link));
      }
    }
    links.clear();
    if (root) {
      root->end_read();
      root->request_ended();
    }
    work_marks.clear();
    commits_held = false;
    circle = false;
    outside_writes = false;
    failed_path.clear();
    failed_why.clear();
    return result;
  }
};

enum class Pos { BeforeFirst, At, Undefined, Ended };

struct OpenFile {
  OpenMode mode = OpenMode::Input;
  std::string local;
  RequestState* scope = nullptr;         // nullptr: standalone handle
  const void* owner = nullptr;
  FileLink* link = nullptr;              // indexed files
  std::unique_ptr<FileLink> own_link;    // standalone handles keep their link

  // Indexed position: the key of reference and the pair (value, sequence)
  // of the record last returned or found by start.
  int key = 0;
  Pos pos = Pos::BeforeFirst;
  bool inclusive = false;  // the next read returns the record at the pair itself
  std::string pos_value;
  int64_t pos_seq = 0;
  bool read_ok = false;    // the last operation was a successful read
  std::string read_prime;  // sequential access: the prime key of that read
  std::string last_written;  // sequential access: the prime key written last
  bool order_known = false;  // last_written holds the key the next write must pass
  bool absent = false;     // an optional file opened for input that was not there
  bool only_new = false;   // an output open that must make the file (open_new)
  bool work = false;       // an output open that makes a work file (work_files.h)
  bool change_at_write = false;  // its request may change from its first change on (RecordFile::may_change_at_write)
  bool holds_lock = false;
  LockKey lock;            // the lock held since the last read
  std::string scratch, scratch2, probe;
  struct stat seen {};     // what stat told of `local` while its name was mapped
  bool have_seen = false;
  // What in_root_store found of a file of the root's store: its name there,
  // its entry and the store's serial, for open_indexed not to look again.
  std::string stored_name;
  std::shared_ptr<store::FileEntry> stored_entry;
  uint64_t stored_in = 0;

  // Sequential files.  A record-sequential file opened for input is read
  // through a descriptor of its own, its bytes read ahead into `ahead` (no
  // stream: its buffer, the stat it makes and the seek of every read cost
  // more than a control file of one record); every other sequential open
  // goes through a stream.
  FILE* fp = nullptr;
  int fd = -1;
  std::string ahead;     // bytes read from fd and not yet handed out, from ahead_at on
  size_t ahead_at = 0;
  size_t ahead_room = 0;  // how many bytes a read from fd asks for
  off_t next_offset = 0;  // of the first byte not yet handed out
  off_t last_offset = -1;
  bool at_end = false;
  char* line = nullptr;
  size_t line_cap = 0;

  ~OpenFile() {
    if (fp) std::fclose(fp);
    if (fd >= 0) ::close(fd);
    std::free(line);
  }
};

// Before a read of an indexed file: the lock stamp that no release of a
// changed record may pass for what the read returns to be current.  A
// request's handle reads in its link's held read (started now when none
// runs); a standalone handle reads on its own, at once.
inline uint64_t read_stamp(OpenFile& of) {
  FileLink& link = *of.link;
  IndexedStore& store = *link.store;
  if (!of.scope) return locks().stamp();
  if (!store.holds_read()) store.begin_read();
  return link.read_since = store.read_stamp();
}

// Ends the held read of the handle's link, so that the next read sees the
// file as it stands now.
inline void fresh_read(OpenFile& of) {
  if (of.scope && of.link->store->holds_read()) of.link->end_read();
}

// Before a change of a record through the handle (a write, a rewrite, a
// delete, whatever it finds): from now on its request may answer what
// others committed, where its open did not say so already.
inline void note_change(OpenFile& of) {
  if (of.change_at_write) of.scope->may_change = true;
}

// After a change through the handle's link: a transaction that has grown
// large is committed as it goes.  The commit's status: "00", or its failure
// (its changes taken back, and said again at the close).
inline Status commit_if_large(OpenFile& of) {
  if (of.scope && of.scope->commits_held) return status::kOk;
  FileLink& link = *of.link;
  if (link.store->pending_changes() < kChangesPerCommit) return status::kOk;
  return link.commit();
}

inline void release_lock(OpenFile& of) {
  if (of.holds_lock) locks().unlock(of.lock, of.owner);
  of.holds_lock = false;
}

// What a wait for a record lock noted (waits.h): the holder it noted it
// waits for, and holds_ended() as it read it before.
struct NotedWait {
  const void* holder = nullptr;
  uint64_t ended = 0;
};

// Before a wait for the record lock `name` that another holds: what
// RequestState::before_wait does before a wait for a writer.  False: the
// holder waits for this request, which does not wait then.  A wait that
// went on ends with end_wait(of.owner); *noted tells what it noted.
inline bool before_lock_wait(OpenFile& of, const LockKey& name, NotedWait* noted) {
  if (!of.scope) {
    if (of.link) of.link->commit();
    return true;
  }
  if (!of.scope->commits_held) {
    of.scope->commit_all();
    return true;
  }
  of.scope->end_reads();
  noted->ended = holds_ended();
  noted->holder = locks().holder(name);
  return of.scope->may_wait_for(&noted->holder, name);
}

// While a wait for the lock `name` sleeps: the lock may have passed to
// another holder, which may wait for this request; false then (waits.h).
// The holder noted (`noted`, from before_lock_wait) is not noted again at
// each wake: a circle that it closes later is found by its own wait, which
// walks to this one.  It is noted again when the waits noted for an owner
// were ended since (holds_ended): this wait's may be among them while the
// lock is still held under that name.
inline std::function<bool()> lock_still_waits(OpenFile& of, const LockKey& name, NotedWait noted) {
  return [&of, &name, noted]() mutable {
    if (!of.scope || !of.scope->commits_held) return true;
    const uint64_t ended = holds_ended();
    const void* holder = locks().holder(name);
    if (!holder || (holder == noted.holder && ended == noted.ended)) return true;
    if (!of.scope->may_wait_for(&holder, name)) return false;
    noted = {holder, ended};
    return true;
  };
}

// Why a record lock was not waited for (before_lock_wait).
inline constexpr const char* kWaitsForThis = "the record is locked by a request that waits for this one";

inline Status fail(std::string* error, Status st, std::string text) {
  *error = std::move(text);
  return st;
}

inline bool writes(OpenMode m) { return m != OpenMode::Input; }

// Whether `windows_name` names a file of the data root's store; if so, its
// local path (*local), found without asking the disk of the file itself,
// and with `of` its name in the store and its entry there (what
// open_indexed then takes as found).
bool in_root_store(std::string_view windows_name, std::string* local, OpenFile* of = nullptr);

// Opens the link of `of` on an indexed file (the request's link to it, or a
// new one) and serves the program's spec.
Status open_indexed(const FileSpec& spec, OpenFile& of, std::string* error);

}  // namespace ips::files
