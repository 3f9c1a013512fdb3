// A file's reads in a request's session (root_session.h): the store's rows
// merged with the request's pending changes, in every key order.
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

// ---------------------------------------------------------------- reads

// The record of a row of `st`: its bytes at column `col` in the form the
// session keeps (assign_record), and the sequences of its keys at the next
// column.
void FileStore::take_image(sqlite3_stmt* st, int col, Image* img) const {
  const void* d = sqlite3_column_blob(st, col);
  const int dn = sqlite3_column_bytes(st, col);
  img->removed = false;
  assign_record(&img->data, static_cast<const char*>(d ? d : ""),
                std::min(static_cast<size_t>(dn), static_cast<size_t>(layout_.record_length)), keys_end(layout_));
  unpack_seqs(sqlite3_column_blob(st, col + 1), sqlite3_column_bytes(st, col + 1), layout_.keys.size(), &img->seqs);
}

void FileStore::read_row(sqlite3_stmt* st, AltKey* pos, Image* img) const {
  const void* v = sqlite3_column_blob(st, 0);
  const int vn = sqlite3_column_bytes(st, 0);
  pos->first.assign(static_cast<const char*>(v ? v : ""), static_cast<size_t>(vn));
  pos->second = sqlite3_column_int64(st, 1);
  take_image(st, 2, img);
}

bool FileStore::hides(int k, const AltKey& pos, const Image& img) const {
  if (k == 0) return hidden(pos.first);
  if (reset_) return true;
  if (records_.empty()) return false;
  const KeySpec& p = key_spec(0);
  return records_.count(img.data.substr(p.offset, p.length)) > 0;
}

// ---------------------------------------------------------------- kept reads

namespace {
Seek strict(Seek how) { return forward(how) ? Seek::After : Seek::Before; }
}  // namespace

// The names of this file's reads in what the connection keeps
// (KeptReads::query): a read by prime key, and a seek of key k.
std::string_view FileStore::prime_read(Connection& c, std::string_view prime) const {
  return c.kept.query('F', 0, entry_->id, 0, prime);
}
std::string_view FileStore::seek_read(Connection& c, Seek how, int k, int64_t s, std::string_view v) const {
  return c.kept.query(static_cast<char>('0' + static_cast<int>(how)), k, entry_->id, s, v);
}

const KeptReads::Answer* FileStore::kept_answer(Connection& c, std::string_view q, uint64_t* word) {
  // What the connection kept under the words of stamps no longer in use
  // goes: the new words may show the values the old ones were kept under.
  const Store& store = *session_->store_ptr();
  WordsHold hold;
  // By their serial: stamps given back may leave their address to others.
  const StoreStamps* stamps = store.stamps();
  const uint64_t in = stamps ? stamps->serial() : 0;
  if (c.kept_under != in) {
    c.kept.clear();
    c.kept_under = in;
  }
  if (word_of_ != entry_.get() || word_in_ != in) {
    word_ = store.file_stamp(entry_->identity);
    word_of_ = entry_.get();
    word_in_ = in;
  }
  *word = word_.now();
  if (!FileStamp::quiet(*word) || !session_->may_use_kept()) {
    *word = ~uint64_t{0};  // shows a commit under way: nothing is kept under it
    return nullptr;
  }
  return c.kept.get(q, *word);
}

void FileStore::keep_answer(Connection& c, std::string_view q, uint64_t word, bool found, const AltKey* pos,
                            const Image* img) {
  if (!FileStamp::quiet(word) || !session_->may_keep()) return;
  c.kept.put(q, word, found, pos, img);
}

