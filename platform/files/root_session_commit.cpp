// The commit's writes of a file's pending changes in a request's session
// (root_session.h): its rows, keys and progress records written in the
// session's one transaction, undone when that fails, and the file's state
// after it.
#include "platform/files/root_session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>

#include "platform/files/durability.h"
#include "platform/files/file_stamps.h"
#include "platform/files/journal_flush.h"
#include "platform/files/record_locks.h"
#include "platform/files/root_session_parts.h"

namespace ips::files::store {

using namespace session_parts;

// ---------------------------------------------------------------- the commit's writes

namespace {

int step_done(sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc;
}

}  // namespace

Status FileStore::apply(Connection& c, std::vector<std::shared_ptr<FileEntry>>* put, std::vector<std::string>* gone,
                        std::string* error) {
  (void)gone;
  sqlite3* db = c.db;
  auto sql_fail = [&](const char* what) {
    *error = path_ + ": " + what + ": " + sqlite3_errmsg(db);
    if (no_room(db)) *error += " (the disk is full)";
    return status::kPermanent;
  };
  // The keys as the catalogue keeps them, for a file this commit makes or
  // lays out anew.
  const std::string keys_text = made_ || relayout_ ? encode_keys(layout_.keys) : std::string();
  int64_t id = entry_ ? entry_->id : 0;
  std::shared_ptr<FileEntry> fresh;  // the entry the commit leaves, when it is a new one
  if (made_ || relayout_) {
    // Another request may have made the file since this one found it missing.
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, record_length, keys FROM ips_files WHERE name = ?1", -1, &s, nullptr) !=
        SQLITE_OK)
      return sql_fail("looking the file up");
    bind_text(s, 1, name_);
    int64_t found_id = 0;
    uint32_t found_len = 0;
    std::string found_keys;
    if (sqlite3_step(s) == SQLITE_ROW) {
      found_id = sqlite3_column_int64(s, 0);
      found_len = static_cast<uint32_t>(sqlite3_column_int64(s, 1));
      found_keys = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    }
    sqlite3_finalize(s);
    if (found_id != 0 && only_new_) {
      *error = path_ + ": a file of that name was made meanwhile";
      return status::kNameTaken;
    }
    if (found_id != 0 && !reset_ && (found_len != layout_.record_length || found_keys != keys_text)) {
      *error = path_ + ": the file was made meanwhile with another layout";
      return status::kAttributes;
    }
    if (found_id == 0) {
      if (sqlite3_prepare_v2(db, "INSERT INTO ips_files(name, path, record_length, keys) VALUES (?1, ?2, ?3, ?4)", -1,
                             &s, nullptr) != SQLITE_OK)
        return sql_fail("making the file");
      bind_text(s, 1, name_);
      bind_text(s, 2, stored_path(name_, path_));  // below the root: the store names no folder of the machine
      sqlite3_bind_int64(s, 3, layout_.record_length);
      bind_text(s, 4, keys_text);
      int rc = sqlite3_step(s);
      sqlite3_finalize(s);
      if (rc != SQLITE_DONE) return sql_fail("making the file");
      id = sqlite3_last_insert_rowid(db);
    } else {
      id = found_id;
      if (found_len != layout_.record_length || found_keys != keys_text) {
        if (sqlite3_prepare_v2(db, "UPDATE ips_files SET record_length = ?2, keys = ?3 WHERE id = ?1", -1, &s,
                               nullptr) != SQLITE_OK)
          return sql_fail("laying the file out anew");
        sqlite3_bind_int64(s, 1, id);
        sqlite3_bind_int64(s, 2, layout_.record_length);
        bind_text(s, 3, keys_text);
        int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return sql_fail("laying the file out anew");
      }
    }
    // The process's entry of the file when it knows it already (made by
    // another request meanwhile): one entry a file, one counter of its
    // sequences.
    std::shared_ptr<FileEntry> known_entry = session_->store().find(name_);
    if (known_entry && known_entry->id == id && known_entry->record_length == layout_.record_length &&
        known_entry->keys_text == keys_text && known_entry != entry_) {
      fresh = known_entry;
    } else if (!entry_ || entry_->id != id || relayout_ || found_len != layout_.record_length ||
               found_keys != keys_text) {
      fresh = std::make_shared<FileEntry>();
      fresh->id = id;
      fresh->name = name_;
      fresh->path = path_;
      fresh->record_length = layout_.record_length;
      fresh->keys_text = keys_text;
      fresh->keys = layout_.keys;
    }
  }
  // A file removed since this request opened it (by another request, or by
  // another program beside the host: ips-data remove) takes none of its
  // changes: they would lie in the store under no file, answered as saved.
  if (!made_ && !relayout_ && entry_) {
    sqlite3_stmt* s = c.get(Connection::kFileNextSeq);
    if (!s) return sql_fail("looking the file up");
    sqlite3_bind_int64(s, 1, id);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) {
      *error = path_ + ": the file was removed meanwhile";
      return status::kPermanent;
    }
    if (rc != SQLITE_ROW) return sql_fail("looking the file up");
  }
  if (reset_ && id != 0) {
    const std::string f = std::to_string(id);
    const std::string lo = std::to_string(id << kIdShift), hi = std::to_string(((id + 1) << kIdShift) - 1);
    const std::string sql = "DELETE FROM ips_keys WHERE file = " + f + "; DELETE FROM ips_records WHERE id BETWEEN " +
                            lo + " AND " + hi + "; DELETE FROM ips_progress WHERE file = " + f + ";";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return sql_fail("emptying the file");
  }
  // The sequences this request gave: a store written by another program
  // since this one last read or wrote the file's next sequence may hold
  // some of them already; they are then moved past what it holds, in order.
  int64_t stored_next = 1, shift = 0;
  const bool dups = any_duplicates(layout_);
  if (dups && !new_seqs_.empty()) {
    sqlite3_stmt* s = c.get(Connection::kFileNextSeq);
    if (!s) return sql_fail("reading the file's sequence");
    sqlite3_bind_int64(s, 1, id);
    if (sqlite3_step(s) == SQLITE_ROW) stored_next = sqlite3_column_int64(s, 0);
    sqlite3_reset(s);
    // The process's entry of the file, whose counter gave the sequences
    // (none for a file the request made: it numbered its own from 1).
    FileEntry* counter = fresh ? fresh.get() : entry_.get();
    const int64_t least = *std::min_element(new_seqs_.begin(), new_seqs_.end());
    const int64_t most = *std::max_element(new_seqs_.begin(), new_seqs_.end());
    std::unique_lock<std::mutex> l;
    int64_t known = 0;
    if (counter) {
      l = std::unique_lock<std::mutex>(counter->seq_mutex);
      known = counter->stored_next_seq;
    }
    // Sequences that the store may hold already: a file made here numbered
    // its own, and another program may have written the file since this
    // one last read or wrote its next sequence.  They move past both what
    // the store holds and what this process's counter gave out, in order.
    const bool foreign = made_ ? !reset_ || entry_ == nullptr : (!reset_ && stored_next != known);
    if (foreign) {
      int64_t base = stored_next;
      if (counter) base = std::max(base, counter->next_seq);
      if (least < base) {
        shift = base - least;
        if (counter) counter->next_seq = std::max(counter->next_seq, most + shift + 1);
      }
    }
    // What another program gave is never given by this one.
    if (counter) counter->next_seq = std::max(counter->next_seq, stored_next);
  }
  // Record ids: the next after the file's highest.
  int64_t next_id = 0;
  auto take_id = [&](int64_t* out) -> bool {
    if (next_id == 0) {
      sqlite3_stmt* s = c.get(Connection::kMaxId);
      if (!s) return false;
      sqlite3_bind_int64(s, 1, id << kIdShift);
      sqlite3_bind_int64(s, 2, ((id + 1) << kIdShift) - 1);
      int64_t most = 0;
      if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL) most = sqlite3_column_int64(s, 0);
      sqlite3_reset(s);
      next_id = std::max(most, id << kIdShift) + 1;
    }
    *out = next_id++;
    return true;
  };
  const size_t keep = keys_end(layout_);
  sqlite3_stmt* find = c.get(Connection::kRecordId);
  sqlite3_stmt* ins_rec = c.get(Connection::kInsertRecord);
  sqlite3_stmt* upd_rec = c.get(Connection::kUpdateRecord);
  sqlite3_stmt* del_rec = c.get(Connection::kDeleteRecord);
  sqlite3_stmt* ins_key = c.get(Connection::kInsertKey);
  sqlite3_stmt* del_key = c.get(Connection::kDeleteKey);
  if (!find || !ins_rec || !upd_rec || !del_rec || !ins_key || !del_key) return sql_fail("preparing the commit");
  auto key_row = [&](sqlite3_stmt* s, size_t k, const std::string& data, int64_t seq, int64_t rid) {
    const KeySpec& ks = layout_.keys[k];
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_int(s, 2, static_cast<int>(k));
    sqlite3_bind_blob(s, 3, data.data() + ks.offset, static_cast<int>(ks.length), SQLITE_STATIC);
    sqlite3_bind_int64(s, 4, seq);
    if (rid) sqlite3_bind_int64(s, 5, rid);
    return step_done(s);
  };
  // A key with duplicates whose sequence another program gave meanwhile (a
  // load beside the host) takes the next of this process's counter, past
  // what the store holds, and the record's row keeps it.
  bool reseq = false;
  auto put_key = [&](size_t k, Image& img, int64_t rid) {
    int rc = key_row(ins_key, k, img.data, k == 0 ? 0 : img.seqs[k], rid);
    for (int tries = 0; (rc & 0xff) == SQLITE_CONSTRAINT && k > 0 && layout_.keys[k].duplicates && tries < 16; ++tries) {
      FileEntry* counter = fresh ? fresh.get() : entry_.get();
      int64_t next = std::max(stored_next, img.seqs[k] + 1);
      if (counter) {
        std::lock_guard<std::mutex> l(counter->seq_mutex);
        counter->next_seq = std::max(counter->next_seq, next);
        next = counter->next_seq++;
      }
      img.seqs[k] = next;
      stored_next = std::max(stored_next, next + 1);
      reseq = true;
      rc = key_row(ins_key, k, img.data, img.seqs[k], rid);
    }
    return rc;
  };
  auto keep_seqs = [&](const Image& img, int64_t rid) {
    if (!reseq) return SQLITE_DONE;
    reseq = false;
    const std::string packed = pack_seqs(img.seqs);
    sqlite3_bind_int64(upd_rec, 1, rid);
    bind_blob(upd_rec, 2, img.data);
    bind_blob(upd_rec, 3, packed);
    return step_done(upd_rec);
  };
  // Two passes over the records, so that a key value a record gives up
  // (removed, or rewritten with another value of a key without duplicates)
  // is free before any record of the commit takes it, whatever their order:
  // first every removal and every key a rewrite moves from, then the rows
  // the commit leaves.
  struct Stored {
    int64_t rid = 0;
    std::string old;  // the record's bytes up to its last key
    std::vector<int64_t> old_seqs;
  };
  std::vector<Stored> stored(records_.size());
  int64_t most_seq = 0;
  size_t at = 0;
  for (auto& [prime, img] : records_) {
    Stored& was = stored[at++];
    if (shift != 0 && !img.removed)
      for (size_t k = 1; k < img.seqs.size(); ++k)
        if (img.seqs[k] != 0 && std::find(new_seqs_.begin(), new_seqs_.end(), img.seqs[k]) != new_seqs_.end())
          img.seqs[k] += shift;
    for (int64_t q : img.seqs) most_seq = std::max(most_seq, q);
    // The record as the store holds it now.
    if (!reset_ && !img.fresh) {
      sqlite3_bind_int64(find, 1, id);
      bind_blob(find, 2, prime);
      int rc = sqlite3_step(find);
      if (rc == SQLITE_ROW) {
        was.rid = sqlite3_column_int64(find, 0);
        const void* d = sqlite3_column_blob(find, 1);
        was.old.assign(static_cast<const char*>(d ? d : ""),
                       std::min(keep, static_cast<size_t>(sqlite3_column_bytes(find, 1))));
        unpack_seqs(sqlite3_column_blob(find, 2), sqlite3_column_bytes(find, 2), layout_.keys.size(), &was.old_seqs);
      }
      sqlite3_reset(find);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return sql_fail("reading a record");
    }
    if (was.rid == 0) continue;
    if (was.old.size() < keep) was.old.resize(keep, ' ');
    if (was.old_seqs.size() < layout_.keys.size()) was.old_seqs.resize(layout_.keys.size(), 0);
    if (img.removed) {
      for (size_t k = 0; k < layout_.keys.size(); ++k)
        if (key_row(del_key, k, was.old, k == 0 ? 0 : was.old_seqs[k], 0) != SQLITE_DONE) return sql_fail("deleting a key");
      sqlite3_bind_int64(del_rec, 1, was.rid);
      if (step_done(del_rec) != SQLITE_DONE) return sql_fail("deleting a record");
      continue;
    }
    for (size_t k = 1; k < layout_.keys.size(); ++k) {
      const KeySpec& ks = layout_.keys[k];
      const bool same = was.old.compare(ks.offset, ks.length, img.data, ks.offset, ks.length) == 0;
      // A rewrite that leaves a key with duplicates as the store holds it
      // keeps the record's place among its duplicates, whatever place the
      // request read it at (the record rewritten by another request since,
      // or laid anew): a walk of that key under way elsewhere then meets it
      // once.  A place this request gave it (written anew) stays.
      if (same && ks.duplicates && img.seqs[k] != was.old_seqs[k] &&
          std::find(new_seqs_.begin(), new_seqs_.end(), img.seqs[k]) == new_seqs_.end())
        img.seqs[k] = was.old_seqs[k];
      if (same && was.old_seqs[k] == img.seqs[k]) continue;
      if (key_row(del_key, k, was.old, was.old_seqs[k], 0) != SQLITE_DONE) return sql_fail("moving a key");
    }
  }
  at = 0;
  for (auto& [prime, img] : records_) {
    Stored& was = stored[at++];
    if (img.removed) continue;
    const std::string seqs = dups ? pack_seqs(img.seqs) : std::string();
    int64_t rid = was.rid;
    if (rid != 0) {
      sqlite3_bind_int64(upd_rec, 1, rid);
      bind_blob(upd_rec, 2, img.data);
      if (dups) bind_blob(upd_rec, 3, seqs);
      else sqlite3_bind_null(upd_rec, 3);
      if (step_done(upd_rec) != SQLITE_DONE) return sql_fail("rewriting a record");
      for (size_t k = 1; k < layout_.keys.size(); ++k) {
        const KeySpec& ks = layout_.keys[k];
        if (was.old.compare(ks.offset, ks.length, img.data, ks.offset, ks.length) == 0 && was.old_seqs[k] == img.seqs[k])
          continue;
        int rc = put_key(k, img, rid);
        if (rc != SQLITE_DONE) {
          if ((rc & 0xff) == SQLITE_CONSTRAINT) {
            *error = path_ + ": an alternate key without duplicates was taken by another program meanwhile";
            return status::kPermanent;
          }
          return sql_fail("moving a key");
        }
      }
      if (keep_seqs(img, rid) != SQLITE_DONE) return sql_fail("rewriting a record");
      for (int64_t q : img.seqs) most_seq = std::max(most_seq, q);
      continue;
    }
    if (!take_id(&rid)) return sql_fail("numbering a record");
    sqlite3_bind_int64(ins_rec, 1, rid);
    bind_blob(ins_rec, 2, img.data);
    if (dups) bind_blob(ins_rec, 3, seqs);
    else sqlite3_bind_null(ins_rec, 3);
    if (step_done(ins_rec) != SQLITE_DONE) return sql_fail("writing a record");
    for (size_t k = 0; k < layout_.keys.size(); ++k) {
      int rc = put_key(k, img, rid);
      if (rc != SQLITE_DONE) {
        if ((rc & 0xff) == SQLITE_CONSTRAINT) {
          *error = path_ + ": a key without duplicates was taken by another program meanwhile";
          return status::kPermanent;
        }
        return sql_fail("writing a key");
      }
    }
    if (keep_seqs(img, rid) != SQLITE_DONE) return sql_fail("writing a record");
    for (int64_t q : img.seqs) most_seq = std::max(most_seq, q);
  }
  for (const auto& [pname, p] : progress_) {
    sqlite3_stmt* s = c.get(p.first ? Connection::kDeleteProgress : Connection::kPutProgress);
    if (!s) return sql_fail("preparing a progress record");
    sqlite3_bind_int64(s, 1, id);
    bind_text(s, 2, pname);
    if (!p.first) bind_text(s, 3, p.second);
    if (step_done(s) != SQLITE_DONE) return sql_fail("writing a progress record");
  }
  // The next sequence moves only past sequences this commit gave (what it
  // kept of the records' own was below it already), never back.
  if (dups && !new_seqs_.empty() && most_seq >= stored_next) {
    sqlite3_stmt* s = c.get(Connection::kSetNextSeq);
    if (!s) return sql_fail("keeping the file's sequence");
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_int64(s, 2, most_seq + 1);
    if (step_done(s) != SQLITE_DONE) return sql_fail("keeping the file's sequence");
    committed_next_seq_ = most_seq + 1;
  } else {
    committed_next_seq_ = dups && !new_seqs_.empty() ? stored_next : 0;
  }
  // What the store holds of the next sequence is kept in the process's
  // entry while this transaction holds the store's writer, so that the next
  // commit of the file, of whichever request, compares with it; a commit
  // that then fails puts it back.
  seq_entry_ = fresh ? fresh : entry_;
  if (seq_entry_ && committed_next_seq_ > 0) {
    std::lock_guard<std::mutex> l(seq_entry_->seq_mutex);
    kept_next_seq_ = seq_entry_->stored_next_seq;
    seq_entry_->stored_next_seq = committed_next_seq_;
    if (seq_entry_->next_seq != 0 && seq_entry_->next_seq < committed_next_seq_)
      seq_entry_->next_seq = committed_next_seq_;
  } else {
    seq_entry_.reset();
  }
  if (fresh) put->push_back(fresh);
  pending_entry_ = fresh;

  return status::kOk;
}

