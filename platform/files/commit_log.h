// The commit log of a data root: what makes the commit of a request that
// changed several indexed files land whole or not at all.
//
// Each file is its own database and commits on its own, so before the first
// of them commits, the images of every file's pending transaction (the rows
// it changes, as committed and as pending: commit_images.h) are written to
// one entry of the log and, with the durability "flushed", synced.  Then
// the files commit one after another.  When one of them fails (a full disk,
// a file that may not grow), those after it are rolled back and those
// committed before it are put back from their images: the request is
// answered as failed and no file has changed.  When every file has
// committed, the entry is marked settled, the mark reaching the disk with
// the files' own commits, before the answer.  A crash in between leaves the
// entry unsettled: the next start of a program that takes the root
// (settle_commit_log) reads each file's rows and puts back those committed,
// so that the request's files stand all as before it.  An entry whose rows
// a file holds neither as before nor as after (a later change) is left as
// the files hold it, and said.
//
// The log is a folder of the root, ".ips-commits", of one file per
// commit that may run at once in a process ("<pid>-<n>"), reused.
#pragma once

#include <string>
#include <vector>

#include "platform/files/commit_images.h"
#include "platform/files/file_types.h"

namespace ips::files {

// The folder's name in a root.
inline constexpr const char* kCommitLogFolder = ".ips-commits";

// One entry of the log, written for one commit of several files.
class CommitLogEntry {
 public:
  CommitLogEntry() = default;
  ~CommitLogEntry();
  CommitLogEntry(const CommitLogEntry&) = delete;
  CommitLogEntry& operator=(const CommitLogEntry&) = delete;

  // Writes the images as the entry (synced with the durability "flushed"):
  // "30" with *error when it cannot be written; nothing is then committed.
  Status write(const std::vector<FileImage>& images, std::string* error);
  // Every file committed, or every file put back: the entry is settled (its
  // mark flushed with the request's commits before the answer).
  void settle();
  // The put back failed: the entry stays for the next start to settle.
  void leave();

 private:
  int slot_ = -1;
};

// Settles what the log of `root` holds from a run that ended before its
// commits did.  Call it before the root's files are used, by the program
// that takes the root.  Returns what it did, a line each (for the log).
std::vector<std::string> settle_commit_log(const std::string& root);

// Gives up the log files of this process (at a clean stop).
void close_commit_log();

}  // namespace ips::files
