#include "platform/files/commit_log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/files/durability.h"
#include "platform/files/engine.h"
#include "platform/files/journal_flush.h"
#include "platform/files/local_fs.h"
#include "platform/files/wal_writes.h"

namespace ips::files {

namespace {

// A log file: its header block (the magic and the log's epoch), then the
// entries, each at a block's start: its header (the magic, its number, the
// payload's length and sum) and the payload, the images.
constexpr char kLogMagic[8] = {'I', 'P', 'S', 'L', 'O', 'G', '2', '\n'};
constexpr char kEntryMagic[8] = {'I', 'P', 'S', 'E', 'N', 'T', '2', '\n'};
constexpr int64_t kBlock = 4096;
constexpr int64_t kHeaderBlock = kBlock;
constexpr size_t kEntryHeader = 32;
// A log grown past this is cut back once its entries' commits are on disk.
constexpr int64_t kCutBytes = 32 << 20;
// Epochs count seconds from 2020 at least, so that a log made anew (a
// root restored from a copy) numbers its entries past every mark a file
// holds from before.
constexpr int64_t kEpochFrom = 1577836800;

uint64_t checksum(const char* p, size_t n) {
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

void put_u64(std::string* out, uint64_t v) {
  char b[8];
  std::memcpy(b, &v, 8);
  out->append(b, 8);
}

uint64_t get_u64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

void put_text(std::string* out, const std::string& s) {
  put_u64(out, s.size());
  out->append(s);
}

void put_texts(std::string* out, const std::vector<std::string>& v) {
  put_u64(out, v.size());
  for (const std::string& s : v) put_text(out, s);
}

struct Reader {
  const std::string& in;
  size_t at = 0;
  bool ok = true;
  uint64_t u64() {
    if (at + 8 > in.size()) {
      ok = false;
      return 0;
    }
    uint64_t v = get_u64(in.data() + at);
    at += 8;
    return v;
  }
  std::string text() {
    const uint64_t n = u64();
    if (!ok || n > in.size() - at) {
      ok = false;
      return {};
    }
    std::string s = in.substr(at, n);
    at += n;
    return s;
  }
  void texts(std::vector<std::string>* v) {
    const uint64_t n = u64();
    if (!ok || n > in.size()) {
      ok = false;
      return;
    }
    v->clear();
    for (uint64_t i = 0; ok && i < n; ++i) v->push_back(text());
  }
};

std::string relative_to(const std::string& root, const std::string& path) {
  if (!root.empty() && path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
      path[root.size()] == '/')
    return path.substr(root.size() + 1);
  return path;
}

std::string folder_of(const std::string& root) { return root + "/" + kCommitLogFolder; }

// A log name: "L" and digits.
bool log_name(const char* name) {
  if (name[0] != 'L' || name[1] == '\0') return false;
  for (const char* p = name + 1; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// One entry read back from a log file.
struct Found {
  int64_t seq = 0;
  std::vector<FileImage> images;
};

// The entries a log file's bytes hold whole, by number.  An entry cut
// short (its sum does not hold) never counted: nothing of it was committed.
std::vector<Found> entries_in(const std::string& bytes) {
  std::vector<Found> out;
  for (int64_t at = kHeaderBlock; at + static_cast<int64_t>(kEntryHeader) <= static_cast<int64_t>(bytes.size());) {
    const char* h = bytes.data() + at;
    const uint64_t length = get_u64(h + 16);
    const int64_t room = static_cast<int64_t>(bytes.size()) - at - static_cast<int64_t>(kEntryHeader);
    if (std::memcmp(h, kEntryMagic, 8) != 0 || length > static_cast<uint64_t>(room) ||
        checksum(h + kEntryHeader, length) != get_u64(h + 24)) {
      at += kBlock;
      continue;
    }
    Found f;
    f.seq = static_cast<int64_t>(get_u64(h + 8));
    if (decode_images(bytes.substr(static_cast<size_t>(at) + kEntryHeader, length), &f.images)) out.push_back(std::move(f));
    at += (static_cast<int64_t>(kEntryHeader + length) + kBlock - 1) / kBlock * kBlock;
  }
  std::sort(out.begin(), out.end(), [](const Found& a, const Found& b) { return a.seq < b.seq; });
  return out;
}

bool read_whole(int fd, std::string* bytes) {
  bytes->clear();
  char buf[1 << 16];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes->append(buf, static_cast<size_t>(n));
    at += n;
  }
}

// ---- this program's log

struct Log {
  std::mutex m;
  std::condition_variable cv;
  std::string root;  // the root it is a log of ("": none taken)
  std::string name, path;
  int lock_fd = -1;              // holds the log's lock
  sqlite3_file* file = nullptr;  // the log, through the indexed files' layer
  std::shared_ptr<JournalFlush> flush;
  int64_t epoch = 0;
  uint32_t counter = 0;
  int64_t end = kHeaderBlock;  // where the next entry goes
  int in_flight = 0;           // entries written whose files' commits are not all made
  bool cutting = false;        // the log is being cut back
  bool kept = false;           // an entry stays for the next start: never cut back
  // The files' commits of the entries since the last cut, each file's last.
  std::vector<std::pair<std::shared_ptr<JournalFlush>, uint64_t>> pending;
};

Log& the_log() {
  static Log* l = new Log;  // lives as long as the program
  return *l;
}

// The layer below writes at most 128 KiB less a byte at a time.
int file_write(sqlite3_file* f, const char* p, int64_t n, int64_t at) {
  constexpr int64_t kPiece = 64 << 10;
  for (int64_t done = 0; done < n; done += kPiece) {
    const int rc = f->pMethods->xWrite(f, p + done, static_cast<int>(std::min(kPiece, n - done)), at + done);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

int file_sync(sqlite3_file* f) { return f->pMethods->xSync(f, SQLITE_SYNC_NORMAL) == SQLITE_OK ? 0 : (errno ? errno : EIO); }

void close_file(Log& l) {
  if (l.file) {
    if (l.file->pMethods) l.file->pMethods->xClose(l.file);
    std::free(l.file);
    l.file = nullptr;
  }
  if (l.lock_fd >= 0) ::close(l.lock_fd);
  l.lock_fd = -1;
  l.flush.reset();
  l.root.clear();
}

// Takes a log of `root` for this program (l.m held): the first "L<k>" that
// no other program holds and that holds no entry left for the next start.
bool take_log(Log& l, const std::string& root, std::string* error) {
  const std::string folder = folder_of(root);
  const bool flushed = durability() == Durability::kFlushed;
  if (::mkdir(folder.c_str(), 0777) == 0) {
    if (flushed) sync_folder(root);
  } else if (errno != EEXIST) {
    *error = "cannot make the commit log folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  sqlite3_vfs* below = layer_below_gathering();
  for (int k = 0; k < 256; ++k) {
    const std::string name = "L" + std::to_string(k);
    const std::string path = folder + "/" + name;
    struct stat st {};
    const bool made = ::stat(path.c_str(), &st) != 0;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      *error = "cannot open the commit log " + path + ": " + std::strerror(errno);
      return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    std::string bytes;
    if (!read_whole(fd, &bytes)) {
      ::close(fd);
      continue;
    }
    if (!entries_in(bytes).empty()) {  // left for the next start to settle
      ::close(fd);
      continue;
    }
    int64_t epoch = 0;
    if (bytes.size() >= 16 && std::memcmp(bytes.data(), kLogMagic, 8) == 0)
      epoch = static_cast<int64_t>(get_u64(bytes.data() + 8));
    epoch = std::max<int64_t>(epoch + 1, static_cast<int64_t>(std::time(nullptr)) - kEpochFrom);
    auto* file = static_cast<sqlite3_file*>(std::calloc(1, static_cast<size_t>(below->szOsFile)));
    std::string zname = path;
    zname.push_back('\0');
    zname.push_back('\0');
    int out = 0;
    if (!file || below->xOpen(below, zname.c_str(), file,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_SUPER_JOURNAL, &out) != SQLITE_OK) {
      if (file && file->pMethods) file->pMethods->xClose(file);
      std::free(file);
      ::close(fd);
      *error = "cannot open the commit log " + path;
      return false;
    }
    std::string header(kLogMagic, 8);
    put_u64(&header, static_cast<uint64_t>(epoch));
    header.resize(kHeaderBlock, '\0');
    int rc = file->pMethods->xTruncate(file, 0);
    if (rc == SQLITE_OK) rc = file_write(file, header.data(), kHeaderBlock, 0);
    int err = rc == SQLITE_OK ? 0 : ENOSPC;
    if (err == 0 && flushed) err = file_sync(file);
    if (err == 0 && flushed && made) err = sync_folder(folder);
    if (err != 0) {
      file->pMethods->xClose(file);
      std::free(file);
      ::close(fd);
      *error = "cannot write the commit log " + path + ": " + std::strerror(err);
      return false;
    }
    l.root = root;
    l.name = name;
    l.path = path;
    l.lock_fd = fd;
    l.file = file;
    l.epoch = epoch;
    l.counter = 0;
    l.end = kHeaderBlock;
    l.in_flight = 0;
    l.kept = false;
    l.pending.clear();
    if (flushed) l.flush = std::make_shared<JournalFlush>(path, [file] { return file_sync(file); });
    return true;
  }
  *error = "no commit log of " + folder + " is free";
  return false;
}

// Waits, with l.m let go through `lock`, until each file's commit of the
// entries in `pending` is on disk; false where one of them failed.
bool wait_on_disk(const std::vector<std::pair<std::shared_ptr<JournalFlush>, uint64_t>>& pending,
                  std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  bool on_disk = true;
  for (const auto& [f, n] : pending) on_disk = f->wait(n).empty() && on_disk;
  lock.lock();
  return on_disk;
}

// Cuts the log back to its header once no entry is on its way and every
// file's commit of its entries is on disk (l.m held through `lock`).
void cut_back(Log& l, std::unique_lock<std::mutex>& lock) {
  l.cutting = true;
  l.cv.wait(lock, [&] { return l.in_flight == 0; });
  auto pending = std::move(l.pending);
  l.pending.clear();
  const bool on_disk = wait_on_disk(pending, lock);
  if (on_disk && l.file && l.file->pMethods->xTruncate(l.file, kHeaderBlock) == SQLITE_OK) {
    l.end = kHeaderBlock;
  } else {
    l.pending.insert(l.pending.end(), pending.begin(), pending.end());
  }
  l.cutting = false;
  l.cv.notify_all();
}

void note_pending(Log& l, std::vector<std::pair<std::shared_ptr<JournalFlush>, uint64_t>> commits) {
  for (auto& [f, n] : commits) {
    bool found = false;
    for (auto& [g, m] : l.pending) {
      if (g == f) {
        m = std::max(m, n);
        found = true;
        break;
      }
    }
    if (!found) l.pending.emplace_back(std::move(f), n);
  }
}

}  // namespace

void encode_images(const std::vector<FileImage>& images, std::string* out) {
  out->clear();
  put_u64(out, images.size());
  for (const FileImage& f : images) {
    put_text(out, relative_to(config().root, f.path));
    put_u64(out, f.record_bytes);
    put_texts(out, f.schema);
    put_u64(out, f.tables.size());
    for (const TableImage& t : f.tables) {
      put_text(out, t.table);
      put_text(out, t.columns);
      put_text(out, t.create);
      put_u64(out, t.whole ? 1 : 0);
      put_texts(out, t.keys);
      put_texts(out, t.after);
    }
  }
}

bool decode_images(const std::string& in, std::vector<FileImage>* images) {
  Reader r{in};
  images->clear();
  const uint64_t files = r.u64();
  for (uint64_t i = 0; r.ok && i < files && i < in.size(); ++i) {
    FileImage f;
    f.path = r.text();
    f.record_bytes = static_cast<uint32_t>(r.u64());
    r.texts(&f.schema);
    const uint64_t tables = r.u64();
    for (uint64_t j = 0; r.ok && j < tables && j < in.size(); ++j) {
      TableImage t;
      t.table = r.text();
      t.columns = r.text();
      t.create = r.text();
      t.whole = r.u64() != 0;
      r.texts(&t.keys);
      r.texts(&t.after);
      f.tables.push_back(std::move(t));
    }
    images->push_back(std::move(f));
  }
  return r.ok && r.at == in.size();
}

CommitLogEntry::~CommitLogEntry() {
  if (written_) leave();
}

Status CommitLogEntry::begin(std::string* error) {
  Log& l = the_log();
  std::unique_lock<std::mutex> lock(l.m);
  const std::string& root = config().root;
  if (l.root != root) {
    if (!l.root.empty()) {
      // Another root (the tests'): this one's entries are all applied.
      l.cv.wait(lock, [&] { return l.in_flight == 0; });
      close_file(l);
    }
    if (!take_log(l, root, error)) return status::kPermanent;
  }
  log_ = l.name;
  seq_ = (l.epoch << 32) | ++l.counter;
  return status::kOk;
}

Status CommitLogEntry::write(const std::vector<FileImage>& images, std::string* error) {
  std::string payload;
  encode_images(images, &payload);
  std::string head(kEntryMagic, 8);
  put_u64(&head, static_cast<uint64_t>(seq_));
  put_u64(&head, payload.size());
  put_u64(&head, checksum(payload.data(), payload.size()));
  const int64_t length = static_cast<int64_t>(kEntryHeader + payload.size());
  const int64_t blocks = (length + kBlock - 1) / kBlock * kBlock;
  payload.resize(static_cast<size_t>(blocks - static_cast<int64_t>(kEntryHeader)), '\0');

  Log& l = the_log();
  int64_t at = 0;
  sqlite3_file* file = nullptr;
  std::shared_ptr<JournalFlush> flush;
  {
    std::unique_lock<std::mutex> lock(l.m);
    l.cv.wait(lock, [&] { return !l.cutting; });
    if (l.end > kCutBytes && !l.kept) cut_back(l, lock);
    if (!l.file || l.name != log_) {
      *error = "the commit log was given up";
      return status::kPermanent;
    }
    at = l.end;
    l.end += blocks;
    ++l.in_flight;
    written_ = true;
    file = l.file;
    flush = l.flush;
  }
  // The payload first, its header last: an entry whose payload could not
  // all be written never has the header that makes it count, and the
  // header goes to a block the payload has taken already.
  int rc = file_write(file, payload.data(), static_cast<int64_t>(payload.size()), at + kEntryHeader);
  if (rc == SQLITE_OK) rc = file_write(file, head.data(), kEntryHeader, at);
  std::string why;
  if (rc != SQLITE_OK) {
    why = "writing the commit log " + l.path + ": " + sqlite3_errstr(rc);
  } else if (flush) {
    why = flush->wait(flush->note_commit());
  }
  if (why.empty()) return status::kOk;
  // It does not count: its header is wiped.
  const std::string wiped(kEntryHeader, '\0');
  file_write(file, wiped.data(), kEntryHeader, at);
  *error = why;
  {
    std::lock_guard<std::mutex> lock(l.m);
    --l.in_flight;
    l.cv.notify_all();
  }
  written_ = false;
  return status::kPermanent;
}

void CommitLogEntry::applied(std::vector<std::pair<std::shared_ptr<JournalFlush>, uint64_t>> commits) {
  if (!written_) return;
  Log& l = the_log();
  std::lock_guard<std::mutex> lock(l.m);
  note_pending(l, std::move(commits));
  --l.in_flight;
  written_ = false;
  l.cv.notify_all();
}

void CommitLogEntry::leave() {
  if (!written_) return;
  Log& l = the_log();
  std::lock_guard<std::mutex> lock(l.m);
  l.kept = true;
  --l.in_flight;
  written_ = false;
  l.cv.notify_all();
}

void close_commit_log() {
  Log& l = the_log();
  std::unique_lock<std::mutex> lock(l.m);
  if (l.root.empty()) return;
  l.cv.wait(lock, [&] { return l.in_flight == 0 && !l.cutting; });
  if (!l.kept) {
    auto pending = std::move(l.pending);
    l.pending.clear();
    const bool on_disk = wait_on_disk(pending, lock);
    if (on_disk && l.file && l.file->pMethods->xTruncate(l.file, kHeaderBlock) == SQLITE_OK && l.flush)
      file_sync(l.file);
  }
  close_file(l);
}

namespace {
struct HeldBack {
  std::mutex m;
  std::unordered_set<std::string> paths;
  std::atomic<size_t> count{0};  // read without the lock by every write's begin
};
HeldBack& held_back() {
  static HeldBack* h = new HeldBack;  // lives as long as the process
  return *h;
}
}  // namespace

void hold_back_file(const std::string& path) {
  HeldBack& h = held_back();
  std::lock_guard<std::mutex> l(h.m);
  h.paths.insert(path);
  h.count.store(h.paths.size());
}

void release_held_back_file(const std::string& path) {
  HeldBack& h = held_back();
  if (h.count.load() == 0) return;
  std::lock_guard<std::mutex> l(h.m);
  h.paths.erase(path);
  h.count.store(h.paths.size());
}

bool file_held_back(const std::string& path) {
  HeldBack& h = held_back();
  if (h.count.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> l(h.m);
  return h.paths.count(path) > 0;
}

std::vector<std::string> settle_commit_log(const std::string& root) {
  std::vector<std::string> said;
  const std::string folder = folder_of(root);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return said;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d))
    if (log_name(e->d_name)) names.emplace_back(e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  {
    Log& l = the_log();
    std::lock_guard<std::mutex> lock(l.m);
    if (l.root == root) names.erase(std::remove(names.begin(), names.end(), l.name), names.end());
  }
  const bool flushed = durability() == Durability::kFlushed;
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // its program runs
      ::close(fd);
      continue;
    }
    std::string bytes;
    if (!read_whole(fd, &bytes)) {
      said.push_back("commit log " + name + ": cannot be read: " + std::strerror(errno));
      ::close(fd);
      continue;
    }
    const std::vector<Found> entries = entries_in(bytes);
    bool whole = true;
    size_t completed = 0;
    std::vector<std::string> done;  // the files brought to an entry
    for (const Found& e : entries) {
      bool any = false;
      for (FileImage f : e.images) {
        if (!f.path.empty() && f.path[0] != '/') f.path = root + "/" + f.path;
        struct stat st {};
        if (::stat(f.path.c_str(), &st) != 0 && f.schema.empty()) {
          // Removed since by a later request: nothing of it to complete.
          continue;
        }
        Status cst;
        std::string why;
        if (!f.schema.empty()) make_parent_folders(f.path);
        std::unique_ptr<IndexedStore> store = default_engine().connect(f.path, true, f.record_bytes, &cst, &why);
        // Closed, it leaves the file's journal to the connections that follow.
        if (store) store->leave_journal_at_close();
        bool applied = false;
        Status rst = store ? store->redo(f, name, e.seq, &applied) : cst;
        if (!rst.ok()) {
          whole = false;
          said.push_back("commit log " + name + ": cannot complete a request's commit in " +
                         relative_to(root, f.path) + ": " + (store ? store->error() : why));
          break;
        }
        if (applied) {
          any = true;
          const std::string rel = relative_to(root, f.path);
          if (std::find(done.begin(), done.end(), rel) == done.end()) done.push_back(rel);
        }
      }
      if (!whole) break;
      if (any) ++completed;
    }
    if (completed > 0) {
      std::string files;
      for (const std::string& f : done) files += (files.empty() ? "" : ", ") + f;
      said.push_back("commit log " + name + ": " +
                     (completed == 1 ? std::string("a request's commit") : std::to_string(completed) + " requests' commits") +
                     " cut short; completed in: " + files);
    }
    // Their flushes were waited for in the redo.
    take_unflushed();
    if (whole && bytes.size() > static_cast<size_t>(kHeaderBlock)) {
      if (::ftruncate(fd, kHeaderBlock) == 0 && flushed) ::fdatasync(fd);
    }
    ::close(fd);
  }
  return said;
}

}  // namespace ips::files
