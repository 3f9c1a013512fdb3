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
// place (every word showing a commit under way from the instant they are
// mapped, so nothing read under them is kept), marks the words faulted and
// lets the touch go on.  The program
// finds them faulted at its next look and maps the file anew; a fault
// anywhere else is the signal it always was.
//
// Words let go (mapped anew elsewhere) become pages of the process's own
// too, and stay where they were while a thread may still hold one: such a
// word may be read and moved, and never faults.  Their place is given back
// (unmapped) once no thread can touch them any more: every thread that
// touches words that may be let go does so inside a WordsHold, and words
// let go at a moment are given back once every hold begun before it has
// ended (words_drained).
//
// A SIGBUS that is not a fault on the words (sent by a process, or a fault
// at an address of no such mapping, once the touch was made again) is
// handled as it was before the words took it over: by the handler the
// process had, or, by default, the process ends by the signal.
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
  ~SharedWords();  // lets go (retire), and gives their place back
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
  // Maps the file open at `fd` in the place of the words mapped before (of
  // the same size, faulted or let go), so that every word a thread holds
  // is the same word of the new file: false, with *why, as map, the words
  // left the process's own.
  bool map_in_place(int fd, std::string* why);

 private:
  // The words at `p` put in the handler's `slot` (taken, kSwapping): live,
  // or faulted (the process's own pages showing a commit under way).
  void publish(int slot, void* p, size_t bytes, bool live);

  uint64_t* words_ = nullptr;
  size_t bytes_ = 0;
  std::atomic<int> slot_{-1};
  // Where the words were mapped, kept (the process's own pages once let
  // go) until this is destroyed, which unmaps it: whoever destroys it
  // knows that no thread can touch the words any more (words_drained).
  void* place_ = nullptr;
  size_t place_bytes_ = 0;
};

// A thread's hold on the words it may touch (those of StoreStamps in use
// or let go): from its beginning to its end no words let go after it began
// are given back.  Holds nest; a thread's outermost one costs an exchange
// on a word of that thread's own, its end a store, no lock and no system
// call.  A hold begins and ends on one thread.
class WordsHold {
 public:
  WordsHold();
  ~WordsHold();
  WordsHold(const WordsHold&) = delete;
  WordsHold& operator=(const WordsHold&) = delete;
};

// The same as a WordsHold's beginning and end, for a hold that spans a
// scope of its caller's own (a request's).
void begin_words_hold();
void end_words_hold();

// The moment at which words are let go: words let go before it (replaced
// for every thread that looks after it) may be given back once
// words_drained(moment) says so.
uint64_t words_let_go();
// Whether every hold that began before `moment` has ended.
bool words_drained(uint64_t moment);

}  // namespace ips::files
