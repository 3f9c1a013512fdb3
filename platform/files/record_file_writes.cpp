// The writes of a record file: write, write a line, rewrite and delete,
// with the record lock a change of an indexed file takes and the checks of
// sequential files (record_file.cpp has the handle, its opens and reads).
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
#include "platform/files/crash_point.h"
#include "platform/files/engine.h"
#include "platform/files/file_links.h"
#include "platform/files/file_stamps.h"
#include "platform/files/local_fs.h"
#include "platform/files/record_file.h"
#include "platform/files/record_file_parts.h"
#include "platform/files/record_counts.h"
#include "platform/files/record_locks.h"
#include "platform/files/windows_name.h"

namespace ips::files {

using Clock = std::chrono::steady_clock;
using parts::engine_error;
using parts::prepare_buffers;
using parts::prepare_second_buffer;

namespace {

// The lock of the record that a rewrite or delete of an indexed file changes:
// the file and the prime key in `area`.  The handle holds it already when
// its last read read that record; otherwise it is taken now, whatever the
// handle read before, and when another request holds it the request first
// does what before_lock_wait says, then waits (lock_wait_ms at most: "51").
// Takes `name` for the request, waiting for another's hold as lock_target
// tells; `held_by` says what holds it in the failure's detail.
Status take_lock(OpenFile& of, LockKey& name, const char* held_by, std::string* error) {
  bool unchanged = false;
  if (locks().try_lock(name, of.owner, 0, &unchanged)) return status::kOk;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, config().lock_wait_ms));
  // A request that runs short waits for its time at most, then moves.
  const bool short_bound = of.scope && short_run_bound(&deadline);
  NotedWait noted;
  if (!before_lock_wait(of, name, &noted)) return fail(error, status::kLocked, kWaitsForThis);
  const std::function<bool()> still = lock_still_waits(of, name, noted);
  const bool taken = locks().wait_lock(name, of.owner, 0, deadline, &unchanged, &still, short_bound);
  end_wait(of.owner);
  if (!taken && of.scope && of.scope->circle) return fail(error, status::kLocked, kWaitsForThis);
  if (!taken && short_bound && moves_before_lasting_change())
    return fail(error, status::kMoved, "moved: the record is locked by another request");
  if (!taken) return fail(error, status::kLocked, held_by);
  return status::kOk;
}

Status lock_target(const FileSpec& spec, OpenFile& of, const char* area, std::string* error) {
  const KeySpec& prime = spec.keys[0];
  const char* key = area + prime.offset;
  if (of.holds_lock && of.lock.name.size() >= prime.length &&
      std::memcmp(of.lock.name.data() + of.lock.name.size() - prime.length, key, prime.length) == 0)
    return status::kOk;
  release_lock(of);
  LockKey& name = of.lock;
  make_lock_key(&name, of.local, key, prime.length);
  const Status taken = take_lock(of, name, "the record is locked by another request", error);
  if (!taken.ok()) return taken;
  of.holds_lock = true;
  return status::kOk;
}

// A change whose write ended a commit made as the handle's writes go
// (commit_if_large) that failed: that commit's status and why, the change
// taken back with the others of the commit.
Status step_failed(OpenFile& of, Status step, std::string* error) {
  *error = of.link->failed_detail.empty() ? of.link->store->error() : of.link->failed_detail;
  return step;
}

// After the change: a changed record stays locked until the change is
// committed; a failed change gives the lock up.
void settle_lock(OpenFile& of, Status st) {
  if (!of.holds_lock) return;
  if (st.successful() && of.link->store->in_transaction()) {
    FileLink& link = *of.link;
    link.dirty.push_back(std::move(of.lock));
    of.holds_lock = false;
    of.lock = link.take_spare();
  } else {
    release_lock(of);
  }
}

// The values of the alternate keys without duplicates that a write or a
// rewrite gives its record, locked until the commit as the record is: two
// requests that give one value to two records at once take turns, and the
// second finds the value taken ("22").  Most files have no such key.
Status lock_unique_values(const FileSpec& spec, OpenFile& of, const char* area, std::string* error) {
  for (size_t k = 1; k < spec.keys.size(); ++k) {
    const KeySpec& ks = spec.keys[k];
    if (ks.duplicates) continue;
    LockKey name = of.link->take_spare();
    std::string file = of.local;
    file += '\x01';
    file += std::to_string(k);
    make_lock_key(&name, file, area + ks.offset, ks.length);
    const Status taken = take_lock(of, name, "the key's value is being written by another request", error);
    if (!taken.ok()) return taken;
    of.link->dirty.push_back(std::move(name));
  }
  return status::kOk;
}

