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

#include "platform/files/connection_pool.h"
#include "platform/files/crash_point.h"
#include "platform/files/engine.h"
#include "platform/files/local_fs.h"
#include "platform/files/file_types.h"
#include "platform/files/record_locks.h"
#include "platform/files/waits.h"

namespace ips::files {

class RecordFile;

// One connection to one indexed file, shared by the handles of a request.
struct FileLink {
  std::string path;                  // the file's local name
  std::unique_ptr<IndexedStore> store;
  const void* owner = nullptr;       // lock owner: the request, or the standalone handle
  int handles = 0;                   // open handles using the link
  std::vector<LockKey> dirty;        // locks of changed records, kept until the commit
  std::vector<LockKey> spare_keys;   // names given up at a commit: buffers for the next locks' names
  Status failed = status::kOk;       // a commit that failed before the handles learnt of it
  std::string failed_detail;
  uint64_t read_since = 0;           // the lock stamp taken before the held read began
  uint64_t closed_at = 0;            // the request's count of last closes when this file's came

  Status commit() {
    Status st = status::kOk;
    bool committed = false;
    if (store && store->in_transaction()) {
      st = store->commit();
      committed = true;
      if (!st.ok() && failed.ok()) {
        failed = st;
        failed_detail = store->error();
      }
    }
    for (LockKey& n : dirty) {
      locks().unlock(n, owner, /*changed=*/true);
      spare_keys.push_back(std::move(n));
    }
    dirty.clear();
    if (committed && st.ok()) store->checkpoint_if_due();
    return st;
  }

  void end_read() {
    if (store) store->end_held_read();
  }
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

  RequestState() { links.reserve(8); }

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
  // thread let go of (their store handed back, their name wiped).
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
    for (auto& link : links)
      if (link->store.get() != except) link->end_read();
  }

  // Before a wait the request holds no reads, which would keep it from
  // seeing what it waited for.  A request whose commits are held keeps its
  // changes through the wait (they land with the rest of it or not at all),
  // unless the writer it would wait for waits for it (waits.h): then it
  // does not wait.  Otherwise it commits what it holds first, so that
  // others never wait for it while it waits.
  bool before_wait(IndexedStore* waiting, bool beginning) override {
    end_reads(waiting);
    if (!commits_held) {
      for (auto& link : links)
        if (link->store.get() != waiting) link->commit();
      return true;
    }
    if (!beginning) return true;
    return may_wait_for(file_writer(waiting->identity()));
  }
  // Notes the wait for `holder` (waits.h): false, and the circle noted,
  // when the holder waits for this request.
  bool may_wait_for(const void* holder) {
    if (begin_wait(this, holder)) return true;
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

  // Takes back what the request wrote since its last commit: each file's
  // pending transaction rolled back, the locks of the records it changed
  // given up (the records stand as they were), its reads ended.  The
  // handles still open stay open; their close commits nothing more.
  void take_back() {
    end_holds(this);
    for (auto& link : links) {
      if (link->store) {
        link->store->end_held_read();
        if (link->store->in_transaction()) link->store->rollback();
      }
      for (LockKey& n : link->dirty) {
        locks().unlock(n, link->owner);
        link->spare_keys.push_back(std::move(n));
      }
      link->dirty.clear();
    }
  }

  // Commits every file's pending transaction.  One file: its commit.
  // Several: all of them or none (commit_log.h), the locks of the records
  // they changed kept until every file stands as the answer will say.
  // Work files (work_files.h) commit first, on their own.  The instant
  // the commit log's entry is on disk and the instant after each commit
  // that another file's still follows are points of the crash test hook
  // (crash_point.h).
  Status commit_all() {
    end_reads();
    end_holds(this);
    size_t together = 0;
    for (const auto& link : links)
      if (link->store && link->store->in_transaction() && link->store->pooled()) ++together;
    if (together > 1) return commit_together();
    Status result = status::kOk;
    for (size_t i = 0; i < links.size(); ++i) {
      FileLink& link = *links[i];
      const bool pending = link.store && link.store->in_transaction();
      Status st = link.commit();
      if (!st.ok() && result.ok()) result = st;
      if (!link.failed.ok() && result.ok()) result = link.failed;
      if (!link.failed.ok()) note_failed(link);
      if (pending && pending_after(i)) count_change_for_crash();
    }
    return result;
  }
  Status commit_together();  // file_links.cpp

  // Whether a file opened after the i-th holds a pending transaction.
  bool pending_after(size_t i) const {
    for (size_t j = i + 1; j < links.size(); ++j)
      if (links[j]->store && links[j]->store->in_transaction()) return true;
    return false;
  }

  // Gives up the request's connection to a file that no handle of the
  // request has open (its writes committed), before the file is removed, so
  // that no connection to a removed file goes back to the pool.  False when a
  // handle still has the file open.
  // A request that opens many files one after another (a run's work files)
  // gives the connections of those it closed longest ago back to the pool
  // (their writes committed at that close), so that it holds a bounded
  // number of connections however many files it opens.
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
      if (l.handles > 0 || !l.store || l.store->in_transaction() || l.store->holds_read() || !l.dirty.empty() ||
          !l.failed.ok())
        continue;
      if (oldest == links.end() || l.closed_at < (*oldest)->closed_at) oldest = it;
    }
    if (oldest == links.end()) return;
    pool().checkin((*oldest)->path, std::move((*oldest)->store));
    links.erase(oldest);
  }

  bool drop(const std::string& path, bool removing = false) {
    auto it = find(path);
    if (it == links.end()) return true;
    if ((*it)->handles > 0) return false;
    (*it)->end_read();
    (*it)->commit();
    if (removing && (*it)->store) (*it)->store->leave_journal_at_close();
    links.erase(it);
    return true;
  }

  // After the request's handles are closed (RequestScope::finish): commits
  // what they left and hands the connections back to the pool.
  Status release() {
    Status result = commit_all();
    pool().checkin_all(links);
    for (auto& link : links) {
      if (spare_links.size() < kSpareLinks) {
        std::string room = std::move(link->path);
        room.assign(room.size(), '\0');
        room.clear();
        *link = FileLink{};
        link->path = std::move(room);
        spare_links.push_back(std::move(link));
      }
    }
    links.clear();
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
  bool holds_lock = false;
  LockKey lock;            // the lock held since the last read
  std::string scratch, scratch2, probe;
  struct stat seen {};     // what stat told of `local` while its name was mapped
  bool have_seen = false;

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
  if (store.in_transaction() || !of.scope) return locks().stamp();
  if (!store.holds_read()) {
    link.read_since = locks().stamp();
    store.begin_read();
  }
  return link.read_since;
}

