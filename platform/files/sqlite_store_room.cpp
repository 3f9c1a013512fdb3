// A full journal of an SQLite store (sqlite_store.h): the fold that gives
// its room back, and the transaction made again after it.
#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/sqlite_store.h"

namespace ips::files::sqlite {

// Makes one change with no retry and no record of it. fold_and_redo() calls this and not change(),
// so that redone changes are not kept or counted twice.
Status SqliteStore::make(Change::Kind kind, const char* area, const FileSpec* spec) {
  switch (kind) {
    case Change::kInsert: return insert_once(area);
    case Change::kUpdate: return update_once(area);
    case Change::kRemove: return remove_once(area);
    case Change::kReset: return reset_once(*spec);
  }
  return status::kPermanent;
}

Status SqliteStore::change(Change::Kind kind, const char* area, const FileSpec* spec) {
  last_rc_ = SQLITE_OK;
  Status st = make(kind, area, spec);
  // Retried once only: if the journal has no room even after the fold, the error goes to the
  // caller.
  if (st == status::kPermanent && no_room() && fold_and_redo()) st = make(kind, area, spec);
  // Equality, not >=, so the cache is resized just as the count reaches the limit and not at every
  // change after it.
  if (++written_ == kWriterAfterChanges) {
    const int64_t kib = std::max<int64_t>(kCacheKiB, kWriterCachePages * page_size_ / 1024);
    if (kib != cache_kib_) {
      close_rewrite_blob();
      set_cache(static_cast<int>(kib));
    }
  }
  if (st.successful()) {
    if (kind == Change::kReset) touched_all_ = true;
    else if (area && has_spec_) touched_.append(area + spec_.keys[0].offset, spec_.keys[0].length);
  }
  if (st.successful() && kept_all_) {
    const size_t n = area ? spec_.record_length : 0;
    // Past this limit the list is dropped whole, since a partial list could not rebuild the
    // transaction; a full journal is then an error.
    if (kept_areas_.size() + n > kChangeBytes) {
      forget_changes();
      kept_all_ = false;
    } else if (kind == Change::kReset) {
      // For a reset, the last field is an index into kept_specs_; for other changes it is a byte
      // offset into kept_areas_.
      changes_kept_.push_back(Change{kind, st, kept_specs_.size()});
      kept_specs_.push_back(*spec);
    } else {
      changes_kept_.push_back(Change{kind, st, kept_areas_.size()});
      kept_areas_.append(area, n);
    }
  }
  return st;
}

bool SqliteStore::no_room() const {
  const int primary = last_rc_ & 0xff;
  if (primary == SQLITE_FULL || last_rc_ == SQLITE_IOERR_WRITE) return true;
  // Other I/O errors count only when the system's error number says the disk, file size or quota
  // ran out.
  return primary == SQLITE_IOERR && (last_errno_ == ENOSPC || last_errno_ == EFBIG || last_errno_ == EDQUOT);
}

bool SqliteStore::fold_journal() {
  wal_frames_ = 0;
  // Copies the whole journal into the file, waits (as a writer waits) for
  // the readers that still read from it, and empties it.
  return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}

// Rolls back, folds the journal and replays the kept changes in order. True means the transaction
// stands as before and the failed change can be tried again.
bool SqliteStore::fold_and_redo() {
  if (!kept_all_) return false;
  std::vector<Change> redo = std::move(changes_kept_);
  std::string areas = std::move(kept_areas_);
  std::vector<FileSpec> specs = std::move(kept_specs_);
  const std::string why = error_;
  const int rc = last_rc_, err = last_errno_;
  std::vector<Progress> progress = std::move(progress_);  // written again at the commit
  std::string touched = std::move(touched_);
  const bool touched_all = touched_all_, made_tables = made_tables_;
  // Must come before the fold: SQLite refuses a checkpoint on a connection that is inside a
  // transaction.
  rollback();
  bool done = fold_journal() && ensure_transaction().ok();
  if (done) {
    progress_ = std::move(progress);
    touched_ = std::move(touched);
    touched_all_ = touched_all;
    made_tables_ = made_tables;
  }
  for (const Change& c : redo) {
    if (!done) break;
    const bool reset = c.kind == Change::kReset;
    // Each change must give the status it gave the first time, because the program has already
    // been told that one.
    done = make(c.kind, reset ? nullptr : areas.data() + c.at, reset ? &specs[c.at] : nullptr) == c.status;
  }
  if (done) {
    changes_kept_ = std::move(redo);
    kept_areas_ = std::move(areas);
    kept_specs_ = std::move(specs);
    return true;
  }
  if (in_txn_) rollback();
  forget_changes();
  undone_ = !redo.empty();  // the transaction's earlier changes are gone: its commit tells
  // The rollback and replay may have overwritten these, and the caller should see the error that
  // started it all.
  error_ = why;
  last_rc_ = rc;
  last_errno_ = err;
  return false;
}

}  // namespace ips::files::sqlite
