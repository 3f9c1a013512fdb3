// What the host's server files share of a request on its way (server.h):
// the request itself, the requests running, those whose answer waits on a
// flush and those waiting for their gather.  Inside the host only, after
// server.h (server.cpp, server_stop.cpp).
#pragma once

#include <microhttpd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/journal_flush.h"
#include "platform/web/ips_ecb.h"

namespace ips::host {

struct Server::Request {
  Server* server = nullptr;
  Clock::time_point started = Clock::now();
  std::string path;              // the raw path, as the request line has it
  std::string query;             // the raw query string, without "?"
  bool headers_seen = false;     // the access handler has seen this request
  bool on_link = false;          // its connection's Link knows of it
  bool link_gave_way = false;    // its connection was cut before it came whole: not run
  bool whole = false;            // it came whole (or was answered before): its connection's Link says so
  Server::Link* link = nullptr;  // its connection's, while on_link
  uint64_t body_received = 0;    // the body's bytes come, kept or not
  bool counted = false;          // counted among the running requests
  std::string log_name = "-";    // what the log calls the module
  std::string client = "-";      // the client's address
  std::string note;              // what went wrong, for the end of the log line
  std::string method;
  const Module* module = nullptr;
  std::string body;
  bool too_large = false;
  bool close_after = false;      // its connection is closed after its answer (a faulty head)
  int answered = 0;              // the HTTP status queued, 0 before
  bool send_bound = false;       // its connection's timeout is send-timeout while its answer goes out

  // What the module sent through SendResponse.
  bool sent = false;
  int status = 0;
  std::string content_type;
  std::string response;
  uint64_t response_room = 0;    // of the answers' room in memory, held by `response` (AnswerRoom)
  std::string app_status = "-";  // the answer's own status (application_status)
  // Or what it sent through SendResponseSource: the answer as it is made.
  struct Source {
    void* source = nullptr;
    size_t (*next)(void*, uint64_t, char*, size_t) = nullptr;
    void (*release)(void*) = nullptr;
    uint64_t length = 0;
    uint64_t room = 0;  // of the answers' room in memory, held while it goes out (AnswerRoom)
  };
  Source* source = nullptr;  // the Request's until the answer takes it

  // The commits of the module's work are flushed to disk before its answer
  // goes out (platform/files/journal_flush.h): meanwhile the connection is
  // suspended, its worker thread free for other connections.
  // At the stop, past its wait, a connection suspended is resumed without
  // its answer (kCut) and closed with the daemon.  The suspension waits for
  // the web server's next call (kToWait, Callbacks::wait_for_flush).
  enum Flush { kNoWait, kToWait, kWaiting, kEnded, kCut };
  std::atomic<int> flush{kNoWait};
  files::Unflushed unflushed;  // kToWait: the commits the answer waits for
  std::string flush_error;  // why a flush failed ("" when it did not)
  MHD_Connection* connection = nullptr;  // while suspended
  std::atomic<bool> cut{false};  // still running when the stop's wait ended
  // Its gather (ServerConfig::gather): waiting for the others of it, gone
  // on with them, or let go by the stop before they came.
  enum Gather { kNotGathered, kGathering, kGathered, kGatherCut };
  std::atomic<int> gather{kNotGathered};  // set under Gathers' lock
  // Its place among the running requests (Server::Running).
  int shard = 0;
  Request* prev_running = nullptr;
  Request* next_running = nullptr;

  ~Request();
};

// The answer calls of a module's IPS_ECB (server_answers.cpp).
int send_response(IPS_ECB* ecb, int http_status, const char* content_type, const void* body, size_t length);
int send_response_source(IPS_ECB* ecb, int http_status, const char* content_type, uint64_t length, void* source,
                         size_t (*next)(void*, uint64_t, char*, size_t), void (*release)(void*));
int refuse_answer(IPS_ECB* ecb, int http_status, const char* message, const char* why);

// The running requests, in shards that each worker thread keeps to itself:
// a request's start, naming and end take a lock that only its own thread
// wants, and only a stop's bookkeeping takes them all.
struct Server::Running {
  static constexpr int kShards = 64;
  struct alignas(64) Shard {
    std::mutex m;
    Request* first = nullptr;
  };
  Shard shards[kShards];

  // The shard of the calling thread: each thread takes the next one the
  // first time it asks.
  static int shard_of_this_thread() {
    static std::atomic<unsigned> next{0};
    thread_local const int mine = static_cast<int>(next.fetch_add(1, std::memory_order_relaxed) % kShards);
    return mine;
  }

  void add(Request* r) {
    r->shard = shard_of_this_thread();
    Shard& s = shards[r->shard];
    std::lock_guard lock(s.m);
    r->prev_running = nullptr;
    r->next_running = s.first;
    if (s.first) s.first->prev_running = r;
    s.first = r;
  }

  void remove(Request* r) {
    Shard& s = shards[r->shard];
    std::lock_guard lock(s.m);
    if (r->prev_running) r->prev_running->next_running = r->next_running;
    else s.first = r->next_running;
    if (r->next_running) r->next_running->prev_running = r->prev_running;
    r->prev_running = r->next_running = nullptr;
  }

  // The name the log gives the request, set where a stop may be reading it.
  void name(Request* r, std::string log_name) {
    std::lock_guard lock(shards[r->shard].m);
    r->log_name = std::move(log_name);
  }

  // Calls f for each request running, every shard locked meanwhile.
  template <class F>
  void each(F f) {
    for (Shard& s : shards) {
      std::lock_guard lock(s.m);
      for (Request* r = s.first; r; r = r->next_running) f(r);
    }
  }
};

// In shards as the running requests are (a request's own is that of its
// worker thread), so that a save's suspension and its resumption by the
// flush take a lock that no other worker thread wants.
struct Server::FlushWaits {
  struct alignas(64) Shard {
    std::mutex m;
    bool cut = false;                     // the stop's wait has ended: nothing is suspended any more
    std::set<Server::Request*> waiting;   // suspended until their flush ends
  };
  Shard shards[Running::kShards];
};

struct Server::Gathers {
  std::mutex m;
  bool cut = false;  // the stop's wait has ended: no request waits any more
  // By gather name, the requests waiting and their connections.
  std::map<std::string, std::vector<std::pair<Server::Request*, MHD_Connection*>>> waiting;
};

}  // namespace ips::host
