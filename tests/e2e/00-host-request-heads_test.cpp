// Request heads that leave the end of their message, or their host, open to
// two readings (a proxy in front may read them the other way: a request
// smuggled past it) are answered 400 (501 for a transfer coding the host
// does not decode) and their connection closed, the request not run; a
// sound head beside them is served as ever.  A raw client of the test's own
// sends each head as written.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/e2e/host_fixture.h"

namespace ips::test {
namespace {

// Sends `bytes` on a new connection and reads until the host closes it, a
// minute at most between two reads: what came, and whether it closed.
std::string send_raw(uint16_t port, const std::string& bytes, bool* closed) {
  *closed = false;
  std::string got;
  const int fd = connect_to(port);
  if (fd < 0) return got;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60000) != 1) break;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      *closed = n == 0 || errno == ECONNRESET;
      break;
    }
    got.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return got;
}

const std::string kBody = "fields=a&a=1";
const std::string kLength = "Content-Length: " + std::to_string(kBody.size()) + "\r\n";
const std::string kType = "Content-Type: application/x-www-form-urlencoded\r\n";
std::string raw_form(const std::string& head_lines, const std::string& body = kBody,
                 const std::string& version = "HTTP/1.1") {
  return "POST /form-echo " + version + "\r\n" + head_lines + "\r\n" + body;
}

class RequestHeads : public HostTest {};

TEST_F(RequestHeads, AHeadReadTwoWaysIsRefusedAndItsConnectionClosed) {
  struct Case {
    const char* what;
    std::string request;
    std::string status_line;
    std::string message;  // the host's line ("" for the web server's own page)
  };
  const std::string chunked = "c\r\n" + kBody + "\r\n0\r\n\r\n";
  const std::vector<Case> cases = {
      {"two Content-Length that differ", raw_form("Host: x\r\n" + kType + kLength + "Content-Length: 5\r\n"),
       "HTTP/1.1 400 Bad Request", "bad request: Content-Length headers that differ"},
      {"Content-Length and Transfer-Encoding",
       raw_form("Host: x\r\n" + kType + kLength + "Transfer-Encoding: chunked\r\n", chunked), "HTTP/1.1 400 Bad Request",
       "bad request: both Content-Length and Transfer-Encoding"},
      {"Transfer-Encoding and Content-Length",
       raw_form("Host: x\r\n" + kType + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", chunked),
       "HTTP/1.1 400 Bad Request", "bad request: both Content-Length and Transfer-Encoding"},
      {"chunked not last", raw_form("Host: x\r\n" + kType + "Transfer-Encoding: chunked, gzip\r\n", chunked),
       "HTTP/1.1 400 Bad Request", "bad request: a Transfer-Encoding whose last coding is not chunked, once"},
      {"chunked twice",
       raw_form("Host: x\r\n" + kType + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", chunked),
       "HTTP/1.1 400 Bad Request", "bad request: a Transfer-Encoding whose last coding is not chunked, once"},
      {"a coding before chunked", raw_form("Host: x\r\n" + kType + "Transfer-Encoding: gzip, chunked\r\n", chunked),
       "HTTP/1.1 501 Not Implemented", "not implemented: a Transfer-Encoding other than chunked alone"},
      {"chunked and a blank", raw_form("Host: x\r\n" + kType + "Transfer-Encoding: chunked \r\n", chunked),
       "HTTP/1.1 501 Not Implemented", "not implemented: a Transfer-Encoding other than chunked alone"},
      {"Transfer-Encoding in HTTP/1.0", raw_form(kType + "Transfer-Encoding: chunked\r\n", chunked, "HTTP/1.0"),
       "HTTP/1.1 400 Bad Request", "bad request: a Transfer-Encoding in an HTTP/1.0 request"},
      {"a blank before the colon", raw_form("Host: x\r\n" + kType + "X-Clerk : 7\r\n" + kLength),
       "HTTP/1.1 400 Bad Request", "bad request: a header's name that is not a token (a blank before its colon)"},
      {"a bare CR in a value", raw_form("Host: x\r\n" + kType + "X-Clerk: 7\rContent-Length: 3\r\n" + kLength),
       "HTTP/1.1 400 Bad Request", "bad request: a header's value with a control character (a bare CR)"},
      {"no Host", raw_form(kType + kLength), "HTTP/1.1 400 Bad Request",
       "bad request: an HTTP/1.1 request without a Host header"},
      {"two Host", raw_form("Host: x\r\nHost: y\r\n" + kType + kLength), "HTTP/1.1 400 Bad Request",
       "bad request: more than one Host header"},
      {"a Host that is no host", raw_form("Host: a b\r\n" + kType + kLength), "HTTP/1.1 400 Bad Request",
       "bad request: a Host header that names no host"},
      // The web server's own refusals.
      {"a Content-Length not digits", raw_form("Host: x\r\n" + kType + "Content-Length: +12\r\n"),
       "HTTP/1.1 400 Bad Request", ""},
      {"a line without a colon", raw_form("Host: x\r\n" + kType + "X-Clerk 7\r\n" + kLength), "HTTP/1.1 400 Bad Request",
       ""},
  };
  for (const Case& c : cases) {
    bool closed = false;
    const std::string got = send_raw(host().port(), c.request, &closed);
    EXPECT_EQ(got.substr(0, got.find("\r\n")), c.status_line) << c.what << ": " << got;
    if (!c.message.empty()) {
      EXPECT_NE(got.find("\r\nConnection: close\r\n"), std::string::npos) << c.what;
      EXPECT_EQ(got.substr(got.find("\r\n\r\n") + 4), c.message + "\n") << c.what;
    }
    EXPECT_TRUE(closed) << c.what << ": the connection stays open";
  }
  EXPECT_TRUE(host().wait_for_log(" form-echo 400 - ")) << host().log();
  EXPECT_TRUE(host().wait_for_log("bad request: Content-Length headers that differ")) << host().log();
}

// Sound heads: two Content-Length of the same digits are one, a folded
// header line is read as one, chunked alone in any case; the connection
// stays open for the next request.
TEST_F(RequestHeads, SoundHeadsAreServedOnAConnectionKept) {
  const std::string chunked = "c\r\n" + kBody + "\r\n0\r\n\r\n";
  for (const std::string& request :
       {raw_form("Host: x\r\n" + kType + kLength + kLength), raw_form("Host: x\r\n" + kType + "X-Clerk: 7\r\n  8\r\n" + kLength),
        raw_form("Host: 127.0.0.1:80\r\n" + kType + "Transfer-Encoding: Chunked\r\n", chunked),
        raw_form("Host: [::1]:8080\r\n" + kType + kLength), raw_form("Host:\r\n" + kType + kLength),
        raw_form(kType + kLength, kBody, "HTTP/1.0")}) {
    const int fd = connect_to(host().port());
    ASSERT_GE(fd, 0);
    const std::string twice = request + "GET /fixed-page HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(fd, twice.data(), twice.size(), MSG_NOSIGNAL), static_cast<ssize_t>(twice.size()));
    std::string got;
    char buf[4096];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 60000) != 1) break;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    EXPECT_EQ(got.substr(0, got.find("\r\n")), "HTTP/1.1 200 OK") << request;
    EXPECT_NE(got.find("\r\n\r\na=1"), std::string::npos) << request << got;
    // HTTP/1.0 closes after its answer; any other serves the next request.
    if (request.find("HTTP/1.0") == std::string::npos) {
      EXPECT_NE(got.find("00|FIXED"), std::string::npos) << request << got;
    }
  }
}

}  // namespace
}  // namespace ips::test
