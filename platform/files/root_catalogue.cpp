// The catalogue of a store's files (root_store.h): read, looked up, and
// changed by the making, removal and renaming of a file, each its own short
// transaction under the process's writer; and the files of a root in the
// older layout (a database a file), which the store does not hold.
#include "platform/files/root_store.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "platform/files/crash_point.h"
#include "platform/files/file_stamps.h"
#include "platform/files/journal_flush.h"
#include "platform/files/older_file_read.h"

namespace ips::files::store {

namespace {
// The statements that remove the file of number `id`: its keys, records,
// progress records and its row.
std::string removal(int64_t id) {
  const std::string f = std::to_string(id);
  return " DELETE FROM ips_keys WHERE file = " + f + "; DELETE FROM ips_records WHERE id BETWEEN " +
         std::to_string(id << kIdShift) + " AND " + std::to_string(((id + 1) << kIdShift) - 1) +
         "; DELETE FROM ips_progress WHERE file = " + f + "; DELETE FROM ips_files WHERE id = " + f + ";";
}

std::string folded(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
}  // namespace

std::string stored_path(const std::string& name, const std::string& local_path) {
  if (local_path.size() < name.size()) return name;
  return local_path.substr(local_path.size() - name.size());
}

std::string spelled_below_root(const std::string& name, const std::string& stored) {
  if (stored.size() < name.size()) return name;
  std::string tail = stored.substr(stored.size() - name.size());
  return folded(tail) == name ? tail : name;
}

bool name_files_below_root(sqlite3* db, std::string* error) {
  bool catalogue = false;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ips_files'", -1, &s,
                         nullptr) == SQLITE_OK)
    catalogue = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  // A copy of a store of a layout this build does not know is left as it is.
  std::string unknown;
  if (catalogue && !check_layout(db, "", nullptr, &unknown).ok()) catalogue = false;
  // The tail of the name's length, as stored_path takes it, where it folds
  // to the name.
  if (catalogue && sqlite3_exec(db,
                                "UPDATE ips_files SET path = substr(path, -length(name)) WHERE substr(path, 1, 1) = '/' "
                                "AND length(path) >= length(name) AND upper(substr(path, -length(name))) = name",
                                nullptr, nullptr, nullptr) != SQLITE_OK) {
    *error = std::string("naming its files below the root: ") + sqlite3_errmsg(db);
    return false;
  }
  return true;
}

