/*
 * Divides the process's descriptor limit between the host's own files and its client connections,
 * and reads or sets TCP state on single sockets. The start raises the limit first and passes the
 * result to connection_room, which leaves to clients what the reserve does not take.
 */
#include "platform/host/connection_room.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>

namespace ips::host {

uint64_t connection_reserve(unsigned threads) {
  const uint64_t t = threads;
  const uint64_t process = 12;
  const uint64_t web_server = 2 * (t + 1);
  const uint64_t store = 2 * (3 * t + 4);
  const uint64_t requests = kRequestDescriptors * t;
  const uint64_t answers_going_out = t + 1;
  return process + web_server + store + requests + answers_going_out;
}

ConnectionRoom connection_room(uint64_t open_limit, unsigned threads, uint64_t most) {
  ConnectionRoom room;
  room.open_limit = open_limit;
  room.reserve = connection_reserve(threads);
  room.giving_way = std::max<uint64_t>(16, threads);
  const uint64_t kept = room.reserve + room.giving_way;
  // Compared before subtracting, since the unsigned difference would wrap. At 4 threads the
  // reserve is 12 + 10 + 32 + 96 + 5 = 155 and 16 give way, so a limit of 1024 leaves 853
  // connections.
  room.connections = open_limit > kept ? std::min(most, open_limit - kept) : 0;
  return room;
}

uint64_t raise_open_limit(uint64_t* hard) {
  rlimit lim{};
  if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) {
    *hard = 0;
    return 0;
  }
  if (lim.rlim_cur < lim.rlim_max) {
    rlimit raised = lim;
    raised.rlim_cur = lim.rlim_max;
    // A refused raise leaves lim as it was read, so the value returned is still the limit in
    // force.
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) lim = raised;
  }
  *hard = lim.rlim_max == RLIM_INFINITY ? UINT64_MAX : lim.rlim_max;
  return lim.rlim_cur == RLIM_INFINITY ? UINT64_MAX : lim.rlim_cur;
}

bool received(int fd, Received* r) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
  // A kernel older than the count (Linux 4.1) gives a shorter answer.
  if (length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) return false;
  r->bytes = info.tcpi_bytes_received;
  r->ms_ago = info.tcpi_last_data_recv;
  return true;
}

void reset_at_close(int fd) {
  const linger abort{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

}  // namespace ips::host
