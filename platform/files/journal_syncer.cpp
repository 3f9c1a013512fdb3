#include "platform/files/journal_syncer.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files/durability.h"
#include "platform/files/local_fs.h"
#include "platform/files/unsynced_store.h"

namespace ips::files {

namespace {

sqlite3_vfs* layer() {
  if (unsynced_in_memory()) return sqlite3_vfs_find(unsynced_store_vfs());
  return sqlite3_vfs_find(nullptr);
}

}  // namespace

JournalSyncer::JournalSyncer(std::string path) : journal_(std::move(path)) {
  journal_ += "-wal";
  journal_.push_back('\0');  // SQLite's names end in two NULs (one more for its parameters)
}

JournalSyncer::~JournalSyncer() { close(); }

void JournalSyncer::close() {
  if (!file_) return;
  if (file_->pMethods) file_->pMethods->xClose(file_);
  std::free(file_);
  file_ = nullptr;
}

void JournalSyncer::start_writeback() {
  const int fd = ::open(journal_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  ::close(fd);
}

int JournalSyncer::sync() {
  sqlite3_vfs* below = layer();
  if (!below) return EIO;
  const char* name = journal_.c_str();
  bool opened = false;
  for (int attempt = 0;; ++attempt) {
    struct stat st;
    if (::stat(name, &st) != 0) {
      close();
      return errno == ENOENT ? 0 : errno;
    }
    if (file_ && st.st_dev == device_ && st.st_ino == inode_) break;
    close();
    file_ = static_cast<sqlite3_file*>(std::calloc(1, static_cast<size_t>(below->szOsFile)));
    if (!file_) return ENOMEM;
    int out = 0;
    if (below->xOpen(below, name, file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_WAL, &out) != SQLITE_OK) {
      const int err = errno;
      close();
      if (err == ENOENT) return 0;  // removed between the look and the open: nothing to flush
      return err ? err : EIO;
    }
    struct stat now;
    if (::stat(name, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
      device_ = st.st_dev;
      inode_ = st.st_ino;
      opened = true;
      break;
    }
    if (attempt >= 8) {
      close();
      return EAGAIN;
    }
  }
  if (file_->pMethods->xSync(file_, SQLITE_SYNC_NORMAL) != SQLITE_OK) {
    const int err = errno;
    return err ? err : EIO;
  }
  if (opened) {
    const int err = sync_parent_folder(std::string(name));
    if (err != 0) {
      close();
      return err;
    }
  }
  return 0;
}

}  // namespace ips::files
