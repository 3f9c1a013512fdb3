// Change stamps of indexed files: 64-bit words, shared by every process that
// opens the files, each of which a commit moves before it becomes visible.
// A word counts, in its high 48 bits, the commits that began or ended on its
// files and, in its low 16 bits, the commits under way.
//
// The words of a data root's store are in a file of the root beside it
// (StoreStamps, kStampsFile), as SQLite keeps its shared index beside its
// journal: every program that opens the store maps that file, whatever user
// it runs as and whatever path or mount namespace it names the root by, so
// that a commit of any of them moves the words the others go by.  There a
// file's word is found by its id in the store, and the store has a word of
// its own and one of its catalogue (the files made, removed and renamed).
//
// A commit takes the word from before it to after it in two steps; a reader
// that takes the word, then reads the file, may keep what it read for as
// long as the word stays the same and showed no commit under way: any commit
// to the file after the word was taken has moved it.  A process that dies
// inside a commit leaves its word showing a commit under way, so nothing
// read under that word is kept again until every process that maps the
// words has ended: the next one to map them alone clears it.  Without its
// words every word shows a commit under way: nothing is kept.
//
// Beside them, a table in shared memory of each user ("/dev/shm/ips-file-
// stamps-" and the user's number) keeps the words of what lies on the disk
// outside the root's store (a work file, a file of the disk by its identity),
// a word per local path that the runtime moves each time it makes or removes
// a file under that path (NameStamp), and one word for the whole table that a
// program moves after it changed files by other means
// (note_files_changed_outside): a thread that remembers what stat told of a
// path may use it again while both words stay and for a second at most
// (windows_name.cpp).  The superuser working on a data root of another user
// uses that user's table.  A table removed while programs run costs them no
// more than the second a stat answer is used again; one cut short under a
// program (shared_words.h) is mapped anew at its next look, in the place of
// the old one.  Only a table that is the user's alone is mapped (made with
// mode 0600; one there already a regular file of that user that no one
// else may write, never through a symbolic link): another user's would let
// that user move this user's words, or cut the table short under it.  A
// table refused so is told once, and the process goes without it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/shared_words.h"

namespace ips::files {

struct FileIdentity;  // engine.h

class FileStamp {
 public:
  // No file's word: every commit shows under way, nothing read is kept.
  FileStamp() = default;
  explicit FileStamp(const FileIdentity& id);
  // The word at `word` (a word of a store's stamps file), or none.
  static FileStamp at(uint64_t* word) {
    FileStamp s;
    s.word_ = word;
    return s;
  }

  // The word as it stands now.
  uint64_t now() const;
  // Whether what is read while the word is `w` may be kept: no commit was
  // under way when it was taken.
  static bool quiet(uint64_t w) { return (w & kUnderWay) == 0; }

  // Around the commit of a write transaction: before it becomes visible to
  // any reader, and after it ended (committed or not).
  void before_commit();
  void after_commit();

 private:
  static constexpr uint64_t kUnderWay = 0xFFFF;
  uint64_t* word_ = nullptr;
};

// The word of a local path's name.
class NameStamp {
 public:
  NameStamp() = default;
  explicit NameStamp(std::string_view local_path);
  // The word at `word` (a word of a store's stamps file), or none.
  static NameStamp at(uint64_t* word) {
    NameStamp s;
    s.word_ = word;
    return s;
  }

  // Whether the word is there and sound (false without shared memory, or
  // on words that faulted: nothing that stat told may then be used again).
  // A name's word moves by whole steps; one showing a commit under way is
  // a faulted one's (shared_words.h), or shares its place with a file's.
  bool live() const { return word_ != nullptr && (now() & 0xFFFF) == 0; }
  // The word as it stands now.
  uint64_t now() const;
  // After the runtime made or removed the file at the path: the word as it
  // stood just before (0 without the word).
  uint64_t changed();

