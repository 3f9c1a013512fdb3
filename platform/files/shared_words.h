// Words that programs share through a file they all map (the change stamps
// of a data root, the table of each user's in shared memory), mapped so that
// no change to the file, nor a disk without room, ever ends a program by a
// signal.
//
// A page of a shared file mapping that has no disk behind it (a hole of a
// sparse file on a disk that is then full) or that lies past the file's end
// (the file cut short by another process: truncate, or cp writing over it)
// ends the process that touches it with SIGBUS.  So, as SQLite does for its
// shared index, every page is given its room before the file is mapped
// (fallocate: no room is an error then, never later), and a process that
// maps such words takes SIGBUS over for them: a fault on the words, the file
// cut short since its last look, puts pages of the process's own in their
// place (every word showing a commit under way, so nothing read under them
// is kept), marks the words faulted and lets the touch go on.  The program
// finds them faulted at its next look and maps the file anew; a fault
// anywhere else is the signal it always was.
//
// Words let go (mapped anew elsewhere) become pages of the process's own
// too, and stay where they were: a word that a thread still holds may be
// read and moved, and never faults.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ips::files {

// A word of a faulted or let-go mapping: a commit under way in its low bits
// (file_stamps.h), so that nothing is kept under it, whatever moves it.
inline constexpr uint64_t kFaultedWord = 0x8000;

class SharedWords {
 public:
  SharedWords() = default;
  ~SharedWords();  // lets go (retire)
  SharedWords(const SharedWords&) = delete;
  SharedWords& operator=(const SharedWords&) = delete;

  // Maps the first `bytes` of the file open at `fd` (read and write,
  // shared), after giving every page of them its room.  False, with *why,
  // when the file has no room to be given (the disk or /dev/shm full) or
  // cannot be mapped.
  bool map(int fd, size_t bytes, std::string* why);

  uint64_t* words() const { return words_; }
  size_t bytes() const { return bytes_; }
  // Whether a touch faulted since map (the file was cut short under them).
  bool faulted() const;
  // Lets go of the file: the words become pages of the process's own,
  // every one kFaultedWord, where they were.
  void retire();

 private:
  uint64_t* words_ = nullptr;
  size_t bytes_ = 0;
  std::atomic<int> slot_{-1};
};

}  // namespace ips::files
