// The host's workers (Server::Workers, server_parts.h): the threads that run
// the requests' modules, apart from the web server's threads, which go on
// reading, answering and accepting meanwhile.
#include <microhttpd.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/common/log.h"
#include "platform/files/journal_flush.h"
#include "platform/files/short_run.h"
#include "platform/host/server.h"
#include "platform/host/server_parts.h"
#include "platform/web/answer_spill.h"
#include "platform/web/web_state.h"

namespace ips::host {
namespace {

// The module's answer in the file of the answers, or nullptr with *why.
std::unique_ptr<web::AnswerFile::Stored> answer_to_file(Server::Request* r, std::string* why) {
  web::AnswerFile::Writer writer;
  if (!r->source) {
    if (!writer.append(r->response)) {
      *why = writer.why();
      return nullptr;
    }
  } else {
    std::string piece(web::AnswerFile::kBlock, '\0');
    for (uint64_t at = 0; at < r->source->length;) {
      const size_t room = static_cast<size_t>(std::min<uint64_t>(piece.size(), r->source->length - at));
      const size_t n = r->source->next(r->source->source, at, piece.data(), room);
      if (n == 0) {
        *why = "the answer ended before its length";
        return nullptr;
      }
      if (!writer.append(std::string_view(piece.data(), n))) {
        *why = writer.why();
        return nullptr;
      }
      at += n;
    }
  }
  std::unique_ptr<web::AnswerFile::Stored> stored = writer.finish();
  if (!stored) *why = writer.why();
  return stored;
}

// The answer the module sent, made ready to be queued: it takes its room in
// memory, or goes into the file of the answers past that room (what it held
// in memory freed), or, where the file cannot take it (a full disk), is
// noted unkept, to be answered as a failure, never sent cut short.  Made on
// the worker, so that the web server's thread only queues it.
void make_ready(Server::Request* r, uint64_t answer_memory) {
  if (!r->sent) return;
  const uint64_t length = r->source ? r->source->length : r->response.size();
  uint64_t room = 0;
  if (AnswerRoom::take(length, answer_memory, &room)) {
    if (r->source) r->source->room = room;
    else r->response_room = room;
    return;
  }
  std::string why;
  r->stored = answer_to_file(r, &why);
  if (r->source) {
    r->source->release(r->source->source);
    delete r->source;
    r->source = nullptr;
  }
  std::string().swap(r->response);
  if (!r->stored) r->unkept = why.empty() ? std::string("the file of the answers failed") : why;
}

// What a module sent, let go: its run was moved, and runs again.
void forget_answer(Server::Request* r) {
  if (r->source) {
    r->source->release(r->source->source);
    delete r->source;
    r->source = nullptr;
  }
  std::string().swap(r->response);
  r->stored.reset();
  r->sent = false;
  r->status = 0;
  r->content_type.clear();
  r->app_status = "-";
  r->unkept.clear();
  r->note.clear();
}

// The tests' hold between a module's commits and the start of their flush
// (ServerConfig::flush_hold): nothing has begun the flush yet.
void hold_before_flush(const std::string& file) {
  log::wait_while_held_by_test(file, "ips-host: a request's changes are written, and their flush waits",
                               "test-flush-hold");
}

}  // namespace

bool Server::Workers::run(Request* r, bool on_web_thread) {
  const ServerConfig& config = r->server->config_;
  IPS_ECB ecb;
  std::memset(&ecb, 0, sizeof ecb);
  ecb.cbSize = sizeof ecb;
  ecb.ConnID = r;
  ecb.lpszMethod = r->method.c_str();
  ecb.lpszModule = r->module->name.c_str();
  ecb.lpszQueryString = r->query.c_str();
  ecb.lpszContentType = r->body_type.c_str();
  ecb.lpbData = reinterpret_cast<const unsigned char*>(r->body.data());
  ecb.cbTotalBytes = r->body.size();
  ecb.lpszPagesDir = config.pages_dir.c_str();
  ecb.SendResponse = send_response;
  ecb.SendResponseSource = send_response_source;
  ecb.RefuseAnswer = refuse_answer;

  int result = 0;
  bool threw = false;
  bool moved = false;
  {
    files::FlushLeftToCaller left;  // the answer waits for the flush, not the thread
    std::optional<files::ShortRun> short_run;
    if (on_web_thread)
      short_run.emplace(std::chrono::milliseconds(config.short_run_ms), config.short_run_steps);
    try {
      result = r->module->proc(&ecb);
    } catch (...) {
      threw = true;
    }
    moved = short_run && short_run->moved();
  }
  try {
    web::release_state(&ecb);
    if (moved) {
      // Nothing of the run stays (its writes were taken back): whatever it
      // sent is not its answer, and it runs again from its start.
      forget_answer(r);
      files::take_unflushed();  // none: it committed nothing
      return false;
    }
    std::string().swap(r->body);
    if (threw) r->note = "the module let an exception escape";
    else if (result != 1) r->note = "HttpExtensionProc returned " + std::to_string(result);
    make_ready(r, config.answer_memory);
  } catch (...) {
    r->unkept = "internal error while answering";
  }
  // The commits are taken off the thread whatever else failed: the answer
  // waits for them (or says they failed), and the thread's next request
  // never counts them as its own.
  files::Unflushed unflushed = files::take_unflushed();
  if (!unflushed.empty()) {
    hold_before_flush(config.flush_hold);
    // The connection's thread, at the web server's next call, suspends it
    // for the flush (Callbacks::wait_for_flush).
    r->unflushed = std::move(unflushed);
    r->flush.store(Request::kToWait, std::memory_order_release);
  }
  return true;
}

Server::Workers::Workers(unsigned count) : places_(static_cast<int>(count)) {
  slots_.reserve(count);
  threads_.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    slots_.push_back(std::make_unique<Slot>());
    Slot* slot = slots_.back().get();
    threads_.emplace_back([this, slot] { loop(slot); });
  }
}

