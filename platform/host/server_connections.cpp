// The host's connections (server.h): the listening socket, and the
// connections served at once, the oldest idle one giving way at the limit,
// and the bounds of a request's coming in.
#include "platform/host/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <thread>
#include <vector>

#include "platform/common/log.h"
#include "platform/files/journal_flush.h"
#include "platform/host/connection_room.h"
#include "platform/host/log_text.h"
#include "platform/web/web_state.h"

namespace ips::host {

using Clock = std::chrono::steady_clock;

// The listening socket, bound here so that a failure names the address
// asked for and the reason.
int Server::open_listener(const ServerConfig& config, uint16_t* port, std::string* error) {
  const sockaddr* address = reinterpret_cast<const sockaddr*>(&config.address);
  int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *error = "cannot listen on " + config.listen_text + ": " + std::strerror(errno);
    return -1;
  }
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, address, config.address_length) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    int e = errno;
    *error = "cannot listen on " + config.listen_text + ": " + std::strerror(e);
    if (e == EADDRINUSE) *error += " (another program, or another ips-host, listens there)";
    if (e == EACCES) *error += " (ports below 1024 need privileges; put a reverse proxy in front)";
    ::close(fd);
    return -1;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  *port = 0;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
    if (bound.ss_family == AF_INET) *port = ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    if (bound.ss_family == AF_INET6) *port = ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
  }
  return fd;
}

// Whether some open connection holds bytes nobody has read yet: a request
// that came in while its worker thread was busy with another one.
bool Server::requests_waiting() {
  std::lock_guard lock(connections_mutex_);
  for (const Link* link : connections_) {
    int pending = 0;
    if (::ioctl(link->fd, FIONREAD, &pending) == 0 && pending > 0) return true;
  }
  return false;
}

bool Server::limit_near() const {
  return open_.load(std::memory_order_relaxed) * 4 >= config_.connection_limit * 3;
}

// Bytes come since the connection became idle: the system's count against
// the one noted then, or, when none was noted (the limit was not near), the
// time since the last of them came against the time it has been idle (with
// the kernel's ticks to spare: bytes come within them of its becoming idle
// are seen only while the web server has not read them).  The first time they are seen is noted for the bound of
// the request's line.
bool Server::idle_begun(Link* link, int64_t now_ns) {
  const int64_t since = link->idle_since_ns.load();
  bool begun;
  Received got;
  if (received(link->fd, &got)) {
    const uint64_t at_idle = link->bytes_at_idle.load();
    constexpr int64_t kTicksMs = 10;
    begun = at_idle != Link::kUnknown ? got.bytes != at_idle
                                      : static_cast<int64_t>(got.ms_ago) + kTicksMs < (now_ns - since) / 1000000;
    int pending = 0;
    if (!begun && at_idle == Link::kUnknown) begun = ::ioctl(link->fd, FIONREAD, &pending) != 0 || pending > 0;
  } else {
    int pending = 0;
    begun = ::ioctl(link->fd, FIONREAD, &pending) != 0 || pending > 0;
  }
  if (begun && link->line_seen_for.load() != since) {
    // The time first, then whose it is: begin_on_link reads them the other way.
    link->line_seen_ns.store(now_ns);
    link->line_seen_for.store(since);
  }
  return begun;
}

// The socket is shut down, not closed: the web server owns the descriptor,
// sees the connection end and closes it, and the connection is counted as
// giving way until then (the web server's limit has room for `giving_way`
// of them).
bool Server::cut(Link* link, int from, int why) {
  if (!link->state.compare_exchange_strong(from, why)) return false;
  ::shutdown(link->fd, SHUT_RDWR);
  ++giving_way_now_;
  return true;
}