 private:
  uint64_t* word_ = nullptr;
};

// The word that every file change made other than through the runtime moves.
uint64_t outside_changes();
// Says that files were changed, removed or replaced other than through the
// runtime (copied, moved, their permissions changed): every process of the
// user looks at its files' names anew.
void note_files_changed_outside();

// Maps the table of the shared-memory object `name` (made when missing,
// mode 0600, then given to `owner` unless 0) for the life of the process:
// its words, or nullptr (no shared memory, no room in it for the table's
// pages, or a table there that is not `owner`'s alone, or with 0 this
// process's user's).  The first process to map it while no other has it
// mapped clears what the words show under way.  table() maps the user's
// the same way; tests map tables of their own.
SharedWords* map_stamp_words(const std::string& name, uid_t owner);
uint64_t* map_stamp_table(const std::string& name, uid_t owner);
// Moved each time the process maps its user's table anew (the one it had
// was cut short under it): what a thread remembers under the old words goes.
uint64_t stamp_table_generation();

// The file of a data root that holds its store's change stamps, beside the
// store (root_store.h).
inline constexpr const char* kStampsFile = ".ips-stamps";

// The change stamps that programs of the root `root` left half made under
// their name of making (kStampsFile + ".making-PID-N", killed while they
// made them: make_stamps_file), removed where the maker is gone: the file
// is not held locked, as its maker holds it from before its first byte
// until that name is gone, and it has bytes in it or no process of its pid
// lives.  Each path removed is added to *removed.  For the root's owner
// alone (RootLock::take), so that no two programs remove at once, and
// before it makes stamps of its own.
void remove_unfinished_stamps(const std::string& root, std::vector<std::string>* removed);

// For the tests of a program ended as it makes the stamps: `wait` runs
// once the file is whole under its name of making, before it is put in
// place.  None (the default): nothing runs there.
void set_pause_in_making_stamps(void (*wait)());

// The change stamps of one data root's store: the file kStampsFile of the
// root, mapped for as long as this lives (shared_words.h: every page given
// its room first, a fault on them never a signal).  The file is made whole
// under a name of its own, every byte written, and then linked into place,
// so that no program maps a half-made one, with the store's owner, group
// and mode: whoever may write the store may move its words.  Each file made
// carries a mark of its own beside its layout's: a copy of another root's
// is not taken for it.
class StoreStamps {
 public:
  ~StoreStamps();
  StoreStamps(const StoreStamps&) = delete;
  StoreStamps& operator=(const StoreStamps&) = delete;

  // The stamps of the root `root`, whose store is `store` as stat tells of
  // it: the file there, or with `may_make` one made when none is there, or
  // the one there is not a stamps file this process can map.  Null, with
  // *why saying why (what lies there, who may write it, who runs this, no
  // room on the disk).  `owner`: this process owns the root (RootLock), and
  // says so on the file for as long as it maps it (owner_maps).
  // `let_go`: stamps this process lets go of; with `may_make`, new ones are
  // made in their place when they are still under the name.
  static std::unique_ptr<StoreStamps> map(const std::string& root, const struct stat& store, bool may_make,
                                          bool owner, const StoreStamps* let_go, std::string* why);

  const std::string& path() const { return path_; }
  // These stamps among every StoreStamps the process maps: never 0, never
  // given twice (an address may be, once these are given back).
  uint64_t serial() const { return serial_; }
  // The file's own mark as it was mapped (0: one of an earlier build that
  // its owner has not marked) and its identity, by which the owner of the
  // root says which file it maps (root_lock.h).
  uint64_t mark() const { return mark_; }
  uint64_t device() const { return device_; }
  uint64_t inode() const { return inode_; }
  // The word of the store's file `id`, of the store, of its catalogue.
  FileStamp file(int64_t id) const;
  FileStamp store() const { return FileStamp::at(words_ + kStoreWord); }
  NameStamp catalogue() const { return NameStamp::at(words_ + kCatalogueWord); }

  // Whether the words mapped are still this file's as it was mapped, by
  // what they hold alone (no system call): no touch faulted (the file cut
  // short), its layout's mark and its own are there (not zeroed, not a copy
  // of another root's put over it), and the store's word never went back
  // (a copy of an earlier moment put over it).  *why says what became of it.
  bool sound(std::string* why) const;
  // Whether the file mapped is no longer under its name (removed, or
  // another put in its place), or no longer of its size: one fstat.
  bool unlinked() const;
  // Whether the file under its name is the one mapped, whole, *why saying
  // what became of it when it is not: an fstat and a stat.
  bool in_place(std::string* why) const;
  // Whether the file mapped has one link: no other root's name leads to it.
  bool one_link() const;
  // Whether the file mapped is one that the owner of the root (the host
  // that serves it) maps too: the only words the owner's reads go by.
  bool owner_maps() const;
  // Lets go of the file: the words stay where they are, the process's own
  // (shared_words.h), until this is destroyed, once no thread can touch
  // them (words_drained).  Its locks on the file go at once (the process
  // no longer maps its words, nor does the owner go by them); its
  // descriptor stays open until this is destroyed, so that a thread that
  // took these stamps before they were let go and asks them a question
  // (unlinked, one_link, owner_maps) never asks another file that took
  // its number.  Let go, they answer as stamps unlinked.
  void retire();

 private:
  StoreStamps() = default;
  static constexpr size_t kMarkWord = 1, kStoreWord = 8, kCatalogueWord = 9, kFirstFile = 16;
  static constexpr size_t kFileWords = size_t{1} << 15;
  static constexpr size_t kAllWords = kFirstFile + kFileWords;
  static constexpr size_t kBytes = kAllWords * sizeof(uint64_t);
  int fd_ = -1;                       // set before the stamps are in use, closed by the destructor
  std::atomic<bool> retired_{false};  // retire
  SharedWords mapped_;
  uint64_t* words_ = nullptr;
  uint64_t mark_ = 0;
  mutable std::atomic<uint64_t> store_seen_{0};  // the highest the store's word was seen at
  uint64_t device_ = 0, inode_ = 0;
  uint64_t serial_ = 0;
  std::string path_;
};

}  // namespace ips::files