// Ends the held read of the handle's link, so that the next read sees the
// file as it stands now.
inline void fresh_read(OpenFile& of) {
  if (of.scope && of.link->store->holds_read()) of.link->end_read();
}

// After a change through the handle's link: a transaction that has grown
// large is committed as it goes.
inline void commit_if_large(OpenFile& of) {
  if (of.scope && of.scope->commits_held) return;
  FileLink& link = *of.link;
  if (link.store->pending_changes() < kChangesPerCommit) return;
  if (link.commit().ok()) link.store->start_writeback();
}

inline void release_lock(OpenFile& of) {
  if (of.holds_lock) locks().unlock(of.lock, of.owner);
  of.holds_lock = false;
}

// Before a wait for the record lock `name` that another holds: what
// RequestState::before_wait does before a wait for a writer.  False: the
// holder waits for this request, which does not wait then.  A wait that
// went on ends with end_wait(of.owner).
inline bool before_lock_wait(OpenFile& of, const LockKey& name) {
  if (!of.scope) {
    if (of.link) of.link->commit();
    return true;
  }
  if (!of.scope->commits_held) {
    of.scope->commit_all();
    return true;
  }
  of.scope->end_reads();
  return of.scope->may_wait_for(locks().holder(name));
}

// While a wait for the lock `name` sleeps: the lock may have passed to
// another holder, which may wait for this request; false then (waits.h).
// A holder already noted is not noted again at each wake: a circle that it
// closes later is found by its own wait, which walks to this one.
inline std::function<bool()> lock_still_waits(OpenFile& of, const LockKey& name) {
  return [&of, &name, noted = static_cast<const void*>(nullptr)]() mutable {
    if (!of.scope || !of.scope->commits_held) return true;
    const void* holder = locks().holder(name);
    if (!holder || holder == noted) return true;
    if (!of.scope->may_wait_for(holder)) return false;
    noted = holder;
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

// Opens the link of `of` on an indexed file (the request's link to it, or a
// new one) and serves the program's spec.
Status open_indexed(const FileSpec& spec, OpenFile& of, std::string* error);

}  // namespace ips::files
