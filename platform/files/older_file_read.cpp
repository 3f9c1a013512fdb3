// A read of a database of the older layout that leaves nothing beside it
// (older_file_read.h).
#include "platform/files/older_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/files/close_fold.h"
#include "platform/files/plain_open.h"

namespace ips::files {
namespace {

bool there(const std::string& path, struct stat* st = nullptr) {
  struct stat own;
  return ::lstat(path.c_str(), st ? st : &own) == 0;
}

// `path` as an SQLite URI of a file that nothing changes.
std::string immutable_uri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

OlderFileRead::OlderFileRead(const std::string& path) : path_(path) {
  // The database's header: its name, and at bytes 18 and 19 the versions
  // that say a file of the write-ahead journal (2).
  char head[20] = {};
  {
    // Read without waiting on what stands at the name, and only a plain
    // file, its journals as well (plain_open.h).
    std::string not_plain;
    const int fd = open_plain(path, O_RDONLY | O_CLOEXEC, 0, &not_plain);
    if (!not_plain.empty()) {
      error_ = not_plain;
      return;
    }
    const ssize_t n = fd < 0 ? -1 : ::pread(fd, head, sizeof head, 0);
    if (fd >= 0) ::close(fd);
    if (n != static_cast<ssize_t>(sizeof head) || std::memcmp(head, "SQLite format 3", 16) != 0) {
      error_ = "not an SQLite database";
      return;
    }
    for (const char* tail : {"-wal", "-shm", "-journal"}) {
      if (not_plain_at(path + tail, &error_)) return;
    }
  }
  const bool wal_format = head[18] == 2 && head[19] == 2;
  const bool journal = there(path + "-wal") || there(path + "-journal");
  journal_made_ = wal_format && !there(path + "-wal");
  index_made_ = wal_format && !there(path + "-shm");
  const int rc = wal_format && !journal
                     ? sqlite3_open_v2(immutable_uri(path).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                     : sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) {
    error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // Its close folds nothing into the file.
  fold_at_close(db_, false);
  sqlite3_busy_timeout(db_, 5000);
}

OlderFileRead::~OlderFileRead() {
  if (!db_) return;
  sqlite3_close(db_);
  // A read-only connection writes nothing into a journal: one it made is empty.
  struct stat st;
  if (journal_made_ && there(path_ + "-wal", &st) && st.st_size == 0) ::unlink((path_ + "-wal").c_str());
  if (index_made_) ::unlink((path_ + "-shm").c_str());
}

}  // namespace ips::files