Status FileStore::store_find_prime(const std::string& prime, Image* out, bool* found, int64_t* id) {
  *found = false;
  if (!entry_) return status::kOk;
  Status st = session_->reading(entry_.get(), &error_);
  if (!st.ok()) return st;
  Connection* c = session_->conn(&st, &error_);
  if (!c) return st;
  uint64_t word = ~uint64_t{0};
  if (!id) {
    const KeptReads::Answer* a = kept_answer(*c, prime_read(*c, prime), &word);
    if (a) {
      *found = a->found;
      if (a->found) *out = a->img;
      return status::kOk;
    }
  }
  if (!session_->sql(&st, &error_)) return st;
  sqlite3_stmt* s = c->get(Connection::kFindPrime);
  if (!s) return fail_sql("reading a record");
  sqlite3_bind_int64(s, 1, entry_->id);
  bind_blob(s, 2, prime);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    *found = true;
    if (id) *id = sqlite3_column_int64(s, 0);
    take_image(s, 1, out);
  }
  sqlite3_reset(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail_sql("reading a record");
  if (!id) {
    const AltKey at(prime, 0);
    keep_answer(*c, prime_read(*c, prime), word, *found, &at, out);
  }
  return status::kOk;
}

void FileStore::end_walk() {
  if (!walk_) return;
  Status st;
  std::string e;
  if (Connection* c = session_->conn(&st, &e)) c->give_back_walk(walk_how_, walk_);
  walk_ = nullptr;
  walk_row_ = false;
}

// A walk is a seek statement left standing on the first row it has not
// passed (walk_pos_): every row of its key beyond walk_lo_ (excluded or not)
// that comes before walk_pos_ is none, since the statement gives the rows
// in order.  A later seek in the same direction whose answer can only be
// such a row is answered from there, by steps of the statement, instead of
// a new search: a read next after a read is one step.  Rows that pending
// changes hide are passed over.
Status FileStore::store_seek(int k, Seek how, const std::string& v, int64_t s, AltKey* pos, const Image** img,
                             bool* found) {
  *found = false;
  if (!entry_ || reset_) return status::kOk;
  Status st = session_->reading(entry_.get(), &error_);
  if (!st.ok()) return st;
  Connection* c = session_->conn(&st, &error_);
  if (!c) return st;
  // What the connection kept answers first, past the records that pending
  // changes hide; the walk does not move meanwhile (what it has passed
  // stays passed).
  uint64_t word = ~uint64_t{0};
  {
    Seek qhow = how;
    std::string_view qv = v;
    int64_t qs = s;
    for (;;) {
      const KeptReads::Answer* a = kept_answer(*c, seek_read(*c, qhow, k, qs, qv), &word);
      if (!a) break;
      if (!a->found) return status::kOk;
      if (!hides(k, a->pos, a->img)) {
        *pos = a->pos;
        *img = &a->img;
        *found = true;
        return status::kOk;
      }
      qhow = strict(how);
      qv = a->pos.first;
      qs = a->pos.second;
    }
  }
  const AltKey from(v, s);
  const int how_i = static_cast<int>(how);
  const bool fwd = forward(how);
  const bool strict = how == Seek::After || how == Seek::Before;
  bool reuse = false;
  if (walk_ && walk_key_ == k && forward(static_cast<Seek>(walk_how_)) == fwd) {
    // The rows the seek asks for all lie among those the walk gives.
    if (fwd) reuse = strict || !walk_lo_excl_ ? from >= walk_lo_ : from > walk_lo_;
    else reuse = strict || !walk_lo_excl_ ? from <= walk_lo_ : from < walk_lo_;
  }
  // The store's answer to this very seek, the first row beyond `from`
  // whether a pending change hides it or not, is kept.
  bool keep = FileStamp::quiet(word);
  if (!session_->sql(&st, &error_)) return st;
  if (!reuse) {
    end_walk();
    walk_ = c->take_walk(how_i);
    if (!walk_) return fail_sql("preparing a read");
    walk_how_ = how_i;
    walk_key_ = k;
    walk_lo_ = from;
    walk_lo_excl_ = strict;
    sqlite3_bind_int64(walk_, 1, entry_->id);
    sqlite3_bind_int(walk_, 2, k);
    walk_value_ = v;  // bound without a copy: kept as long as the statement runs
    bind_blob(walk_, 3, walk_value_);
    sqlite3_bind_int64(walk_, 4, s);
    session_->add_walker(this);
    walk_row_ = false;
    walk_started_ = false;
  }
  for (;;) {
    if (walk_started_ && !walk_row_) {  // at the key's end
      if (keep) keep_answer(*c, seek_read(*c, how, k, s, v), word, false, nullptr, nullptr);
      return status::kOk;
    }
    if (walk_started_ && beyond(how, walk_pos_, from)) {
      if (keep) keep_answer(*c, seek_read(*c, how, k, s, v), word, true, &walk_pos_, &walk_img_);
      keep = false;
      if (!hides(k, walk_pos_, walk_img_)) {
        *pos = walk_pos_;
        *img = &walk_img_;
        *found = true;
        return status::kOk;
      }
    }
    if (walk_started_) {
      walk_lo_ = walk_pos_;  // passed
      walk_lo_excl_ = true;
    }
    int rc = sqlite3_step(walk_);
    walk_started_ = true;
    if (rc == SQLITE_DONE) {
      walk_row_ = false;
      if (keep) keep_answer(*c, seek_read(*c, how, k, s, v), word, false, nullptr, nullptr);
      return status::kOk;
    }
    if (rc != SQLITE_ROW) {
      end_walk();
      return fail_sql("reading a record");
    }
    read_row(walk_, &walk_pos_, &walk_img_);
    walk_row_ = true;
  }
}

