// The record-file runtime: handles, their opens and reads, requests, record
// locks and the pool of indexed-file connections (the writes are in
// record_file_writes.cpp, a request's scope in request_scope.cpp).
//
// Within a request (RequestScope) every handle on one indexed file uses one
// connection (a FileLink), so the handles see each other's writes at once.
// The writes of a link form one transaction, opened at the first write and
// committed when the last handle of the file in the request closes, when the
// request ends, before the request waits for anything, or after every
// thousand changes (so that batch work keeps the journal small).  The reads
// of a link form one read, from the first of them until a change through the
// link, the last close, a commit of the request or a wait: a request reads
// each file as it stood at its first read of it.  Connections go back to a
// pool per file at the end of the request (a request that has opened many
// files gives back, at a last close, those of the files it closed longest
// ago).
//
// Record locks: a read through a handle opened for update locks the record
// (file + prime key) for the request until the handle's next operation.  A
// rewrite or delete takes the lock of the record it changes (the one just
// read, or the one the area's prime key names) and keeps it until its
// transaction is committed, so no other request reads or changes the record
// before the change is visible to it.  A request never waits for its own
// locks.
//
// The locks are in record_locks.h, the stores in root_store.h, the links
// and the state of open handles in file_links.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/block_copy.h"
#include "platform/files/commit_hold.h"
#include "platform/files/engine.h"
#include "platform/files/file_links.h"
#include "platform/files/file_owner.h"
#include "platform/files/file_stamps.h"
#include "platform/files/held_take_back.h"
#include "platform/files/journal_flush.h"
#include "platform/files/local_fs.h"
#include "platform/files/plain_open.h"
#include "platform/files/record_file.h"

#include "platform/files/root_store.h"
#include "platform/files/record_file_parts.h"
#include "platform/files/record_counts.h"
#include "platform/files/record_locks.h"
#include "platform/files/root_session.h"
#include "platform/files/short_run.h"
#include "platform/files/windows_name.h"
#include "platform/files/work_files.h"

