#include "platform/files/journal_syncer.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/files/close_fold.h"
#include "platform/files/wal_writes.h"

namespace ips::files {

std::unique_ptr<JournalSyncer> JournalSyncer::hold(Open open, const std::string& path, bool fold,
                                                   std::string* error) {
  std::unique_ptr<JournalSyncer> s(new JournalSyncer);
  s->open_ = std::move(open);
  s->path_ = path;
  s->name_ = path + "-wal";
  s->fold_ = fold;
  std::lock_guard<std::mutex> l(s->m_);
  *error = s->take();
  if (!error->empty()) return nullptr;
  return s;
}

std::string JournalSyncer::take() {
  std::string error;
  db_ = open_(&error);
  if (!db_) return error;
  fold_at_close(db_, fold_);
  auto failed = [&](std::string why) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    journal_ = nullptr;
    return why;
  };
  // A read opens the connection's journal and takes the store's read lock,
  // which the connection then keeps until its close.
  if (sqlite3_exec(db_, "SELECT count(*) FROM ips_meta", nullptr, nullptr, nullptr) != SQLITE_OK)
    return failed("cannot read the store " + path_ + ": " + sqlite3_errmsg(db_));
  sqlite3_file* journal = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK || !journal ||
      !journal->pMethods)
    return failed("the store " + path_ + " has no journal open after a read");
  // The journal by the descriptor SQLite opened it with (wal_writes.h);
  // a connection of another layer's, by its name, which nobody removes
  // while the lock is held (only the last connection's close does).
  FileIdentity own = open_files(db_).journal;
  if (own.inode == 0) {
    struct stat st;
    if (::stat(name_.c_str(), &st) != 0) return failed("the store's journal " + name_ + " is not there after a read");
    own = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }
  journal_ = journal;
  device_ = static_cast<dev_t>(own.device);
  inode_ = static_cast<ino_t>(own.inode);
  return {};
}

JournalSyncer::~JournalSyncer() { let_go(fold_); }

void JournalSyncer::let_go(bool fold) {
  std::lock_guard<std::mutex> l(m_);
  if (!db_) return;
  fold_at_close(db_, fold);
  sqlite3_close_v2(db_);
  db_ = nullptr;
  journal_ = nullptr;
}

std::string JournalSyncer::fold_whole(int wait_ms, bool* no_room) {
  std::lock_guard<std::mutex> l(m_);
  if (no_room) *no_room = false;
  if (!db_) return "the store's hold on it was let go";
  sqlite3_busy_timeout(db_, wait_ms);
  int log = 0, done = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &done);
  // Busy at the journal's new start only (a read of another program that
  // began after the last page was folded): every page is in the store.
  if (rc == SQLITE_OK || (rc == SQLITE_BUSY && log >= 0 && done >= log)) return {};
  if (rc == SQLITE_BUSY) return "a read that needs it goes on (" + std::to_string(done) + " of its " +
                                std::to_string(log) + " pages folded in)";
  // A page past the store's end that found no room (SQLite tells a write
  // past a quota or a file's size limit as an I/O error of a write).
  const int e = sqlite3_system_errno(db_);
  if (no_room) *no_room = (rc & 0xff) == SQLITE_FULL || e == ENOSPC || e == EDQUOT || e == EFBIG;
  return sqlite3_errmsg(db_);
}

int JournalSyncer::sync() {
  std::lock_guard<std::mutex> l(m_);
  if (!journal_ && !take().empty()) return EIO;
  errno = 0;
  if (journal_->pMethods->xSync(journal_, SQLITE_SYNC_NORMAL) != SQLITE_OK) return errno ? errno : EIO;
  struct stat st;
  if (::stat(name_.c_str(), &st) != 0) return errno == ENOENT ? ENOENT : errno;
  if (st.st_dev != device_ || st.st_ino != inode_) return ESTALE;
  return 0;
}

}  // namespace ips::files
