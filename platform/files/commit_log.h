// The commit log of a data root: what makes the commit of a request that
// changed several indexed files land whole or not at all.
//
// Each file is its own database and commits on its own.  So a commit of
// several files is first one entry of the log, and the entry is the
// commit: every file's pending transaction is made ready (its rows as the
// transaction leaves them taken into the entry, every changed page written
// into its journal, the room of what is left of its commit taken, and the
// file's own mark of the entry written in its transaction: engine.h,
// prepare_commit); a file that cannot (a full disk, a file that may not
// grow) refuses the request with nothing committed anywhere.  Then the
// entry is written and, with the durability "flushed", synced: from that
// instant the request is done, and the files commit one after another
// without waiting for their own flushes (the entry holds them).  A crash or
// a power cut after the entry counts leaves files whose commit did not
// reach the disk: the next start of a program that takes the root
// (settle_commit_log) brings each file that does not hold the entry's mark
// to the entry's rows, in the order of the entries, so that every file of
// the request holds it.  Before the entry counts, nothing of the request is
// anywhere, so a crash then leaves every file as before it.
//
// Why the marks decide alone: a file's commits reach its journal in the
// order of their entries (a request holds every file it writes from its
// first write to its commit, and takes its entry's number in between), and
// a journal reaches the disk in its order; so a file holds an entry's
// commit exactly when it holds that entry's mark or a later one of the
// same log, whatever else was committed to it since.  And the rows an
// entry holds were built on what the file held before: a commit of the
// file that no entry holds is on disk before the entry is (prepare_commit
// waits for its flush).
//
// The log is a folder of the root, ".ips-commits", of one file per program
// that writes the root ("L0", "L1" ... each held by its program with a
// lock as long as it runs), entries appended and many requests' entries
// synced by one flush.  It is cut back to its header once it has grown
// past a few megabytes and the files' commits of its entries are on disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/commit_images.h"
#include "platform/files/file_types.h"

namespace ips::files {

class JournalFlush;

// The folder's name in a root.
inline constexpr const char* kCommitLogFolder = ".ips-commits";

// One entry of the log, for one commit of several files.
class CommitLogEntry {
 public:
  CommitLogEntry() = default;
  ~CommitLogEntry();
  CommitLogEntry(const CommitLogEntry&) = delete;
  CommitLogEntry& operator=(const CommitLogEntry&) = delete;

  // Takes the entry's number in this program's log (taking the log at the
  // first): "30" with *error when no log can be had.
  Status begin(std::string* error);
  const std::string& log() const { return log_; }
  int64_t seq() const { return seq_; }

  // Writes the images as the entry and, with the durability "flushed",
  // returns once it is on disk: from then on the request is done.  "30"
  // with *error when it cannot be written; it then never counts.
  Status write(const std::vector<FileImage>& images, std::string* error);
  // Every file's commit made: the flush and number of each, so that the
  // log is cut back only once they are on disk.
  void applied(std::vector<std::pair<std::shared_ptr<JournalFlush>, uint64_t>> commits);
  // A file's commit failed after the entry counted: the entry stays for
  // the next start, which completes it.
  void leave();

 private:
  std::string log_;
  int64_t seq_ = 0;
  bool written_ = false;
};

// Settles what the logs of `root` hold from programs that ended before
// their entries' commits reached the disk.  Call it before the root's
// files are used, by the program that takes the root.  Returns what it
// did, a line each (for the log).
std::vector<std::string> settle_commit_log(const std::string& root);

// At a clean stop: waits for the files' commits of the log's entries to be
// on disk, cuts the log back and gives it up.
void close_commit_log();

// A file whose commit of an entry failed after the entry counted (a disk
// that fails a write it had the room of) is held back, before its write
// lock is given up: no other request may begin writing it, since a later
// commit would mark it past the entry and the start would then leave the
// entry's rows out of it.  It stays held back until it is brought to the
// entry (the next start's settle completes it).  By the file's local path.
void hold_back_file(const std::string& path);
void release_held_back_file(const std::string& path);
bool file_held_back(const std::string& path);

}  // namespace ips::files