// At the limit the oldest idle connection gives way, the one that became
// idle first.  One whose client has sent bytes since it became idle is
// passed over, read by the web server or not (a request's first bytes).
// When none is idle, the one whose request has been coming in longest gives
// way (its line, headers or body not yet come whole: never one whose
// request is whole, running or answered).  The compare-and-swap with the
// request's own (Link) settles the instant its request goes on.
bool Server::make_room() {
  std::lock_guard lock(connections_mutex_);
  // A connection taken but not yet started is counted from here: another
  // thread's new connection may come between.  The web server starts it on
  // this thread right after, or never when it failed meanwhile (no memory
  // for it): then this thread's next new connection finds it not started.
  if (t_admitted) --admitted_;
  t_admitted = true;
  ++admitted_;
  const size_t open = connections_.size() + admitted_;
  if (open - giving_way_now_ <= config_.connection_limit) return true;
  const int64_t now = steady_ns();
  // Ordered by when (idle, or its request begun), then by when it became
  // idle (the lines first seen at one look).
  struct Seen {
    int64_t since, idle_since;
    Link* link;
    int state;
    bool operator<(const Seen& o) const { return since != o.since ? since < o.since : idle_since < o.idle_since; }
  };
  std::vector<Seen> idle, coming_in;
  idle.reserve(open);
  for (Link* link : connections_) {
    const int state = link->state.load();
    const int64_t idle_since = link->idle_since_ns.load();
    if (state == Link::kIdle) idle.push_back({idle_since, idle_since, link, state});
    else if (state == Link::kHeaders || state == Link::kBody)
      coming_in.push_back({link->begun_ns.load(), idle_since, link, state});
  }
  std::sort(idle.begin(), idle.end());
  for (const Seen& s : idle) {
    if (idle_begun(s.link, now)) {
      coming_in.push_back({s.link->line_seen_ns.load(), s.since, s.link, Link::kIdle});
    } else if (cut(s.link, Link::kIdle, Link::kGivingWay)) {
      ++gave_way_;
      tell_room("the oldest idle one (from " + s.link->client + ", idle " +
                std::to_string((now - s.since) / 1000000000) + " s) gave way to a new one");
      return true;
    }
  }
  std::sort(coming_in.begin(), coming_in.end());
  for (const Seen& s : coming_in) {
    if (!cut(s.link, s.state, Link::kGaveWayComingIn)) continue;
    ++gave_way_;
    tell_room("none idle, the one whose request had been coming in longest (from " + s.link->client + ", for " +
              std::to_string((now - s.since) / 1000000000) + " s) gave way to a new one");
    return true;
  }
  t_admitted = false;
  --admitted_;
  ++refused_;
  tell_room("a new one was closed unanswered: none is idle or has its request coming in");
  return false;
}

// A request past its bound is cut as a connection gives way: nothing of it
// runs, and the web server closes the connection.  A line still coming on
// an idle connection is looked for once a second (a system call for each
// connection idle a second or more); the line's bound then runs from when
// its first bytes were seen.
void Server::sweep_bounds(bool look_idle) {
  std::lock_guard lock(connections_mutex_);
  const int64_t now = steady_ns();
  const int64_t header_ns = static_cast<int64_t>(config_.header_timeout_s) * 1000000000;
  const int64_t body_ns = static_cast<int64_t>(config_.body_timeout_s) * 1000000000;
  for (Link* link : connections_) {
    const int state = link->state.load();
    if (state == Link::kHeaders) {
      if (header_ns > 0 && now - link->begun_ns.load() > header_ns) cut(link, Link::kHeaders, Link::kHeadersLate);
    } else if (state == Link::kBody) {
      if (body_ns <= 0) continue;
      double allowed = static_cast<double>(body_ns);
      if (config_.body_min_rate > 0)
        allowed += static_cast<double>(link->body_bytes.load(std::memory_order_relaxed)) * 1e9 /
                   static_cast<double>(config_.body_min_rate);
      if (static_cast<double>(now - link->headers_ns.load()) > allowed) cut(link, Link::kBody, Link::kBodyLate);
    } else if (state == Link::kIdle && look_idle && header_ns > 0 &&
               now - link->idle_since_ns.load() >= 1000000000 && idle_begun(link, now) &&
               now - link->line_seen_ns.load() > header_ns && cut(link, Link::kIdle, Link::kHeadersLate)) {
      // No request of the web server's to log it: said here.
      log_line("ips-host: a request from " + link->client + " was cut: its line did not come whole within " +
               "header-timeout (" + std::to_string(config_.header_timeout_s) + " s): not run, not answered");
    }
  }
}

void Server::sweep_loop() {
  unsigned tick = 0;
  std::unique_lock lock(sweeper_mutex_);
  while (!sweeper_stop_) {
    sweeper_wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return sweeper_stop_; });
    if (sweeper_stop_) break;
    lock.unlock();
    sweep_bounds(++tick % 4 == 0);
    lock.lock();
  }
}

void Server::stop_sweeper() {
  if (!sweeper_.joinable()) return;
  {
    std::lock_guard lock(sweeper_mutex_);
    sweeper_stop_ = true;
  }
  sweeper_wake_.notify_all();
  sweeper_.join();
}

void Server::tell_room(const std::string& what) {
  const auto now = Clock::now();
  if (said_at_ != Clock::time_point{} && now - said_at_ < std::chrono::minutes(1)) return;
  said_at_ = now;
  log_line("ips-host: at the limit of " + std::to_string(config_.connection_limit) + " connections, " + what + " (" +
           std::to_string(gave_way_) + " gave way, " + std::to_string(refused_) +
           " new ones closed unanswered since the last such line)");
  gave_way_ = refused_ = 0;
}

}  // namespace ips::host