// What a rewrite or delete of an indexed file in sequential access needs:
// that the handle's last operation was a successful read ("43"), and for a
// rewrite that the area's prime key is still the one read ("21").
Status check_sequential_change(const FileSpec& spec, OpenFile& of, bool after_read, const char* area,
                               bool rewriting, std::string* error) {
  if (!after_read) {
    release_lock(of);
    return fail(error, status::kNoPriorRead,
                rewriting ? "rewrite without a successful read before it" : "delete without a successful read before it");
  }
  const KeySpec& prime = spec.keys[0];
  if (rewriting && (of.read_prime.size() != prime.length ||
                    std::memcmp(of.read_prime.data(), area + prime.offset, prime.length) != 0)) {
    release_lock(of);
    return fail(error, status::kKeyChanged, "the prime key was changed since the read");
  }
  return status::kOk;
}

// A write in sequential access: its prime key must be above the last one
// written through the handle, and in extend above the file's highest ("21").
Status check_ascending(const FileSpec& spec, OpenFile& of, const char* area, std::string* error) {
  const KeySpec& prime = spec.keys[0];
  if (!of.order_known && of.mode == OpenMode::Extend) {
    prepare_buffers(spec, of);
    prepare_second_buffer(spec, of);
    of.probe.assign(prime.length, '\xff');
    int64_t seq = 0;
    fresh_read(of);
    Status st = of.link->store->seek(0, Seek::AtOrBefore, of.probe.data(), kSeqHighest, of.scratch2.data(), &seq);
    if (st.ok()) {
      of.last_written.assign(of.scratch2.data() + prime.offset, prime.length);
      of.order_known = true;
    } else if (st != status::kNotFound) {
      return engine_error(of, st, error);
    }
  }
  if (of.order_known && std::memcmp(area + prime.offset, of.last_written.data(), prime.length) <= 0)
    return fail(error, status::kKeyChanged, "the prime key is not above the last one written");
  return status::kOk;
}

// A rewrite or delete of the indexed record `target` by `change` (the
// store's update or remove), under the record's lock: counted, and
// committed as it goes when the transaction has grown large.
template <class Change>
Status change_locked(const FileSpec& spec, OpenFile& of, const char* target, std::string* error, Change change,
                     bool rewriting = false) {
  Status st = lock_target(spec, of, target, error);
  if (!st.ok()) return st;
  if (rewriting) {
    st = lock_unique_values(spec, of, target, error);
    if (!st.ok()) {
      release_lock(of);
      return st;
    }
  }
  st = change(target);
  settle_lock(of, st);
  if (st.successful()) {
    parts::count_changed(spec.record_length);
    count_change_for_crash();
    if (Status step = commit_if_large(of); !step.ok()) return step_failed(of, step, error);
  }
  return st;
}

}  // namespace

Status RecordFile::write(const char* area) {
  error_.clear();
  if (!open_) return fail(&error_, status::kNotOutput, "the file is not open");
  OpenFile& of = *open_;
  if (spec_.org == Organization::LineSequential) return write_line(area, spec_.record_length);
  if (spec_.org == Organization::RecordSequential) {
    if (of.mode != OpenMode::Output && of.mode != OpenMode::Extend)
      return fail(&error_, status::kNotOutput, "the file is not open for output or extend");
    of.read_ok = false;
    if (std::fwrite(area, 1, spec_.record_length, of.fp) != spec_.record_length)
      return fail(&error_, status::kPermanent, std::strerror(errno));
    parts::count_inserted(spec_.record_length);
    return status::kOk;
  }
  if (of.mode == OpenMode::Input) return fail(&error_, status::kNotOutput, "the file is open for input");
  note_change(of);
  release_lock(of);
  of.read_ok = false;
  const bool in_order = spec_.access == Access::Sequential && of.mode != OpenMode::InputOutput;
  if (in_order) {
    Status st = check_ascending(spec_, of, area, &error_);
    if (!st.ok()) return st;
  }
  // The new record's key is locked until the commit, as a changed record's
  // is: a second request writing the same key waits for this one's commit
  // and then finds the record there ("22"), instead of both writing it.
  Status st = lock_target(spec_, of, area, &error_);
  if (!st.ok()) return st;
  st = lock_unique_values(spec_, of, area, &error_);
  if (!st.ok()) {
    release_lock(of);
    return st;
  }
  st = of.link->store->insert(area);
  settle_lock(of, st);
  if (st == status::kDuplicate) return fail(&error_, st, "a record with that key exists");
  if (in_order && st.successful()) {
    const KeySpec& prime = spec_.keys[0];
    of.last_written.assign(area + prime.offset, prime.length);
    of.order_known = true;
  }
  if (st.successful()) {
    parts::count_inserted(spec_.record_length);
    count_change_for_crash();
    if (Status step = commit_if_large(of); !step.ok()) return step_failed(of, step, &error_);
  }
  return engine_error(of, st, &error_);
}