void FileStore::undo_apply() {
  if (seq_entry_) {
    std::lock_guard<std::mutex> l(seq_entry_->seq_mutex);
    if (seq_entry_->stored_next_seq == committed_next_seq_) seq_entry_->stored_next_seq = kept_next_seq_;
  }
  seq_entry_.reset();
  pending_entry_.reset();
  committed_next_seq_ = 0;
}

void FileStore::after_commit(bool ok, uint64_t number) {
  end_walk();
  if (ok) {
    if (pending_entry_) {
      if (entry_ && entry_ != pending_entry_) pending_entry_->last_commit.store(entry_->last_commit.load());
      entry_ = std::move(pending_entry_);
      session_->store().catalogue_changed({entry_}, {});
    }
    if (entry_ && number) entry_->last_commit.store(number, std::memory_order_release);
  } else {
    if (seq_entry_) {
      std::lock_guard<std::mutex> l(seq_entry_->seq_mutex);
      if (seq_entry_->stored_next_seq == committed_next_seq_) seq_entry_->stored_next_seq = kept_next_seq_;
    }
    pending_entry_.reset();
    if (entry_) {
      layout_.record_length = entry_->record_length;
      layout_.keys = entry_->keys;
    } else {
      layout_ = FileSpec{};
    }
  }
  made_ = false;
  reset_ = false;
  relayout_ = false;
  only_new_ = false;
  changes_ = 0;
  records_.clear();
  hiding_ = 0;
  for (auto& m : alt_) m.clear();
  alt_.resize(layout_.keys.size());
  progress_.clear();
  new_seqs_.clear();
  committed_next_seq_ = 0;
  seq_entry_.reset();
}

}  // namespace ips::files::store
