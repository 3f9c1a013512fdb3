#include "platform/host/log_text.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace ips::host {

void append_digits(std::string* out, long long n, int width) {
  char buf[24];
  int i = sizeof buf;
  do {
    buf[--i] = static_cast<char>('0' + n % 10);
    n /= 10;
    --width;
  } while (n > 0 || width > 0);
  out->append(buf + i, sizeof buf - i);
}

// The time of a log line, "2024-03-15T08:00:00.123Z", appended: each worker
// thread writes out the date and time once a second.
void append_now(std::string* out) {
  auto now = std::chrono::system_clock::now();
  const long long ms_total = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t t = static_cast<std::time_t>(ms_total / 1000);
  thread_local std::time_t second = -1;
  thread_local char text[64];
  if (t != second) {
    std::tm tm;
    ::gmtime_r(&t, &tm);
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    second = t;
  }
  out->append(text);
  append_digits(out, ms_total % 1000, 3);
  out->push_back('Z');
}

// A name as it may appear in the log: what the client asked for, with
// anything unusual replaced, so that a request cannot write into the log.
std::string loggable(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 80)) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '/';
    out += plain ? c : '?';
  }
  if (s.size() > 80) out += "...";
  return out.empty() ? "-" : out;
}

// The client's address as the log shows it: "127.0.0.1", "::1".
std::string client_of(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return "-";
  char buf[INET6_ADDRSTRLEN] = "-";
  const sockaddr* a = info->client_addr;
  if (a->sa_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, buf, sizeof buf);
  else if (a->sa_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, buf, sizeof buf);
  return buf;
}

// The application's status of an answer, for the log: the "statuscode" the
// endpoint set (the code of an error answer), "ERROR" for the error page of
// the older page set (its "ERROR-H" text), "00" when it set neither.
std::string application_status(const web::RequestState* state) {
  auto significant = [](const std::string* v) {
    std::string_view s = v ? std::string_view(*v) : std::string_view();
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  if (!state) return "00";
  std::string_view s = significant(state->conversion("statuscode"));
  if (s.empty()) return significant(state->conversion("error-h")).empty() ? "00" : "ERROR";
  std::string out;
  for (char c : s.substr(0, 8)) out += (c > ' ' && c < 127) ? c : '?';
  return out;
}

}  // namespace ips::host
