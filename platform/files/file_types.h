// The vocabulary of the record-file runtime: file statuses, what a
// program's file description says of a file, and the runtime's settings.
// Below everything else of the runtime (record_file.h is its interface).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
inline constexpr Status kNameTaken{'3', '6'};      // open of a new file (open_new) whose name a file has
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
// A request that runs short was moved before the operation (short_run.h):
// nothing of the operation was done, and the request is run again from its
// start elsewhere; never a status a request answers.
inline constexpr Status kMoved{'9', 'M'};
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

}  // namespace ips::files
