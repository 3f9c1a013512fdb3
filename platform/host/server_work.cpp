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
#include <string>
#include <thread>

#include "platform/files/journal_flush.h"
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

// The tests' hold between a module's commits and the start of their flush
// (ServerConfig::flush_hold): nothing has begun the flush yet.
void hold_before_flush(const std::string& file) {
  if (file.empty() || ::access(file.c_str(), F_OK) != 0) return;
  log_line("ips-host: a request's changes are written, and their flush waits until " + file +
           " is removed (test-flush-hold)");
  while (::access(file.c_str(), F_OK) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

void Server::Workers::run(Request* r) {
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
  {
    files::FlushLeftToCaller left;  // the answer waits for the flush, not the worker
    try {
      result = r->module->proc(&ecb);
    } catch (...) {
      threw = true;
    }
  }
  try {
    web::release_state(&ecb);
    std::string().swap(r->body);
    if (threw) r->note = "the module let an exception escape";
    else if (result != 1) r->note = "HttpExtensionProc returned " + std::to_string(result);
    make_ready(r, config.answer_memory);
  } catch (...) {
    r->unkept = "internal error while answering";
  }
  // The commits are taken off the worker whatever else failed: the answer
  // waits for them (or says they failed), and the worker's next request
  // never counts them as its own.
  files::Unflushed unflushed = files::take_unflushed();
  if (!unflushed.empty()) {
    hold_before_flush(config.flush_hold);
    // The connection's thread, resumed, suspends it again for the flush
    // (Callbacks::wait_for_flush).
    r->unflushed = std::move(unflushed);
    r->flush.store(Request::kToWait, std::memory_order_release);
  }
}

Server::Workers::Workers(unsigned count) {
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

void Server::Workers::hand(Request* r, MHD_Connection* c) {
  // Suspended before any worker can see it, so that its worker's
  // resumption always finds it suspended.
  MHD_suspend_connection(c);
  bool cut = false;
  Slot* to = nullptr;
  {
    std::lock_guard lock(m_);
    r->work.store(Request::kAtWorker, std::memory_order_release);
    cut = cut_;
    r->connection = c;
    r->work_suspended = !cut;
    if (!idle_.empty()) {
      Slot* slot = idle_.back();
      idle_.pop_back();
      slot->next = r;
      to = slot;
      running_.insert(r);
    } else {
      queue_.push_back(r);
    }
  }
  if (to) to->wake.notify_one();
  // After the stop's cut no connection stays suspended: resumed at once,
  // its next call waits for the work.
  if (cut) MHD_resume_connection(c);
}

void Server::Workers::wait_worked(Request* r) {
  std::unique_lock lock(m_);
  worked_.wait(lock, [r] { return r->work.load(std::memory_order_acquire) == Request::kWorked; });
}

void Server::Workers::cut() {
  std::unique_lock lock(m_);
  cut_ = true;
  auto resume = [](Request* r) {
    if (!r->work_suspended) return;
    r->work_suspended = false;
    MHD_resume_connection(r->connection);
  };
  for (Request* r : queue_) resume(r);
  for (Request* r : running_) resume(r);
  worked_.wait(lock, [this] { return resuming_ == 0; });
}

void Server::Workers::loop(Slot* me) {
  std::unique_lock lock(m_);
  for (;;) {
    Request* r = nullptr;
    if (!queue_.empty()) {
      r = queue_.front();
      queue_.pop_front();
      running_.insert(r);
    } else {
      idle_.push_back(me);
      me->wake.wait(lock, [this, me] { return me->next || ending_; });
      r = me->next;
      me->next = nullptr;
      if (!r) return;  // the end: nothing is handed any more
    }
    lock.unlock();
    run(r);
    lock.lock();
    running_.erase(r);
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
    if (--resuming_ == 0 && cut_) worked_.notify_all();
  }
}

}  // namespace ips::host
