#include "platform/common/log.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ips::log {
namespace {

constexpr std::chrono::milliseconds kGather{2};  // how long the thread lets lines gather

bool write_all(const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

struct Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> lines;
  size_t capacity = 0;
  bool running = false;    // lines go through the queue
  bool stopping = false;
  bool writing = false;    // the thread holds lines it took out
  bool idle = false;       // the thread waits for a first line
  std::thread thread;
  std::string program;
  std::atomic<uint64_t> dropped{0};
  uint64_t reported = 0;   // dropped lines already reported (the thread's)
};

Queue& queue() {
  static Queue* q = new Queue;  // lives as long as the process: modules log until the end
  return *q;
}

void run(Queue& q) {
  std::deque<std::string> batch;
  for (;;) {
    {
      std::unique_lock lock(q.mutex);
      q.writing = false;
      q.changed.notify_all();
      q.idle = true;
      q.changed.wait(lock, [&] { return !q.lines.empty() || q.stopping; });
      q.idle = false;
      if (q.lines.empty()) return;  // stopping and nothing left
      if (!q.stopping) {
        // The lines of a moment go out together: under load the thread is
        // woken a few hundred times a second, not once a request.
        lock.unlock();
        std::this_thread::sleep_for(kGather);
        lock.lock();
      }
      batch.swap(q.lines);
      q.writing = true;
    }
    std::string out;
    for (std::string& l : batch) {
      out += l;
      out += '\n';
      if (out.size() >= 65536) {
        write_all(out);
        out.clear();
      }
    }
    batch.clear();
    uint64_t dropped = q.dropped.load();
    if (dropped > q.reported) {
      out += q.program + ": " + std::to_string(dropped - q.reported) +
             " log lines dropped (the log was not read fast enough)\n";
      q.reported = dropped;
    }
    if (!out.empty()) write_all(out);
  }
}

}  // namespace

void line(std::string text) {
  Queue& q = queue();
  {
    std::lock_guard lock(q.mutex);
    if (q.running) {
      if (q.lines.size() >= q.capacity) {
        q.dropped.fetch_add(1);
        return;
      }
      q.lines.push_back(std::move(text));
      if (q.idle && q.lines.size() == 1) q.changed.notify_all();
      return;
    }
  }
  text += '\n';
  write_all(text);
}

namespace {
thread_local HeldLines* tl_held = nullptr;
}  // namespace

HeldLines::HeldLines() : previous_(tl_held) { tl_held = this; }

HeldLines::~HeldLines() {
  release();
  tl_held = previous_;
}

void HeldLines::release() {
  if (state_ != State::kHolding) return;
  state_ = State::kReleased;
  // To the hold around this one, where one holds, else out.
  for (std::string& l : lines_) say(previous_, std::move(l));
  lines_.clear();
  if (over_ > 0) queue().dropped.fetch_add(over_);
}

void HeldLines::drop() {
  if (state_ != State::kHolding) return;
  state_ = State::kDropped;
  lines_.clear();
  over_ = 0;
}

void HeldLines::say(HeldLines* held, std::string text) {
  for (; held; held = held->previous_) {
    if (held->state_ == State::kDropped) return;
    if (held->state_ == State::kReleased) continue;
    if (held->lines_.size() < kMostHeld) held->lines_.push_back(std::move(text));
    else ++held->over_;
    return;
  }
  line(std::move(text));
}

void request_line(std::string text) { HeldLines::say(tl_held, std::move(text)); }

void wait_while_held_by_test(const std::string& file, const char* what, const char* setting) {
  if (file.empty() || ::access(file.c_str(), F_OK) != 0) return;
  line(std::string(what) + " until " + file + " is removed (" + setting + ")");
  while (::access(file.c_str(), F_OK) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void start(size_t capacity, const std::string& program) {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  if (q.running) return;
  q.capacity = capacity > 0 ? capacity : 1;
  q.program = program;
  q.stopping = false;
  q.running = true;
  q.thread = std::thread([&q] { run(q); });
}

bool stop(int wait_ms) {
  Queue& q = queue();
  std::unique_lock lock(q.mutex);
  if (!q.running) return true;
  q.stopping = true;
  q.changed.notify_all();
  bool drained = q.changed.wait_for(lock, std::chrono::milliseconds(wait_ms),
                                    [&] { return q.lines.empty() && !q.writing; });
  q.running = false;
  lock.unlock();
  if (drained) {
    q.thread.join();
  } else {
    // The reader of the log has stopped reading: the thread stays blocked
    // in its write until the process ends.
    q.thread.detach();
  }
  return drained && q.dropped.load() == q.reported;
}

uint64_t dropped() { return queue().dropped.load(); }

}  // namespace ips::log
