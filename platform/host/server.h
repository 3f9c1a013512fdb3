// The HTTP side of ips-host: "POST /NAME" (or "/NAME.dll", or GET with a
// query string) runs module NAME for one request on the web server's thread
// that read it while it is short, else on one of the host's worker threads.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/host/modules.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace ips::host {

struct ServerConfig {
  sockaddr_storage address{};   // where to listen
  socklen_t address_length = 0;
  std::string listen_text;      // HOST:PORT as asked for, for messages
  std::string host_text;        // HOST alone ("[V6]" for a V6 address)
  // Requests whose modules run at once; past them a request waits for the
  // first to end, in the order they came.  As many worker threads, and as
  // many threads of the web server.
  unsigned threads = 16;
  // A module runs on the web server's thread that read its request, beside
  // that thread's other connections, for short_run_ms at most: past it, or
  // before it would wait for another request or make a change that no
  // take-back undoes, it is taken back and run again from its start on a
  // worker (platform/files/short_run.h).  0: every module runs on a worker.
  unsigned short_run_ms = 10;
  // For the tests (test-short-run-steps): the step of its work at which a
  // module on the web server's thread is moved, whatever the time (0: none).
  uint64_t short_run_steps = 0;
  size_t body_limit = 4194304;  // larger POST bodies get 413
  std::string pages_dir;        // local folder of the page templates
  unsigned idle_timeout_s = 60; // an idle connection is closed after this
  unsigned send_timeout_s = 60; // and one whose client takes nothing of its answer for this long
  // The answers waiting for their clients hold at most this much memory
  // together; past it they wait in the file of the answers (AnswerFile).
  uint64_t answer_memory = 67108864;
  // The connections served at once (connection_room.h): at the limit, a new
  // connection is taken and the oldest idle one gives way to it (its socket
  // shut down, and closed by the web server); when none is idle, the new one
  // is closed unanswered.  Up to `giving_way` more are open meanwhile.
  uint64_t connection_limit = 4000;
  uint64_t giving_way = 16;
  // A request's line and headers come whole within header_timeout_s of its
  // first byte, and its body within body_timeout_s of its headers and a
  // second more for every body_min_rate bytes of it come (0: no bound, no
  // rate); past its bound its connection is closed, the request unanswered
  // and not run.  At the limit, when no connection is idle, the one whose
  // request has been coming in longest gives way to the new one.
  unsigned header_timeout_s = 10;
  unsigned body_timeout_s = 60;
  uint64_t body_min_rate = 1024;
  // For the tests (the setting test-gather): a request that names a gather
  // in the header X-Ips-Gather ("NAME COUNT") waits, suspended, until
  // COUNT requests of that name have come, and then they all go on, so
  // that requests posted at once are in the host together whatever the
  // machine's load.  Off: the header means nothing.
  bool gather = false;
  // For the tests (the setting test-stop-hold): a file whose making lets
  // the stop go on from the end of its wait for the requests already sent
  // to the closing of its gate (Server::stop); until then it holds there.
  // Empty: no hold.
  std::string stop_hold;
  // For the tests (the setting test-flush-hold): a file; while it is there,
  // a request whose module wrote changes holds on its thread before their
  // flush begins (run_module).  Empty: no hold.
  std::string flush_hold;
  // For the tests (the setting test-moved-hold): a file; while it is there,
  // a request whose short run was moved holds on the web server's thread
  // before it is handed to a worker (run_module), so that a test stops the
  // host before it begins again.  Empty: no hold.
  std::string moved_hold;
};

class Server {
 public:
  using Clock = std::chrono::steady_clock;
  Server(ServerConfig config, ModuleRegistry& modules);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool start(std::string* error);
  uint16_t port() const { return port_; }

  // Stops taking connections (one that comes is closed unanswered), lets
  // the running requests finish (up to wait_ms), and those already sent on
  // an open connection; then takes no more (a request that comes after is
  // not run, its connection closed unanswered), waits for those it took
  // (up to the same wait_ms), and closes every connection.  False when requests were still running: the
  // log names each one cut.  A request whose answer waits on a flush then
  // is cut there (its changes are written; whether they reached the disk it
  // is not told); one still in its module runs to its end (the stop waits
  // for it), waits for its flush on its connection's thread and is cut.
  bool stop(int wait_ms);

  struct Request;  // one HTTP request on its way through the server
  // The requests running, kept where a stop can find them.
  struct Running;
  // The connections whose answer waits on a flush, shared with the flushes'
  // callbacks, which may end after the server.
  struct FlushWaits;
  // The requests waiting for the others of their gather (ServerConfig::gather).
  struct Gathers;
  // The threads that run the modules (server_parts.h).
  struct Workers;
  // An open connection: its socket, and whether it is idle (between
  // requests, or nothing sent yet), a request is coming in on it, or its
  // request is whole (running, or its answer going out), or it has been cut
  // (given way to a new one, or past a bound).
  struct Link;

 private:
  friend struct Callbacks;
  // Counts the request among those running, unless the stop's gate is
  // closed: then it is not counted (false), and is not run.
  bool request_started(Request* r);
  void request_finished(Request* r);
  // True when the request waits, its connection suspended, for the others
  // of the gather it names; false when it goes on now (no gather named, or
  // the last of its gather, which lets the others go on too).
  bool gather(MHD_Connection* c, Request* r);
  // After the stop's wait: names the requests still running in the log and
  // lets no connection stay suspended.
  void cut_running();
  // How many threads the web server polls its connections with, beside
  // `threads` workers.
  static unsigned polling_threads(unsigned threads);

