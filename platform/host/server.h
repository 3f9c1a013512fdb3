// The HTTP side of ips-host: "POST /NAME" (or "/NAME.dll", or GET with a
// query string) runs module NAME for one request on one of the server's
// worker threads.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "platform/host/modules.h"

struct MHD_Daemon;

namespace ips::host {

struct ServerConfig {
  sockaddr_storage address{};   // where to listen
  socklen_t address_length = 0;
  std::string listen_text;      // HOST:PORT as asked for, for messages
  std::string host_text;        // HOST alone ("[V6]" for a V6 address)
  unsigned threads = 16;        // worker threads
  size_t body_limit = 4194304;  // larger POST bodies get 413
  std::string pages_dir;        // local folder of the page templates
  unsigned idle_timeout_s = 60; // an idle connection is closed after this
};

class Server {
 public:
  Server(ServerConfig config, ModuleRegistry& modules);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool start(std::string* error);
  uint16_t port() const { return port_; }

  // Stops accepting, lets the running requests finish (up to wait_ms), then
  // closes every connection.  False when requests were still running.
  bool stop(int wait_ms);

  struct Request;  // one HTTP request on its way through the server

 private:
  friend struct Callbacks;
  void request_started();
  void request_finished();

  ServerConfig config_;
  ModuleRegistry& modules_;
  MHD_Daemon* daemon_ = nullptr;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex active_mutex_;
  std::condition_variable active_changed_;
  long active_ = 0;  // requests between their headers and their last byte out

  // The open connections' sockets: a stop waits for requests that have
  // arrived on them but not yet reached a worker thread.
  std::mutex connections_mutex_;
  std::set<int> connections_;
  bool requests_waiting();
};

// One line of the host's log (platform/common/log.h).
void log_line(std::string line);

}  // namespace ips::host
