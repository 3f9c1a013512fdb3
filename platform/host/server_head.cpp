#include "platform/host/server_head.h"

#include <microhttpd.h>

#include <string>

namespace ips::host {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// tchar of RFC 9110 5.6.2: a field name is one or more of them, so that
// no blank stands before its colon.
bool token_char(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A field value holds no control character but the tab (RFC 9110 5.5): a
// bare CR, a NUL, a line feed left inside it.
bool sound_value(std::string_view v) {
  for (unsigned char c : v)
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// uri-host [ ":" port ] (RFC 3986): the characters of a reg-name, an IP
// literal and a port; empty is a Host of its own (no authority).
bool sound_host(std::string_view v) {
  for (unsigned char c : v) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if (std::string_view("-._~%!$&'()*+,;=:[]").find(static_cast<char>(c)) == std::string_view::npos) return false;
  }
  return true;
}

struct Seen {
  bool bad_name = false, bad_value = false;
  int lengths = 0, encodings = 0, hosts = 0;
  bool bad_length = false, lengths_differ = false, bad_host = false;
  std::string length;     // the first Content-Length
  std::string codings;    // every Transfer-Encoding, joined by ","
};

MHD_Result look(void* cls, MHD_ValueKind, const char* key, const char* value) {
  Seen& s = *static_cast<Seen*>(cls);
  const std::string_view name = key ? key : "";
  const std::string_view v = value ? value : "";
  if (name.empty()) s.bad_name = true;
  for (unsigned char c : name)
    if (!token_char(c)) s.bad_name = true;
  if (!sound_value(v)) s.bad_value = true;
  if (same_name(name, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
    // 1*DIGIT, and every one the same (RFC 9112 6.3, RFC 9110 8.6).
    if (v.empty() || v.find_first_not_of("0123456789") != std::string_view::npos) s.bad_length = true;
    if (s.lengths++ == 0) s.length = std::string(v);
    else if (v != s.length) s.lengths_differ = true;
  } else if (same_name(name, MHD_HTTP_HEADER_TRANSFER_ENCODING)) {
    if (s.encodings++ > 0) s.codings += ',';
    s.codings += v;
  } else if (same_name(name, MHD_HTTP_HEADER_HOST)) {
    ++s.hosts;
    if (!sound_host(trimmed(v))) s.bad_host = true;
  }
  return MHD_YES;
}

// The transfer codings: chunked last and once (400 otherwise), and alone,
// as one header whose value is that word and nothing else (501 otherwise):
// the web server decodes that alone, and reads any other body to the
// connection's end.
HeadFault coding_fault(std::string_view codings, int headers) {
  int chunked = 0, others = 0;
  bool last_chunked = false;
  for (size_t at = 0; at <= codings.size();) {
    size_t comma = codings.find(',', at);
    if (comma == std::string_view::npos) comma = codings.size();
    const std::string_view coding = trimmed(codings.substr(at, comma - at));
    at = comma + 1;
    if (coding.empty()) continue;
    last_chunked = same_name(coding, "chunked");
    if (last_chunked) ++chunked;
    else ++others;
  }
  if (!last_chunked || chunked > 1)
    return {400, "bad request: a Transfer-Encoding whose last coding is not chunked, once"};
  if (others > 0 || headers > 1 || !same_name(codings, "chunked"))
    return {501, "not implemented: a Transfer-Encoding other than chunked alone"};
  return {};
}

}  // namespace

HeadFault head_fault(MHD_Connection* c, std::string_view version) {
  Seen s;
  MHD_get_connection_values(c, MHD_HEADER_KIND, look, &s);
  if (s.bad_name) return {400, "bad request: a header's name that is not a token (a blank before its colon)"};
  if (s.bad_value) return {400, "bad request: a header's value with a control character (a bare CR)"};
  if (s.encodings > 0 && s.lengths > 0) return {400, "bad request: both Content-Length and Transfer-Encoding"};
  if (s.lengths_differ) return {400, "bad request: Content-Length headers that differ"};
  if (s.bad_length) return {400, "bad request: a Content-Length that is not digits"};
  if (s.encodings > 0) {
    if (version == MHD_HTTP_VERSION_1_0) return {400, "bad request: a Transfer-Encoding in an HTTP/1.0 request"};
    HeadFault f = coding_fault(s.codings, s.encodings);
    if (f.status) return f;
  }
  if (s.hosts > 1) return {400, "bad request: more than one Host header"};
  if (s.bad_host) return {400, "bad request: a Host header that names no host"};
  if (s.hosts == 0 && version == MHD_HTTP_VERSION_1_1) return {400, "bad request: an HTTP/1.1 request without a Host header"};
  return {};
}

}  // namespace ips::host