Status Store::load_catalogue(std::string* error, sqlite3* db) {
  Status st;
  std::unique_ptr<Connection> c;
  if (!db) {
    c = new_connection(&st, error);  // not one of the pool's
    if (!c) return st;
    db = c->db;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, name, path, record_length, keys FROM ips_files", -1, &s, nullptr) !=
      SQLITE_OK)
    return sql_failure(db, "cannot read the files of " + path_, error);
  std::unordered_map<std::string, std::shared_ptr<FileEntry>> now;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const int64_t id = sqlite3_column_int64(s, 0);
    std::string name(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    const uint32_t length = static_cast<uint32_t>(sqlite3_column_int64(s, 3));
    std::string keys(reinterpret_cast<const char*>(sqlite3_column_text(s, 4)));
    auto it = catalogue_.find(name);
    if (it != catalogue_.end() && it->second->id == id && it->second->record_length == length &&
        it->second->keys_text == keys) {
      now.emplace(std::move(name), it->second);
      continue;
    }
    auto e = std::make_shared<FileEntry>();
    e->id = id;
    e->name = name;
    const unsigned char* stored = sqlite3_column_text(s, 2);
    // The local path: below this root, wherever the store was laid (a work
    // file's store is at the file's own path).
    e->path = work_ ? path_ : root_ + "/" + spelled_below_root(e->name, stored ? reinterpret_cast<const char*>(stored) : "");
    e->record_length = length;
    e->keys_text = keys;
    decode_keys(keys, &e->keys);
    e->identity = FileIdentity{identity_.device ^ identity_.inode << 1 ^ 0x5354, static_cast<uint64_t>(id)};
    now.emplace(std::move(name), std::move(e));
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return sql_failure(db, "cannot read the files of " + path_, error);
  catalogue_.swap(now);
  return status::kOk;
}

namespace {

// What Store::find answered on this thread, for one store at a time (the
// root's): each name asked and its entry (null: no file of that name), and
// each local path asked with its name, as the catalogue stood at its version
// and word then.  While both stay, the answers are the catalogue's own,
// found without its lock, whose shared word the threads of a busy host
// would otherwise pass between them at every open.
struct CatalogueMemo {
  uint64_t serial = 0, version = 0, word = 0;
  NameStamp stamp;
  std::unordered_map<std::string, std::shared_ptr<FileEntry>> answers;
  struct AtPath {
    std::string name;
    std::shared_ptr<FileEntry> entry;
  };
  std::unordered_map<std::string, AtPath> at_paths;
};
constexpr size_t kMemoNames = 4096;

// A reference of the thread's own to the entry `e`: its copies (a file's
// store in each request of the thread) move a count of holders that this
// thread alone touches, where those of `e` would move one that every
// thread opening the file shares.  It holds `e` while a copy of it lives.
std::shared_ptr<FileEntry> thread_reference(std::shared_ptr<FileEntry> e) {
  if (!e) return e;
  FileEntry* entry = e.get();
  return std::shared_ptr<FileEntry>(entry, [held = std::move(e)](FileEntry*) mutable { held.reset(); });
}

CatalogueMemo& catalogue_memo() {
  thread_local CatalogueMemo memo;
  return memo;
}

// The thread's memo while it holds for the store `serial` at the
// catalogue's `version`, its word unmoved; else null (and for a work
// file's store, which keeps no memo).
CatalogueMemo* holding_memo(bool work, uint64_t serial, const std::atomic<uint64_t>& version) {
  if (work) return nullptr;
  CatalogueMemo& m = catalogue_memo();
  return m.serial == serial && m.version == version.load(std::memory_order_acquire) && m.stamp.now() == m.word
             ? &m
             : nullptr;
}

// What the holding memo `m` (or null) remembers of the local path `local`, or null.
const CatalogueMemo::AtPath* remembered_at(CatalogueMemo* m, const std::string& local) {
  if (!m) return nullptr;
  auto it = m->at_paths.find(local);
  return it == m->at_paths.end() ? nullptr : &it->second;
}

}  // namespace

uint64_t Store::next_serial() {
  static std::atomic<uint64_t> serials{0};
  return serials.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::shared_ptr<FileEntry> Store::find(const std::string& name) { return find_named(name, nullptr); }

std::shared_ptr<FileEntry> Store::find_at(const std::string& local, std::string* name) {
  WordsHold hold;  // the memo's word, of the stamps it was taken from
  if (const CatalogueMemo::AtPath* at = remembered_at(holding_memo(work_, serial_, catalogue_version_), local)) {
    if (name) *name = at->name;
    return at->entry;
  }
  std::string folded = store_name(root_, local);
  if (folded.empty()) {
    if (name) name->clear();
    return nullptr;
  }
  std::shared_ptr<FileEntry> e = find_named(folded, &local);
  if (name) *name = std::move(folded);
  return e;
}

bool Store::identity_at(const std::string& local, FileIdentity* identity) {
  WordsHold hold;
  // Read in the memo's own entry where it answers: no count of the entry's
  // holders is moved for a look.
  if (const CatalogueMemo::AtPath* at = remembered_at(holding_memo(work_, serial_, catalogue_version_), local)) {
    if (!at->entry) return false;
    *identity = at->entry->identity;
    return true;
  }
  std::shared_ptr<FileEntry> e = find_at(local);
  if (!e) return false;
  *identity = e->identity;
  return true;
}

std::shared_ptr<FileEntry> Store::find_named(const std::string& name, const std::string* local) {
  WordsHold hold;
  if (CatalogueMemo* held = local ? nullptr : holding_memo(work_, serial_, catalogue_version_)) {
    auto it = held->answers.find(name);
    if (it != held->answers.end()) return it->second;
  }
  CatalogueMemo* memo = work_ ? nullptr : &catalogue_memo();
  {
    std::shared_lock<std::shared_mutex> l(catalogue_m_);
    if (catalogue_stamp_.live() && catalogue_stamp_.now() == catalogue_word_ && stamps_sure()) {
      auto it = catalogue_.find(name);
      std::shared_ptr<FileEntry> e = it == catalogue_.end() ? nullptr : it->second;
      if (memo) {
        const uint64_t v = catalogue_version_.load(std::memory_order_relaxed);
        if (memo->serial != serial_ || memo->version != v || memo->word != catalogue_word_ ||
            memo->answers.size() >= kMemoNames || memo->at_paths.size() >= kMemoNames) {
          memo->answers.clear();
          memo->at_paths.clear();
          memo->serial = serial_;
          memo->version = v;
          memo->word = catalogue_word_;
          memo->stamp = catalogue_stamp_;
        }
        auto [it, fresh] = memo->answers.try_emplace(name);
        if (fresh || it->second.get() != e.get()) it->second = thread_reference(std::move(e));
        if (local) memo->at_paths.insert_or_assign(*local, CatalogueMemo::AtPath{name, it->second});
        return it->second;
      }
      return e;
    }
  }
  std::unique_lock<std::shared_mutex> l(catalogue_m_);
  if (work_ && !catalogue_stamp_.live()) catalogue_stamp_ = NameStamp(path_);
  NameStamp& word = catalogue_stamp_;
  const uint64_t w = word.live() ? word.now() : ~uint64_t{0} - 1;
  // Read again at every look while the stamps are not sure (renew_stamps).
  if (w != catalogue_word_ || !word.live() || !stamps_sure()) {
    std::string error;
    if (load_catalogue(&error).ok()) catalogue_word_ = w;
    catalogue_version_.fetch_add(1, std::memory_order_release);
  }
  auto it = catalogue_.find(name);
  return it == catalogue_.end() ? nullptr : it->second;
}

void Store::catalogue_changed(const std::vector<std::shared_ptr<FileEntry>>& put, const std::vector<std::string>& gone) {
  WordsHold hold;
  if (put.empty() && gone.empty()) return;
  std::unique_lock<std::shared_mutex> l(catalogue_m_);
  if (work_ && !catalogue_stamp_.live()) catalogue_stamp_ = NameStamp(path_);
  NameStamp& word = catalogue_stamp_;
  for (const std::string& g : gone) catalogue_.erase(g);
  for (const auto& e : put) {
    e->identity = FileIdentity{identity_.device ^ identity_.inode << 1 ^ 0x5354, static_cast<uint64_t>(e->id)};
    catalogue_[e->name] = e;
  }
  // Every program of the system looks its catalogue up again; this one
  // knows it already, unless another changed it since it looked.
  const uint64_t before = word.changed();
  if (word.live() && before == catalogue_word_) catalogue_word_ = before + (uint64_t{1} << 16);
  catalogue_version_.fetch_add(1, std::memory_order_release);
}

// A change of the catalogue that SQLite refused: "30" with *error saying
// `what`, the transaction rolled back, the writer and the file's word let go.
Status Store::refused(std::unique_ptr<Connection> c, std::unique_lock<std::mutex>& writer, FileStamp& stamp,
                      FileStamp& store, const std::string& what, std::string* error) {
  Status st = sql_failure(c->db, what, error);
  return kept_from(std::move(c), writer, stamp, store, st);
}

// The same for a change refused `st` before SQLite was asked to write.
Status Store::kept_from(std::unique_ptr<Connection> c, std::unique_lock<std::mutex>& writer, FileStamp& stamp,
                        FileStamp& store, Status st) {
  sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
  writer.unlock();
  stamp.after_commit();
  store.after_commit();
  checkin(std::move(c));
  return st;
}

namespace {
// Whether the file of number `id` still has the name `name` in the
// transaction open on `db` (another program may have removed or renamed it
// since the catalogue was read): 1, 0, or -1 when SQLite failed.
int still_named(sqlite3* db, int64_t id, const std::string& name) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM ips_files WHERE id = ?1 AND name = ?2", -1, &s, nullptr) != SQLITE_OK)
    return -1;
  sqlite3_bind_int64(s, 1, id);
  sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(s);
  sqlite3_finalize(s);
  return rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
}
}  // namespace

Status Store::remove_file(const std::string& name, std::string* error, bool* removed) {
  if (removed) *removed = false;
  WordsHold hold;
  std::shared_ptr<FileEntry> e = find(name);
  if (!e) return status::kOk;
  pause_before_change();
  Status st = stamps_for_commit(error);
  if (!st.ok()) return st;
  std::unique_ptr<Connection> c = checkout(&st, error);
  if (!c) return st;
  const StoreStamps* under = stamps();
  std::unique_lock<std::mutex> writer(writer_);
  FileStamp stamp = file_stamp(e->identity), store = this->stamp();
  stamp.before_commit();
  store.before_commit();
  // The file is removed as the transaction finds it: one removed or renamed
  // since the catalogue was read is not there to remove.
  int named = -1;
  if (begin_write(c->db) == SQLITE_OK) {
    if (st = stamps_hold(under, true, error); !st.ok()) return kept_from(std::move(c), writer, stamp, store, st);
    named = still_named(c->db, e->id, name);
    pause_before_change();  // a test's second pause: the write lock held
  }
  if (named == 0) return kept_from(std::move(c), writer, stamp, store, status::kOk);
  const std::string sql = removal(e->id) + " COMMIT;";
  bool committed = false;
  if (named > 0) {
    JournalFlush::Counted counted(flush_.get());  // the write lock held since begin_write
    committed = sqlite3_exec(c->db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  if (!committed) {
    return refused(std::move(c), writer, stamp, store, "cannot remove " + e->path, error);
  }
  if (removed) *removed = true;
  writer.unlock();
  e->last_commit.store(next_commit(), std::memory_order_release);
  stamp.after_commit();
  store.after_commit();
  checkin(std::move(c));
  catalogue_changed({}, {name});
  NameStamp(e->path).changed();
  if (flush_) note_unflushed(flush_, flush_->last_commit());  // counted at its COMMIT
  return status::kOk;
}

std::shared_ptr<FileEntry> Store::make_file(const std::string& name, const std::string& path, const FileSpec& spec,
                                            std::string* error) {
  WordsHold hold;
  if (std::shared_ptr<FileEntry> there = find(name)) return there;
  Status st = stamps_for_commit(error);
  if (!st.ok()) return nullptr;
  std::unique_ptr<Connection> c = checkout(&st, error);
  if (!c) return nullptr;
  const StoreStamps* under = stamps();
  std::unique_lock<std::mutex> writer(writer_);
  sqlite3_stmt* s = nullptr;
  const std::string keys = encode_keys(spec.keys);
  const std::string below = stored_path(name, path);
  int rc = begin_write(c->db);
  if (rc == SQLITE_OK && !stamps_hold(under, true, error).ok()) {
    sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
    writer.unlock();
    checkin(std::move(c));
    return nullptr;
  }
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(c->db, "INSERT OR IGNORE INTO ips_files(name, path, record_length, keys) VALUES (?1, ?2, ?3, ?4)",
                            -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, below.data(), static_cast<int>(below.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 3, spec.record_length);
    sqlite3_bind_text(s, 4, keys.data(), static_cast<int>(keys.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(s) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
  }
  sqlite3_finalize(s);
  if (rc == SQLITE_OK) {
    JournalFlush::Counted counted(flush_.get());  // the write lock held since begin_write
    rc = sqlite3_exec(c->db, "COMMIT", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    sql_failure(c->db, "cannot make " + path, error);
    sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
    writer.unlock();
    checkin(std::move(c));
    return nullptr;
  }
  writer.unlock();
  checkin(std::move(c));
  if (flush_) note_unflushed(flush_, flush_->last_commit());  // counted at its COMMIT
  // Every program of the system looks its catalogue up again, this one too.
  {
    std::unique_lock<std::shared_mutex> l(catalogue_m_);
    if (work_ && !catalogue_stamp_.live()) catalogue_stamp_ = NameStamp(path_);
    catalogue_stamp_.changed();
  }
  NameStamp(path).changed();
  return find(name);
}

Status Store::rename_file(const std::string& from, const std::string& to, const std::string& to_path,
                          std::string* error, bool replace) {
  WordsHold hold;
  std::shared_ptr<FileEntry> e = find(from);
  if (!e) return status::kMissing;
  if (from == to) return status::kOk;
  std::shared_ptr<FileEntry> old = find(to);
  // Without `replace`, a file made under `to` since it was looked for makes
  // the renaming fail on the names' uniqueness.
  if (old && !replace) {
    *error = "a file " + old->path + " is there already";
    return status::kDuplicate;
  }
  const std::string below = stored_path(to, to_path);
  pause_before_change();
  Status st = stamps_for_commit(error);
  if (!st.ok()) return st;
  std::unique_ptr<Connection> c = checkout(&st, error);
  if (!c) return st;
  const StoreStamps* under = stamps();
  std::unique_lock<std::mutex> writer(writer_);
  FileStamp stamp = file_stamp(e->identity), store = this->stamp();
  stamp.before_commit();
  store.before_commit();
  sqlite3_stmt* s = nullptr;
  int rc = begin_write(c->db);
  if (rc == SQLITE_OK) {
    if (st = stamps_hold(under, true, error); !st.ok()) return kept_from(std::move(c), writer, stamp, store, st);
  }
  // The file replaced, while it is still the one under `to`: one renamed
  // away meanwhile keeps its records.
  if (rc == SQLITE_OK && old) {
    const int there = still_named(c->db, old->id, to);
    if (there < 0) rc = SQLITE_ERROR;
    if (there > 0) rc = sqlite3_exec(c->db, removal(old->id).c_str(), nullptr, nullptr, nullptr);
  }
  // The file is renamed as the transaction finds it, under the name `from`
  // (another program may have removed or renamed it since the catalogue
  // was read), and onto a name no file has then (the names are unique).
  bool gone = false, taken = false;
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(c->db, "UPDATE ips_files SET name = ?2, path = ?3 WHERE id = ?1 AND name = ?4", -1, &s,
                            nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_int64(s, 1, e->id);
    sqlite3_bind_text(s, 2, to.data(), static_cast<int>(to.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, below.data(), static_cast<int>(below.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 4, from.data(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(s);
    taken = rc != SQLITE_DONE && sqlite3_extended_errcode(c->db) == SQLITE_CONSTRAINT_UNIQUE;
    gone = rc == SQLITE_DONE && sqlite3_changes(c->db) == 0;
    rc = rc == SQLITE_DONE && !gone ? SQLITE_OK : SQLITE_ERROR;
  }
  sqlite3_finalize(s);
  if (rc == SQLITE_OK) {
    JournalFlush::Counted counted(flush_.get());  // the write lock held since begin_write
    rc = sqlite3_exec(c->db, "COMMIT", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    Status failed = refused(std::move(c), writer, stamp, store, "cannot rename " + e->path, error);
    if (gone) *error = e->path + ": the file was removed or renamed meanwhile";
    if (taken) *error = to_path + ": the name was taken meanwhile";
    return gone ? status::kMissing : taken ? status::kDuplicate : failed;
  }
  writer.unlock();
  const uint64_t n = next_commit();
  e->last_commit.store(n, std::memory_order_release);
  if (old) old->last_commit.store(n, std::memory_order_release);
  stamp.after_commit();
  store.after_commit();
  checkin(std::move(c));
  // The file under its new name is a new entry; the old name leads nowhere.
  auto moved = std::make_shared<FileEntry>();
  moved->id = e->id;
  moved->name = to;
  moved->path = to_path;
  moved->record_length = e->record_length;
  moved->keys_text = e->keys_text;
  moved->keys = e->keys;
  moved->last_commit.store(n);
  catalogue_changed({moved}, {from});
  NameStamp(e->path).changed();
  NameStamp(to_path).changed();
  if (flush_) note_unflushed(flush_, flush_->last_commit());  // counted at its COMMIT
  return status::kOk;
}

Status Store::list_files(const std::string& prefix, std::vector<ListedFile>* out, std::string* error) {
  out->clear();
  Status st;
  std::unique_ptr<Connection> c = checkout(&st, error);
  if (!c) return st;
  sqlite3_stmt* s = nullptr;
  auto failed = [&](const std::string& what) {
    Status f = sql_failure(c->db, what + path_, error);
    sqlite3_finalize(s);
    checkin(std::move(c));  // the read rolled back
    out->clear();
    return f;
  };
  if (sqlite3_exec(c->db, "BEGIN DEFERRED", nullptr, nullptr, nullptr) != SQLITE_OK)
    return failed("cannot read the files of ");
  // A file's records are one range of ids.
  const std::string shift = std::to_string(kIdShift);
  const std::string sql = "SELECT f.name, f.path, f.record_length, (SELECT count(*) FROM ips_records r WHERE r.id "
                          "BETWEEN f.id << " + shift + " AND ((f.id + 1) << " + shift + ") - 1) FROM ips_files f "
                          "WHERE substr(f.name, 1, length(?1)) = ?1 ORDER BY f.name";
  if (sqlite3_prepare_v2(c->db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return failed("cannot read the files of ");
  sqlite3_bind_text(s, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_TRANSIENT);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    ListedFile f;
    f.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const unsigned char* stored = sqlite3_column_text(s, 1);
    f.spelled = spelled_below_root(f.name, stored ? reinterpret_cast<const char*>(stored) : "");
    f.record_length = static_cast<uint32_t>(sqlite3_column_int64(s, 2));
    f.records = sqlite3_column_int64(s, 3);
    out->push_back(std::move(f));
  }
  if (rc != SQLITE_DONE) return failed("cannot read the files of ");
  sqlite3_finalize(s);
  s = nullptr;
  sqlite3_exec(c->db, "COMMIT", nullptr, nullptr, nullptr);
  checkin(std::move(c));
  return status::kOk;
}

// ---------------------------------------------------------------- the older layout

bool is_old_layout_file(const std::string& path) {
  OlderFileRead read(path);  // leaves nothing beside the file; none for a file no database
  sqlite3* db = read.db();
  bool old = false;
  if (db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT sum(name = 'records'), sum(name = 'ips_files') FROM sqlite_master WHERE type = 'table'",
                           -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      old = sqlite3_column_int(s, 0) > 0 && sqlite3_column_int(s, 1) == 0;
    sqlite3_finalize(s);
  }
  return old;
}

std::vector<std::string> old_layout_files(const std::string& root, size_t most) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_directory(ec)) {
      if (name == ".ips-commits") it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec) || name.rfind(kStoreFile, 0) == 0) continue;
    if (name.size() > 4 && (name.compare(name.size() - 4, 4, "-wal") == 0 || name.compare(name.size() - 4, 4, "-shm") == 0))
      continue;
    if (is_old_layout_file(it->path().string())) {
      out.push_back(it->path().string());
      if (out.size() >= most) break;
    }
  }
  return out;
}

}  // namespace ips::files::store
