#include "platform/host/server.h"
#include "platform/host/server_parts.h"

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
#include "platform/host/server_head.h"
#include "platform/web/answer_spill.h"
#include "platform/web/web_state.h"

namespace ips::host {

using Clock = std::chrono::steady_clock;

void log_line(std::string line) { log::line(std::move(line)); }

namespace {

bool ends_with_dll(std::string_view s) {
  if (s.size() < 4) return false;
  std::string_view tail = s.substr(s.size() - 4);
  return tail[0] == '.' && (tail[1] == 'd' || tail[1] == 'D') && (tail[2] == 'l' || tail[2] == 'L') &&
         (tail[3] == 'l' || tail[3] == 'L');
}

}  // namespace

std::atomic<uint64_t> AnswerRoom::in_memory{0};

Server::Request::~Request() {
  if (source) {
    source->release(source->source);
    AnswerRoom::give(&source->room);
    delete source;
  }
  AnswerRoom::give(&response_room);
}

namespace {

// The Link of a connection (Server::Link), set when it started.
Server::Link* link_of(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = c ? MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT) : nullptr;
  return info ? static_cast<Server::Link*>(info->socket_context) : nullptr;
}


// MHD's side of a source: pieces on the connection's thread, then the release.
ssize_t read_source(void* cls, uint64_t pos, char* buf, size_t max) {
  auto* s = static_cast<Server::Request::Source*>(cls);
  size_t n = s->next(s->source, pos, buf, max);
  return n > 0 ? static_cast<ssize_t>(n) : MHD_CONTENT_READER_END_WITH_ERROR;
}

void free_source(void* cls) {
  auto* s = static_cast<Server::Request::Source*>(cls);
  s->release(s->source);
  AnswerRoom::give(&s->room);
  delete s;
}

// An answer that goes out from the file of the answers.  The web server
// reads it once, from start to end: each call comes from where the bytes it
// holds end, once it has sent them, so the blocks behind are given back as
// it goes, and all of them with its last bytes, before its client has them
// (a client that asks again at once finds the room free).
ssize_t read_stored(void* cls, uint64_t pos, char* buf, size_t max) {
  size_t n = static_cast<web::AnswerFile::Stored*>(cls)->read_out(pos, buf, max);
  return n > 0 ? static_cast<ssize_t>(n) : MHD_CONTENT_READER_END_WITH_ERROR;
}

void free_stored(void* cls) { delete static_cast<web::AnswerFile::Stored*>(cls); }

// The tests' hold of a request whose short run was moved, on the web
// server's thread before it is handed (ServerConfig::moved_hold).
void hold_after_move(const std::string& file) {
  log::wait_while_held_by_test(
      file, "ips-host: a request moved off its short run waits before it is handed to a worker,", "test-moved-hold");
}

}  // namespace

thread_local bool t_admitted = false;

