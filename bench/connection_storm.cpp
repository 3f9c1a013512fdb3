// Storms of new connections on a running ips-host: each storm opens
// --connections connections at once, each sends one request with
// "Connection: close" and reads its answer to the end; the next storm starts
// once every one of them is answered, or once --wait-s seconds have passed
// since its first connection (the answers still missing then are counted as
// unanswered, their connections closed).  A request the host leaves waiting
// shows so, whatever the machine's load: the wait is far longer than a
// storm's answers take, and the host's idle-timeout longer than the wait.
//
// Prints a line for every storm that left a request unanswered, then the
// totals.  Exit status 0 when every request of every storm was answered 200
// with the body asked for, 1 otherwise, 2 on a usage error.
//
//   bench-connection_storm --port PORT [--storms 1000] [--connections 1000]
//       [--module fixed-page] [--body datosh=x] [--answer 00|FIXED] [--wait-s 20]
//
// bench/connection-storm.sh starts a host on the demo root and runs it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int port = 0;
  long storms = 1000;
  int connections = 1000;
  std::string module = "fixed-page";
  std::string body = "datosh=x";
  std::string answer = "00|FIXED";
  int wait_s = 20;
};

struct Client {
  int fd = -1;
  size_t sent = 0;
  std::string got;
  bool done = false;
};

// Whether `got` is a whole answer 200 whose body starts with `answer`.
bool answered(const std::string& got, const std::string& answer) {
  if (got.rfind("HTTP/1.1 200 ", 0) != 0) return false;
  const size_t end = got.find("\r\n\r\n");
  return end != std::string::npos && got.compare(end + 4, answer.size(), answer) == 0;
}

// One storm: the requests left unanswered (-1 when a connection could not
// even be opened).
long storm(const Options& o, const std::string& request) {
  const int ep = ::epoll_create1(EPOLL_CLOEXEC);
  if (ep < 0) return -1;
  std::vector<Client> clients(o.connections);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(o.port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < o.connections; ++i) {
    Client& c = clients[i];
    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0) return -1;
    if (::connect(c.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) return -1;
    epoll_event ev{};
    ev.events = EPOLLOUT | EPOLLIN;
    ev.data.u32 = static_cast<uint32_t>(i);
    ::epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &ev);
  }
  int open = o.connections;
  const auto deadline = Clock::now() + std::chrono::seconds(o.wait_s);
  std::vector<epoll_event> events(256);
  char buf[16384];
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    const int n = ::epoll_wait(ep, events.data(), static_cast<int>(events.size()), static_cast<int>(left));
    for (int k = 0; k < n; ++k) {
      Client& c = clients[events[k].data.u32];
      if (c.done) continue;
      bool finished = false;
      if (c.sent < request.size() && (events[k].events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
        const ssize_t w = ::send(c.fd, request.data() + c.sent, request.size() - c.sent, MSG_NOSIGNAL);
        if (w > 0) c.sent += static_cast<size_t>(w);
        else if (w < 0 && errno != EAGAIN) finished = true;
        if (c.sent == request.size()) {
          epoll_event ev{};
          ev.events = EPOLLIN;
          ev.data.u32 = events[k].data.u32;
          ::epoll_ctl(ep, EPOLL_CTL_MOD, c.fd, &ev);
        }
      }
      if (!finished && c.sent == request.size() && (events[k].events & (EPOLLIN | EPOLLERR | EPOLLHUP))) {
        for (;;) {
          const ssize_t r = ::recv(c.fd, buf, sizeof buf, 0);
          if (r > 0) {
            c.got.append(buf, static_cast<size_t>(r));
            continue;
          }
          if (r == 0 || errno != EAGAIN) finished = true;
          break;
        }
      }
      if (finished) {
        c.done = true;
        ::close(c.fd);
        c.fd = -1;
        --open;
      }
    }
  }
  long unanswered = 0;
  for (Client& c : clients) {
    if (c.fd >= 0) ::close(c.fd);
    if (!answered(c.got, o.answer)) ++unanswered;
  }
  ::close(ep);
  return unanswered;
}

int usage() {
  std::fprintf(stderr,
               "usage: bench-connection_storm --port PORT [--storms N] [--connections N] [--module NAME]\n"
               "                              [--body FORM] [--answer PREFIX] [--wait-s S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    const char* v = argv[++i];
    if (a == "--port") o.port = std::atoi(v);
    else if (a == "--storms") o.storms = std::atol(v);
    else if (a == "--connections") o.connections = std::atoi(v);
    else if (a == "--module") o.module = v;
    else if (a == "--body") o.body = v;
    else if (a == "--answer") o.answer = v;
    else if (a == "--wait-s") o.wait_s = std::atoi(v);
    else return usage();
  }
  if (o.port <= 0 || o.storms <= 0 || o.connections <= 0 || o.wait_s <= 0) return usage();
  // Room for a storm's sockets.
  rlimit nofile{};
  if (::getrlimit(RLIMIT_NOFILE, &nofile) == 0 && nofile.rlim_cur < nofile.rlim_max) {
    nofile.rlim_cur = nofile.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &nofile);
  }
  const std::string request = "POST /" + o.module +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                              std::to_string(o.body.size()) + "\r\n\r\n" + o.body;
  const auto began = Clock::now();
  long unanswered = 0, storms_short = 0;
  for (long s = 1; s <= o.storms; ++s) {
    const long left = storm(o, request);
    if (left < 0) {
      std::fprintf(stderr, "storm %ld: cannot open its connections: %s\n", s, std::strerror(errno));
      return 1;
    }
    if (left > 0) {
      ++storms_short;
      unanswered += left;
      std::printf("storm %ld: %ld of %d requests unanswered after %d s\n", s, left, o.connections, o.wait_s);
      std::fflush(stdout);
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  std::printf("%ld storms of %d connections, %ld requests: %ld unanswered, in %ld storms (%.1f s)\n", o.storms,
              o.connections, o.storms * o.connections, unanswered, storms_short, seconds);
  return unanswered == 0 ? 0 : 1;
}
