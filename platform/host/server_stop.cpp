// The host's stop (server.h): the running requests let finish, those still
// running named and cut, and the gathers of the tests' requests.
#include <microhttpd.h>

#include <unistd.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/host/server.h"
#include "platform/host/server_parts.h"

namespace ips::host {

using Clock = std::chrono::steady_clock;

// "NAME COUNT": a name of letters, digits, "-" and "_" (up to 64) and a
// count from 2 to 64.  Anything else names no gather.
static bool gather_named(const char* header, std::string* name, size_t* count) {
  if (!header) return false;
  std::string_view h = header;
  const size_t blank = h.find(' ');
  if (blank == std::string_view::npos || blank == 0 || blank > 64) return false;
  for (char ch : h.substr(0, blank))
    if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_'))
      return false;
  std::string_view n = h.substr(blank + 1);
  if (n.empty() || n.size() > 2) return false;
  size_t value = 0;
  for (char ch : n) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + static_cast<size_t>(ch - '0');
  }
  if (value < 2 || value > 64) return false;
  *name = std::string(h.substr(0, blank));
  *count = value;
  return true;
}

bool Server::gather(MHD_Connection* c, Request* r) {
  std::string name;
  size_t count = 0;
  if (!gather_named(MHD_lookup_connection_value(c, MHD_HEADER_KIND, "X-Ips-Gather"), &name, &count)) return false;
  std::lock_guard lock(gathers_->m);
  if (gathers_->cut) return false;
  auto& group = gathers_->waiting[name];
  if (group.size() + 1 < count) {
    r->gather = Request::kGathering;
    group.emplace_back(r, c);
    MHD_suspend_connection(c);
    log_line("ips-host: gather " + name + ": " + std::to_string(group.size()) + " of " + std::to_string(count) +
             " come, waiting");
    return true;
  }
  // The last of them: the others go on with it, each on its own thread.
  for (auto& [other, connection] : group) {
    other->gather = Request::kGathered;
    MHD_resume_connection(connection);
  }
  gathers_->waiting.erase(name);
  r->gather = Request::kGathered;
  return false;
}

// The count first, then the gate: the stop closes the gate first, then
// looks at the count (Server::stop).  A request refused here was counted
// for an instant, never named among the running ones; as the last to end it
// wakes the stop waiting for the count to come to 0.
bool Server::request_started(Request* r) {
  active_.fetch_add(1);
  if (gate_closed_.load()) {
    if (active_.fetch_sub(1) == 1) {
      std::lock_guard lock(active_mutex_);
      active_changed_.notify_all();
    }
    return false;
  }
  running_->add(r);
  return true;
}

// The last request to end wakes a stop that waits for it.  Both sides go in
// one order (the count, then the stop's flag; the flag, then the count), so
// either this end sees the stop or the stop sees the count.
void Server::request_finished(Request* r) {
  running_->remove(r);
  if (active_.fetch_sub(1) == 1 && stopping_.load()) {
    std::lock_guard lock(active_mutex_);
    active_changed_.notify_all();
  }
}

