// What the request road (server.cpp) and the connections' side of the
// host (server_connections.cpp: the listening socket, the connections at
// the limit) share.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/host/server.h"

namespace ips::host {

// The state goes from idle to busy when a request's line has come (on the
// connection's own thread), back to idle when the request is completed,
// and from idle to giving way when a new connection takes its place (on
// the thread that accepts that one, under connections_mutex_): one
// compare-and-swap each, so a connection whose request has begun is never
// the one cut, and a request whose line comes on a connection that has
// given way is never run (nothing of it done, nothing answered: the client
// sees its connection closed before any answer, as when an idle
// connection is closed at idle-timeout, and sends it again on a new one).
struct Server::Link {
  enum State { kIdle, kBusy, kGivingWay };
  int fd = -1;
  std::string client;                   // for the log
  std::atomic<int> state{kIdle};
  std::atomic<uint64_t> idle_turn{0};   // when it became idle (Server::idle_turn_)
  // The bytes the client had sent when it became idle (bytes_received): a
  // connection that has received more since is not taken as idle, even
  // before the web server has read them (a request's first bytes).
  std::atomic<uint64_t> bytes_at_idle{0};
  std::atomic<int64_t> idle_since_ms{0};  // steady clock, for the log
};

// The thread's last new connection is counted as taken, not yet started
// (Server::make_room).
extern thread_local bool t_admitted;

// The steady clock in milliseconds, for the log.
int64_t steady_ms();

// The listening socket of `config`, bound (its port in *port), or -1 with
// *error naming the address asked for and the reason.
int open_listener(const ServerConfig& config, uint16_t* port, std::string* error);

}  // namespace ips::host