int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Callbacks {
  static void* on_uri(void* cls, const char* uri, MHD_Connection* c) {
    auto* r = new (std::nothrow) Server::Request;
    if (!r) return nullptr;
    r->server = static_cast<Server*>(cls);
    begin_on_link(c, r);
    std::string_view target = uri ? uri : "";
    size_t q = target.find('?');
    r->path = std::string(target.substr(0, q));
    if (q != std::string_view::npos) r->query = std::string(target.substr(q + 1));
    return r;
  }

  // The request's line has come: its connection's request is coming in, its
  // bound running from its first byte (seen before on the idle connection,
  // or the line's coming), unless the connection was cut before (Server::Link).
  static void begin_on_link(MHD_Connection* c, Server::Request* r) {
    r->on_link = true;
    Server::Link* link = link_of(c);
    r->link = link;
    if (!link) return;
    int64_t begun = std::chrono::duration_cast<std::chrono::nanoseconds>(r->started.time_since_epoch()).count();
    if (link->line_seen_for.load() == link->idle_since_ns.load()) begun = std::min(begun, link->line_seen_ns.load());
    link->begun_ns.store(begun);
    int expected = Server::Link::kIdle;
    if (!link->state.compare_exchange_strong(expected, Server::Link::kHeaders)) r->link_gave_way = true;
  }

  // The request goes on from `from` to `to` on its connection's Link: false
  // when the connection was cut meanwhile (then the request is not run).
  static bool advance_on_link(Server::Request* r, int from, int to) {
    if (!r->link) return true;
    return r->link->state.compare_exchange_strong(from, to);
  }

  // The request is completed: its connection is idle from now, with the
  // bytes its client has sent so far when the limit is near; unless it was
  // cut.
  static void end_on_link(Server* server, Server::Request* r) {
    Server::Link* link = r->link;
    if (!link) return;
    int state = link->state.load();
    if (state == Server::Link::kIdle || state > Server::Link::kWhole) return;
    Received got;
    link->bytes_at_idle.store(server->limit_near() && received(link->fd, &got) ? got.bytes : Server::Link::kUnknown);
    link->idle_since_ns.store(steady_ns());
    // A request whole is never cut; one ended before it came whole may be.
    if (state == Server::Link::kWhole) link->state.store(Server::Link::kIdle);
    else link->state.compare_exchange_strong(state, Server::Link::kIdle);
  }

  // Why a request cut on its connection was not run, for the log.
  static std::string cut_note(const Server* server, const Server::Request* r) {
    const int state = r->link ? r->link->state.load() : Server::Link::kGivingWay;
    const ServerConfig& config = server->config_;
    switch (state) {
      case Server::Link::kGaveWayComingIn:
        return "its connection gave way to a new one while the request came in: not run, not answered";
      case Server::Link::kHeadersLate:
        return "its line and headers did not come whole within header-timeout (" +
               std::to_string(config.header_timeout_s) + " s): not run, not answered";
      case Server::Link::kBodyLate:
        return "its body did not come within body-timeout (" + std::to_string(config.body_timeout_s) + " s" +
               (config.body_min_rate > 0
                    ? ", and a second more for each " + std::to_string(config.body_min_rate) + " bytes come"
                    : std::string()) +
               "): not run, not answered";
      default:
        return "its connection had given way to a new one: not run, not answered";
    }
  }

  // A request whose connection was cut before it came whole: nothing of it
  // is done, the web server closes the connection, and its client sends it
  // again.
  // (on_completed says why in the log).
  static MHD_Result not_run(MHD_Connection* c, Server::Request* r, const char* method) {
    r->link_gave_way = true;
    if (!r->headers_seen) {
      r->headers_seen = true;
      r->method = method ? method : "";
      r->client = client_of(c);
      std::string_view path = r->path;
      r->log_name = loggable(path.substr(path.empty() || path[0] != '/' ? 0 : 1));
    }
    return MHD_NO;
  }

  // `kept`: the body lives until the request is completed (the module's
  // answer), so it is sent from where it is.
  static MHD_Result answer(MHD_Connection* c, Server::Request* r, int status, const std::string& content_type,
                           const std::string& body, bool kept = false) {
    MHD_Response* resp = MHD_create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()), kept ? MHD_RESPMEM_PERSISTENT : MHD_RESPMEM_MUST_COPY);
    if (!resp) return MHD_NO;
    return queue(c, r, status, content_type, resp);
  }

  static MHD_Result queue(MHD_Connection* c, Server::Request* r, int status, const std::string& content_type,
                          MHD_Response* resp) {
    MHD_add_response_header(resp, MHD_HTTP_HEADER_CONTENT_TYPE, content_type.c_str());
    if (r->server->stopping_.load() || r->close_after)
      MHD_add_response_header(resp, MHD_HTTP_HEADER_CONNECTION, "close");
    if (status == MHD_HTTP_METHOD_NOT_ALLOWED) MHD_add_response_header(resp, MHD_HTTP_HEADER_ALLOW, "GET, POST");
    MHD_Result ok = MHD_queue_response(c, static_cast<unsigned>(status), resp);
    MHD_destroy_response(resp);
    if (ok == MHD_YES) {
      r->answered = status;
      // While its answer goes out the connection is closed once its client
      // has taken nothing of it for send-timeout seconds (the web server's
      // timeout counts from the last byte sent or received, and from the
      // queueing of the answer); idle-timeout again once it is out.
      const ServerConfig& config = r->server->config_;
      if (config.send_timeout_s != config.idle_timeout_s) {
        MHD_set_connection_option(c, MHD_CONNECTION_OPTION_TIMEOUT, config.send_timeout_s);
        r->send_bound = true;
      }
    }
    return ok;
  }

  static MHD_Result text(MHD_Connection* c, Server::Request* r, int status, const char* message) {
    return answer(c, r, status, "text/plain; charset=ISO-8859-1", std::string(message) + "\n");
  }

  static MHD_Result on_request(void* cls, MHD_Connection* c, const char* /*url*/, const char* method,
                               const char* version, const char* upload_data, size_t* upload_data_size,
                               void** con_cls) {
    Server* server = static_cast<Server*>(cls);
    auto* r = static_cast<Server::Request*>(*con_cls);
    if (!r) {
      r = new (std::nothrow) Server::Request;
      if (!r) return MHD_NO;
      r->server = server;
      *con_cls = r;
      begin_on_link(c, r);
    }
    try {
      if (r->link_gave_way) return not_run(c, r, method);
      if (!r->headers_seen) {
        // The body's bound is set before the state says it runs (the sweep
        // reads them the other way).
        if (r->link) {
          r->link->body_bytes.store(0, std::memory_order_relaxed);
          r->link->headers_ns.store(steady_ns());
        }
        if (!advance_on_link(r, Server::Link::kHeaders, Server::Link::kBody)) return not_run(c, r, method);
        MHD_Result result = first_call(server, c, r, method, version);
        // Answered before its body (the web server reads no more of it): it
        // goes out whole.
        if (r->answered && !r->whole) {
          if (!advance_on_link(r, Server::Link::kBody, Server::Link::kWhole)) return MHD_NO;
          r->whole = true;
        }
        return result;
      }
      switch (r->work.load(std::memory_order_acquire)) {
        case Server::Request::kToHand:
          server->workers_->hand(r, c);
          return MHD_YES;  // resumed by its worker
        case Server::Request::kAtWorker:  // resumed by the stop's cut: the stop waits for it
          server->workers_->wait_worked(r);
          return after_work(server, c, r);
        case Server::Request::kWorked:
          return after_work(server, c, r);
        case Server::Request::kNotBegun:  // the stop's wait ended first (on_completed says so)
          return MHD_NO;
      }
      if (!r->whole && *upload_data_size == 0) {
        if (!advance_on_link(r, Server::Link::kBody, Server::Link::kWhole)) return not_run(c, r, method);
        r->whole = true;
      }
      if (r->answered) {  // answered before the body came in: drop it
        *upload_data_size = 0;
        return MHD_YES;
      }
      if (*upload_data_size > 0) {
        r->body_received += *upload_data_size;
        if (r->link) r->link->body_bytes.store(r->body_received, std::memory_order_relaxed);
        if (!r->too_large) {
          if (r->body.size() + *upload_data_size > server->config_.body_limit) {
            r->too_large = true;
            std::string().swap(r->body);
          } else {
            r->body.append(upload_data, *upload_data_size);
          }
        }
        *upload_data_size = 0;
        return MHD_YES;
      }
      if (r->too_large) return text(c, r, MHD_HTTP_CONTENT_TOO_LARGE, "request body too large");
      if (r->gather == Server::Request::kGatherCut)
        return text(c, r, MHD_HTTP_SERVICE_UNAVAILABLE, "the host stopped before the request's gather came");
      if (r->gather == Server::Request::kNotGathered && server->config_.gather && server->gather(c, r))
        return MHD_YES;  // resumed when the last of its gather comes
      return run_module(server, c, r);
    } catch (...) {
      r->note = "internal error while answering";
      if (!r->answered && r->headers_seen) return text(c, r, 500, "internal server error");
      return MHD_NO;
    }
  }

  // The module's name is read from the path as the client wrote it, before
  // any %-decoding: a name is plain letters, digits and "-", nothing else.
  static MHD_Result first_call(Server* server, MHD_Connection* c, Server::Request* r,
                               const char* method, const char* version) {
    r->headers_seen = true;
    r->method = method ? method : "";
    r->client = client_of(c);
    std::string_view path = r->path;
    r->log_name = loggable(path.substr(path.empty() || path[0] != '/' ? 0 : 1));
    if (!server->request_started(r)) {
      // Its headers came once the stop's gate was closed (Server::stop):
      // nothing of it runs, and its connection is closed unanswered, as
      // one that comes during the stop; its client sends it again.
      r->note = "it came once the stop took no more requests: not run, not answered";
      return MHD_NO;
    }
    r->counted = true;
    // A head whose message's end or host another reader may see otherwise:
    // refused, and its connection closed after the answer (RFC 9112 6.3).
    if (const HeadFault fault = head_fault(c, version ? version : ""); fault.status) {
      r->close_after = true;
      r->note = fault.message;
      return text(c, r, fault.status, fault.message);
    }
    if (r->method != "GET" && r->method != "POST")
      return text(c, r, MHD_HTTP_METHOD_NOT_ALLOWED, "method not allowed");
    if (path.empty() || path[0] != '/') return text(c, r, MHD_HTTP_NOT_FOUND, "not found");
    std::string_view name = path.substr(1);
    if (ends_with_dll(name)) name.remove_suffix(4);

    std::string error;
    switch (server->modules_.get(name, &r->module, &error)) {
      case ModuleRegistry::Lookup::kFound:
        break;
      case ModuleRegistry::Lookup::kUnknown:
        return text(c, r, MHD_HTTP_NOT_FOUND, "not found");
      case ModuleRegistry::Lookup::kFailed:
        r->note = error;
        return text(c, r, 500, "module not available");
    }
    server->running_->name(r, std::string(name));  // a stop may be naming the request meanwhile

    if (const char* length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
      char* end = nullptr;
      unsigned long long n = std::strtoull(length, &end, 10);
      if (end != length && n > server->config_.body_limit)
        return text(c, r, MHD_HTTP_CONTENT_TOO_LARGE, "request body too large");
      // Room for the body as announced, but not more than a little ahead of
      // what has actually come in.
      if (end != length && n > 0) r->body.reserve(static_cast<size_t>(std::min<unsigned long long>(n, 65536)));
    }
    return MHD_YES;
  }

  // The request came whole: its module runs here, on this thread, in this
  // call, where it finds a place at once and nobody waiting before it, and
  // is short (Server::Workers); its answer goes out from this call, or, when
  // its commits wait for their flush, from the web server's next.  Else, or
  // when its short run was moved, it is handed to a worker at the web
  // server's next call, not in this one.  The web server reads a suspended
  // connection again at its resumption when it was suspended in the call
  // that took the request's last bytes (the connection still counted as
  // reading then): a client that has shut down its sending side (a
  // half-close, as HTTP/1.0 clients and `nc -N` do) is read at its end then,
  // and the connection closed with the work done and its answer never sent.
  // Once this call returns unanswered the web server counts the request as
  // whole and reads the connection no more; it calls again at once, without
  // waiting on the socket.  So a half-closed connection gets its answer
  // written, then is closed.  What the module reads of the connection is
  // read here: a worker never touches it.  The tests' hold before a flush
  // (test-flush-hold) holds a worker, never the web server's thread.
  static MHD_Result run_module(Server* server, MHD_Connection* c, Server::Request* r) {
    const char* content_type = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE);
    r->body_type = content_type ? content_type : "";
    const ServerConfig& config = server->config_;
    if (config.short_run_ms > 0 && config.flush_hold.empty() && server->workers_->begin_short(r)) {
      if (Server::Workers::run(r, /*on_web_thread=*/true)) {
        server->workers_->end_short();
        r->work.store(Server::Request::kWorked, std::memory_order_release);
        if (r->flush.load(std::memory_order_acquire) == Server::Request::kToWait) return MHD_YES;
        return answer_module(c, r);
      }
      // Moved: it begins again on a worker, in the place it holds.
      r->begun.store(false, std::memory_order_seq_cst);
      r->moved = true;
      r->holds_place = true;
    }
    r->work.store(Server::Request::kToHand, std::memory_order_release);
    if (r->moved) hold_after_move(config.moved_hold);
    return MHD_YES;
  }

  // The call once the work has ended: the answer goes out, when the
  // module's commits are flushed (the connection suspended once more for
  // their flush, in this call, which took no bytes of the request).
  static MHD_Result after_work(Server* server, MHD_Connection* c, Server::Request* r) {
    if (r->answered) return MHD_YES;
    if (r->flush.load(std::memory_order_acquire) == Server::Request::kToWait) return wait_for_flush(server, c, r);
    if (r->flush.load(std::memory_order_acquire) != Server::Request::kNoWait) return after_flush(c, r);
    return answer_module(c, r);
  }

  // The web server's call after the module's: the answer goes out when the
  // module's commits are flushed, the connection suspended meanwhile
  // (resumed by the flush's end), unless the stop's wait has ended: then no
  // connection may stay suspended (the daemon cannot stop with one), and
  // the flush is waited for here.
  static MHD_Result wait_for_flush(Server* server, MHD_Connection* c, Server::Request* r) {
    files::Unflushed unflushed = std::move(r->unflushed);
    std::shared_ptr<Server::FlushWaits> waits = server->flush_waits_;
    const int shard = r->shard;
    bool suspended = false;
    {
      Server::FlushWaits::Shard& w = waits->shards[shard];
      std::lock_guard lock(w.m);
      if (!w.cut) {
        r->connection = c;
        r->flush.store(Server::Request::kWaiting, std::memory_order_release);
        w.waiting.insert(r);
        MHD_suspend_connection(c);
        suspended = true;
      }
    }
    if (suspended) {
      files::when_flushed(std::move(unflushed), [waits, shard, r, c](const std::string& why) {
        Server::FlushWaits::Shard& w = waits->shards[shard];
        std::lock_guard lock(w.m);
        if (w.waiting.erase(r) == 0) return;  // cut at the stop: the connection is no longer ours
        r->flush_error = why;
        r->flush.store(Server::Request::kEnded, std::memory_order_release);
        MHD_resume_connection(c);
      });
      return MHD_YES;
    }
    r->flush_error = files::wait_flushed(unflushed);
    r->flush.store(Server::Request::kEnded, std::memory_order_release);
    return after_flush(c, r);
  }

  // The call after the flushes of the module's commits ended.
  static MHD_Result after_flush(MHD_Connection* c, Server::Request* r) {
    if (r->flush.load(std::memory_order_acquire) != Server::Request::kEnded || r->answered) return MHD_YES;
    if (!r->flush_error.empty()) {
      // Written, but perhaps not on disk, or into a store let go: never
      // answered as saved.  A store let go may come back under its name
      // (moved back, a view over the root unmounted) and be served by a
      // later start with these changes in it, or stay away without them:
      // the answer says only that, so that nobody enters them twice on
      // its word.
      r->note += std::string(r->note.empty() ? "" : "; ") + r->flush_error;
      return text(c, r, 500,
                  files::missed_the_store(r->flush_error)
                      ? "the changes may or may not have been kept: the data root's store was replaced while they "
                        "were made; look before entering them again"
                      : "the changes could not be written to disk");
    }
    return answer_module(c, r);
  }

  // The module's answer (or the host's, when it gave none), as its worker
  // made it ready (in memory, or in the file of the answers).
  static MHD_Result answer_module(MHD_Connection* c, Server::Request* r) {
    if (!r->sent) {
      r->note += std::string(r->note.empty() ? "" : "; ") + "runtime error: the request ended without an answer";
      return text(c, r, 500, "runtime error: the request ended without an answer");
    }
    if (!r->unkept.empty()) {
      r->note += std::string(r->note.empty() ? "" : "; ") + "its answer could not wait for its client: " + r->unkept;
      return text(c, r, 500, "the answer could not be kept for sending");
    }
    if (r->stored) {
      // Small blocks: the answers that wait here may be many.
      MHD_Response* resp = MHD_create_response_from_callback(r->stored->size(), kStoredBlock, read_stored,
                                                             r->stored.get(), free_stored);
      if (!resp) return MHD_NO;
      r->stored.release();  // MHD's now: free_stored drops it
      return queue(c, r, r->status, r->content_type, resp);
    }
    if (r->source) {
      MHD_Response* resp =
          MHD_create_response_from_callback(r->source->length, 64 * 1024, read_source, r->source, free_source);
      if (!resp) return MHD_NO;
      r->source = nullptr;  // MHD's now: free_source releases it
      return queue(c, r, r->status, r->content_type, resp);
    }
    return answer(c, r, r->status, r->content_type, r->response, /*kept=*/true);
  }
  static constexpr size_t kStoredBlock = 16 * 1024;

  static void on_completed(void* cls, MHD_Connection* c, void** con_cls, MHD_RequestTerminationCode code) {
    auto* r = static_cast<Server::Request*>(*con_cls);
    *con_cls = nullptr;
    if (!r) return;
    Server* server = static_cast<Server*>(cls);
    // Closed at the daemon's stop while its work runs: let go once it ends.
    if (r->work.load(std::memory_order_acquire) == Server::Request::kAtWorker) server->workers_->wait_worked(r);
    // Moved, and closed before it was handed: its place goes to the next.
    if (r->work.load(std::memory_order_acquire) == Server::Request::kToHand && r->holds_place)
      server->workers_->give_back_place(r);
    if (r->on_link) end_on_link(server, r);
    if (r->send_bound && code == MHD_REQUEST_TERMINATED_COMPLETED_OK)
      MHD_set_connection_option(c, MHD_CONNECTION_OPTION_TIMEOUT, server->config_.idle_timeout_s);
    if (code == MHD_REQUEST_TERMINATED_TIMEOUT_REACHED) {
      // Cut for its bound (send-timeout while its answer goes out): closed
      // with a reset, so that the system drops at once the bytes still
      // queued for a client that takes nothing of them, where an orderly
      // close would go on sending them for minutes (the web server closes
      // the socket after this call).
      if (const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD))
        reset_at_close(info->connect_fd);
      if (r->answered)
        r->note += std::string(r->note.empty() ? "" : "; ") + "its client took nothing of the answer for " +
                   std::to_string(server->config_.send_timeout_s) + " s: closed with a reset";
    }
    if (!r->whole && (r->link_gave_way || (r->link && r->link->state.load() > Server::Link::kWhole))) {
      // Cut before it came whole (perhaps before its headers came): not run.
      if (!r->headers_seen) {
        r->headers_seen = true;
        r->client = r->link ? r->link->client : std::string("-");
        std::string_view path = r->path;
        r->log_name = loggable(path.substr(path.empty() || path[0] != '/' ? 0 : 1));
      }
      r->note += std::string(r->note.empty() ? "" : "; ") + cut_note(server, r);
    }
    // One account of the request: never begun once the stop's wait ended
    // (waiting for a worker at the cut, or still to be handed to one when
    // the web server stopped), begun and cut at the stop, or run again on a
    // worker past its short run; a moved run's own notes were let go with
    // it (forget_answer).
    const int work = r->work.load(std::memory_order_acquire);
    const bool never_begun =
        work == Server::Request::kNotBegun || (work == Server::Request::kToHand && r->cut.load());
    if (never_begun)
      r->note += std::string(r->note.empty() ? "" : "; ") +
                 (r->moved ? "moved off its short run, and the stop's wait ended before it began again on a worker: "
                             "not run, not answered"
                           : "the stop's wait ended before its module began: not run, not answered");
    else if (r->cut.load() && code != MHD_REQUEST_TERMINATED_COMPLETED_OK)
      r->note += std::string(r->note.empty() ? "" : "; ") + "cut off at the stop";
    if (r->moved && !never_begun)
      r->note = "run again on a worker past its short run" + std::string(r->note.empty() ? "" : "; ") + r->note;
    if (r->headers_seen) {
      const long long us =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - r->started).count();
      // time client method module HTTP-status answer-status duration [what went wrong]
      std::string line;
      line.reserve(96 + r->log_name.size() + r->note.size());
      append_now(&line);
      line += ' ';
      line += r->client;
      line += ' ';
      line += r->method.empty() ? std::string("-") : loggable(r->method);
      line += ' ';
      line += r->log_name;
      line += ' ';
      if (r->answered)
        append_digits(&line, r->answered, 1);
      else
        line += '-';
      line += ' ';
      line += r->sent ? r->app_status : std::string("-");
      line += ' ';
      append_digits(&line, us / 1000, 1);
      line += '.';
      append_digits(&line, us % 1000, 3);
      line += " ms";
      if (!r->note.empty()) {
        line += ": ";
        line += r->note;
      }
      log_line(std::move(line));
    }
    if (r->counted) server->request_finished(r);
    delete r;
  }

  // A connection's Link, from its start to its close (which comes before
  // the web server closes its socket).
  static void on_connection(void* cls, MHD_Connection* c, void** socket_context, MHD_ConnectionNotificationCode code) {
    Server* server = static_cast<Server*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
      if (!info) return;
      auto* link = new (std::nothrow) Server::Link;
      if (!link) return;
      try {
        link->fd = info->connect_fd;
        link->client = client_of(c);
        link->bytes_at_idle.store(0);  // nothing sent yet
        link->idle_since_ns.store(steady_ns());
        std::lock_guard lock(server->connections_mutex_);
        server->connections_.insert(link);
        server->open_.store(server->connections_.size(), std::memory_order_relaxed);
        if (t_admitted) {
          t_admitted = false;
          --server->admitted_;
        }
      } catch (...) {
        delete link;
        return;
      }
      *socket_context = link;
      return;
    }
    auto* link = static_cast<Server::Link*>(*socket_context);
    if (!link) return;
    *socket_context = nullptr;
    {
      std::lock_guard lock(server->connections_mutex_);
      if (link->state.load() >= Server::Link::kGivingWay) --server->giving_way_now_;
      server->connections_.erase(link);
      server->open_.store(server->connections_.size(), std::memory_order_relaxed);
    }
    delete link;
  }

  // A connection that comes once the stop has begun is closed at once,
  // unanswered; one that comes at the limit takes the place of the oldest
  // idle one, or is closed unanswered when none is idle.
  static MHD_Result on_accept(void* cls, const sockaddr*, socklen_t) {
    Server* server = static_cast<Server*>(cls);
    if (server->stopping_.load()) return MHD_NO;
    try {
      return server->make_room() ? MHD_YES : MHD_NO;
    } catch (...) {
      return MHD_NO;
    }
  }

  static void on_mhd_log(void*, const char* fmt, va_list ap) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    size_t n = std::strlen(buf);
    while (n > 0 && buf[n - 1] == '\n') buf[--n] = '\0';
    log_line(std::string("ips-host: http: ") + buf);
  }
};