Status RecordFile::write_line(const char* area, uint32_t length) {
  error_.clear();
  if (!open_ || (open_->mode != OpenMode::Output && open_->mode != OpenMode::Extend))
    return fail(&error_, status::kNotOutput, "the file is not open for output or extend");
  if (spec_.org != Organization::LineSequential)
    return fail(&error_, status::kNotOutput, "write line needs a line-sequential file");
  const uint32_t given = length;
  while (length > 0 && area[length - 1] == ' ') --length;
  FILE* fp = open_->fp;
  const std::string& end = config().line_end;
  if ((length && std::fwrite(area, 1, length, fp) != length) ||
      (!end.empty() && std::fwrite(end.data(), 1, end.size(), fp) != end.size()))
    return fail(&error_, status::kPermanent, std::strerror(errno));
  parts::count_inserted(given);
  return status::kOk;
}

Status RecordFile::rewrite(const char* area) {
  error_.clear();
  if (!open_ || open_->mode != OpenMode::InputOutput)
    return fail(&error_, status::kNotIO, "the file is not open for update");
  OpenFile& of = *open_;
  if (spec_.org == Organization::LineSequential)
    return fail(&error_, status::kNotIO, "a line-sequential file is not rewritten");
  const bool after_read = of.read_ok;
  of.read_ok = false;
  if (spec_.org == Organization::RecordSequential) {
    if (!after_read) return fail(&error_, status::kNoPriorRead, "rewrite without a successful read before it");
    if (fseeko(of.fp, of.last_offset, SEEK_SET) != 0 ||
        std::fwrite(area, 1, spec_.record_length, of.fp) != spec_.record_length ||
        std::fflush(of.fp) != 0)
      return fail(&error_, status::kPermanent, std::strerror(errno));
    parts::count_changed(spec_.record_length);
    return status::kOk;
  }
  note_change(of);
  Status st;
  if (spec_.access == Access::Sequential) {
    st = check_sequential_change(spec_, of, after_read, area, true, &error_);
    if (!st.ok()) return st;
  }
  IndexedStore* store = of.link->store.get();
  st = change_locked(spec_, of, area, &error_, [store](const char* a) { return store->update(a); }, true);
  if (st == status::kLocked) return st;
  if (st == status::kNotFound) return fail(&error_, st, "no record with the area's key");
  if (st == status::kDuplicate) return fail(&error_, st, "an alternate key without duplicates is taken");
  return engine_error(of, st, &error_);
}

Status RecordFile::erase(const char* area) {
  error_.clear();
  if (!open_ || open_->mode != OpenMode::InputOutput)
    return fail(&error_, status::kNotIO, "the file is not open for update");
  OpenFile& of = *open_;
  if (spec_.org != Organization::Indexed)
    return fail(&error_, status::kNotIO, "records are deleted from indexed files only");
  const bool after_read = of.read_ok;
  of.read_ok = false;
  note_change(of);
  Status st;
  const char* target = area;
  if (spec_.access == Access::Sequential) {
    st = check_sequential_change(spec_, of, after_read, area, false, &error_);
    if (!st.ok()) return st;
    // The record read, whatever the area holds now.
    prepare_buffers(spec_, of);
    prepare_second_buffer(spec_, of);
    copy_block(of.scratch2.data(), area, spec_.record_length);
    std::memcpy(of.scratch2.data() + spec_.keys[0].offset, of.read_prime.data(), spec_.keys[0].length);
    target = of.scratch2.data();
  }
  IndexedStore* store = of.link->store.get();
  st = change_locked(spec_, of, target, &error_, [store](const char* a) { return store->remove(a); });
  if (st == status::kLocked) return st;
  if (st == status::kNotFound) return fail(&error_, st, "no record with the area's key");
  return engine_error(of, st, &error_);
}

}  // namespace ips::files
