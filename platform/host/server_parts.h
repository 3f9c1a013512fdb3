// What the host's server files share of a request on its way (server.h):
// the request itself, the requests running, those whose answer waits on a
// flush and those waiting for their gather.  Inside the host only, after
// server.h (server.cpp, server_stop.cpp).
#pragma once

#include <microhttpd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/journal_flush.h"
#include "platform/web/answer_spill.h"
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
  // Or the answer in the file of the answers, past their room in memory.
  std::unique_ptr<web::AnswerFile::Stored> stored;
  std::string unkept;  // why the answer could not wait for its client ("" when it could)

  // The module runs on the web server's thread that read the request, in
  // the call that found it whole, where it is short (run_module; kWorked
  // once it ended there); or on one of the host's workers (Server::Workers),
  // its connection suspended meanwhile: one past its short run, or one that
  // finds `threads` modules at work or others waiting before it.  That one
  // is handed at the web server's next call (kToHand), waits for a worker
  // and runs (kAtWorker), and its answer is ready (kWorked) when its
  // connection is resumed.  One that no module began before the stop's
  // wait ended is never begun (kNotBegun): its connection is closed
  // unanswered.
  enum Work { kNotHanded, kToHand, kAtWorker, kWorked, kNotBegun };
  std::atomic<int> work{kNotHanded};
  std::atomic<bool> begun{false};  // its module began (for the stop's words)
  bool moved = false;           // its short run was moved: it ran again on a worker
  // Moved, it keeps the place it ran in until a worker begins it (under
  // Workers' lock once handed): no request that came after it takes it.
  bool holds_place = false;
  bool work_suspended = false;  // under Workers' lock: its connection waits for the work's end
  std::string body_type;        // the body's Content-Type, read on the connection's thread

  // The commits of the module's work are flushed to disk before its answer
  // goes out (platform/files/journal_flush.h): meanwhile the connection is
  // suspended, its worker and the web server's thread free for others.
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

// The answers that wait for their clients hold at most `answer-memory`
// bytes in memory, together, however many clients do not read: a module's
// answer of kSmallAnswer bytes or more takes its room here when it is
// made ready, and gives it back when the web server lets it go (sent, or its
// connection closed); one that finds no room goes out from the file of the
// answers (AnswerFile), its memory freed before it is queued.  A smaller
// answer stays in memory uncounted: the web server holds one answer at a
// time on a connection, so these are bounded by the connections, as the
// web server's own buffers are.
struct AnswerRoom {
  static constexpr uint64_t kSmallAnswer = 8 * 1024;
  static std::atomic<uint64_t> in_memory;

