// The stores (root_store.h) let go and closed: a store that another file
// took the name of gives up its journal's names and folds it in through its
// own files (let_go_of_name), and every store closes at close_all.  Their
// opening is root_store.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/common/log.h"
#include "platform/files/close_fold.h"
#include "platform/files/journal_flush.h"
#include "platform/files/journal_syncer.h"
#include "platform/files/local_fs.h"
#include "platform/files/root_lock.h"
#include "platform/files/root_store.h"
#include "platform/files/root_store_parts.h"

namespace ips::files::store {

// The store, once another file is under its name (look_again, close_all),
// in this order: its commits refused from now on (stamps_for_commit); its
// journal taken off its name, then its shared index (a shared index left
// alone beside the store put in place is made anew by that store's first
// opening; a journal would be folded into it), each only while the name
// still leads to this store's own file, which its hold keeps open from the
// first opening; the folder synced, so that no power cut brings the names
// back; then the journal folded whole into this store through the hold's
// handles, which lead to its own files wherever their names lead now
// (nothing of it is done by name).  No store is then ever opened beside a
// journal that is not its own, and neither a stop nor a crash leaves this
// one's beside the store put in place.  Only by the program that owns the
// root, or by one that finds nobody owning it: beside a host, the host
// does it, and the store under the name is not opened until it has.
bool Store::let_go_of_name(std::string* why, std::string* unfolded, bool* no_room) {
  replaced_.store(true, std::memory_order_release);
  why->clear();
  unfolded->clear();
  if (no_room) *no_room = false;
  if (work_) return true;
  const struct {
    const char* tail;
    FileIdentity id;
  } own[] = {{"-wal", own_journal_}, {"-shm", own_index_}};
  // Looked at through the folder the store was opened in, and only while
  // that folder is the one the root's name leads to: a folder moved away
  // with the store (a whole root exchanged for another), or one a view is
  // mounted over, keeps the store and its journal together, and no name of
  // the root leads to them.
  struct stat reached, held;
  const bool in_place = dir_ >= 0 && ::stat(folder_.c_str(), &reached) == 0 && ::fstat(dir_, &held) == 0 &&
                        reached.st_dev == held.st_dev && reached.st_ino == held.st_ino;
  auto still_named = [&](const FileIdentity& id, const std::string& name) {
    struct stat st;
    return in_place && id.inode != 0 && ::fstatat(dir_, name.c_str(), &st, 0) == 0 &&
           id == FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  };
  if (!owner_ && !RootLock::served_by(root_).empty()) {
    for (const auto& f : own)
      if (still_named(f.id, base_ + f.tail)) {
        *why = "the host that serves the root has not let go of the journal of the store it had open yet";
        return false;
      }
    return true;
  }
  std::lock_guard<std::mutex> w(writer_);
  bool off = false;
  for (const auto& f : own) {
    const std::string name = base_ + f.tail;
    if (!still_named(f.id, name)) continue;
    // Before the name goes: a flush that finds the journal gone answers
    // its commits as failed, and does not stop the process.
    names_given_up_->store(true, std::memory_order_release);
    if (::unlinkat(dir_, name.c_str(), 0) != 0 && errno != ENOENT) {
      *why = "cannot take " + path_ + f.tail + " off its name: " + std::strerror(errno);
      return false;
    }
    off = true;
  }
  if (off) {
    // Synced so that no power cut brings the names back.
    (void)::fsync(dir_);
    log::line("the journal and the shared index of the store " + path_ +
              " are taken off their names: another file is under the store's name");
  }
  if (folded_replaced_.load(std::memory_order_acquire)) return true;
  *unfolded = syncer_ ? syncer_->fold_whole(kRestartWaitMs, no_room) : "no connection of it is left";
  if (!unfolded->empty()) {
    *unfolded = "folding its journal in failed: " + *unfolded;
    return true;
  }
  folded_replaced_.store(true, std::memory_order_release);
  log::line("the store " + path_ + ", let go, has its journal folded into it through its own files");
  return true;
}

Store::~Store() {
  if (dir_ >= 0) ::close(dir_);  // the store's folder: not SQLite's
  if (!replaced_.load(std::memory_order_acquire)) return;
  // Let go once its journal was folded in (open_root); one that a thread
  // still held at the stop is looked at by close_all.
  auto leave = [](const std::unique_ptr<Connection>& c) {
    if (c && c->db) fold_at_close(c->db, false);
  };
  for (const auto& c : idle_) leave(c);
  leave(writer_conn_);
  leave(checkpoint_conn_);
  if (syncer_) syncer_->let_go(false);
}

bool Store::other_under_name() const {
  int err = 0;
  if (work_ || look_under_name(path_, identity_, &err) != UnderName::kOther) return false;
  ask_look();
  return true;
}

Status Store::still_the_store(std::string* error) const {
  if (!other_under_name()) return status::kOk;
  *error = "the store " + path_ + " is no longer the file under its name: the change went to the store let go, not "
           "to the one the data root holds now";
  return status::kPermanent;
}

void Store::look_under_name_idle() {
  if (std::shared_ptr<Store> s = root_store_now(); s && !s->replaced_.load(std::memory_order_acquire))
    (void)s->other_under_name();
}

void Store::flush_root() {
  std::shared_ptr<Store> s;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.m);
    s = r.store;
  }
  if (s && s->flush_ && s->root_ == config().root) s->flush_->wait(s->flush_->last_commit());
}

