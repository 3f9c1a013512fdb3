// The host's connections (server.h): the listening socket, and the
// connections served at once, the oldest idle one giving way at the limit.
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

// The oldest idle connection is the one that became idle first.  One whose
// client has sent bytes since it became idle is passed over, read by the
// web server or not (a request's first bytes); the compare-and-swap with the
// request's own (Link) settles the instant its line comes.  The socket is
// shut down, not closed: the web server owns the descriptor, sees the
// connection end and closes it, and the connection is counted as giving way
// until then (the web server's limit has room for `giving_way` of them).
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
  std::vector<std::pair<uint64_t, Link*>> idle;
  idle.reserve(open);
  for (Link* link : connections_)
    if (link->state.load() == Link::kIdle) idle.emplace_back(link->idle_turn.load(), link);
  std::sort(idle.begin(), idle.end());
  for (const auto& [turn, link] : idle) {
    uint64_t bytes = 0;
    if (bytes_received(link->fd, &bytes)) {
      if (bytes != link->bytes_at_idle.load()) continue;
    } else {
      int pending = 0;
      if (::ioctl(link->fd, FIONREAD, &pending) != 0 || pending > 0) continue;
    }
    int expected = Link::kIdle;
    if (!link->state.compare_exchange_strong(expected, Link::kGivingWay)) continue;
    ::shutdown(link->fd, SHUT_RDWR);
    ++giving_way_now_;
    ++gave_way_;
    tell_room("the oldest idle one (from " + link->client + ", idle " +
              std::to_string((steady_ms() - link->idle_since_ms.load()) / 1000) + " s) gave way to a new one");
    return true;
  }
  t_admitted = false;
  --admitted_;
  ++refused_;
  tell_room("a new one was closed unanswered: none is idle");
  return false;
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
