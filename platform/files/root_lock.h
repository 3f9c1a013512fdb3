// One program at a time owns a data root: ips-host for as long as it runs,
// ips-data while it lays a demo or replaces a file.  Record locks are held
// per process, so two hosts on one root could hand one number out twice.
// The lock is a lock file in the root (".ips-lock"), held locked (flock) for
// as long as its owner runs, and held as well by a lock of a range of it far
// past its end (lock_looks.h), which every look at who holds the root asks
// the system about without taking anything; the system lets go of both
// when the owner ends, however it ends.  The file names its owner ("1234 ips-host") and, on a
// second line, the change stamps the owner goes by ("stamps " and the mark,
// device and inode of that stamps file, each in 16 hex digits, zeros while
// it maps none: file_stamps.h), so that a program beside it commits only
// through the very stamps file that the owner of this root maps, not a copy
// or a link of another root's.  A third line records the store whose
// journal and shared index stand under their names ("journal " and the
// inodes of that store and of its journal, 16 hex digits each: journal_of),
// which every program compares with the store under its name before it
// opens it (journal_owner.h).  An owner of an earlier build writes the
// first line alone.
//
// The lock file's name can be taken from it (removed, or a link of a chain
// at it pointed elsewhere), and a program that opens the name then locks
// another file.  So the host holds the root's store as well, for as long
// as it serves it: a lock on a range of .ips-store that SQLite never locks
// (hold_store), which no name of the root can take away, and which every
// take looks at first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ips::files {

class RootLock {
 public:
  RootLock() = default;
  ~RootLock();
  RootLock(const RootLock&) = delete;
  RootLock& operator=(const RootLock&) = delete;

  // Takes the root for `program`.  Returns false when another process holds
  // it (*holder: "ips-host, pid 1234"), a host holds its store whatever
  // stands at the lock file's name (store_held; nothing is made then), or
  // the lock file cannot be made (*error says why, *holder stays empty).  A
  // lock file it makes is the root's owner's (give_made, file_owner.h).
  bool take(const std::string& root, const std::string& program, std::string* holder, std::string* error);
  // Taken, the root is cleared of the change stamps that programs killed
  // while they made them left half made, under their name of making, once
  // each maker is gone (remove_unfinished_stamps, file_stamps.h): the paths
  // removed at the last take.
  const std::vector<std::string>& removed() const { return removed_; }

  // Whether the last take failed because this process's user may not open
  // the lock file, or make it in the root's folder (*error then names the
  // file or folder, its owner and mode, and the user), or because something
  // other than a plain file stands at its name (a FIFO, a folder:
  // plain_open.h; *error says what), or because it has more than one link
  // (root_links.h: nothing of it was changed).  A lock file held shared for
  // a moment by a look (of an earlier build, or of this one asking the
  // system: holder) is waited for, three seconds at most, where no holder of
  // this build holds it.
  bool refused() const { return refused_; }

  // Who holds the root now: "ips-host, pid 1234", or "" when nobody does
  // (nor when the lock file's name holds no plain file).  A holder of an
  // earlier build (by flock alone) is asked of the system by a shared flock
  // tried for an instant (flock_held, lock_looks.h).
  static std::string holder(const std::string& root);

  // A stamps file as its mark and identity tell it (all 0: none).
  struct StampsFile {
    uint64_t mark = 0, device = 0, inode = 0;
    bool operator==(const StampsFile&) const = default;
  };
  // What the holder of `root` says of the stamps it goes by: kNobody (no
  // holder), kNothing (a holder of another build, which says nothing of
  // them), kStamps with *file (all 0: it maps none).  *holder as holder()
  // says.
  enum class Says { kNobody, kNothing, kStamps };
  static Says holder_says(const std::string& root, std::string* holder, StampsFile* file);
  // Says on the lock file of `root`, which a RootLock of this process
  // holds, that this process goes by the stamps file `file`.
  static void say_stamps(const std::string& root, const StampsFile& file);