bool FileStore::pending_seek(int k, Seek how, const std::string& v, int64_t s, AltKey* pos, const Image** img) const {
  if (records_.empty()) return false;  // nothing pending, under any key
  const AltKey from(v, s);
  if (k == 0) {
    // A prime key's pair is (value, 0).
    if (forward(how)) {
      auto it = records_.lower_bound(v);
      for (; it != records_.end(); ++it) {
        if (it->second.removed || !beyond(how, AltKey(it->first, 0), from)) continue;
        *pos = AltKey(it->first, 0);
        *img = &it->second;
        return true;
      }
    } else {
      auto it = records_.upper_bound(v);
      while (it != records_.begin()) {
        --it;
        if (it->second.removed || !beyond(how, AltKey(it->first, 0), from)) continue;
        *pos = AltKey(it->first, 0);
        *img = &it->second;
        return true;
      }
    }
    return false;
  }
  const auto& m = alt_[static_cast<size_t>(k)];
  if (m.empty()) return false;
  std::map<AltKey, std::string>::const_iterator it;
  if (forward(how)) {
    it = how == Seek::After ? m.upper_bound(from) : m.lower_bound(from);
    if (it == m.end()) return false;
  } else {
    it = how == Seek::Before ? m.lower_bound(from) : m.upper_bound(from);
    if (it == m.begin()) return false;
    --it;
  }
  *pos = it->first;
  *img = &records_.at(it->second);
  return true;
}

Status FileStore::merged_seek(int k, Seek how, const std::string& v, int64_t s, AltKey* pos, const Image** out,
                              bool* found) {
  // The store's answer goes straight into *pos (whose room a caller may
  // reuse from read to read); `v` is never *pos's own value.
  const Image* dimg = nullptr;
  bool dfound = false;
  Status st = store_seek(k, how, v, s, pos, &dimg, &dfound);
  if (!st.ok()) return st;
  AltKey ppos;
  const Image* pimg = nullptr;
  const bool pfound = pending_seek(k, how, v, s, &ppos, &pimg);
  const bool take_pending = pfound && (!dfound || (forward(how) ? ppos < *pos : ppos > *pos));
  *found = dfound || pfound;
  if (take_pending) {
    *pos = std::move(ppos);
    *out = pimg;
  } else if (dfound) {
    *out = dimg;
  }
  return status::kOk;
}

Status FileStore::current(const std::string& prime, Image* out, bool* found) {
  auto it = records_.find(prime);
  if (it != records_.end()) {
    *found = !it->second.removed;
    if (*found) *out = it->second;
    return status::kOk;
  }
  if (reset_) {
    *found = false;
    return status::kOk;
  }
  return store_find_prime(prime, out, found);
}

