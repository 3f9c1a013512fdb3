// The change stamps a store is read and written under (root_store.h): the
// stamps mapped, looked at between requests and before a commit, renewed
// when their file was removed, replaced or damaged, and given back once no
// request can touch them.
#include "platform/files/root_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <thread>

#include "platform/common/log.h"
#include "platform/files/close_fold.h"
#include "platform/files/durability.h"
#include "platform/files/file_owner.h"
#include "platform/files/file_stamps.h"
#include "platform/files/journal_flush.h"
#include "platform/files/journal_syncer.h"
#include "platform/files/local_fs.h"
#include "platform/files/root_lock.h"
#include "platform/files/root_store_parts.h"
#include "platform/files/unsynced_store.h"
#include "platform/files/wal_writes.h"

namespace ips::files::store {

std::unique_ptr<StoreStamps> Store::map_stamps(const StoreStamps* let_go, std::string* why) const {
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) {
    *why = "cannot see the store " + path_ + ": " + std::strerror(errno);
    return nullptr;
  }
  // A program beside a host that serves the root never makes the stamps
  // anew: the host goes on with the words it mapped, and would not see
  // what this program moved in others.
  const bool may_make = owner_ || !beside_host();
  std::unique_ptr<StoreStamps> t = StoreStamps::map(root_, st, may_make, owner_, let_go, why);
  if (!t && !may_make) *why += ", and a host serves the data root: it could not see this program's changes";
  return t;
}

bool Store::beside_host() const {
  return !owner_ && !RootLock::held_here(root_) && !RootLock::served_by(root_).empty();
}

// The owner of the root says in its lock file the mark and identity of the
// stamps file it maps (RootLock::say_stamps, after it put them in use): a
// program beside it commits only through that file, which the owner holds
// its lock on too (StoreStamps::owner_maps), so that no file of another root
// linked or copied in place of this one's, nor one the owner let go, takes
// a commit whose words the owner does not go by.  Where no lock file under
// the name says it (removed, another file put at its name) while a host
// holds the store, the owner's lock on the very file under the stamps'
// name, of one link, says it.
bool Store::owner_goes_by(const StoreStamps& t, std::string* why) const {
  if (owner_ || RootLock::held_here(root_)) return true;
  std::string holder;
  RootLock::StampsFile said;
  switch (RootLock::holder_says(root_, &holder, &said)) {
    case RootLock::Says::kNobody:
      // No host beside (nobody keeps what it read), or one whose lock
      // file's name was taken from it.
      if (!RootLock::store_held(root_, &holder)) return true;
      if (std::string moved; t.owner_maps() && t.in_place(&moved) && t.one_link()) return true;
      break;
    case RootLock::Says::kNothing:
      *why = "the data root " + root_ + " is served by " + holder +
             ", of another build, which does not say which change stamps it maps: " +
             (holder.rfind("ips-host", 0) == 0 ? "restart it, so that a host of this build serves the root, then"
                                               : "wait for it to end, then") +
             " run this again";
      return false;
    case RootLock::Says::kStamps:
      if (said.mark != 0 && said == said_file(&t) && t.owner_maps()) return true;
      break;
  }
  *why = "the store's change stamps " + t.path() + " are not those the host that serves the data root maps";
  return false;
}

namespace {
int64_t coarse_ms() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}
}  // namespace

// Once a request, the words alone (StoreStamps::sound: no system call), and
// the file under its name at most every kStampsLookMs: a program beside the
// host commits only through stamps that the host maps (stamps_hold), so
// that no commit of another program moves words the host does not go by
// meanwhile, however late the host looks.
void Store::check_stamps() {
  if (work_) return;
  WordsHold hold;
  const StoreStamps* t = stamps();
  std::string why;
  if (t && t->sound(&why)) {
    const int64_t now = coarse_ms();
    int64_t last = stamps_looked_ms_.load(std::memory_order_relaxed);
    if (now - last < kStampsLookMs || !stamps_looked_ms_.compare_exchange_strong(last, now)) return;
    if (t->in_place(&why) && stamps_sure()) return;
  }
  if (!t) {
    // None could be made: tried again once a second at most, not at every
    // request (each try takes the store's writer).
    const int64_t s = coarse_ms() / 1000;
    int64_t last = stamps_tried_s_.load(std::memory_order_relaxed);
    if (s == last || !stamps_tried_s_.compare_exchange_strong(last, s)) return;
  }
  (void)renew_stamps(&why);
}