void Server::cut_running() {
  // The connections waiting for their work are resumed first: a work that
  // ends after it leaves its answer for the flush's wait below, on its
  // connection's thread.
  workers_->cut();
  // The answers that wait on a flush go no further: their connections are
  // resumed, to be closed with the daemon, and the flushes' ends find them
  // gone.  From now on an answer waits for its flush on its own thread.
  std::set<Request*> in_flush;
  for (FlushWaits::Shard& w : flush_waits_->shards) {
    std::lock_guard lock(w.m);
    w.cut = true;
    for (Request* r : w.waiting) {
      r->flush.store(Request::kCut, std::memory_order_release);
      MHD_resume_connection(r->connection);
    }
    in_flush.merge(w.waiting);
  }
  // The requests waiting for the others of their gather are answered so.
  {
    std::lock_guard lock(gathers_->m);
    gathers_->cut = true;
    for (auto& [name, group] : gathers_->waiting)
      for (auto& [r, connection] : group) {
        r->gather = Request::kGatherCut;
        MHD_resume_connection(connection);
      }
    gathers_->waiting.clear();
  }
  const auto now = Clock::now();
  std::vector<std::string> named;
  running_->each([&](Request* r) {
    r->cut.store(true);
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - r->started).count();
    const int work = r->work.load(std::memory_order_acquire);
    const char* where = in_flush.count(r) ? "its answer waiting for its changes to reach the disk"
                        : work == Request::kNotBegun || ((work == Request::kToHand || work == Request::kAtWorker) &&
                                                         !r->begun.load(std::memory_order_seq_cst))
                            ? "waiting for a worker: never begun, its connection closed unanswered"
                        : r->begun.load(std::memory_order_seq_cst) && work != Request::kWorked
                            ? "still in its module (the stop waits for its end)"
                            : "coming in or going out: not in its module";
    named.push_back("ips-host: cut at the stop: " + r->log_name + " from " + r->client + ", " + std::to_string(ms) +
                    " ms after it came, " + where);
  });
  log_line("ips-host: " + std::to_string(named.size()) + " requests still running at stop");
  for (std::string& line : named) log_line(std::move(line));
}

// The tests' hold between the stop's wait and its gate (ServerConfig::stop_hold).
static void hold_for_test(const std::string& file) {
  if (file.empty()) return;
  log_line("ips-host: the stop holds before it takes no more requests, until " + file + " is made (test-stop-hold)");
  while (::access(file.c_str(), F_OK) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

bool Server::stop(int wait_ms) {
  if (!daemon_) return true;
  // From now on every answer closes its connection, and a new connection is
  // closed as soon as it is taken (on_accept).  The listening socket stays
  // the daemon's, in every worker's epoll set, until MHD_stop_daemon closes
  // it: MHD_quiesce_daemon, with epoll and a pool of threads, takes it out
  // of each worker's set while that worker, awake for a connection, may be
  // taking it out too, and whichever comes second ends the process by abort
  // ("Failed to remove listen FD from epoll set"); nor may the socket be
  // closed while the workers run.
  stopping_.store(true);

  // Let the running requests finish, and those already sent on an open
  // connection.  The quiet state must hold for a few looks in a row: a worker
  // takes a waiting request off its socket a moment before it counts it.
  auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
  int quiet = 0;
  while (quiet < 3 && Clock::now() < deadline) {
    {
      std::unique_lock lock(active_mutex_);
      active_changed_.wait_until(lock, deadline, [this] { return active_ == 0; });
      if (active_ > 0) break;
    }
    quiet = requests_waiting() ? 0 : quiet + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(quiet == 0 ? 5 : 2));
  }
  hold_for_test(config_.stop_hold);

  // Then the gate closes, and the stop waits (up to the same deadline) for
  // every request counted.  The quiet looks cannot see a request whose
  // bytes a worker has read and not yet counted, which may come after the
  // last look; the gate decides for it.  Both sides go in one order, each
  // store before its load, all sequentially consistent: the stop closes the
  // gate, then reads the count; a request adds itself to the count, then
  // reads the gate (request_started).  So a request either is seen counted
  // by the stop, which waits for its end (its answer goes out whole, with
  // "Connection: close"), or sees the gate closed and is refused before
  // anything of it runs (its connection closed unanswered, as a connection
  // that comes during the stop is).  Once the stop has seen the count at 0
  // with the gate closed, no module runs again: the stop is clean.
  gate_closed_.store(true);
  if (!config_.stop_hold.empty()) log_line("ips-host: the stop takes no more requests (test-stop-hold)");
  bool finished = false;
  {
    std::unique_lock lock(active_mutex_);
    finished = active_changed_.wait_until(lock, deadline, [this] { return active_ == 0; });
  }
  if (!finished) cut_running();
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
  // Every work has ended (the web server lets no request go before): the
  // workers end, and what they kept per thread (their connections to the
  // store) is closed before the host closes its files.
  workers_.reset();
  stop_sweeper();
  return finished;
}

}  // namespace ips::host