Server::Workers::~Workers() {
  {
    std::lock_guard lock(m_);
    ending_ = true;
    for (auto& slot : slots_) slot->wake.notify_one();
  }
  for (std::thread& t : threads_) t.join();
}

bool Server::Workers::take_place() {
  int n = at_work_.load(std::memory_order_relaxed);
  while (n < places_)
    if (at_work_.compare_exchange_weak(n, n + 1, std::memory_order_seq_cst)) return true;
  return false;
}

// A module begins on the web server's thread only with nobody waiting
// before it, so that past `threads` requests go on in the order they came.
// The stop's cut and the begin each write their word before they read the
// other's (begun, then cut_; cut_, then begun: all sequentially
// consistent): either the cut finds it begun and names it running, or it
// finds the cut and does not begin.
bool Server::Workers::begin_short(Request* r) {
  if (waiting_.load(std::memory_order_seq_cst) > 0 || cut_.load(std::memory_order_seq_cst) || !take_place())
    return false;
  r->begun.store(true, std::memory_order_seq_cst);
  if (!cut_.load(std::memory_order_seq_cst)) return true;
  r->begun.store(false, std::memory_order_seq_cst);
  end_short();
  return false;
}

// A place given back with requests waiting is given to the first of them.
// The place's count comes down before the waiting are counted, as a
// request waiting is counted before the places are looked at (hand): one
// of the two sees the other, so that no request waits beside a free place.
void Server::Workers::end_short() {
  at_work_.fetch_sub(1, std::memory_order_seq_cst);
  if (waiting_.load(std::memory_order_seq_cst) == 0) return;
  std::lock_guard lock(m_);
  give_out();
}

void Server::Workers::give_back_place(Request* r) {
  r->holds_place = false;
  end_short();
}

