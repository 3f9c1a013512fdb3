// Change stamps of indexed files, shared by every process of one user of the
// machine that opens them (the host, the data tool, the tests): a table in
// shared memory ("/dev/shm/ips-file-stamps-" and the user's number) of
// 64-bit words, one per file by its identity (files whose identities meet in
// one word share it, which costs them only some re-reads).  A word counts,
// in its high 48 bits, the commits that began or ended on its files and, in
// its low 16 bits, the commits under way.  The table goes by the file, not by
// its path: a data root copied, moved or laid anew needs nothing of it.  One
// user's programs cannot move another's words; the only programs that write
// one data root beside each other are its owner's and the machine's
// superuser's, and the superuser working on a data root of another user (an
// operator's `ips-data` run as root beside the service's host) uses that
// user's table, so that its commits move the words the host goes by.  The
// table must not be removed while programs of its user run.
//
// A commit takes the word from before it to after it in two steps; a reader
// that takes the word, then reads the file, may keep what it read for as
// long as the word stays the same and showed no commit under way: any commit
// to the file after the word was taken has moved it.  A process that dies
// inside a commit leaves its word showing a commit under way, so nothing
// read under that word is kept again until the programs of its user have
// all ended: the next one to start clears it (map_stamp_table).
// Without shared memory every word shows a commit under way: nothing is kept.
//
// The same table keeps, for the names of files, a word per local path that
// the runtime moves each time it makes or removes a file under that path
// (NameStamp), and one word for the whole table that a program moves after
// it changed files by other means (note_files_changed_outside): a thread
// that remembers what stat told of a path may use it again while both words
// stay and for a second at most (windows_name.cpp).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace ips::files {

struct FileIdentity;  // engine.h

class FileStamp {
 public:
  // No file's word: every commit shows under way, nothing read is kept.
  FileStamp() = default;
  explicit FileStamp(const FileIdentity& id);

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

  // Whether the word is there (false without shared memory: nothing that
  // stat told may then be used again).
  bool live() const { return word_ != nullptr; }
  // The word as it stands now.
  uint64_t now() const;
  // After the runtime made or removed the file at the path.
  void changed();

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
// then given to `owner` unless 0) for the life of the process: its words,
// or nullptr.  The first process to map it while no other has it mapped
// clears what the words show under way.  table() maps the user's through
// this; tests map tables of their own.
uint64_t* map_stamp_table(const std::string& name, uid_t owner);

}  // namespace ips::files
