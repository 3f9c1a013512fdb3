// What the sources of a request's session share (root_session.cpp,
// root_session_reads.cpp, root_session_commit.cpp): key pairs and their
// order, the sequences of a record's keys packed in a row, and SQLite's
// binds and its failures for want of room.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/common/block_copy.h"
#include "platform/files/engine.h"

namespace ips::files::store::session_parts {

using AltKey = std::pair<std::string, int64_t>;

// The largest commit a request's own connection writes (Session::commit):
// well inside its cache; also the most that one transaction of commits in
// turn takes (root_session_turns.cpp).
inline constexpr uint64_t kOwnCommitBytes = uint64_t{1} << 20;

inline bool forward(Seek how) { return how == Seek::After || how == Seek::AtOrAfter; }

// Whether the pair p answers a seek `how` from `from`.
inline bool beyond(Seek how, const AltKey& p, const AltKey& from) {
  switch (how) {
    case Seek::After: return p > from;
    case Seek::AtOrAfter: return p >= from;
    case Seek::Before: return p < from;
    case Seek::AtOrBefore: return p <= from;
  }
  return false;
}

inline std::string pack_seqs(const std::vector<int64_t>& seqs) {
  std::string out(seqs.size() * 8, '\0');
  for (size_t i = 0; i < seqs.size(); ++i) std::memcpy(out.data() + 8 * i, &seqs[i], 8);
  return out;
}

inline void unpack_seqs(const void* p, int n, size_t keys, std::vector<int64_t>* seqs) {
  seqs->assign(keys, 0);
  if (!p) return;
  const size_t have = std::min(keys, static_cast<size_t>(n) / 8);
  for (size_t i = 0; i < have; ++i) std::memcpy(&(*seqs)[i], static_cast<const char*>(p) + 8 * i, 8);
}

// Whether the last failure on `db` was for want of room: a full disk, a
// quota, or a file that may not grow.
inline bool no_room(sqlite3* db) {
  // A write the file refused (SQLite tells a write past the size a file may
  // have, or past a quota, as an I/O error of a write).
  if ((sqlite3_errcode(db) & 0xff) == SQLITE_FULL || sqlite3_extended_errcode(db) == SQLITE_IOERR_WRITE) return true;
  const int e = sqlite3_system_errno(db);
  return e == ENOSPC || e == EFBIG || e == EDQUOT;
}

// Where the last key of a layout ends: the bytes of a record that its keys
// and the store's statements look at.
inline size_t keys_end(const FileSpec& layout) {
  size_t end = 0;
  for (const KeySpec& k : layout.keys) end = std::max<size_t>(end, size_t{k.offset} + k.length);
  return end;
}

// A record as the session keeps it, in memory and in the store's row: its
// bytes without the blanks that end it past its last key (never shorter
// than that), which a read gives back (fill_area).  A record of a long
// layout that fills few of its bytes then takes a part of a page of the
// store, of a commit's journal and of a request's pending changes.  One
// record has one such form, so that two of them compare as the records do.
// `data`, of `n` bytes, in that form (`keep`: keys_end of its layout).
inline void assign_record(std::string* out, const char* data, size_t n, size_t keep) {
  size_t m = n;
  while (m > keep && data[m - 1] == ' ') --m;
  out->assign(data, m);
  if (out->size() < keep) out->resize(keep, ' ');
}

// The record of `data` (assign_record's form) in the area of `length` bytes.
inline void fill_area(char* area, std::string_view data, size_t length) {
  const size_t n = std::min(data.size(), length);
  if (n) copy_block(area, data.data(), n);
  if (n < length) std::memset(area + n, ' ', length - n);
}

inline bool any_duplicates(const FileSpec& l) {
  for (const KeySpec& k : l.keys)
    if (k.duplicates) return true;
  return false;
}

inline void bind_text(sqlite3_stmt* s, int n, std::string_view t) {
  sqlite3_bind_text(s, n, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}
inline void bind_blob(sqlite3_stmt* s, int n, std::string_view b) {
  sqlite3_bind_blob(s, n, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
}

}  // namespace ips::files::store::session_parts
