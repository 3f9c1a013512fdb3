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

namespace ips::log {

// One line (without its line end).
void line(std::string text);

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