  ServerConfig config_;
  ModuleRegistry& modules_;
  MHD_Daemon* daemon_ = nullptr;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<long> active_{0};  // requests between their headers and their last byte out
  // The stop's gate: closed once the stop's wait for the requests already
  // sent has ended; a request whose headers come later is refused (Server::stop).
  std::atomic<bool> gate_closed_{false};
  std::unique_ptr<Running> running_;  // those requests
  // Taken only to wake a stop waiting for the last request to end.
  std::mutex active_mutex_;
  std::condition_variable active_changed_;
  std::shared_ptr<FlushWaits> flush_waits_;
  std::unique_ptr<Gathers> gathers_;
  std::unique_ptr<Workers> workers_;

  // The open connections: a stop waits for requests that have arrived on
  // them but not yet reached a worker thread, and a new connection at the
  // limit takes the place of the oldest idle one.  A Link lives from the
  // web server's word that its connection started to its word that it
  // closed, which comes before the socket's close: under the mutex a Link
  // found here has its socket open.
  std::mutex connections_mutex_;
  std::set<Link*> connections_;
  uint64_t giving_way_now_ = 0;        // under connections_mutex_: given way, not yet closed
  uint64_t admitted_ = 0;              // under connections_mutex_: taken, not yet started
  std::atomic<uint64_t> open_{0};      // connections_.size(), read without the mutex
  uint64_t gave_way_ = 0, refused_ = 0;  // under connections_mutex_: since the last line of the log that said them
  Clock::time_point said_at_{};         // under connections_mutex_: when that line was written
  bool requests_waiting();
  // At a new connection: whether it may be taken (room under the limit, or
  // an idle one made to give way).
  bool make_room();
  // The listening socket of `config`, bound (its port in *port), or -1 with
  // *error naming the address asked for and the reason.
  static int open_listener(const ServerConfig& config, uint16_t* port, std::string* error);
  // Says in the log what make_room did, a line a minute at most (with the
  // counts since the line before).
  void tell_room(const std::string& what);
  // Whether the limit is near enough that a connection becoming idle notes
  // the bytes its client has sent (Link::bytes_at_idle).
  bool limit_near() const;
  // Whether an idle connection's client has sent bytes since it became idle
  // (a request's first bytes, read by the web server or not); under
  // connections_mutex_.
  bool idle_begun(Link* link, int64_t now_ns);
  // Shuts the connection's socket down as `why` (a Link state past
  // kGivingWay) from `from` (its state seen): false when it changed
  // meanwhile.  Under connections_mutex_.
  bool cut(Link* link, int from, int why);
  // Every quarter of a second: cuts the requests past their bound (and,
  // with `look_idle`, the lines still coming on idle connections).
  void sweep_bounds(bool look_idle);
  void sweep_loop();
  std::thread sweeper_;
  std::mutex sweeper_mutex_;
  std::condition_variable sweeper_wake_;
  bool sweeper_stop_ = false;  // under sweeper_mutex_
  void stop_sweeper();
};

// One line of the host's log (platform/common/log.h).
void log_line(std::string line);

// A connection's state goes from idle to coming in when its request's line
// has come (kHeaders), on to kBody when its headers have, and to kWhole when
// the request has come whole or an answer was queued before (all on the
// connection's own thread), back to idle when the request is completed.  A
// connection idle, or with its request coming in, is cut from another
// thread (make_room at a new connection, or the sweep of the bounds, under
// connections_mutex_): kGivingWay and the states past it.  Every change is
// one compare-and-swap, so a request whose module runs or whose answer goes
// out is never cut, and a request cut before it was whole is never run
// (nothing of it done, nothing answered: the client sees its connection
// closed before any answer, as when an idle connection is closed at
// idle-timeout, and sends it again on a new one).
struct Server::Link {
  enum State {
    kIdle,
    kHeaders,
    kBody,
    kWhole,
    kGivingWay,        // idle, it gave way to a new connection
    kGaveWayComingIn,  // its request coming in, it gave way to a new connection
    kHeadersLate,      // its line and headers did not come within header_timeout_s
    kBodyLate,         // its body did not come within its bound
  };
  int fd = -1;
  std::string client;                      // for the log
  std::atomic<int> state{kIdle};
  std::atomic<int64_t> idle_since_ns{0};   // steady clock: when it became idle, which orders them
  // The bytes the client had sent when it became idle (bytes_received), read
  // only when the limit is near (kUnknown otherwise): a connection that has
  // received more since is not taken as idle, even before the web server has
  // read them (a request's first bytes).
  static constexpr uint64_t kUnknown = UINT64_MAX;
  std::atomic<uint64_t> bytes_at_idle{kUnknown};
  // When a request's first bytes were seen on it while idle, and the idle
  // time they belong to (its idle_since_ns then): the line's bound runs from there.
  std::atomic<int64_t> line_seen_ns{0};
  std::atomic<int64_t> line_seen_for{0};
  std::atomic<int64_t> begun_ns{0};        // kHeaders: its request's first byte (or its line)
  std::atomic<int64_t> headers_ns{0};      // kBody: when its headers came
  std::atomic<uint64_t> body_bytes{0};     // kBody: the body's bytes come so far
};
}  // namespace ips::host
