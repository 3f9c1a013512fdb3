// The indexed files of a data root as its store holds them (root_store.h),
// reached beside a running or killed host: a file set aside and put back
// (as a file gone missing and found again), removed, looked for, its rows
// read straight from the store, and a file made to refuse the writes of
// one record.  A test never touches the store's file or a file's path on
// disk for these: the store is one database for every file.
//
//   FileAside aside(kHoods);   // opens of the file answer "35"
//   ... the request ...
//   aside.put_back();          // (or the end of its scope) the file is there again
//
// A file that is not in the store (a sequential file, a work file of its
// own) is set aside on disk, by its path.  Whether a file is there, in the
// store or on disk, is `files::file_exists`; a file is removed from either
// by `files::remove_file` (demo_support.h's remove_file).
#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/file_stamps.h"
#include "platform/files/file_types.h"
#include "platform/files/record_file.h"
#include "platform/files/root_store.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {

namespace store_parts {

// The tail a file's name takes while it is set aside.
inline constexpr const char* kAside = ".ASIDE";

inline std::string sql_text(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out.push_back('\'');
    out.push_back(c);
  }
  return out + "'";
}

// A name folded to capitals, as the store names its files (store_name).
inline std::string folded(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

// A blob literal of the bytes.
inline std::string blob(std::string_view bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "X'";
  for (unsigned char c : bytes) {
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  return out + "'";
}

// Every process of the system looks the store's catalogue up again.
inline void catalogue_moved(const std::string& root) {
  struct stat st;
  std::string why;
  std::unique_ptr<files::StoreStamps> stamps;
  if (::stat((root + "/" + files::store::kStoreFile).c_str(), &st) == 0)
    stamps = files::StoreStamps::map(root, st, /*may_make=*/false, /*owner=*/false, nullptr, &why);
  if (stamps) stamps->catalogue().changed();
}

inline const std::string& root_in_use() { return files::config().root; }

// The name of a Windows name's file in the store of the root in use.
inline std::string name_of(std::string_view windows_name) {
  return files::store::store_name(root_in_use(), local(windows_name));
}

// A connection of its own to the store of `root`, for one statement or
// transaction: it never folds the journal into the store at its close.
class Db {
 public:
  explicit Db(const std::string& root, bool write) : write_(write) {
    const std::string path = root + "/" + files::store::kStoreFile;
    if (sqlite3_open_v2(path.c_str(), &db_, write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
      error_ = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "no memory");
      sqlite3_close(db_);
      db_ = nullptr;
      return;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, 10000);
  }
  ~Db() { sqlite3_close(db_); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  bool ok() const { return db_ != nullptr; }
  const std::string& error() const { return error_; }
  sqlite3* get() { return db_; }

  // Runs `sql`: "" when it went through, else why not.  A write renews the
  // store's mark first in its transaction, as every write of the root's
  // programs does (store_mark.h), so that a journal it begins is the
  // store's to every program: `sql` that begins with BEGIN IMMEDIATE is run
  // so, and on a connection opened to write, any other outside a
  // transaction in one of its own.
  std::string exec(const std::string& sql) {
    if (!db_) return error_;
    const std::string begin = "BEGIN IMMEDIATE";
    const bool begins = sql.compare(0, begin.size(), begin) == 0;
    const bool own = !begins && write_ && sqlite3_get_autocommit(db_) && sql.compare(0, 5, "BEGIN") != 0 &&
                     sql.compare(0, 6, "PRAGMA") != 0;
    std::string rest = begins ? sql.substr(begin.size()) : sql;
    if (own) rest += "; COMMIT";
    char* why = nullptr;
    if (((begins || own) && (sqlite3_exec(db_, begin.c_str(), nullptr, nullptr, &why) != SQLITE_OK ||
                             files::renew_mark(db_) != SQLITE_OK)) ||
        sqlite3_exec(db_, rest.c_str(), nullptr, nullptr, &why) != SQLITE_OK) {
      std::string out = why ? why : sqlite3_errmsg(db_);
      sqlite3_free(why);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return out + " (" + sql.substr(0, 200) + ")";
    }
    return "";
  }

  // The first column of each row of `sql`, as text.
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* s = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(s) == SQLITE_ROW) {
      const void* p = sqlite3_column_blob(s, 0);
      out.emplace_back(static_cast<const char*>(p ? p : ""), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
  bool write_ = false;
  std::string error_;
};

// The statements that remove the file of that name, its records, keys and
// progress records.
inline std::string removal(const std::string& name) {
  const std::string id = "(SELECT id FROM ips_files WHERE name = " + sql_text(name) + ")";
  return "DELETE FROM ips_keys WHERE file = " + id + "; DELETE FROM ips_records WHERE id BETWEEN " + id + " << " +
         std::to_string(files::store::kIdShift) + " AND ((" + id + " + 1) << " +
         std::to_string(files::store::kIdShift) + ") - 1; DELETE FROM ips_progress WHERE file = " + id +
         "; DELETE FROM ips_files WHERE name = " + sql_text(name) + ";";
}

}  // namespace store_parts

// SQLite's integrity check of the store of `root`: "ok" when it is sound.
inline std::string integrity_of(const std::string& root) {
  store_parts::Db db(root, false);
  if (!db.ok()) return db.error();
  std::string out;
  for (const std::string& l : db.column("PRAGMA integrity_check")) out += (out.empty() ? "" : "\n") + l;
  return out;
}

// Whether the store of `root` holds a file of that name (store_name).
inline bool in_store(const std::string& root, const std::string& name) {
  store_parts::Db db(root, false);
  return !db.column("SELECT id FROM ips_files WHERE name = " + store_parts::sql_text(name)).empty();
}

// Sets the file of the Windows name aside: every open of it by any process
// then finds it missing.  False when there was no such file.  A file of the
// store keeps its records under a name no program opens; any other file is
// moved beside itself on disk.
inline bool set_aside(std::string_view windows_name) {
  using namespace store_parts;
  const std::string& root = root_in_use();
  const std::string name = name_of(windows_name);
  if (!name.empty() && in_store(root, name)) {
    Db db(root, true);
    const std::string why = db.exec("BEGIN IMMEDIATE; " + removal(name + kAside) + " UPDATE ips_files SET name = " +
                                    sql_text(name + kAside) + " WHERE name = " + sql_text(name) + "; COMMIT;");
    EXPECT_EQ(why, "") << windows_name;
    catalogue_moved(root);
    return why.empty();
  }
  const std::string path = local(windows_name);
  std::error_code ec;
  std::filesystem::rename(path, path + ".aside", ec);
  files::NameStamp(path).changed();
  files::note_files_changed_outside();
  return !ec;
}

// Puts a file set aside back under its name, in place of any file made
// under that name meanwhile.
inline void put_back(std::string_view windows_name) {
  using namespace store_parts;
  const std::string& root = root_in_use();
  const std::string name = name_of(windows_name);
  if (!name.empty() && in_store(root, name + kAside)) {
    Db db(root, true);
    EXPECT_EQ(db.exec("BEGIN IMMEDIATE; " + removal(name) + " UPDATE ips_files SET name = " + sql_text(name) +
                      " WHERE name = " + sql_text(name + kAside) + "; COMMIT;"),
              "")
        << windows_name;
    catalogue_moved(root);
    files::NameStamp(local(windows_name)).changed();
    return;
  }
  const std::string path = local(windows_name);
  std::error_code ec;
  if (!std::filesystem::exists(path + ".aside", ec)) return;
  if (!name.empty() && in_store(root, name)) files::remove_file(windows_name);
  std::filesystem::rename(path + ".aside", path, ec);
  EXPECT_FALSE(ec) << path << ": " << ec.message();
  files::NameStamp(path).changed();
  files::note_files_changed_outside();
}

// The names of the files in the folder at the local path `local_folder`
// under the root in use, and not in a folder below it: the store's files
// there, by their names as first spelled, and the files on disk beside
// them; sorted, each once.
inline std::vector<std::string> files_in_folder(const std::string& local_folder) {
  using namespace store_parts;
  std::string folder = local_folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::vector<std::string> out;
  const std::string& root = root_in_use();
  const std::string prefix = files::store::store_name(root, folder + "/x");
  if (!prefix.empty()) {
    const std::string below = prefix.substr(0, prefix.size() - 1);  // the folder's name, "/" at its end
    Db db(root, false);
    const std::vector<std::string> names = db.column("SELECT name FROM ips_files ORDER BY id");
    const std::vector<std::string> paths = db.column("SELECT path FROM ips_files ORDER BY id");
    for (size_t i = 0; i < names.size() && i < paths.size(); ++i) {
      const std::string& name = names[i];
      if (name.size() <= below.size() || name.compare(0, below.size(), below) != 0) continue;
      if (name.find('/', below.size()) != std::string::npos) continue;
      const size_t aside = std::strlen(kAside);
      if (name.size() > aside && name.compare(name.size() - aside, aside, kAside) == 0) continue;
      // As first spelled: the path's tail (the path below the root, or the
      // whole path where a store laid before kept it).
      const size_t n = name.size() - below.size();
      const std::string& path = paths[i];
      std::string spelled = name.substr(below.size());
      if (path.size() >= n && folded(path.substr(path.size() - n)) == spelled)
        spelled = path.substr(path.size() - n);
      out.push_back(spelled);
    }
  }
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_regular_file()) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// A file set aside while the object lives (put_back ends it sooner).
class FileAside {
 public:
  explicit FileAside(std::string windows_name) : name_(std::move(windows_name)) { on_ = set_aside(name_); }
  ~FileAside() { put_back(); }
  FileAside(const FileAside&) = delete;
  FileAside& operator=(const FileAside&) = delete;
  bool set() const { return on_; }
  void put_back() {
    if (!on_) return;
    on_ = false;
    ips::test::put_back(name_);
  }

 private:
  std::string name_;
  bool on_ = false;
};

// A file's rows as the store of `root` holds them, read straight from it
// beside a running or killed host (a read transaction of its own, never a
// checkpoint): its layout, its records in prime-key order, its progress
// records.
struct StoredRows {
  bool found = false;
  std::string error;                                      // why the store could not be read
  uint32_t record_length = 0;
  std::string keys;                                       // as ips_files keeps them
  std::vector<std::string> records;                       // by prime key
  std::vector<std::pair<std::string, std::string>> progress;  // name, line, by name
};

inline StoredRows stored_rows_named(const std::string& root, const std::string& name) {
  using namespace store_parts;
  StoredRows out;
  Db db(root, false);
  if (!db.ok()) {
    out.error = db.error();
    return out;
  }
  sqlite3* d = db.get();
  sqlite3_exec(d, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* s = nullptr;
  int64_t id = 0;
  if (sqlite3_prepare_v2(d, "SELECT id, record_length, keys FROM ips_files WHERE name = ?1", -1, &s, nullptr) !=
      SQLITE_OK) {
    out.error = sqlite3_errmsg(d);
    return out;
  }
  sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(s) == SQLITE_ROW) {
    out.found = true;
    id = sqlite3_column_int64(s, 0);
    out.record_length = static_cast<uint32_t>(sqlite3_column_int64(s, 1));
    out.keys = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
  }
  sqlite3_finalize(s);
  if (out.found) {
    if (sqlite3_prepare_v2(d,
                           "SELECT r.data FROM ips_keys k JOIN ips_records r ON r.id = k.id "
                           "WHERE k.file = ?1 AND k.k = 0 ORDER BY k.v",
                           -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_int64(s, 1, id);
      int rc;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const void* p = sqlite3_column_blob(s, 0);
        out.records.emplace_back(static_cast<const char*>(p ? p : ""), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        // As a program reads it: the blanks the row leaves off past its
        // last key given back.
        if (out.records.back().size() < out.record_length) out.records.back().resize(out.record_length, ' ');
      }
      if (rc != SQLITE_DONE) out.error = sqlite3_errmsg(d);
    } else {
      out.error = sqlite3_errmsg(d);
    }
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(d, "SELECT name, line FROM ips_progress WHERE file = ?1 ORDER BY name", -1, &s, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_int64(s, 1, id);
      while (sqlite3_step(s) == SQLITE_ROW)
        out.progress.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                  reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    }
    sqlite3_finalize(s);
  }
  sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr);
  return out;
}

// The same for the file of a Windows name under the root in use.
inline StoredRows stored_rows(std::string_view windows_name) {
  return stored_rows_named(store_parts::root_in_use(), store_parts::name_of(windows_name));
}

// Makes the store refuse, as a full disk or a failing file would, every
// write of a record of the file of the Windows name whose key number
// `key_number` (0 the prime key) holds `key`, and with `rewrites` every
// rewrite of it too; with an empty `key` every write, rewrite and delete of
// a record of the file: the commit that holds it fails whole.  Triggers of the
// store itself (not TEMP: they hold for every connection), limited to the
// file's range of record ids and the key's bytes.  Returns the triggers'
// names, for allow_writes.
inline std::vector<std::string> refuse_writes(std::string_view windows_name, std::string_view key, int key_number = 0,
                                              bool rewrites = true) {
  using namespace store_parts;
  static std::atomic<int> made{0};
  std::vector<std::string> names;
  const std::string& root = root_in_use();
  const std::string name = name_of(windows_name);
  const StoredRows rows = stored_rows_named(root, name);
  EXPECT_TRUE(rows.found) << windows_name << " is not in the store";
  std::vector<files::KeySpec> keys;
  files::store::decode_keys(rows.keys, &keys);
  if (!rows.found || key_number < 0 || static_cast<size_t>(key_number) >= keys.size()) {
    ADD_FAILURE() << windows_name << " has no key " << key_number;
    return names;
  }
  const files::KeySpec& k = keys[static_cast<size_t>(key_number)];
  const std::string id = "(SELECT id FROM ips_files WHERE name = " + sql_text(name) + ")";
  const std::string shift = std::to_string(files::store::kIdShift);
  std::string when = "WHEN NEW.id BETWEEN " + id + " << " + shift + " AND ((" + id + " + 1) << " + shift + ") - 1";
  if (!key.empty())
    when += " AND substr(NEW.data, " + std::to_string(k.offset + 1) + ", " + std::to_string(k.length) + ") = " + blob(key);
  Db db(root, true);
  const int n = ++made;
  std::vector<std::string> ops = {"INSERT"};
  if (rewrites) ops.push_back("UPDATE");
  if (key.empty()) ops.push_back("DELETE");
  for (const std::string& op : ops) {
    const std::string t = "test_refused_" + std::to_string(n) + "_" + op;
    std::string on = when;
    if (op == "DELETE") on.replace(on.find("NEW.id"), 6, "OLD.id");
    EXPECT_EQ(db.exec("CREATE TRIGGER " + t + " BEFORE " + op + " ON ips_records " + on +
                      " BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              "");
    names.push_back(t);
  }
  return names;
}

// Another program writing the store while the object lives: its write
// transaction open, so that the host's commits wait for it (up to
// busy-wait-ms) while its readers go on.
class StoreWriteHeld {
 public:
  StoreWriteHeld() : db_(store_parts::root_in_use(), true) { why_ = db_.exec("BEGIN IMMEDIATE"); }
  ~StoreWriteHeld() {
    if (why_.empty()) db_.exec("ROLLBACK");
  }
  StoreWriteHeld(const StoreWriteHeld&) = delete;
  StoreWriteHeld& operator=(const StoreWriteHeld&) = delete;
  bool held() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  store_parts::Db db_;
  std::string why_;
};

// Ends what refuse_writes made.
inline void allow_writes(const std::vector<std::string>& triggers) {
  if (triggers.empty()) return;
  store_parts::Db db(store_parts::root_in_use(), true);
  for (const std::string& t : triggers) EXPECT_EQ(db.exec("DROP TRIGGER IF EXISTS " + t), "");
}

// The process that holds SQLite's read lock (its SHARED lock) on the store
// of `root`: its pid, 0 when nobody holds it, -1 when it could not be told.
// Looked at from a child process of its own, so that the descriptor it
// opens and closes to ask is no descriptor of this process's (whose close
// would let go of this process's own locks on the store).
inline pid_t store_lock_holder(const std::string& root) {
  // SQLite's Unix locks: the SHARED lock is a read lock on the 510 bytes
  // past the pending byte (at 1 GiB) and the reserved byte.
  constexpr off_t kPendingByte = 0x40000000, kSharedFirst = kPendingByte + 2, kSharedSize = 510;
  const std::string path = root + "/" + files::store::kStoreFile;
  int out[2];
  if (::pipe(out) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::close(out[0]);
    pid_t holder = -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      struct flock fl = {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = kSharedFirst;
      fl.l_len = kSharedSize;
      if (::fcntl(fd, F_GETLK, &fl) == 0) holder = fl.l_type == F_UNLCK ? 0 : fl.l_pid;
    }
    const ssize_t put = ::write(out[1], &holder, sizeof holder);
    ::_exit(put == sizeof holder ? 0 : 1);
  }
  ::close(out[1]);
  pid_t holder = -1;
  if (::read(out[0], &holder, sizeof holder) != sizeof holder) holder = -1;
  ::close(out[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return holder;
}

}  // namespace ips::test