// A moved run waiting holds its place already (hand).
Server::Request* Server::Workers::begin_first() {
  if (queue_.empty() || !(queue_.front()->holds_place || take_place())) return nullptr;
  Request* r = queue_.front();
  queue_.pop_front();
  r->holds_place = false;
  waiting_.store(static_cast<int>(queue_.size()), std::memory_order_seq_cst);
  r->begun.store(true, std::memory_order_seq_cst);
  running_.insert(r);
  return r;
}

void Server::Workers::drop_place(Request* r) {
  if (!r->holds_place) return;
  r->holds_place = false;
  at_work_.fetch_sub(1, std::memory_order_seq_cst);
}

void Server::Workers::give_out() {
  while (!idle_.empty()) {
    Request* r = begin_first();
    if (!r) return;
    Slot* slot = idle_.back();
    idle_.pop_back();
    slot->next = r;
    slot->wake.notify_one();
  }
}

void Server::Workers::hand(Request* r, MHD_Connection* c) {
  // Suspended before any worker can see it, so that its worker's
  // resumption always finds it suspended.
  MHD_suspend_connection(c);
  bool cut = false;
  {
    std::lock_guard lock(m_);
    cut = cut_.load(std::memory_order_seq_cst);
    if (cut) {
      r->work.store(Request::kNotBegun, std::memory_order_release);
      drop_place(r);
    } else {
      r->work.store(Request::kAtWorker, std::memory_order_release);
      r->connection = c;
      r->work_suspended = true;
      // A moved run keeps its place in the order: every request waiting
      // came after it.
      if (r->holds_place) queue_.push_front(r);
      else queue_.push_back(r);
      waiting_.store(static_cast<int>(queue_.size()), std::memory_order_seq_cst);
      give_out();
    }
  }
  // After the stop's cut nothing begins, and no connection stays
  // suspended: resumed at once, its next call closes it unanswered.
  if (cut) MHD_resume_connection(c);
}

void Server::Workers::wait_worked(Request* r) {
  std::unique_lock lock(m_);
  worked_.wait(lock, [r] { return r->work.load(std::memory_order_acquire) == Request::kWorked; });
}

void Server::Workers::cut() {
  std::unique_lock lock(m_);
  cut_.store(true, std::memory_order_seq_cst);
  auto resume = [](Request* r) {
    if (!r->work_suspended) return;
    r->work_suspended = false;
    MHD_resume_connection(r->connection);
  };
  // Those no worker has begun are never begun: their connections, resumed,
  // are closed unanswered by the web server's next call.
  for (Request* r : queue_) {
    r->work.store(Request::kNotBegun, std::memory_order_release);
    drop_place(r);
    resume(r);
  }
  queue_.clear();
  waiting_.store(0, std::memory_order_seq_cst);
  for (Request* r : running_) resume(r);
  worked_.wait(lock, [this] { return resuming_ == 0; });
}

void Server::Workers::loop(Slot* me) {
  std::unique_lock lock(m_);
  for (;;) {
    Request* r = nullptr;
    if (me->next) {
      r = me->next;  // given out with its place (give_out)
      me->next = nullptr;
    } else if (cut_.load(std::memory_order_relaxed) || !(r = begin_first())) {
      idle_.push_back(me);
      me->wake.wait(lock, [this, me] { return me->next || ending_; });
      if (!me->next) return;  // the end: nothing is handed any more
      continue;
    }
    lock.unlock();
    run(r, /*on_web_thread=*/false);
    lock.lock();
    running_.erase(r);
    at_work_.fetch_sub(1, std::memory_order_seq_cst);
    // The last touch of r: once its work is said ended, its connection's
    // thread may answer it and let it go.
    MHD_Connection* c = r->connection;
    const bool resume = r->work_suspended;
    r->work_suspended = false;
    r->work.store(Request::kWorked, std::memory_order_release);
    if (!resume) {
      worked_.notify_all();
      continue;
    }
    ++resuming_;
    lock.unlock();
    MHD_resume_connection(c);
    lock.lock();
    if (--resuming_ == 0 && cut_.load(std::memory_order_relaxed)) worked_.notify_all();
  }
}

}  // namespace ips::host