Status FileStore::find(int key, const char* value, char* area, int64_t* seq) {
  error_.clear();
  const KeySpec& ks = key_spec(key);
  std::string v(value, ks.length);
  if (key == 0) {
    *seq = 0;
    auto it = records_.find(v);
    if (it != records_.end()) {
      if (it->second.removed) return status::kNotFound;
      fill_area(area, it->second.data, layout_.record_length);
      return status::kOk;
    }
    if (reset_ || !entry_) return status::kNotFound;
    // Straight from the store (or what the connection kept of it) into the area.
    Status st = session_->reading(entry_.get(), &error_);
    if (!st.ok()) return st;
    Connection* c = session_->conn(&st, &error_);
    if (!c) return st;
    uint64_t word = ~uint64_t{0};
    if (const KeptReads::Answer* a = kept_answer(*c, prime_read(*c, v), &word)) {
      if (!a->found) return status::kNotFound;
      fill_area(area, a->img.data, layout_.record_length);
      return status::kOk;
    }
    if (!session_->sql(&st, &error_)) return st;
    sqlite3_stmt* q = c->get(Connection::kFindPrime);
    if (!q) return fail_sql("reading a record");
    sqlite3_bind_int64(q, 1, entry_->id);
    bind_blob(q, 2, v);
    int rc = sqlite3_step(q);
    if (rc == SQLITE_ROW) {
      const char* d = static_cast<const char*>(sqlite3_column_blob(q, 1));
      const auto n = static_cast<size_t>(sqlite3_column_bytes(q, 1));
      fill_area(area, std::string_view(d ? d : "", n), layout_.record_length);
    }
    if (rc == SQLITE_ROW && FileStamp::quiet(word)) {
      Image img;
      take_image(q, 1, &img);
      const AltKey at(v, 0);
      keep_answer(*c, prime_read(*c, v), word, true, &at, &img);
    }
    sqlite3_reset(q);
    if (rc == SQLITE_ROW) return status::kOk;
    if (rc == SQLITE_DONE) {
      keep_answer(*c, prime_read(*c, v), word, false, nullptr, nullptr);
      return status::kNotFound;
    }
    return fail_sql("reading a record");
  }
  AltKey pos;
  const Image* img = nullptr;
  bool found = false;
  Status st = merged_seek(key, Seek::AtOrAfter, v, kSeqLowest, &pos, &img, &found);
  if (!st.ok()) return st;
  if (!found || pos.first != v) return status::kNotFound;
  fill_area(area, img->data, layout_.record_length);
  *seq = pos.second;
  return status::kOk;
}

Status FileStore::seek(int key, Seek how, const char* value, int64_t seq, char* area, int64_t* seq_out) {
  error_.clear();
  // The value and the place in rooms of the file's own, reused from row to
  // row of a walk.
  seek_value_.assign(value, key_spec(key).length);
  const Image* img = nullptr;
  bool found = false;
  Status st = merged_seek(key, how, seek_value_, seq, &seek_pos_, &img, &found);
  if (!st.ok()) return st;
  if (!found) return status::kNotFound;
  fill_area(area, img->data, layout_.record_length);
  *seq_out = seek_pos_.second;
  return status::kOk;
}

Status FileStore::equal_follows(int key, bool fwd, const char* value, int64_t seq, bool* found_out) {
  error_.clear();
  *found_out = false;
  if (key == 0 || !key_spec(key).duplicates) return status::kOk;
  AltKey pos;
  const Image* img = nullptr;
  bool found = false;
  std::string v(value, key_spec(key).length);
  Status st = merged_seek(key, fwd ? Seek::After : Seek::Before, v, seq, &pos, &img, &found);
  if (!st.ok()) return st;
  *found_out = found && pos.first == v;
  return status::kOk;
}

}  // namespace ips::files::store