std::vector<Store::KeptJournal> Store::close_all() {
  std::vector<KeptJournal> left;
  pause_checkpoints();
  std::shared_ptr<Store> s;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.m);
    s = std::move(r.store);
    r.root.clear();
    r.generation.fetch_add(1, std::memory_order_acq_rel);
  }
  if (s) {
    // Every commit counted is flushed before the hold lets go (a flush
    // that fails stops the process, as at any other time).
    if (s->flush_) s->flush_->wait(s->flush_->last_commit());
    // The journal is folded in and removed at the close only by the owner
    // of the root, or by a program that finds nobody owning it: a program
    // beside a host leaves it to the host.  (A host that starts meanwhile
    // is kept safe by SQLite's own locks: the last connection's close
    // folds and removes the journal only while no connection has the
    // store open, and the host's first read waits for that close.)
    const bool may_fold = s->owner_ || (!s->work_ && RootLock::served_by(s->root_).empty());
    // Only the store seen under its name is folded in by the close: the
    // last connection's close removes the journal by its name, which may
    // lead to another store's (a FUSE view mounted over the root's
    // folder), and a look that fails tells nothing.  The journal is then
    // left as it is, whole with the store, for the next start to fold in.
    int err = 0;
    const UnderName under = s->work_ ? UnderName::kSame : look_under_name(s->path_, s->identity_, &err);
    // A store with another file under its name, or back under it once its
    // journal was taken off its name, is let go as a request would let it
    // go (let_go_of_name): its journal folded in through its own files,
    // nothing done by name.
    const bool given_up = s->names_given_up_->load(std::memory_order_acquire);
    const bool let_go_here = may_fold && (under == UnderName::kOther || given_up);
    std::string not_off, unfolded;
    if (let_go_here && !s->let_go_of_name(&not_off, &unfolded)) unfolded = not_off;
    const bool fold = may_fold && under == UnderName::kSame && !given_up;
    std::vector<std::unique_ptr<Connection>> closing;
    // The journal folded in whole first, the readers of other programs
    // waited for a moment: what this fold cannot do for them (one still
    // reading, SQLITE_BUSY) their connection's end does.
    int folded = SQLITE_OK;
    std::string why;
    {
      std::lock_guard<std::mutex> w(s->writer_);
      if (s->writer_conn_ && !s->work_ && fold) {
        sqlite3_busy_timeout(s->writer_conn_->db, kRestartWaitMs);
        int log = 0, done = 0;
        folded = sqlite3_wal_checkpoint_v2(s->writer_conn_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &done);
        if (folded != SQLITE_OK && folded != SQLITE_BUSY) why = sqlite3_errmsg(s->writer_conn_->db);
      }
      if (s->writer_conn_) closing.push_back(std::move(s->writer_conn_));
      if (s->checkpoint_conn_) closing.push_back(std::move(s->checkpoint_conn_));
      std::lock_guard<std::mutex> l(s->m_);
      for (auto& c : s->idle_) closing.push_back(std::move(c));
      s->idle_.clear();
    }
    for (auto& c : closing)
      if (c && c->db && !s->work_) fold_at_close(c->db, fold);
    closing.clear();
    // The hold's connection last: as the last connection of the store it
    // folds the journal in and removes it, when it may.
    if (s->syncer_) s->syncer_->let_go(fold);
    // What the stop may leave: no journal (ENOENT: the last close folded
    // it in, and SQLite removes it only then), or one that another
    // program's connection keeps, which is whole with the store.  A fold
    // that failed and left the journal, and a look at the journal that
    // fails (a share whose server went away: ENOTCONN, EIO), are failures,
    // each with its cause: the journal is not known to be folded in.
    struct stat sb;
    const int look = ::stat((s->path_ + "-wal").c_str(), &sb) == 0 ? 0 : errno;
    const std::string left_as_is = ": its journal is left as it is, not folded in";
    const std::string let_go_why = under == UnderName::kOther ? "another file is under its name, which was not served"
                                                              : "its journal was taken off its name";
    if (let_go_here && unfolded.empty())
      left.push_back({s->path_, "was let go: " + let_go_why + "; its journal is folded into it through its own files",
                      false, false});
    else if (let_go_here)
      left.push_back({s->path_, "was let go (" + let_go_why + "): " + unfolded, true, false});
    else if (may_fold && under == UnderName::kUnknown)
      left.push_back({s->path_, "the store could not be looked at: " + std::string(std::strerror(err)) + left_as_is,
                      true});
    else if (may_fold && under == UnderName::kNone)
      left.push_back({s->path_, "no file is under the store's name" + left_as_is, true});
    else if (look != ENOENT && !why.empty())
      left.push_back({s->path_, "folding its journal in failed: " + why, true});
    else if (look != 0 && look != ENOENT)
      left.push_back({s->path_, "its journal could not be looked at: " + std::string(std::strerror(look)), true});
    else if (look == 0)
      left.push_back({s->path_, "another program has the store open", false});
  }
  // The stores let go whose journal was not folded in, folded in now (no
  // request runs any longer), each one that still fails told.
  std::vector<std::shared_ptr<Store>> unfolded;
  {
    LetGo& g = let_go();
    std::lock_guard<std::mutex> k(g.m);
    unfolded.swap(g.unfolded);
  }
  for (const std::shared_ptr<Store>& u : unfolded) {
    std::string not_off, why;
    u->let_go_of_name(&not_off, &why);
    if (!why.empty())
      left.push_back({u->path_, "was let go (another file is under its name, which is served): " + why, true, false});
  }
  unfolded.clear();
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.m);
    r.told.clear();
  }
  resume_checkpoints();
  return left;
}

}  // namespace ips::files::store