namespace ips::files {
namespace {

using Clock = std::chrono::steady_clock;

// The record buffers of the handles a thread closed, kept blank for the
// handles it opens next, so that a handle's buffer of a few kilobytes is not
// allocated and freed at every open.
constexpr size_t kBuffersKept = 8;
constexpr size_t kLargestBufferKept = 16 * 1024;
thread_local std::vector<std::string> tl_buffers;

// Makes `buffer` `length` blanks, in a kept buffer's room when it has none.
void blank_buffer(std::string& buffer, size_t length) {
  if (buffer.capacity() < length) {
    for (size_t i = 0; i < tl_buffers.size(); ++i) {
      if (tl_buffers[i].capacity() < length) continue;
      buffer.swap(tl_buffers[i]);
      if (i + 1 != tl_buffers.size()) tl_buffers[i].swap(tl_buffers.back());
      tl_buffers.pop_back();
      break;
    }
  }
  buffer.assign(length, ' ');
}

// Keeps the buffer of a handle being closed, blanked (it is left empty).
void keep_buffer(std::string& buffer) {
  if (buffer.capacity() <= 15 || buffer.capacity() > kLargestBufferKept || tl_buffers.size() >= kBuffersKept) return;
  std::fill(buffer.begin(), buffer.end(), ' ');
  buffer.clear();
  tl_buffers.push_back(std::move(buffer));
}

RuntimeConfig& runtime_config() {
  static RuntimeConfig* c = new RuntimeConfig;  // set once, read by every request
  return *c;
}

Status open_error(int err) {
  if (err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG) return status::kMissing;
  if (err == EACCES || err == EPERM || err == EROFS || err == EISDIR) return status::kNoPermission;
  return status::kPermanent;
}

}  // namespace

// ---------------------------------------------------------------- config

void configure(const RuntimeConfig& c) {
  // The root left has every commit counted on disk before it may go.
  if (c.root != runtime_config().root) store::Store::flush_root();
  runtime_config() = c;
  set_name_root(c.root);
}

const RuntimeConfig& config() { return runtime_config(); }

// ---------------------------------------------------------------- RecordFile

RecordFile::RecordFile(FileSpec spec) : spec_(std::move(spec)) {}

RecordFile::~RecordFile() {
  if (open_) close();
}

const std::string& RecordFile::local_path() const {
  static const std::string none;
  return open_ ? open_->local : none;
}

uint64_t RecordFile::pending_changes() const {
  return open_ && open_->link && open_->link->store ? open_->link->store->pending_changes() : 0;
}

namespace {

// The most a record-sequential file open for input reads ahead at once.
constexpr off_t kReadAhead = 64 * 1024;

Status open_sequential(const FileSpec& spec, OpenFile& of, std::string* error) {
  const char* how = nullptr;
  switch (of.mode) {
    case OpenMode::Input: how = "rb"; break;
    case OpenMode::Output: how = "wb"; break;
    case OpenMode::Extend: how = "ab"; break;
    case OpenMode::InputOutput:
      if (spec.org == Organization::LineSequential)
        return fail(error, status::kNoPermission, "a line-sequential file cannot be opened for update");
      how = "r+b";
      break;
  }
  Status st = probe_local(of.local, writes(of.mode), nullptr, of.have_seen ? &of.seen : nullptr);
  const bool missing = st == status::kMissing;
  if (of.only_new) {
    if (!missing) return fail(error, status::kNameTaken, "a file of that name exists");
    how = "wbx";  // made here, or refused when another made it meanwhile
  }
  if (missing) {
    if (spec.optional && of.mode == OpenMode::Input) {
      of.absent = true;
      return status::kOptionalAbsent;
    }
    if (of.mode != OpenMode::Output && !spec.optional) return fail(error, st, "the file does not exist");
    st = make_parent_folders(of.local);
    if (!st.ok()) return fail(error, st, "cannot make the folders of the file");
    if (of.mode == OpenMode::InputOutput) how = "w+b";  // made, then read and rewritten
  } else if (!st.ok()) {
    std::string not_plain;  // a FIFO, a socket, a device, a folder: refused as the file it is not
    return fail(error, st, not_plain_at(of.local, &not_plain) ? not_plain : "the file refuses this access");
  }
  // Opened without waiting on what stands at the name, and only a plain
  // file (plain_open.h): a FIFO put there since the look above is refused
  // as the look would have.
  std::string not_plain;
  if (spec.org == Organization::RecordSequential && of.mode == OpenMode::Input && !missing) {
    of.fd = open_plain(of.local, O_RDONLY | O_CLOEXEC, 0, &not_plain);
    if (!not_plain.empty()) return fail(error, status::kNoPermission, not_plain);
    if (of.fd < 0) return fail(error, open_error(errno), std::strerror(errno));
    // A read asks for the whole file up to kReadAhead (the size its name's
    // stat found), and for a record at least.
    const off_t size = of.have_seen ? of.seen.st_size : static_cast<off_t>(kReadAhead);
    of.ahead_room = std::max<size_t>(spec.record_length,
                                     static_cast<size_t>(std::min<off_t>(std::max<off_t>(size, 0), kReadAhead)));
    return status::kOk;
  }
  const std::string_view h = how;
  const int flags = (h.find('+') != h.npos ? O_RDWR : h[0] == 'r' ? O_RDONLY : O_WRONLY) |
                    (h[0] == 'w' ? O_CREAT | O_TRUNC : h[0] == 'a' ? O_CREAT | O_APPEND : 0) |
                    (h.find('x') != h.npos ? O_EXCL : 0) | O_CLOEXEC;
  const int fd = open_plain(of.local, flags, 0666, &not_plain);
  if (!not_plain.empty()) return fail(error, status::kNoPermission, not_plain);
  if (fd >= 0) {
    const std::string opened(h.substr(0, h.find('x')));  // fdopen's mode: what the open made is made
    of.fp = ::fdopen(fd, opened.c_str());
    if (!of.fp) ::close(fd);
  }
  if (!of.fp && of.only_new && errno == EEXIST)
    return fail(error, status::kNameTaken, "a file of that name was made meanwhile");
  if (!of.fp) return fail(error, open_error(errno), std::strerror(errno));
  if (missing) {
    NameStamp(of.local).changed();  // made here, the root's owner's
    std::string why;
    if (!give_made(config().root, ::fileno(of.fp), &why)) {
      std::fclose(of.fp);
      of.fp = nullptr;
      ::unlink(of.local.c_str());
      return fail(error, status::kNoPermission, why);
    }
  }
  return missing && of.mode != OpenMode::Output ? status::kOptionalAbsent : status::kOk;
}

bool can_read(OpenMode m) { return m == OpenMode::Input || m == OpenMode::InputOutput; }

}  // namespace

namespace {
Status counted_read(Status st, uint32_t length) {
  if (st.successful()) parts::count_read(length);
  return st;
}

}  // namespace

Status RecordFile::open(std::string_view windows_name, OpenMode mode) {
  return open_handle(windows_name, mode, false);
}

Status RecordFile::open_new(std::string_view windows_name) {
  if (spec_.org == Organization::Indexed) {
    error_.clear();
    return fail(&error_, status::kNoPermission, "only a sequential file is opened as a new file");
  }
  return open_handle(windows_name, OpenMode::Output, true);
}

Status RecordFile::create_new(std::string_view windows_name) {
  return open_handle(windows_name, OpenMode::Output, true);
}

Status RecordFile::open_handle(std::string_view windows_name, OpenMode mode, bool only_new) {
  error_.clear();
  if (open_) return fail(&error_, status::kAlreadyOpen, "the file is open already");
  while (!windows_name.empty() && windows_name.back() == ' ') windows_name.remove_suffix(1);
  auto of = std::make_unique<OpenFile>();
  of->mode = mode;
  of->only_new = only_new;
  // A file of the root's store is found there by its name, whatever the
  // disk holds under it (an open for output may make a work file instead,
  // which goes by the path as the disk spells it).
  const bool stored = spec_.org == Organization::Indexed && mode != OpenMode::Output &&
                      in_root_store(windows_name, &of->local, of.get());
  if (!stored && !map_windows_name_stat(windows_name, &of->local, &of->seen, &of->have_seen))
    return fail(&error_, status::kMissing, "the name does not lead to a file below the data root");
  RequestScope* scope = RequestScope::current();
  of->scope = scope ? scope->state() : nullptr;
  of->owner = of->scope ? static_cast<const void*>(of->scope) : static_cast<const void*>(of.get());
  of->work = mode == OpenMode::Output && !only_new && of->scope && !of->scope->work_marks.empty() &&
             of->scope->take_work_mark(of->local);
  // A work file commits on its own, and a sequential file is written where
  // no take-back reaches: a request that runs short goes no further.
  if (of->scope && (of->work || (spec_.org != Organization::Indexed && writes(mode))) &&
      moves_before_lasting_change())
    return fail(&error_, status::kMoved, "moved before a write that no take-back undoes");
  Status st;
  if (spec_.org == Organization::Indexed) {
    if (spec_.keys.empty() || spec_.record_length == 0)
      return fail(&error_, status::kAttributes, "an indexed file needs a record length and a prime key");
    st = open_indexed(spec_, *of, &error_);
    if (of->scope && writes(mode) && st.successful()) {
      if (change_at_write_) of->change_at_write = true;
      else of->scope->may_change = true;
    }
  } else {
    st = open_sequential(spec_, *of, &error_);
    if (of->scope && writes(mode)) of->scope->outside_writes = true;
  }
  if (!st.successful()) return st;
  if (of->scope) of->scope->open.push_back(this);
  open_ = std::move(of);
  return st;
}

Status RecordFile::close() {
  error_.clear();
  if (!open_) return fail(&error_, status::kNotOpen, "the file is not open");
  OpenFile& of = *open_;
  Status st = status::kOk;
  FileLink* last_closed = nullptr;  // the request's link to a file none of its handles has open now
  if (of.link) {
    release_lock(of);
    FileLink& link = *of.link;
    if (--link.handles == 0) {
      if (of.scope) last_closed = &link;
      link.end_read();
      if (!of.scope || !of.scope->commits_held) {
        st = link.commit();
        if (!st.ok()) error_ = link.failed_detail;
      }
    }
    if (st.ok() && !link.failed.ok()) {
      st = link.failed;
      error_ = link.failed_detail;
    }
    link.failed = status::kOk;
    if (!of.scope) {
      // A handle of no request: its close is its answer.
      std::string why = wait_own_commits();
      if (!why.empty() && st.ok()) st = fail(&error_, status::kPermanent, why);
    }
    if (of.own_link) {
      of.own_link->store.reset();
      of.own_link->session.reset();
      of.own_link.reset();
    }
  } else if (of.fp) {
    int rc = std::fclose(of.fp);
    of.fp = nullptr;
    if (rc != 0) st = fail(&error_, status::kPermanent, std::strerror(errno));
  } else if (of.fd >= 0) {
    int rc = ::close(of.fd);
    of.fd = -1;
    if (rc != 0) st = fail(&error_, status::kPermanent, std::strerror(errno));
  }
  if (of.scope) {
    auto& v = of.scope->open;
    auto it = std::find(v.begin(), v.end(), this);
    if (it != v.end()) v.erase(it);
    if (last_closed) of.scope->closed_last(*last_closed);
  }
  keep_buffer(of.scratch);
  open_.reset();
  return st;
}

namespace parts {

thread_local RecordCounts t_counts;

void prepare_buffers(const FileSpec& spec, OpenFile& of) {
  if (of.scratch.size() != spec.record_length) blank_buffer(of.scratch, spec.record_length);
}

// The second buffer, which few operations need, made when one does.
void prepare_second_buffer(const FileSpec& spec, OpenFile& of) {
  if (of.scratch2.size() != spec.record_length) of.scratch2.assign(spec.record_length, ' ');
}

Status engine_error(OpenFile& of, Status st, std::string* error) {
  if (!st.successful() && error->empty()) *error = of.link->store->error();
  return st;
}

}  // namespace parts

namespace {
using parts::engine_error;
using parts::prepare_buffers;
using parts::prepare_second_buffer;

// Whether a read through the handle locks the record it reads: one opened
// for update does, unless the read is one without a lock.
bool locks_reads(const OpenFile& of, bool no_lock = false) { return of.mode == OpenMode::InputOutput && !no_lock; }

// Reads a record with `fetch` and, on a handle opened for update, locks it.
// A handle that does not lock reads straight into the caller's area (a
// record that is not found leaves the area as it was); one that locks reads
// into of.scratch, which holds the record when the read succeeds.  When
// another request holds the lock, the request does what before_lock_wait
// (file_links.h) says, then waits (lock_wait_ms at most).  The record is read again under the lock
// when it may have changed or gone since the first read: when a changed
// record of its bucket was released meanwhile, or the wait had to sleep.
template <class Fetch>
Status fetch_locked(const FileSpec& spec, OpenFile& of, bool locking, char* area, int64_t* seq, std::string* error,
                    Fetch fetch) {
  if (!locking) {
    const store::InputRead unlocked;
    read_stamp(of);
    return fetch(area, seq);
  }
  prepare_buffers(spec, of);
  release_lock(of);  // its key is the buffer of the lock taken here
  const KeySpec& prime = spec.keys[0];
  bool have_deadline = false;
  Clock::time_point deadline;
  LockKey& name = of.lock;
  for (;;) {
    uint64_t since = read_stamp(of);
    Status st = fetch(of.scratch.data(), seq);
    if (!st.ok()) return st;
    make_lock_key(&name, of.local, of.scratch.data() + prime.offset, prime.length);
    bool unchanged = false;
    if (locks().try_lock(name, of.owner, since, &unchanged)) {
      if (unchanged) {
        of.holds_lock = true;
        return st;
      }
      // Its lock was released after the read began: read it again under the lock.
    } else {
      if (!have_deadline) {
        deadline = Clock::now() + std::chrono::milliseconds(std::max(0, config().lock_wait_ms));
        have_deadline = true;
      }
      // A request that runs short waits for its time at most, then moves.
      Clock::time_point until = deadline;
      const bool short_bound = of.scope && short_run_bound(&until);
      NotedWait noted;
      if (!before_lock_wait(of, name, &noted)) return fail(error, status::kLocked, kWaitsForThis);
      const std::function<bool()> still = lock_still_waits(of, name, noted);
      const bool taken = locks().wait_lock(name, of.owner, since, until, &unchanged, &still, short_bound);
      end_wait(of.owner);
      if (!taken && of.scope && of.scope->circle) return fail(error, status::kLocked, kWaitsForThis);
      if (!taken && short_bound && moves_before_lasting_change())
        return fail(error, status::kMoved, "moved: the record is locked by another request");
      if (!taken) return fail(error, status::kLocked, "the record is locked by another request");
      if (unchanged) {
        of.holds_lock = true;
        return st;
      }
    }
    // The second read sees the file as it stands now.
    fresh_read(of);
    read_stamp(of);
    int64_t seq2 = 0;
    prepare_second_buffer(spec, of);
    st = fetch(of.scratch2.data(), &seq2);
    if (st.ok() && std::memcmp(of.scratch2.data() + prime.offset, of.scratch.data() + prime.offset,
                               prime.length) == 0) {
      std::swap(of.scratch, of.scratch2);
      *seq = seq2;
      of.holds_lock = true;
      return st;
    }
    locks().unlock(name, of.owner);
    if (!st.ok() && st != status::kNotFound) return st;
  }
}

// The position after the record `record` (what a read or start found).
void set_position(const FileSpec& spec, OpenFile& of, const char* record, int key, int64_t seq, bool inclusive) {
  const KeySpec& ks = spec.keys[key];
  of.key = key;
  of.pos = Pos::At;
  of.pos_value.assign(record + ks.offset, ks.length);
  of.pos_seq = seq;
  of.inclusive = inclusive;
}


// After a successful read of the record `record` at (its value, seq) of key
// `key`: "02" when the key allows duplicates and the next record in the
// reading direction has the same value, else "00".  The read also tells a
// sequential-access handle which record a rewrite or delete acts on.
Status finish_read(const FileSpec& spec, OpenFile& of, const char* record, int key, int64_t seq, bool forward,
                   std::string* error) {
  if (spec.access == Access::Sequential) {
    const KeySpec& prime = spec.keys[0];
    of.read_prime.assign(record + prime.offset, prime.length);
  }
  const KeySpec& ks = spec.keys[key];
  if (key == 0 || !ks.duplicates) return status::kOk;
  bool more = false;
  Status st = of.link->store->equal_follows(key, forward, record + ks.offset, seq, &more);
  if (!st.ok()) return engine_error(of, st, error);
  return more ? status::kDuplicateAlt : status::kOk;
}

// What a read by key and a start check first: the handle open for input on
// an indexed file (`needs` says what else was asked), a key of the file, the
// file there.  The handle's lock of its last read is given up on the way.
Status begin_keyed(const FileSpec& spec, OpenFile* open, int key, const char* needs, std::string* error) {
  error->clear();
  if (!open || !can_read(open->mode)) return fail(error, status::kNotInput, "the file is not open for input");
  OpenFile& of = *open;
  if (spec.org != Organization::Indexed) return fail(error, status::kNotInput, needs);
  release_lock(of);
  of.read_ok = false;
  if (key < 0 || static_cast<size_t>(key) >= spec.keys.size())
    return fail(error, status::kPermanent, "the file has no key " + std::to_string(key));
  if (of.absent) {
    of.pos = Pos::Undefined;
    return fail(error, status::kNotFound, "the optional file is not there");
  }
  return status::kOk;
}

}  // namespace

Status RecordFile::read(char* area, int key) {
  Status begun = begin_keyed(spec_, open_.get(), key, "a read by key needs an indexed file", &error_);
  if (!begun.ok()) return begun;
  OpenFile& of = *open_;
  const KeySpec& ks = spec_.keys[key];
  of.probe.assign(area + ks.offset, ks.length);
  int64_t seq = 0;
  IndexedStore* store = of.link->store.get();
  Status st = fetch_locked(spec_, of, locks_reads(of), area, &seq, &error_, [&](char* into, int64_t* s) {
    return store->find(key, of.probe.data(), into, s);
  });
  if (st == status::kLocked) return st;
  if (!st.ok()) {
    of.pos = Pos::Undefined;
    if (st == status::kNotFound) {
      parts::count_missed(spec_.record_length);  // the search was made all the same
      return fail(&error_, st, "no record with that key");
    }
    return engine_error(of, st, &error_);
  }
  const char* record = locks_reads(of) ? of.scratch.data() : area;
  st = finish_read(spec_, of, record, key, seq, true, &error_);
  if (!st.successful()) {
    release_lock(of);
    of.pos = Pos::Undefined;
    return st;
  }
  if (record != area) copy_block(area, record, spec_.record_length);
  set_position(spec_, of, area, key, seq, false);
  of.read_ok = true;
  parts::count_read(spec_.record_length);
  return st;
}

Status RecordFile::start(const char* area, int key, Relation rel, uint32_t length) {
  Status begun = begin_keyed(spec_, open_.get(), key, "start needs an indexed file", &error_);
  if (!begun.ok()) return begun;
  OpenFile& of = *open_;
  prepare_buffers(spec_, of);
  const KeySpec& ks = spec_.keys[key];
  if (length == 0 || length > ks.length) length = ks.length;
  // The leading part compared, filled out to the key's length so that the
  // comparison of whole keys gives the comparison of their leading parts.
  const bool high = rel == Relation::Greater || rel == Relation::LessEqual;
  of.probe.assign(area + ks.offset, length);
  of.probe.resize(ks.length, high ? '\xff' : '\0');
  Seek how = Seek::AtOrAfter;
  int64_t seq = kSeqLowest;
  switch (rel) {
    case Relation::Equal:
    case Relation::GreaterEqual: how = Seek::AtOrAfter; seq = kSeqLowest; break;
    case Relation::Greater: how = Seek::After; seq = kSeqHighest; break;
    case Relation::Less: how = Seek::Before; seq = kSeqLowest; break;
    case Relation::LessEqual: how = Seek::AtOrBefore; seq = kSeqHighest; break;
  }
  int64_t found_seq = 0;
  read_stamp(of);
  Status st = of.link->store->seek(key, how, of.probe.data(), seq, of.scratch.data(), &found_seq);
  if (st.ok() && rel == Relation::Equal &&
      std::memcmp(of.scratch.data() + ks.offset, area + ks.offset, length) != 0)
    st = status::kNotFound;
  if (!st.ok()) {
    of.pos = Pos::Undefined;
    if (st == status::kNotFound) return fail(&error_, st, "no record stands in that relation");
    return engine_error(of, st, &error_);
  }
  set_position(spec_, of, of.scratch.data(), key, found_seq, true);
  return st;
}

namespace {

Status read_indexed(const FileSpec& spec, OpenFile& of, char* area, bool forward, std::string* error,
                    bool no_lock = false) {
  const bool locking = locks_reads(of, no_lock);
  release_lock(of);
  of.read_ok = false;
  if (of.pos == Pos::Undefined || of.pos == Pos::Ended)
    return fail(error, status::kPastEnd, "no next record: the file is at its end or not positioned");
  if (of.absent) {
    of.pos = Pos::Ended;
    return fail(error, status::kAtEnd, "the optional file is not there");
  }
  IndexedStore* store = of.link->store.get();
  const int key = of.key;
  const uint32_t klen = spec.keys[key].length;
  Seek how;
  if (of.pos == Pos::BeforeFirst) {
    if (!forward) {
      of.pos = Pos::Ended;
      return fail(error, status::kAtEnd, "no record before the first");
    }
    of.pos_value.assign(klen, '\0');
    of.pos_seq = kSeqLowest;
    how = Seek::AtOrAfter;
  } else if (forward) {
    how = of.inclusive ? Seek::AtOrAfter : Seek::After;
  } else {
    how = of.inclusive ? Seek::AtOrBefore : Seek::Before;
  }
  int64_t seq = 0;
  Status st = fetch_locked(spec, of, locking, area, &seq, error, [&](char* into, int64_t* s) {
    return store->seek(key, how, of.pos_value.data(), of.pos_seq, into, s);
  });
  if (st == status::kLocked) return st;
  if (st == status::kNotFound) {
    of.pos = Pos::Ended;
    return fail(error, status::kAtEnd, "end of file");
  }
  if (!st.ok()) {
    if (error->empty()) *error = store->error();
    return st;
  }
  const char* record = locking ? of.scratch.data() : area;
  st = finish_read(spec, of, record, key, seq, forward, error);
  if (!st.successful()) {
    release_lock(of);
    return st;
  }
  if (record != area) copy_block(area, record, spec.record_length);
  set_position(spec, of, area, key, seq, false);
  of.read_ok = true;
  return st;
}

// Up to `length` bytes of the file open for input by descriptor into `to`,
// read ahead as the handle asks; -1 when the file fails before any byte
// (errno says why).
ssize_t take_ahead(OpenFile& of, char* to, size_t length) {
  size_t have = of.ahead.size() - of.ahead_at;
  if (have < length) {
    of.ahead.erase(0, of.ahead_at);
    of.ahead_at = 0;
    of.ahead.resize(std::max(of.ahead_room, length));
    while (have < length) {
      ssize_t n = ::read(of.fd, of.ahead.data() + have, of.ahead.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && have == 0) {
        of.ahead.clear();
        return -1;
      }
      if (n <= 0) break;  // the end of the file (or a fault after some bytes, met again by the next read)
      have += static_cast<size_t>(n);
    }
    of.ahead.resize(have);
  }
  const size_t n = std::min(have, length);
  copy_block(to, of.ahead.data() + of.ahead_at, n);
  of.ahead_at += n;
  return static_cast<ssize_t>(n);
}

Status read_record_sequential(const FileSpec& spec, OpenFile& of, char* area, std::string* error) {
  of.read_ok = false;
  if (of.at_end) return fail(error, status::kPastEnd, "read after the end of the file");
  if (!of.fp && of.fd < 0) {  // an optional file that is not there
    of.at_end = true;
    return fail(error, status::kAtEnd, "end of file");
  }
  off_t at = 0;
  size_t n = 0;
  if (of.fd >= 0) {
    at = of.next_offset;
    ssize_t got = take_ahead(of, area, spec.record_length);
    if (got < 0) return fail(error, status::kPermanent, std::strerror(errno));
    n = static_cast<size_t>(got);
    of.next_offset += static_cast<off_t>(n);
  } else {
    at = ftello(of.fp);
    n = std::fread(area, 1, spec.record_length, of.fp);
    if (n == 0 && std::ferror(of.fp)) return fail(error, status::kPermanent, std::strerror(errno));
  }
  if (n == 0) {
    of.at_end = true;
    return fail(error, status::kAtEnd, "end of file");
  }
  of.last_offset = at;
  of.read_ok = true;
  if (n < spec.record_length) {
    std::memset(area + n, ' ', spec.record_length - n);
    return fail(error, status::kShortRecord, "the last record is cut short");
  }
  return status::kOk;
}

Status read_line_sequential(const FileSpec& spec, OpenFile& of, char* area, uint32_t* length,
                            std::string* error) {
  if (of.at_end) return fail(error, status::kPastEnd, "read after the end of the file");
  if (!of.fp) {  // an optional file that is not there
    of.at_end = true;
    return fail(error, status::kAtEnd, "end of file");
  }
  ssize_t n = getdelim(&of.line, &of.line_cap, '\n', of.fp);
  if (n < 0) {
    if (std::ferror(of.fp)) return fail(error, status::kPermanent, std::strerror(errno));
    of.at_end = true;
    return fail(error, status::kAtEnd, "end of file");
  }
  size_t len = static_cast<size_t>(n);
  if (len && of.line[len - 1] == '\n') --len;
  if (len && of.line[len - 1] == '\r') --len;
  size_t put = std::min<size_t>(len, spec.record_length);
  std::memcpy(area, of.line, put);
  std::memset(area + put, ' ', spec.record_length - put);
  if (length) *length = static_cast<uint32_t>(put);
  return status::kOk;
}

}  // namespace

Status RecordFile::read_next(char* area) {
  error_.clear();
  if (!open_ || !can_read(open_->mode)) return fail(&error_, status::kNotInput, "the file is not open for input");
  OpenFile& of = *open_;
  switch (spec_.org) {
    case Organization::Indexed: return counted_read(read_indexed(spec_, of, area, true, &error_), spec_.record_length);
    case Organization::RecordSequential:
      return counted_read(read_record_sequential(spec_, of, area, &error_), spec_.record_length);
    case Organization::LineSequential:
      return counted_read(read_line_sequential(spec_, of, area, nullptr, &error_), spec_.record_length);
  }
  return status::kPermanent;
}

Status RecordFile::read_next_no_lock(char* area) {
  error_.clear();
  if (!open_ || !can_read(open_->mode)) return fail(&error_, status::kNotInput, "the file is not open for input");
  if (spec_.org != Organization::Indexed) return read_next(area);
  return counted_read(read_indexed(spec_, *open_, area, true, &error_, /*no_lock=*/true), spec_.record_length);
}

Status RecordFile::read_previous(char* area) {
  error_.clear();
  if (!open_ || !can_read(open_->mode)) return fail(&error_, status::kNotInput, "the file is not open for input");
  if (spec_.org != Organization::Indexed)
    return fail(&error_, status::kNotInput, "read previous needs an indexed file");
  return counted_read(read_indexed(spec_, *open_, area, false, &error_), spec_.record_length);
}

Status RecordFile::read_line(char* area, uint32_t* line_length) {
  error_.clear();
  if (!open_ || !can_read(open_->mode)) return fail(&error_, status::kNotInput, "the file is not open for input");
  if (spec_.org != Organization::LineSequential)
    return fail(&error_, status::kNotInput, "read line needs a line-sequential file");
  return counted_read(read_line_sequential(spec_, *open_, area, line_length, &error_), spec_.record_length);
}

// ---------------------------------------------------------------- helpers

const RecordCounts& thread_record_counts() { return parts::t_counts; }

bool file_exists(std::string_view windows_name) {
  std::string local;
  if (!map_windows_name(windows_name, &local)) return false;
  Status st;
  std::string error;
  if (const std::shared_ptr<store::Store>& root = store::Store::of_root(&st, &error))
    if (root->find(store::store_name(root->root(), local))) return true;
  struct stat sb;
  return ::stat(local.c_str(), &sb) == 0 && S_ISREG(sb.st_mode);
}

void take_as_work_file(std::string_view windows_name) {
  RequestScope* scope = RequestScope::current();
  std::string local;
  if (!scope || !map_windows_name(windows_name, &local)) return;
  std::vector<std::string>& marks = scope->state()->work_marks;
  if (std::find(marks.begin(), marks.end(), local) == marks.end()) marks.push_back(std::move(local));
}

Status remove_file(std::string_view windows_name) {
  std::string local;
  if (!map_windows_name(windows_name, &local)) return status::kMissing;
  if (RequestScope* scope = RequestScope::current()) {
    if (moves_before_lasting_change()) return status::kMoved;
    if (!scope->state()->drop(local, /*removing=*/true)) return status::kAlreadyOpen;
    scope->state()->outside_writes = true;
  }
  Status st;
  std::string error;
  std::shared_ptr<store::Store> root = store::Store::of_root(&st, &error);
  if (!root) return st;
  const std::string name = store::store_name(root->root(), local);
  if (!name.empty() && root->find(name)) return root->remove_file(name, &error);
  struct stat sb;
  if (::stat(local.c_str(), &sb) != 0) return status::kMissing;
  if (::unlink(local.c_str()) != 0) return errno == EACCES || errno == EPERM ? status::kNoPermission : status::kPermanent;
  for (const char* tail : {"-wal", "-shm", "-journal"}) ::unlink((local + tail).c_str());
  NameStamp(local).changed();
  sync_parent_folder(local);
  return status::kOk;
}

}  // namespace ips::files
