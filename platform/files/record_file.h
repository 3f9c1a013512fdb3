// The record-file runtime: indexed, record-sequential and line-sequential
// files addressed by their Windows names, with COBOL file statuses.
//
// Indexed files live in one SQLite database each (keys as indexed columns,
// WAL journal); sequential files are plain files.  Every operation returns the
// two-character file status; nothing here throws.
//
// Durability: the writes of a request are committed when the handle that made
// them is closed, when the request ends (RequestScope), before the request
// waits for anything (a record lock, another writer), so a request never holds
// a write transaction while it waits, and as the request goes, after every
// kChangesPerCommit changes to one file, so that batch work keeps its journal
// small.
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

#include "platform/files/windows_name.h"

namespace ips::files {

// Changes to one file after which a request's writes are committed as it goes.
inline constexpr uint64_t kChangesPerCommit = 1000;

// A two-character COBOL file status ("00", "10", "23", "35", ...).
class Status {
 public:
  constexpr Status() : c_{'0', '0'} {}
  constexpr Status(char a, char b) : c_{a, b} {}
  static constexpr Status of(const char (&s)[3]) { return Status(s[0], s[1]); }

  bool ok() const { return c_[0] == '0' && c_[1] == '0'; }
  // "0x": the operation was done ("02" and "04" carry a remark with it).
  bool successful() const { return c_[0] == '0'; }
  std::string_view str() const { return std::string_view(c_, 2); }
  bool operator==(const Status& o) const { return c_[0] == o.c_[0] && c_[1] == o.c_[1]; }
  bool operator!=(const Status& o) const { return !(*this == o); }
  bool is(std::string_view s) const { return s.size() == 2 && s[0] == c_[0] && s[1] == c_[1]; }

 private:
  char c_[2];
};

namespace status {
inline constexpr Status kOk{'0', '0'};
inline constexpr Status kDuplicateAlt{'0', '2'};   // done; an alternate key's value is duplicated
inline constexpr Status kShortRecord{'0', '4'};    // record-sequential read of a cut last record
inline constexpr Status kOptionalAbsent{'0', '5'}; // open of an optional file that was not there
inline constexpr Status kAtEnd{'1', '0'};          // read next past the last record
inline constexpr Status kKeyChanged{'2', '1'};     // sequence error / prime key changed
inline constexpr Status kDuplicate{'2', '2'};      // write of a prime key that exists
inline constexpr Status kNotFound{'2', '3'};       // read by key / start found nothing
inline constexpr Status kPermanent{'3', '0'};      // disk or engine fault, a full disk
inline constexpr Status kMissing{'3', '5'};        // open of a missing file, or of a name that names none
inline constexpr Status kNoPermission{'3', '7'};   // open refused by the operating system
inline constexpr Status kAttributes{'3', '9'};     // file exists with another record length or keys
inline constexpr Status kAlreadyOpen{'4', '1'};
inline constexpr Status kNotOpen{'4', '2'};        // close of a file that is not open
inline constexpr Status kNoPriorRead{'4', '3'};    // sequential access: rewrite/delete without a read
inline constexpr Status kPastEnd{'4', '6'};        // read next after end of file or failed start
inline constexpr Status kNotInput{'4', '7'};       // read/start on a file not open input or i-o
inline constexpr Status kNotOutput{'4', '8'};      // write on a file not open output, i-o or extend
inline constexpr Status kNotIO{'4', '9'};          // rewrite/delete on a file not open i-o
inline constexpr Status kLocked{'5', '1'};         // record locked by another request (after waiting)
}  // namespace status

enum class Organization { Indexed, RecordSequential, LineSequential };
enum class OpenMode { Input, Output, InputOutput, Extend };
// How a program reaches the records of an indexed file (sequential files
// are always read and written in order).
//   Sequential: in prime-key order.  A rewrite or delete acts on the record
//     the handle's last operation read ("43" when it was no successful read);
//     a rewrite that changes the prime key, and a write of a prime key not
//     above the last one written (in extend: not above the file's highest),
//     answer "21".
//   Random, Dynamic: by key.  A rewrite or delete acts on the record whose
//     prime key is in the record area, read before or not ("23" when there
//     is none).
enum class Access { Sequential, Random, Dynamic };
enum class Relation { Equal, Greater, GreaterEqual, Less, LessEqual };

struct KeySpec {
  uint32_t offset = 0;
  uint32_t length = 0;
  bool duplicates = false;
};

// What a program's file description says about a file.
struct FileSpec {
  Organization org = Organization::Indexed;
  uint32_t record_length = 0;   // line sequential: the record area's width
  std::vector<KeySpec> keys;    // indexed: keys[0] is the prime key, 1.. alternates
  Access access = Access::Dynamic;
  // An optional file may be missing: an open for input answers "05" and the
  // file reads as empty; an open for update or extend makes it and answers
  // "05".  A file that is not optional answers "35" in every mode but output.
  bool optional = false;
};

// Runtime settings, set once per process before any file is opened.
struct RuntimeConfig {
  std::string root;            // local folder under which Windows names are mapped
  int lock_wait_ms = 5000;     // how long a read for update waits for a locked record
  int busy_wait_ms = 10000;    // how long a writer waits for another request's transaction
  std::string line_end = "\r\n";  // what ends a line written to a line-sequential file
};
void configure(const RuntimeConfig& config);
const RuntimeConfig& config();

// Windows names become local paths under config().root: see windows_name.h.

class Engine;       // storage engine behind indexed files (SQLite today)
struct OpenFile;    // the state of one open handle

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

  // Why the last operation failed, for the log ("" after a success).
  const std::string& error_detail() const { return error_; }

 private:
  FileSpec spec_;
  std::unique_ptr<OpenFile> open_;
  std::string error_;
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
  Status commit();
  // Ends the request's use of files now: what the destructor does (close the
  // files left open, commit, release locks, hand connections back).  The
  // scope stays usable for new opens.  "30" when a commit failed.
  Status finish();

  struct State;
  State* state() { return state_.get(); }

 private:
  std::unique_ptr<State> state_;
  RequestScope* previous_;
};

// Closes every connection the process keeps to indexed files between
// requests; the last connection to a file folds the file's journal into it,
// so that a stopped data root is plain files that can be copied one by one.
// Call it when no request runs any more (a host at its stop, a tool at its
// end).  Returns the local paths of the files that still have a journal
// beside them (another process has them open).
std::vector<std::string> close_all();

// Test and tool helpers.
bool file_exists(std::string_view windows_name);
// Removes a file.  Within a request: a file the request has no handle open
// on (else "41"), whose connection the request gives up first.
Status remove_file(std::string_view windows_name);

}  // namespace ips::files
