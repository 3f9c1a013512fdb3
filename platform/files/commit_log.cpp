#include "platform/files/commit_log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files/durability.h"
#include "platform/files/engine.h"
#include "platform/files/journal_flush.h"
#include "platform/files/local_fs.h"

namespace ips::files {

namespace {

constexpr char kMagic[8] = {'I', 'P', 'S', 'C', 'O', 'M', '1', '\n'};
constexpr size_t kStateAt = 8;      // 'A' awaiting its files, 'S' settled
constexpr size_t kHeaderBytes = 32;  // magic, state, 7 spare, length (8), sum (8)

// A sum of the entry's bytes, eight at a time, that a torn write of the
// entry does not keep.
uint64_t checksum(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return h;
}

void put_u64(std::string* out, uint64_t v) {
  char b[8];
  std::memcpy(b, &v, 8);
  out->append(b, 8);
}

void put_text(std::string* out, const std::string& s) {
  put_u64(out, s.size());
  out->append(s);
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
    uint64_t v;
    std::memcpy(&v, in.data() + at, 8);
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

void put_texts(std::string* out, const std::vector<std::string>& v) {
  put_u64(out, v.size());
  for (const std::string& s : v) put_text(out, s);
}

// The log files of this process, by slot: each open, with the flush that
// takes its settled mark to the disk.
struct Slot {
  std::string path;
  int fd = -1;
  bool busy = false;
  std::shared_ptr<JournalFlush> flush;
};

struct Slots {
  std::mutex m;
  std::string root;  // the root the slots are files of
  std::vector<Slot> slots;
};

Slots& slots() {
  static Slots* s = new Slots;
  return *s;
}

std::string folder_of(const std::string& root) { return root + "/" + kCommitLogFolder; }

int sync_fd(int fd) { return ::fdatasync(fd) == 0 ? 0 : errno; }

// A free slot of the current root, its file open: -1 with *error when none can be made.
int take_slot(std::string* error) {
  Slots& s = slots();
  std::lock_guard<std::mutex> l(s.m);
  const std::string& root = config().root;
  if (s.root != root) {
    for (Slot& slot : s.slots)
      if (slot.fd >= 0 && !slot.busy) ::close(slot.fd);
    s.slots.clear();
    s.root = root;
  }
  for (size_t i = 0; i < s.slots.size(); ++i) {
    if (!s.slots[i].busy && s.slots[i].fd >= 0) {
      s.slots[i].busy = true;
      return static_cast<int>(i);
    }
  }
  const std::string folder = folder_of(root);
  if (::mkdir(folder.c_str(), 0777) == 0) {
    if (durability() == Durability::kFlushed) sync_folder(root);
  } else if (errno != EEXIST) {
    *error = "cannot make the commit log folder " + folder + ": " + std::strerror(errno);
    return -1;
  }
  Slot slot;
  slot.path = folder + "/" + std::to_string(::getpid()) + "-" + std::to_string(s.slots.size());
  slot.fd = ::open(slot.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (slot.fd < 0) {
    *error = "cannot open the commit log " + slot.path + ": " + std::strerror(errno);
    return -1;
  }
  // The file's name reaches the disk before any entry it holds is needed.
  if (durability() == Durability::kFlushed) {
    if (int e = sync_folder(folder); e != 0) {
      ::close(slot.fd);
      *error = std::string("cannot sync the commit log folder: ") + std::strerror(e);
      return -1;
    }
  }
  const int fd = slot.fd;
  slot.flush = std::make_shared<JournalFlush>(slot.path, [fd] { return sync_fd(fd); });
  slot.busy = true;
  s.slots.push_back(std::move(slot));
  return static_cast<int>(s.slots.size() - 1);
}

Slot& slot_at(int i) {
  Slots& s = slots();
  std::lock_guard<std::mutex> l(s.m);
  return s.slots[static_cast<size_t>(i)];
}

void give_back(int i) {
  Slots& s = slots();
  std::lock_guard<std::mutex> l(s.m);
  if (i >= 0 && static_cast<size_t>(i) < s.slots.size()) s.slots[static_cast<size_t>(i)].busy = false;
}

bool write_all(int fd, const char* p, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
    at += w;
  }
  return true;
}

std::string relative_to(const std::string& root, const std::string& path) {
  if (!root.empty() && path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
      path[root.size()] == '/')
    return path.substr(root.size() + 1);
  return path;
}

}  // namespace

void encode_images(const std::vector<FileImage>& images, std::string* out) {
  out->clear();
  put_u64(out, images.size());
  for (const FileImage& f : images) {
    put_text(out, relative_to(config().root, f.path));
    put_u64(out, f.tables.size());
    for (const TableImage& t : f.tables) {
      put_text(out, t.table);
      put_text(out, t.columns);
      put_u64(out, t.whole ? 1 : 0);
      put_texts(out, t.keys);
      put_texts(out, t.before);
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
    const uint64_t tables = r.u64();
    for (uint64_t j = 0; r.ok && j < tables && j < in.size(); ++j) {
      TableImage t;
      t.table = r.text();
      t.columns = r.text();
      t.whole = r.u64() != 0;
      r.texts(&t.keys);
      r.texts(&t.before);
      r.texts(&t.after);
      f.tables.push_back(std::move(t));
    }
    images->push_back(std::move(f));
  }
  return r.ok && r.at == in.size();
}

CommitLogEntry::~CommitLogEntry() {
  if (slot_ >= 0) leave();
}

Status CommitLogEntry::write(const std::vector<FileImage>& images, std::string* error) {
  slot_ = take_slot(error);
  if (slot_ < 0) return status::kPermanent;
  std::string payload;
  encode_images(images, &payload);
  std::string bytes(kMagic, sizeof kMagic);
  bytes.push_back('A');
  bytes.append(7, '\0');
  put_u64(&bytes, payload.size());
  put_u64(&bytes, checksum(payload));
  bytes += payload;
  Slot& slot = slot_at(slot_);
  bool ok = write_all(slot.fd, bytes.data(), bytes.size(), 0);
  if (ok && durability() == Durability::kFlushed) ok = sync_fd(slot.fd) == 0;
  if (!ok) {
    *error = "writing the commit log " + slot.path + ": " + std::strerror(errno);
    // Whatever part of it reached the file is no entry: its sum or its mark says so.
    const char settled = 'S';
    write_all(slot.fd, &settled, 1, kStateAt);
    give_back(slot_);
    slot_ = -1;
    return status::kPermanent;
  }
  return status::kOk;
}

void CommitLogEntry::settle() {
  if (slot_ < 0) return;
  Slot& slot = slot_at(slot_);
  const char settled = 'S';
  if (write_all(slot.fd, &settled, 1, kStateAt) && durability() == Durability::kFlushed)
    note_unflushed(slot.flush, slot.flush->note_commit());
  give_back(slot_);
  slot_ = -1;
}

void CommitLogEntry::leave() {
  if (slot_ < 0) return;
  // The slot keeps the entry: a new file is taken for the next commit.
  Slots& s = slots();
  {
    std::lock_guard<std::mutex> l(s.m);
    Slot& slot = s.slots[static_cast<size_t>(slot_)];
    ::close(slot.fd);
    slot.fd = -1;
    slot.busy = false;
  }
  slot_ = -1;
}

void close_commit_log() {
  Slots& s = slots();
  std::lock_guard<std::mutex> l(s.m);
  for (Slot& slot : s.slots) {
    if (slot.fd < 0 || slot.busy) continue;
    // A settled entry is of no use to the next start.
    char state = 0;
    if (::pread(slot.fd, &state, 1, kStateAt) == 1 && state == 'S') ::unlink(slot.path.c_str());
    ::close(slot.fd);
    slot.fd = -1;
  }
  s.slots.clear();
  s.root.clear();
}

std::vector<std::string> settle_commit_log(const std::string& root) {
  std::vector<std::string> said;
  const std::string folder = folder_of(root);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return said;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    std::string bytes;
    {
      int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      char buf[1 << 16];
      ssize_t n;
      while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
      ::close(fd);
    }
    bool pending = bytes.size() >= kHeaderBytes && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0 &&
                   bytes[kStateAt] == 'A';
    std::vector<FileImage> images;
    if (pending) {
      uint64_t length, sum;
      std::memcpy(&length, bytes.data() + 16, 8);
      std::memcpy(&sum, bytes.data() + 24, 8);
      // An entry cut short by the crash was written before any file committed.
      pending = length <= bytes.size() - kHeaderBytes;
      const std::string payload = pending ? bytes.substr(kHeaderBytes, length) : std::string();
      pending = pending && checksum(payload) == sum && decode_images(payload, &images);
    }
    if (pending) {
      // Which files hold the request's commit.
      struct Found {
        std::unique_ptr<IndexedStore> store;
        ImageState state;
        bool read = false;
      };
      std::vector<Found> found(images.size());
      bool any_before = false, all_known = true;
      for (size_t i = 0; i < images.size(); ++i) {
        FileImage& f = images[i];
        if (!f.path.empty() && f.path[0] != '/') f.path = root + "/" + f.path;
        Status st;
        std::string why;
        found[i].store = default_engine().connect(f.path, false, 0, &st, &why);
        // Closed, it leaves the file's journal to the connections that follow.
        if (found[i].store) found[i].store->leave_journal_at_close();
        if (found[i].store && found[i].store->image_state(f, &found[i].state).ok()) found[i].read = true;
        if (!found[i].read || (!found[i].state.before && !found[i].state.after)) all_known = false;
        if (found[i].read && found[i].state.before && !found[i].state.after) any_before = true;
      }
      if (!all_known) {
        said.push_back("commit log " + name + ": a file of the request no longer holds its rows as before or after it; the files are left as they are");
      } else if (any_before) {
        std::string put;
        bool ok = true;
        for (size_t i = 0; i < images.size(); ++i) {
          if (found[i].state.before) continue;
          if (!found[i].store->put_back(images[i]).ok()) {
            ok = false;
            said.push_back("commit log " + name + ": cannot put back " + images[i].path + ": " +
                           found[i].store->error());
          } else {
            put += (put.empty() ? "" : ", ") + relative_to(root, images[i].path);
          }
        }
        if (!ok) {
          for (auto& f : found) f.store.reset();
          continue;  // the entry stays for the next start
        }
        said.push_back("commit log " + name + ": a request's commit cut short; put back as before it: " + put);
      }
      for (auto& f : found) f.store.reset();
    }
    ::unlink(path.c_str());
  }
  if (!names.empty()) sync_folder(folder);
  return said;
}

}  // namespace ips::files
