// The process's log: lines on stderr, each written in one piece so that the
// lines of concurrent requests do not mix.
//
// Until start() a line is written at once.  After it, lines go into a
// bounded queue that one thread of its own writes out, so that a slow reader
// of the log (a full pipe, a stopped terminal) never holds up a request: when
// the queue is full the line is dropped and counted, and the count is written
// as a line of its own once the queue has room again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ips::log {

// One line (without its line end): a line of the process, or of a store,
// said once whatever request meets it.
void line(std::string text);

// A line of the calling thread's request about itself (a failure of its
// own): written as line() writes it, unless the thread's run may still be
// taken back (a HeldLines of the thread lives, platform/files/short_run.h):
// then it is held with the run, and written once the run stands, or
// forgotten with a run taken back, whose run again says it.  So a request
// moved off its short run says each of its lines once.
void request_line(std::string text);

// The tests' holds (the settings test-...-hold): while the file `file` is
// there, the calling thread waits, having said "`what` until `file` is
// removed (`setting`)"; where `file` is "" or not there, nothing.
void wait_while_held_by_test(const std::string& file, const char* what, const char* setting);

// While one lives on a thread, the thread's request lines (request_line)
// are held in it, in their order, up to kMostHeld of them (the later ones
// of a run that stands are counted among the lines dropped, as past the
// queue's room).  Its end writes out what it holds, unless it was dropped.
class HeldLines {
 public:
  static constexpr size_t kMostHeld = 1024;
  HeldLines();
  ~HeldLines();
  HeldLines(const HeldLines&) = delete;
  HeldLines& operator=(const HeldLines&) = delete;

  // The run stands: what is held is written, and the lines after it go
  // out as they come.
  void release();
  // The run is taken back: what is held is forgotten, and so is every
  // line of it after.
  void drop();

 private:
  friend void request_line(std::string text);
  // `text` held by the first of `held` and the holds around it that holds,
  // forgotten where one of them was dropped first, else written.
  static void say(HeldLines* held, std::string text);
  enum class State { kHolding, kReleased, kDropped };
  State state_ = State::kHolding;
  std::vector<std::string> lines_;  // no room taken until a first line
  uint64_t over_ = 0;               // lines past kMostHeld
  HeldLines* previous_;
};

// Starts the writing thread with room for `capacity` lines; `program` leads
// the line that reports dropped lines.
void start(size_t capacity, const std::string& program);

// Writes out what is queued (waiting at most wait_ms for a slow reader) and
// ends the thread; later lines are written at once again.  Returns false
// when lines were left unwritten.
bool stop(int wait_ms);

// Lines dropped since start().
uint64_t dropped();

}  // namespace ips::log