Server::Server(ServerConfig config, ModuleRegistry& modules)
    : config_(std::move(config)),
      modules_(modules),
      running_(std::make_unique<Running>()),
      flush_waits_(std::make_shared<FlushWaits>()),
      gathers_(std::make_unique<Gathers>()) {}

Server::~Server() {
  if (daemon_) MHD_stop_daemon(daemon_);
  workers_.reset();
  stop_sweeper();
}

// The web server's own threads read the requests, queue their answers and
// send them, and take the connections, each thread the connections it took
// (epoll); and they run the short requests' modules, in the call that read
// them (Server::Workers): as many as the workers, so that a connection waits
// behind no more others than before.  Fewer served fewer requests a second,
// at more of the host's CPU each (a quarter or a half of 8, at 64 clients of
// the fixed page), and an idle one only waits in its event set.
unsigned Server::polling_threads(unsigned threads) { return threads; }

bool Server::start(std::string* error) {
  int listener = open_listener(config_, &port_, error);
  if (listener < 0) return false;
  workers_ = std::make_unique<Workers>(config_.threads);
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC | MHD_USE_ERROR_LOG |
                   MHD_ALLOW_SUSPEND_RESUME;
  if (config_.address.ss_family == AF_INET6) flags |= MHD_USE_IPv6;
  MHD_OptionItem options[] = {
      {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&Callbacks::on_mhd_log), nullptr},
      {MHD_OPTION_LISTEN_SOCKET, listener, nullptr},
      {MHD_OPTION_THREAD_POOL_SIZE, static_cast<intptr_t>(polling_threads(config_.threads)), nullptr},
      {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Callbacks::on_uri), this},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Callbacks::on_completed), this},
      {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Callbacks::on_connection), this},
      {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(config_.idle_timeout_s), nullptr},
      // Room for the connections that gave way and are closing.
      {MHD_OPTION_CONNECTION_LIMIT, static_cast<intptr_t>(config_.connection_limit + config_.giving_way), nullptr},
      {MHD_OPTION_END, 0, nullptr},
  };
  daemon_ = MHD_start_daemon(flags, 0, &Callbacks::on_accept, this, &Callbacks::on_request, this,
                             MHD_OPTION_ARRAY, options, MHD_OPTION_END);
  if (!daemon_) {
    ::close(listener);
    workers_.reset();
    *error = "cannot serve on " + config_.listen_text + " (see the lines above)";
    return false;
  }
  sweeper_ = std::thread([this] { sweep_loop(); });
  return true;
}

}  // namespace ips::host
