#include "platform/files/convert.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/files/close_fold.h"
#include "platform/files/crash_point.h"
#include "platform/files/file_stamps.h"
#include "platform/files/local_fs.h"
#include "platform/files/older_file_read.h"
#include "platform/files/plain_open.h"
#include "platform/files/root_store.h"
#include "platform/files/store_access.h"
#include "platform/files/store_mark.h"

namespace ips::files {
namespace {

// The commit log of the older build: a folder of logs "L<digits>", each a
// header block and then entries at block starts, an entry a header of 32
// bytes (its magic, number, payload length and the payload's sum) and the
// payload.  An entry whose sum holds is one the older build completes at
// its start (and then cuts the log back to its header).
constexpr const char* kCommitLogFolder = ".ips-commits";
constexpr char kEntryMagic[8] = {'I', 'P', 'S', 'E', 'N', 'T', '2', '\n'};
constexpr int64_t kLogBlock = 4096;
constexpr size_t kEntryHeader = 32;

uint64_t log_checksum(const char* p, size_t n) {
  uint64_t h = 1469598103934665603ull ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  return h;
}

uint64_t get_u64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

bool log_name(const char* name) {
  if (name[0] != 'L' || name[1] == '\0') return false;
  for (const char* p = name + 1; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// The logs of `root` that hold an entry, by name.
std::vector<std::string> logs_with_entries(const std::string& root) {
  std::vector<std::string> out;
  const std::string folder = root + "/" + kCommitLogFolder;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    if (!log_name(e->d_name)) continue;
    // Read only as a plain file, never waiting on what stands at the name
    // (plain_open.h): anything else holds no entry.
    std::string not_plain, bytes;
    const int fd = open_plain(folder + "/" + e->d_name, O_RDONLY | O_CLOEXEC, 0, &not_plain);
    if (fd < 0) continue;
    char buf[1 << 16];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    for (int64_t at = kLogBlock; at + static_cast<int64_t>(kEntryHeader) <= static_cast<int64_t>(bytes.size());
         at += kLogBlock) {
      const char* h = bytes.data() + at;
      const uint64_t length = get_u64(h + 16);
      const uint64_t room = bytes.size() - static_cast<size_t>(at) - kEntryHeader;
      if (std::memcmp(h, kEntryMagic, 8) == 0 && length <= room && log_checksum(h + kEntryHeader, length) == get_u64(h + 24)) {
        out.push_back(folder + "/" + e->d_name);
        break;
      }
    }
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

std::string relative(const std::string& root, const std::string& path) {
  if (path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/')
    return path.substr(root.size() + 1);
  return path;
}

bool exec(sqlite3* db, const std::string& sql, const std::string& what, std::string* error) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) == SQLITE_OK) return true;
  *error = what + ": " + (msg ? msg : sqlite3_errmsg(db));
  sqlite3_free(msg);
  return false;
}

// The store's mark renewed in the transaction open on `db` (store_mark.h).
bool marked(sqlite3* db, std::string* error) {
  if (renew_mark(db) == SQLITE_OK) return true;
  *error = std::string("cannot mark the store: ") + sqlite3_errmsg(db);
  return false;
}

// Statements that finalize themselves.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
  bool prepare(sqlite3* db, const std::string& sql) { return sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK; }
  int step_reset() {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
  }
};

bool has_table(sqlite3* db, const char* name) {
  Stmt s;
  if (!s.prepare(db, std::string("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '") + name + "'")) return false;
  return sqlite3_step(s.s) == SQLITE_ROW;
}

struct Copied {
  long records = 0;
  long progress = 0;
};

// Copies the older file at `path` into the store being built (`out`, in its
// transaction) as the file `id`.
bool copy_file(sqlite3* out, const std::string& root, const std::string& path, int64_t id, Copied* copied,
               std::string* error) {
  const std::string rel = relative(root, path);
  OlderFileRead read(path);  // leaves nothing beside the file
  sqlite3* in = read.db();
  if (!in) {
    *error = rel + ": cannot be opened: " + read.error();
    return false;
  }
  // The layout.
  uint32_t record_length = 0;
  std::string keys_text;
  int64_t next_seq = 1;
  {
    Stmt s;
    if (!has_table(in, "ips_layout") || !s.prepare(in, "SELECT record_length, keys, next_seq FROM ips_layout WHERE id = 1") ||
        sqlite3_step(s.s) != SQLITE_ROW) {
      *error = rel + ": the file holds no layout (it was never made whole): remove it, or complete it with the older build";
      return false;
    }
    record_length = static_cast<uint32_t>(sqlite3_column_int64(s.s, 0));
    const unsigned char* k = sqlite3_column_text(s.s, 1);
    keys_text = k ? reinterpret_cast<const char*>(k) : "";
    next_seq = std::max<int64_t>(1, sqlite3_column_int64(s.s, 2));
  }
  std::vector<KeySpec> keys;
  if (!store::decode_keys(keys_text, &keys) || keys.empty() || record_length == 0) {
    *error = rel + ": its layout cannot be read (record length " + std::to_string(record_length) + ", keys '" +
             keys_text + "')";
    return false;
  }
  keys[0].duplicates = false;
  for (const KeySpec& k : keys)
    if (k.length == 0 || k.offset + k.length > record_length) {
      *error = rel + ": a key lies outside its records (keys '" + keys_text + "')";
      return false;
    }
  bool dups = false;
  for (size_t k = 1; k < keys.size(); ++k) dups = dups || keys[k].duplicates;
  const std::string name = store::store_name(root, path);
  {
    Stmt s;
    if (!s.prepare(out, "INSERT INTO ips_files(id, name, path, record_length, keys) VALUES (?1, ?2, ?3, ?4, ?5)")) {
      *error = std::string("preparing the store: ") + sqlite3_errmsg(out);
      return false;
    }
    const std::string text = store::encode_keys(keys);
    sqlite3_bind_int64(s.s, 1, id);
    sqlite3_bind_text(s.s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    const std::string below = store::stored_path(name, path);  // the store names no folder of the machine
    sqlite3_bind_text(s.s, 3, below.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s.s, 4, record_length);
    sqlite3_bind_text(s.s, 5, text.c_str(), -1, SQLITE_TRANSIENT);
    if (s.step_reset() != SQLITE_DONE) {
      *error = rel + ": cannot be taken into the store as " + name + ": " + sqlite3_errmsg(out);
      return false;
    }
  }
  // The records, by prime key, with the sequences of their keys with duplicates.
  std::string select = "SELECT data";
  for (size_t k = 1; k < keys.size(); ++k)
    if (keys[k].duplicates) select += ", s" + std::to_string(k);
  select += " FROM records ORDER BY k0";
  Stmt rows, put_record, put_key;
  if (!rows.prepare(in, select)) {
    *error = rel + ": its records cannot be read: " + sqlite3_errmsg(in);
    return false;
  }
  if (!put_record.prepare(out, "INSERT INTO ips_records(id, data, seqs) VALUES (?1, ?2, ?3)") ||
      !put_key.prepare(out, "INSERT INTO ips_keys(file, k, v, s, id) VALUES (?1, ?2, ?3, ?4, ?5)")) {
    *error = std::string("preparing the store: ") + sqlite3_errmsg(out);
    return false;
  }
  int64_t n = 0, most_seq = 0;
  std::vector<int64_t> seqs(keys.size(), 0);
  int rc;
  while ((rc = sqlite3_step(rows.s)) == SQLITE_ROW) {
    const char* data = static_cast<const char*>(sqlite3_column_blob(rows.s, 0));
    const int bytes = sqlite3_column_bytes(rows.s, 0);
    if (bytes != static_cast<int>(record_length) || !data) {
      *error = rel + ": a record of " + std::to_string(bytes) + " bytes in a file of records of " +
               std::to_string(record_length);
      return false;
    }
    int col = 1;
    for (size_t k = 1; k < keys.size(); ++k) {
      seqs[k] = keys[k].duplicates ? sqlite3_column_int64(rows.s, col++) : 0;
      most_seq = std::max(most_seq, seqs[k]);
    }
    const int64_t rid = (id << store::kIdShift) + ++n;
    sqlite3_bind_int64(put_record.s, 1, rid);
    sqlite3_bind_blob(put_record.s, 2, data, bytes, SQLITE_STATIC);
    if (dups)
      sqlite3_bind_blob(put_record.s, 3, seqs.data(), static_cast<int>(seqs.size() * sizeof(int64_t)), SQLITE_STATIC);
    else
      sqlite3_bind_null(put_record.s, 3);
    if (put_record.step_reset() != SQLITE_DONE) {
      *error = rel + ": writing a record into the store: " + sqlite3_errmsg(out);
      return false;
    }
    for (size_t k = 0; k < keys.size(); ++k) {
      sqlite3_bind_int64(put_key.s, 1, id);
      sqlite3_bind_int(put_key.s, 2, static_cast<int>(k));
      sqlite3_bind_blob(put_key.s, 3, data + keys[k].offset, static_cast<int>(keys[k].length), SQLITE_STATIC);
      sqlite3_bind_int64(put_key.s, 4, seqs[k]);
      sqlite3_bind_int64(put_key.s, 5, rid);
      if (put_key.step_reset() != SQLITE_DONE) {
        *error = rel + ": writing key " + std::to_string(k) + " of a record into the store: " + sqlite3_errmsg(out);
        return false;
      }
    }
  }
  if (rc != SQLITE_DONE) {
    *error = rel + ": reading its records: " + sqlite3_errmsg(in);
    return false;
  }
  copied->records += n;
  // The next sequence of its keys with duplicates.
  {
    Stmt s;
    if (!s.prepare(out, "UPDATE ips_files SET next_seq = ?2 WHERE id = ?1")) {
      *error = std::string("preparing the store: ") + sqlite3_errmsg(out);
      return false;
    }
    sqlite3_bind_int64(s.s, 1, id);
    sqlite3_bind_int64(s.s, 2, std::max(next_seq, most_seq + 1));
    if (s.step_reset() != SQLITE_DONE) {
      *error = rel + ": " + sqlite3_errmsg(out);
      return false;
    }
  }
  // Its progress records.
  if (has_table(in, "ips_progress")) {
    Stmt get, put;
    if (!get.prepare(in, "SELECT name, line FROM ips_progress ORDER BY name") ||
        !put.prepare(out, "INSERT INTO ips_progress(file, name, line) VALUES (?1, ?2, ?3)")) {
      *error = rel + ": its progress records cannot be read: " + sqlite3_errmsg(in);
      return false;
    }
    while ((rc = sqlite3_step(get.s)) == SQLITE_ROW) {
      sqlite3_bind_int64(put.s, 1, id);
      sqlite3_bind_text(put.s, 2, reinterpret_cast<const char*>(sqlite3_column_text(get.s, 0)), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(put.s, 3, reinterpret_cast<const char*>(sqlite3_column_text(get.s, 1)), -1, SQLITE_TRANSIENT);
      if (put.step_reset() != SQLITE_DONE) {
        *error = rel + ": writing a progress record into the store: " + sqlite3_errmsg(out);
        return false;
      }
      ++copied->progress;
    }
    if (rc != SQLITE_DONE) {
      *error = rel + ": reading its progress records: " + sqlite3_errmsg(in);
      return false;
    }
  }
  return true;
}

int sync_file(const std::string& path) {
  std::string not_plain;
  const int fd = open_plain(path, O_RDWR | O_CLOEXEC, 0, &not_plain);
  if (fd < 0) return errno;
  const int rc = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return rc;
}

void remove_beside(const std::string& path) {
  for (const char* tail : {"", "-journal", "-wal", "-shm"}) ::unlink((path + tail).c_str());
}

// Folds the store's journal into it (its last connection's close does),
// so that the tool leaves the root as plain files.
void fold_journal(const std::string& store_path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(store_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

// Removes the older files `list` names (their paths below the root, one a
// line) with their journals, and the commit log, syncs their folders, and
// then notes in the store that they are gone.  The store is opened to be
// written only once they are: on a full disk their room is what its
// journal takes.
bool remove_converted(const std::string& root, const std::string& store_path, const std::string& list,
                      std::vector<std::string>* said, std::string* error) {
  std::set<std::string> folders = {root};
  size_t removed = 0;
  std::istringstream lines(list);
  for (std::string rel; std::getline(lines, rel);) {
    if (rel.empty()) continue;
    const std::string path = root + "/" + rel;
    for (const char* tail : {"", "-journal", "-wal", "-shm"}) {
      const std::string p = path + tail;
      if (::unlink(p.c_str()) != 0 && errno != ENOENT) {
        *error = "cannot remove " + p + ": " + std::strerror(errno);
        return false;
      }
    }
    ++removed;
    folders.insert(std::filesystem::path(path).parent_path().string());
  }
  std::error_code ec;
  const bool had_log = std::filesystem::exists(root + "/" + kCommitLogFolder, ec);
  std::filesystem::remove_all(root + "/" + kCommitLogFolder, ec);
  if (ec) {
    *error = "cannot remove the commit log " + root + "/" + kCommitLogFolder + ": " + ec.message();
    return false;
  }
  for (const std::string& f : folders)
    if (int err = sync_folder(f); err != 0) {
      *error = "cannot sync the folder " + f + ": " + std::strerror(err);
      return false;
    }
  count_change_for_crash();  // the older files gone, the list of them still kept
  sqlite3* db = nullptr;
  struct Closer {
    sqlite3*& db;
    ~Closer() { sqlite3_close(db); }
  } closer{db};
  if (sqlite3_open_v2(store_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    *error = "cannot open the store " + store_path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    return false;
  }
  fold_at_close(db, false);
  sqlite3_busy_timeout(db, 5000);
  // Through SQLite's own files: the store's mark renewed in the same
  // transaction, as every write of the store's that may begin its journal.
  if (!exec(db, "BEGIN IMMEDIATE", "cannot note the removals done", error) || !marked(db, error) ||
      !exec(db, std::string("DELETE FROM ips_meta WHERE name = '") + kLeftToRemove + "'; COMMIT",
            "cannot note the removals done", error)) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  said->push_back("removed the " + std::to_string(removed) + " files of the older layout with their journals" +
                  (had_log ? std::string(", and the commit log ") + kCommitLogFolder : std::string()));
  return true;
}

}  // namespace

bool finish_conversion(const std::string& root_in, std::vector<std::string>* said, std::string* error) {
  std::string root = root_in;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const std::string store_path = root + "/" + store::kStoreFile;
  struct stat st;
  if (::stat(store_path.c_str(), &st) != 0) return true;
  // Looked at in a read that folds nothing in (the store's own checkpoints
  // do that); a read that fails says so (the removals are left for the
  // next conversion or start), it is not taken for nothing to remove.
  std::string list;
  {
    sqlite3* db = nullptr;
    struct Closer {
      sqlite3*& db;
      ~Closer() { sqlite3_close(db); }
    } closer{db};
    auto failed = [&](const char* what) {
      *error = std::string("cannot ") + what + " the store " + store_path + ": " +
               (db ? sqlite3_errmsg(db) : "out of memory");
      return false;
    };
    if (sqlite3_open_v2(store_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return failed("open");
    fold_at_close(db, false);
    sqlite3_busy_timeout(db, 5000);
    // A store of a layout this build does not know is no conversion's: left
    // as it is (the opening of the store refuses it, saying why).
    std::string unknown;
    if (!store::check_layout(db, store_path, nullptr, &unknown).ok()) return true;
    Stmt meta;
    if (!meta.prepare(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'ips_meta'") ||
        sqlite3_step(meta.s) != SQLITE_ROW)
      return failed("read");
    if (sqlite3_column_int(meta.s, 0) == 0) return true;
    Stmt s;
    if (!s.prepare(db, std::string("SELECT value FROM ips_meta WHERE name = '") + kLeftToRemove + "'")) return failed("read");
    const int rc = sqlite3_step(s.s);
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) return failed("read");
    const unsigned char* v = sqlite3_column_text(s.s, 0);
    list = v ? reinterpret_cast<const char*>(v) : "";
  }
  return remove_converted(root, store_path, list, said, error);
}

ConvertOutcome convert_root(const std::string& root_in, std::vector<std::string>* said, std::string* error) {
  std::string root = root_in;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const std::string store_path = root + "/" + store::kStoreFile;
  const std::string building = root + "/" + kConvertingFile;
  struct stat st;
  // The store and its journal are the root's owner's, the user the host
  // runs as: a store of another user's opens read only in the host.  Run as
  // root, the conversion gives the store it builds to that user; run as
  // another user, it would make the store that user's.
  if (::geteuid() != 0 && ::stat(root.c_str(), &st) == 0 && st.st_uid != ::geteuid()) {
    const std::string owner = user_name(st.st_uid);
    *error = "the data root " + root + " is owned by " + owner + ", and this conversion runs as " +
             user_name(::geteuid()) + ", whose store " + owner + " could not write: run it as " + owner + " or as root";
    return ConvertOutcome::kRefused;
  }
  if (::stat(store_path.c_str(), &st) == 0) {
    // Converted already, perhaps with the removals cut short: unless the
    // store is of a layout this build does not know (nothing done to it
    // then).  A store an earlier conversion run as root left root's is
    // given to the root's owner, with its journal and shared index where
    // they are.
    {
      sqlite3* db = nullptr;
      Status known = status::kOk;
      if (sqlite3_open_v2(store_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        known = store::check_layout(db, store_path, nullptr, error);
      }
      sqlite3_close(db);
      if (known == status::kAttributes) return ConvertOutcome::kRefused;
      error->clear();
    }
    for (const char* tail : {"", "-wal", "-shm"})
      if (::lstat((store_path + tail).c_str(), &st) == 0 && !give_made(root, store_path + tail, error))
        return ConvertOutcome::kFailed;
    bool left = false;
    {
      sqlite3* db = nullptr;
      if (sqlite3_open_v2(store_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        Stmt s;
        left = has_table(db, "ips_meta") &&
               s.prepare(db, std::string("SELECT 1 FROM ips_meta WHERE name = '") + kLeftToRemove + "'") &&
               sqlite3_step(s.s) == SQLITE_ROW;
      }
      sqlite3_close(db);
    }
    if (left) {
      said->push_back("the root was converted; finishing the removal of the older files");
      const bool finished = finish_conversion(root, said, error);
      fold_journal(store_path);
      return finished ? ConvertOutcome::kFinished : ConvertOutcome::kFailed;
    }
    const std::vector<std::string> old = store::old_layout_files(root, 1);
    if (!old.empty()) {
      *error = "the root has its store already, and a file of the older layout beside it that is not in it (" +
               relative(root, old[0]) + "): remove or move it, or bring the root back from a copy taken before";
      return ConvertOutcome::kRefused;
    }
    said->push_back("the root's store holds its indexed files already: nothing to convert");
    return ConvertOutcome::kNothingToDo;
  }
  const std::vector<std::string> logs = logs_with_entries(root);
  if (!logs.empty()) {
    *error = "the commit log " + relative(root, logs[0]) +
             " holds requests' commits that the older build completes at its start: start that build's ips-host on "
             "the root once and stop it, then convert again";
    return ConvertOutcome::kRefused;
  }
  std::vector<std::string> old = store::old_layout_files(root);
  remove_beside(building);
  if (old.empty()) {
    said->push_back("the root holds no file of the older layout: nothing to convert");
    return ConvertOutcome::kNothingToDo;
  }
  std::sort(old.begin(), old.end());

  // The store, built beside in one transaction.
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(building.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    *error = "cannot make " + building + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return ConvertOutcome::kFailed;
  }
  auto give_up = [&](ConvertOutcome o) {
    sqlite3_close(db);
    remove_beside(building);
    return o;
  };
  // Given to the root's owner before it has a journal: SQLite gives the
  // journals it makes the owner of their database.
  if (!give_made(root, building, error)) return give_up(ConvertOutcome::kFailed);
  std::string list;
  for (const std::string& p : old) list += relative(root, p) + "\n";
  if (!exec(db,
            "PRAGMA page_size = " + std::to_string(store::kPageSize) +
                "; PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA cache_size = -65536;",
            "cannot set up " + building, error) ||
      !exec(db, "BEGIN IMMEDIATE", "cannot begin the store", error) || !marked(db, error) ||
      !exec(db, store::kSchema, "cannot make the store's tables", error) ||
      !exec(db, std::string("INSERT INTO ips_meta VALUES ('layout', '") + store::kLayoutVersion + "')",
            "cannot make the store's tables", error))
    return give_up(ConvertOutcome::kFailed);
  {
    Stmt s;
    if (!s.prepare(db, "INSERT INTO ips_meta VALUES (?1, ?2)")) {
      *error = std::string("cannot make the store's tables: ") + sqlite3_errmsg(db);
      return give_up(ConvertOutcome::kFailed);
    }
    sqlite3_bind_text(s.s, 1, kLeftToRemove, -1, SQLITE_STATIC);
    sqlite3_bind_text(s.s, 2, list.c_str(), -1, SQLITE_TRANSIENT);
    if (s.step_reset() != SQLITE_DONE) {
      *error = std::string("cannot make the store's tables: ") + sqlite3_errmsg(db);
      return give_up(ConvertOutcome::kFailed);
    }
  }
  Copied copied;
  int64_t id = 0;
  for (const std::string& p : old) {
    if (!copy_file(db, root, p, ++id, &copied, error)) return give_up(ConvertOutcome::kRefused);
    count_change_for_crash();  // a file copied into the store being built
  }
  if (!exec(db, "COMMIT", "cannot commit the store", error)) return give_up(ConvertOutcome::kFailed);
  count_change_for_crash();  // built, neither synced nor renamed
  if (!exec(db, "PRAGMA journal_mode = WAL", "cannot give the store its journal", error))
    return give_up(ConvertOutcome::kFailed);
  if (sqlite3_close(db) != SQLITE_OK) {
    *error = "cannot close " + building;
    db = nullptr;
    return give_up(ConvertOutcome::kFailed);
  }
  db = nullptr;
  if (int err = sync_file(building); err != 0) {
    *error = "cannot sync " + building + ": " + std::strerror(err);
    return give_up(ConvertOutcome::kFailed);
  }
  count_change_for_crash();  // synced, not yet renamed
  if (::rename(building.c_str(), store_path.c_str()) != 0) {
    *error = "cannot rename " + building + " to " + store_path + ": " + std::strerror(errno);
    return give_up(ConvertOutcome::kFailed);
  }
  if (int err = sync_folder(root); err != 0) {
    *error = "cannot sync the folder " + root + " after renaming the store: " + std::strerror(err) +
             " (run the conversion again)";
    return ConvertOutcome::kFailed;
  }
  note_files_changed_outside();
  said->push_back("converted " + std::to_string(old.size()) + " files of the older layout (" +
                  std::to_string(copied.records) + " records, " + std::to_string(copied.progress) +
                  " progress records) into the root's store " + store_path);
  for (const std::string& p : old) said->push_back("  " + relative(root, p));
  count_change_for_crash();  // converted; the older files still to remove
  const bool finished = remove_converted(root, store_path, list, said, error);
  fold_journal(store_path);
  if (!finished) {
    *error += " (the root is converted; run the conversion again to finish the removals)";
    return ConvertOutcome::kFailed;
  }
  return ConvertOutcome::kConverted;
}

}  // namespace ips::files
