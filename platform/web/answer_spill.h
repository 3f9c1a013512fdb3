// The lines of a long list answer kept in an unlinked temporary file of the
// request, so that an answer of any size holds a bounded amount of memory
// while it is made and while it goes out.  The file has no name: it goes
// with its last holder, also when the process is killed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ips::web {

class AnswerSpill {
 public:
  // A spill in the temporary folder ($TMPDIR, else /tmp); nullptr when no
  // file can be made there, or when the bound of spills open at once is
  // reached (the answer then stays in memory).
  static std::unique_ptr<AnswerSpill> make();
  // The most spills with a file open at once, in the process (0: no bound):
  // the host keeps that many descriptors for them (connection_room.h).
  static void set_most_open(size_t most);
  ~AnswerSpill();
  AnswerSpill(const AnswerSpill&) = delete;
  AnswerSpill& operator=(const AnswerSpill&) = delete;

  // Appends bytes.  When the file cannot take them (a full disk), what it
  // holds is read back and the spill goes on in memory; false only when that
  // too fails (the bytes before are lost).
  bool append(std::string_view text);
  // The bytes appended so far.
  uint64_t size() const { return size_; }
  // Up to `room` bytes from `at` on; how many (0 past the end or when the
  // file cannot be read).
  size_t read(uint64_t at, char* out, size_t room) const;

 private:
  AnswerSpill() = default;
  bool flush();
  bool to_memory();

  int fd_ = -1;            // -1 once the spill is in memory
  std::string buffer_;     // bytes after the file's (all of them once in memory)
  uint64_t written_ = 0;   // bytes in the file
  uint64_t size_ = 0;
};

}  // namespace ips::web
