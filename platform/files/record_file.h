// The record-file runtime: indexed, record-sequential and line-sequential
// files addressed by their Windows names, with COBOL file statuses.
//
// Indexed files live in one SQLite database each (keys as indexed columns,
// WAL journal); sequential files are plain files.  Every operation returns the
// two-character file status; nothing here throws.
//
// Durability: the writes of a request are committed when the handle that made
// them is closed, when the request ends (RequestScope), before the request
// waits for anything (a record lock, another writer), and as the request
// goes, after every kChangesPerCommit changes to one file, unless the
// request holds its commits (commit_hold.h), as every request of the frame
// does: then they are committed at its end or by RequestScope::commit only,
// and taken back when it fails (held_take_back.h).  The files of one commit
// commit all or none: they are one transaction of the root's store (root_store.h).
//
// Reads: a request reads each indexed file in one read of the file, from its
// first read until a change the request makes to it, its last close, a
// commit or a wait; a commit to the file by another request in between starts
// the read anew, so that every read sees what is committed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_types.h"
#include "platform/files/windows_name.h"

namespace ips::files {

// Windows names become local paths under config().root: see windows_name.h.

class Engine;       // storage engine behind indexed files (SQLite today)
struct OpenFile;    // the state of one open handle
struct RequestState;  // a request's links and open handles

// One file description of a program: open it, work on it, close it.  The
// record area belongs to the caller and is passed to each operation; it must
// be spec.record_length bytes long.
class RecordFile {
 public:
  explicit RecordFile(FileSpec spec);
  ~RecordFile();  // closes the file when still open
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  const FileSpec& spec() const { return spec_; }
  bool is_open() const { return open_ != nullptr; }

  // Opens under a Windows name.  Output creates the file empty (replacing it);
  // Input, InputOutput and Extend on a missing file give "35", or "05" when
  // the file is optional (see FileSpec).  Extend appends to a sequential
  // file and works as InputOutput-for-writes on an indexed one.
  Status open(std::string_view windows_name, OpenMode mode);
  // Opens a sequential file for output only when no file of that name
  // exists: makes it empty (with its folders, as Output does) and answers
  // "00"; answers "36" when a file of that name is there already, which is
  // left as it is (nothing is opened).  Finding the name free and making the
  // file are one step of the file system, so of the requests of every
  // process that ask for one name at once exactly one gets it.
  Status open_new(std::string_view windows_name);
  // open_new for a file of any organization: an indexed file of the root's
  // store is made at the commit of what is written through the open, and
  // refused there ("36", nothing of it lands) when another request or
  // program made a file of that name meanwhile.
  Status create_new(std::string_view windows_name);
  Status close();

  // Indexed files.  A read along an alternate key with duplicates (by key,
  // next or previous) answers "02" when the record after it in the reading
  // direction has the same value of that key.  A rewrite or delete waits for
  // the lock another request holds on the record it changes ("51" after
  // lock_wait_ms), as a read for update does.
  Status read(char* area, int key = 0);            // by key taken from the area; 23 not found
  Status start(const char* area, int key, Relation rel, uint32_t length);  // 23 none
  Status read_next(char* area);                    // 10 at end (all organisations)
  // Read next WITH NO LOCK: on a handle opened for update the record read is
  // not locked (and a lock the handle held is given up, as by every read);
  // otherwise read_next.
  Status read_next_no_lock(char* area);
  Status read_previous(char* area);                // 10 at the beginning
  // A write, rewrite or erase that ends a commit made as the writes go
  // (a handle of no request: kChangesPerCommit changes) answers that
  // commit's failure, when it fails: every change since the last such
  // commit is taken back then.
  Status write(const char* area);                  // 22 prime key taken; sequential: appends
  Status rewrite(const char* area);                // the record of the area's prime key (see Access)
  Status erase(const char* area);                  // delete it (see Access)

  // Line-sequential files: read_next fills the area with the line, blank
  // padded (cut at the area's width) and sets *line_length; write writes the
  // area without trailing blanks, then the line end.
  Status read_line(char* area, uint32_t* line_length);
  Status write_line(const char* area, uint32_t length);

  // The local path the file was opened under (empty when not open).
  const std::string& local_path() const;
  // The changes written through the handle's file not committed yet (0 for
  // a file not of the root's store, or not open).
  uint64_t pending_changes() const;

  // Why the last operation failed, for the log ("" after a success).
  const std::string& error_detail() const { return error_; }

  // An open for update, output or extend makes its request one that may
  // answer done what others committed, whose flush its end waits for
  // (journal_flush.h).  After this call the handle's opens make it one only
  // from the handle's first write, rewrite or delete of a record on: a look
  // that opens a file for update and changes a record only now and then
  // (the frame's session check), which reports nothing of others' saves.
  void may_change_at_write() { change_at_write_ = true; }

 private:
  Status open_handle(std::string_view windows_name, OpenMode mode, bool only_new);

  FileSpec spec_;
  std::unique_ptr<OpenFile> open_;
  std::string error_;
  bool change_at_write_ = false;
};

// One request's share of the runtime.  Create one on the request's thread
// before its first open; on destruction it closes every file the request left
// open (committing its writes), releases its record locks and hands its
// database connections back to the pool.
class RequestScope {
 public:
  RequestScope();
  ~RequestScope();
  RequestScope(const RequestScope&) = delete;
  RequestScope& operator=(const RequestScope&) = delete;

  // The scope of the calling thread, or nullptr.
  static RequestScope* current();

  // Commits every pending write of the request now; files stay open.  Call
  // it (or finish) before the answer is sent.  "30" when a commit failed.
  // A request that runs short (short_run.h) is moved here: "9M", nothing
  // committed, every write taken back (a step's commit of its own).
  Status commit();
  // The commit of the request's answer: as commit(), but a request that
  // runs short commits here where its commit has the store by the end of
  // its time, and is settled; else it is moved ("9M").
  Status commit_answer();
  // Ends the request's use of files now: what the destructor does (close the
  // files left open, commit, release locks, hand connections back).  The
  // scope stays usable for new opens.  "30" when a commit failed.
  Status finish();

  RequestState* state() { return state_.get(); }
  // The local path of the file whose commit failed first in the request
  // ("" when none did), and why.
  const std::string& failed_path() const;
  const std::string& failed_why() const;

 private:
  Status commit_writes(bool answer);
  std::unique_ptr<RequestState> state_;
  RequestScope* previous_;
};

// Closes every connection the process keeps to indexed files between
// requests; the last connection to a file folds the file's journal into it,
// so that a stopped data root is plain files that can be copied one by one.
// Call it when no request runs any more (a host at its stop, a tool at its
// end).  Returns the files that still have a journal beside them, each with
// why: another process has it open, or the failing call's error (a full
// disk).
struct KeptJournal {
  std::string path;   // the local path
  std::string cause;  // "another program has the store open", "folding its journal in failed: ..."
  bool failed = false;  // the fold failed (another program's connection keeping it is no failure)
  bool kept = true;     // false: folded in through its own files, `cause` telling why the close could not
};
std::vector<KeptJournal> close_all();

// Test and tool helpers.
bool file_exists(std::string_view windows_name);
// Removes a file.  Within a request: a file the request has no handle open
// on (else "41"), whose connection the request gives up first.
Status remove_file(std::string_view windows_name);

}  // namespace ips::files