  // Whether `bytes` may stay in memory; *room is what they took.
  static bool take(uint64_t bytes, uint64_t most, uint64_t* room) {
    *room = 0;
    if (bytes < kSmallAnswer) return true;
    uint64_t now = in_memory.load(std::memory_order_relaxed);
    do {
      if (bytes > most || now > most - bytes) return false;
    } while (!in_memory.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
    *room = bytes;
    return true;
  }
  static void give(uint64_t* room) {
    if (*room) in_memory.fetch_sub(*room, std::memory_order_relaxed);
    *room = 0;
  }
};

// The modules at work: `threads` at most, on the web server's threads and
// the host's workers together; past them a request waits for the first to
// end, in the order they came.  A module runs on the web server's thread
// that read its request where it finds a place at once and nobody waiting
// before it (begin_short, end_short): there it is short (ServerConfig::
// short_run_ms), and what its thread serves beside it waits no longer.
// Every other goes to the workers: `threads` threads, each running one
// request's module at a time.  A request goes to the worker that became
// free last, whose connection to the store and memories of files are the
// freshest; the others stay idle, their sessions unopened until the
// requests at once need them.  What the host and its files keep per thread
// (the connections to the store, what is remembered of files, the session,
// the commits left for the flush) is the running thread's, so it is one
// request's at a time.  A run moved from the web server's thread keeps its
// place and is handed before every request waiting: they all came after it,
// since it began only with nobody waiting.
//
// A request's connection is suspended while its work waits and runs on a
// worker (the web server goes on with its other connections), and resumed
// by the worker once the answer is ready.  The connection is suspended
// before the request is handed (no worker can resume it sooner); who
// resumes it is decided under the one lock (work_suspended), so that a
// connection is resumed once for each suspension: by its worker, or by the
// stop's cut (after which no connection is suspended: the daemon may not
// stop with one), never by both; and the cut waits for the workers'
// resumptions under way out of the lock (resuming_), so that none comes
// after the daemon's stop.  A request still waiting for a worker at the cut,
// or handed after it, is never begun (kNotBegun): its connection, resumed,
// is closed unanswered.  A request whose connection the cut resumed while
// its work runs is waited for on its connection's thread (wait_worked), as
// the stop waits for it; the web server never lets a Request go while its
// work runs (on_completed waits too).
struct Server::Workers {
  explicit Workers(unsigned count);
  ~Workers();  // once nothing is handed any more: lets its threads end
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Whether r's module may run now on the calling thread, the web server's:
  // a place among those at work, nobody waiting before it, and the stop's
  // wait not ended.  Then end_short when it has ended.
  bool begin_short(Request* r);
  void end_short();
  // The place of a moved run whose connection ends before it is handed.
  void give_back_place(Request* r);
  // Hands `r` to the first worker free, its connection `c` suspended until
  // the work ends; or, once the stop's cut came, marks it never begun
  // (kNotBegun) with its connection left as it is.  Called on the
  // connection's thread, within the web server's call.
  void hand(Request* r, MHD_Connection* c);
  // Until r's work has ended.
  void wait_worked(Request* r);
  // The stop's cut: every request still waiting for a worker is never
  // begun, every connection suspended for its work is resumed, and none is
  // suspended from now on.
  void cut();

  // The request's work: its module run (inside `short_run` where it runs on
  // the web server's thread), the commits it left taken for the flush, and
  // its answer made ready; false when its short run was moved: nothing of
  // it stays, and it is to be handed to a worker (server_work.cpp).
  static bool run(Request* r, bool on_web_thread);

 private:
  // A worker's place: it waits on its own condition for a request handed
  // to it (or the end).
  struct Slot {
    std::condition_variable wake;
    Request* next = nullptr;  // under m_
  };
  void loop(Slot* me);
  // A place among those at work, if one is free.
  bool take_place();
  // Under m_: the requests waiting given to the workers free while places are.
  void give_out();
  // Under m_: the first request waiting, begun with its place (its own,
  // where it holds one, else one free), or nullptr.
  Request* begin_first();
  // Under m_, after the stop's cut: the place `r` holds, if any, given back
  // (nothing is given out after the cut).
  void drop_place(Request* r);
  const int places_;
  std::atomic<int> at_work_{0};     // modules at work, on any thread
  std::atomic<int> waiting_{0};     // queue_.size(), read without the lock
  std::atomic<bool> cut_{false};    // set under m_
  std::mutex m_;
  std::condition_variable worked_;  // a request worked whose connection was not suspended
  std::deque<Request*> queue_;      // under m_: handed, waiting for a worker
  std::set<Request*> running_;      // under m_: given to a worker
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<Slot*> idle_;         // under m_: the workers free, the last freed at the back
  int resuming_ = 0;                // under m_: resumptions by workers under way, out of the lock
  bool ending_ = false;             // under m_
  std::vector<std::thread> threads_;
};

struct Server::Gathers {
  std::mutex m;
  bool cut = false;  // the stop's wait has ended: no request waits any more
  // By gather name, the requests waiting and their connections.
  std::map<std::string, std::vector<std::pair<Server::Request*, MHD_Connection*>>> waiting;
};

}  // namespace ips::host