  // The store whose journal stands under its name beside it, as the lock
  // file of `root` records it: kRecorded with the inodes of the store and
  // of its journal (0 while its journal was not known yet); kEarlier for a
  // lock file that records none (of an earlier build); kNone where no lock
  // file is there.  Read through this process's own lock file where it
  // holds the root, else at the name.
  struct JournalOf {
    enum Kind { kNone, kEarlier, kRecorded } kind = kNone;
    uint64_t store = 0, journal = 0;
  };
  static JournalOf journal_of(const std::string& root);
  // Records on the lock file of `root` that a RootLock of this process
  // holds that `of` is the store whose journal stands beside it, synced to
  // disk before it returns (a start after a power cut goes by it): false,
  // with *error, when it cannot be written or synced, or no lock of this
  // process holds the root.
  static bool say_journal_of(const std::string& root, const JournalOf& of, std::string* error);

  // Whether a RootLock of this process holds `root` now.  A program that
  // does not (ips-data beside a host) leaves the root's store and its
  // journal to the owner: its connections never fold the journal in or
  // remove it at their close.
  static bool held_here(const std::string& root);
  // Whether the lock file under the name of `root`'s is the one a RootLock
  // of this process holds locked (true when none holds it: nothing to say).
  static bool held_under_name(const std::string& root);

  // The host's hold of the root's store (.ips-store), taken once the store
  // is open (a root's first start makes it) and before the host serves,
  // with the mark of the store served (kServedAt, lock_looks.h):
  // held through a descriptor of its own, kept to the program's end, and let
  // go with this lock.  False when another host holds it (*holder: "ips-host,
  // pid 1234") or it cannot be taken (*error says why, *holder empty).
  bool hold_store(std::string* holder, std::string* error);
  // Where a lock of this process holds the store of `root`: the store now
  // under its name (put in the place of the one held, which the host
  // serves from now on, opened beside its own journal) held as well, until
  // that lock lets go, and marked as the one served in the place of every
  // other it holds.  True too
  // where none holds it; false as hold_store.
  static bool hold_store_put_in_place(const std::string& root, std::string* holder, std::string* error);
  // Whether a host holds the store of `root` (hold_store): *holder then
  // "ips-host, pid 1234" (or "ips-host, its pid not known" where the
  // system does not tell it), *pid its pid (0 not known).  False where no
  // store is there.
  static bool store_held(const std::string& root, std::string* holder, long* pid = nullptr);
  // Whether the store under the name of `root`'s is the one a host serves
  // now: held, and marked as the one served (kServedAt, lock_looks.h), which
  // a store it let go is not.  *holder and *pid as store_held says them.
  static bool store_served(const std::string& root, std::string* holder, long* pid);
  // Who holds `root`, as every program beside it goes by: a host by its
  // hold of the store under the name, whatever became of the lock file's
  // name or text, else the holder of the lock file under its name; ""
  // where none is seen.
  static std::string served_by(const std::string& root);
  // Whether the holder of `root` is seen holding it as this build holds a
  // root: its store under the name held, or the lock file under its name
  // held by the hold that the looks see (lock_looks.h).  An owner of an
  // earlier build holds its lock file by flock alone, and records no store.
  static bool held_by_this_build(const std::string& root);

  // The host's look at the lock file's name (once a second, between
  // requests).  Where nothing stands at it any more (removed), while the
  // root's folder is still the one taken, the lock file is made again,
  // whole and locked before the name leads to it; where another file
  // stands there (put in its place, a link of a chain at it pointed
  // elsewhere, a link that leads nowhere), or the root's folder is another,
  // the name is left as it is.  *said: what changed since the last look,
  // in words for the log; "" when nothing did or nothing could be seen.
  void look_at_name(std::string* said);

  static constexpr const char* kFileName = ".ips-lock";

 private:
  int fd_ = -1;
  std::string root_;  // the root held, as held_here compares it
  std::string program_;
  uint64_t root_device_ = 0, root_inode_ = 0;  // the root's folder when taken
  int store_fd_ = -1;  // through which the store is held (hold_store), or -1
  std::string seen_;   // what look_at_name saw at the name last ("": the lock file held)
  bool refused_ = false;
  std::vector<std::string> removed_;
};

}  // namespace ips::files
