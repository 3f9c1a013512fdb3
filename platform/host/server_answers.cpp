// The answer calls that the host hands a module in its IPS_ECB: the answer
// whole, the answer as it is made, and the web interface library's refusal
// of an answer past the host's limits.
#include <cstdint>
#include <string>

#include "platform/host/log_text.h"
#include "platform/host/server.h"
#include "platform/host/server_parts.h"
#include "platform/web/web_state.h"

namespace ips::host {
namespace {

// An answer taken for the request: its application status, its HTTP status,
// and no other answer after it.
int answer_taken(IPS_ECB* ecb, Server::Request* r, int http_status) {
  r->app_status = application_status(web::state_of(ecb));
  r->sent = true;
  r->status = http_status;
  ecb->dwHttpStatusCode = http_status;
  return 0;
}

Server::Request* request_of(IPS_ECB* ecb) {
  return ecb && ecb->ConnID ? static_cast<Server::Request*>(ecb->ConnID) : nullptr;
}

}  // namespace

int send_response(IPS_ECB* ecb, int http_status, const char* content_type, const void* body, size_t length) {
  Server::Request* r = request_of(ecb);
  if (!r || r->sent || http_status < 100 || http_status > 599 || (length > 0 && !body)) return -1;
  try {
    r->content_type = content_type && *content_type ? content_type : "text/html";
    r->response.assign(static_cast<const char*>(body), length);
  } catch (...) {
    return -1;
  }
  return answer_taken(ecb, r, http_status);
}

int send_response_source(IPS_ECB* ecb, int http_status, const char* content_type, uint64_t length, void* source,
                         size_t (*next)(void*, uint64_t, char*, size_t), void (*release)(void*)) {
  Server::Request* r = request_of(ecb);
  if (!r || r->sent || http_status < 100 || http_status > 599 || !next || !release) {
    if (release) release(source);
    return -1;
  }
  try {
    r->content_type = content_type && *content_type ? content_type : "text/html";
    r->source = new Server::Request::Source{source, next, release, length};
  } catch (...) {
    release(source);
    return -1;
  }
  return answer_taken(ecb, r, http_status);
}

// The refusal is the request's answer, in the words of the host's own
// refusals (a line of plain text), and nothing the module sends after; the
// log line of the request says why.
int refuse_answer(IPS_ECB* ecb, int http_status, const char* message, const char* why) {
  Server::Request* r = request_of(ecb);
  if (!r || r->sent || http_status < 100 || http_status > 599 || !message) return -1;
  try {
    r->content_type = "text/plain; charset=ISO-8859-1";
    r->response = std::string(message) + "\n";
    if (why && *why) r->note += std::string(r->note.empty() ? "" : "; ") + why;
  } catch (...) {
    return -1;
  }
  answer_taken(ecb, r, http_status);
  r->app_status = "-";  // the module's answer never came
  return 0;
}

}  // namespace ips::host