void Store::look_at_stamps_idle() {
  // The store as a request finds it: the one there now when files were
  // replaced by other means (a root copied over the served one), whose
  // stamps a program beside may be waiting for the host to map.  A store
  // gone, or one that cannot be looked at, is left as it is (open_root).
  Status st;
  std::string why;
  WordsHold hold;
  t_idle_look = true;
  look_under_name_idle();
  const std::shared_ptr<Store>& s = of_root(&st, &why);
  t_idle_look = false;
  if (!s) return;
  if (s->owner_) s->check_stamps();
  // Stamps let go while requests held them, given back once those ended.
  std::unique_lock<std::mutex> g(s->stamps_m_, std::try_to_lock);
  if (g.owns_lock()) s->give_back_stamps();
}

// The stamps a commit may move: mapped, sound and under their name; beside
// a host, the very ones it maps, waited for a while (the host maps stamps
// put in place of its own at its next look, kStampsLookMs at most while it
// runs).
Status Store::stamps_for_commit(std::string* error) {
  if (work_) return status::kOk;
  // A store let go takes no commit: it is not the one under its name.
  if (replaced_.load(std::memory_order_acquire)) {
    *error = "the store " + path_ + " was replaced under this program: the change is not made";
    return status::kPermanent;
  }
  WordsHold hold;
  std::string why;
  const int64_t until = coarse_ms() + kStampsWaitMs;
  for (;;) {
    const StoreStamps* t = stamps();
    if (t && t->sound(&why) && !t->unlinked()) {
      if (owner_ || owner_goes_by(*t, &why)) return status::kOk;
    }
    // The owner of the root without stamps (a disk too full to make them)
    // keeps nothing it reads, and no other program writes beside it then.
    std::string renewing;
    Status st = renew_stamps(&renewing);
    if (owner_) return status::kOk;
    if (!st.ok()) why = renewing;
    if (st.ok() && owner_goes_by(*stamps(), &why)) return status::kOk;
    // Waited for while a host serves the root and will map stamps this
    // program may write: not for stamps it may not write.
    const std::string file = root_ + "/" + kStampsFile;
    const bool mended = ::access(file.c_str(), R_OK | W_OK) == 0 || errno == ENOENT;
    if (!mended || coarse_ms() >= until || !beside_host()) {
      *error = why;
      return st.ok() ? status::kPermanent : st;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Status Store::stamps_hold(const StoreStamps* under, bool look, std::string* error) {
  if (work_) return status::kOk;
  WordsHold hold;
  const StoreStamps* t = stamps();
  std::string why;
  if (t && t == under && (!look || (t->in_place(&why) && (owner_ || owner_goes_by(*t, &why))))) return status::kOk;
  if (!t && !under && owner_) return status::kOk;  // as stamps_for_commit
  if (why.empty()) why = t && t == under ? "the store's change stamps " + t->path() + " are not those the host that serves the data root maps"
                                         : "the store's change stamps were mapped anew meanwhile";
  *error = why + ": the commit is not made, as the programs beside it could not see it";
  return status::kPermanent;
}

bool Store::stamps_moved(const StoreStamps* under) const {
  if (work_) return false;
  WordsHold hold;
  const StoreStamps* t = stamps();
  std::string why;
  // Asked after a refused commit only: a stat is no cost there.
  return t != under || (t && !t->in_place(&why));
}

// The stamps are mapped anew while no commit of any program is under way:
// SQLite's write lock is held meanwhile (when it can be had at once), so
// that a commit of another program that moved the words of the stamps let
// go is visible to every read this process makes under the new ones.  The
// catalogue is looked up again, and what each connection kept under the old
// words is let go at its next read.  The owner puts a new file in the place
// of the one it lets go, when that one is still there (written over, cut
// short): the words a commit of this process moved there are in no one's
// way, and says the new one on the root's lock file (owner_goes_by).
//
// Where the write lock cannot be had, another program's commit may be under
// way under the old stamps (it checked them, its write lock held, before
// they went), and at its end it moves their words alone: nothing read under
// the new ones may be kept while it can still come.  So the stamps mapped
// then are in use but not sure (stamps_sure): every commit moves their
// words as ever, and no read keeps what it found (Session::may_keep,
// view_now) nor the catalogue it read (find), until a later call here has
// the write lock once.  By then that commit has ended, and every commit
// that takes the lock after it checks, under the lock, that its stamps are
// the ones under the name, which the old ones no longer are: no change
// answered done is ever read past under the new words.  Made sure, the
// store's word is moved, so that a read begun before it (its snapshot
// older than that commit) keeps nothing, and every read begins again.

Status Store::renew_stamps(std::string* error) {
  std::lock_guard<std::mutex> g(stamps_m_);
  std::string why;
  StoreStamps* old = stamps_.load(std::memory_order_acquire);
  if (old && old->in_place(&why)) {
    if (stamps_sure()) return status::kOk;
    // The stamps in use, not sure yet: the write lock asked for once, no
    // other program's commit waited for.
    Status st;
    std::string wrote;
    Writer writer(*this, &st, &wrote);
    Connection* c = writer.connection();
    const bool locked = begin_write_once(c);
    if (locked) {
      FileStamp store = old->store();
      store.before_commit();
      store.after_commit();
      {
        std::unique_lock<std::shared_mutex> l(catalogue_m_);
        catalogue_word_ = ~uint64_t{0};
        read_epoch_.fetch_add(1, std::memory_order_acq_rel);
        stamps_unsure_.store(false, std::memory_order_release);
        catalogue_version_.fetch_add(1, std::memory_order_release);
      }
      c->roll_back();
    }
    return status::kOk;
  }
  // A store that another took the place of (a root copied over the served
  // one) maps no stamps of that other, nor opens a connection to it: its
  // sessions go at their next request.
  if (!still_under_name(path_, identity_)) {
    *error = "the store " + path_ + " was replaced";
    return status::kPermanent;
  }
  Status st;
  std::string wrote;
  Writer writer(*this, &st, &wrote);
  Connection* c = writer.connection();
  // Asked for once: a commit of another program that holds it is not
  // waited for (a request would wait with it), the stamps not sure then.
  const bool locked = begin_write_once(c);
  std::unique_ptr<StoreStamps> t = map_stamps(old, &why);
  StoreStamps* now = t.get();
  if (t) stamp_files_.push_back(std::move(t));
  {
    std::unique_lock<std::shared_mutex> l(catalogue_m_);
    catalogue_stamp_ = now ? now->catalogue() : NameStamp();
    catalogue_word_ = ~uint64_t{0};
    stamps_unsure_.store(now && !locked, std::memory_order_release);  // before the stamps are in use
    stamps_.store(now, std::memory_order_release);
    catalogue_version_.fetch_add(1, std::memory_order_release);
  }
  read_epoch_.fetch_add(1, std::memory_order_acq_rel);  // every read begins again
  if (owner_) RootLock::say_stamps(root_, said_file(now));  // once they are in use
  // Its words stay where they were, the process's own: a thread that still
  // holds one reads and moves it harmlessly (and compares the stamps it
  // took against those in use before it keeps anything).  They are given
  // back once no hold begun before this moment is left.
  if (old) {
    old->retire();
    stamps_let_go_.emplace_back(old, words_let_go());
  }
  give_back_stamps();
  if (locked) c->roll_back();
  writer.release();
  if (!now && owner_) log::line("the data root's change stamps cannot be mapped (" + why + "): nothing read is kept meanwhile");
  if (now) return status::kOk;
  *error = why;
  return status::kNoPermission;
}

void Store::give_back_stamps() {
  for (size_t i = 0; i < stamps_let_go_.size();) {
    if (!words_drained(stamps_let_go_[i].second)) {
      ++i;
      continue;
    }
    const StoreStamps* gone = stamps_let_go_[i].first;
    stamps_let_go_.erase(stamps_let_go_.begin() + static_cast<std::ptrdiff_t>(i));
    auto it = std::find_if(stamp_files_.begin(), stamp_files_.end(),
                           [gone](const std::unique_ptr<StoreStamps>& t) { return t.get() == gone; });
    if (it != stamp_files_.end()) stamp_files_.erase(it);  // unmapped here
  }
}

}  // namespace ips::files::store
