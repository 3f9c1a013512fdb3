// The host under a low limit of open files: its connection limit is what its
// descriptors leave once its own files have their room, so that no request
// fails for want of one, and at that limit the oldest idle connection gives
// way to a new one (or, none idle, the one whose request has been coming in
// longest), and a request that does not come whole within its bound is cut,
// so that clerks are served beside any number of idle or trickling
// connections.
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/host_fixture.h"

namespace ips::test {
namespace {

// The sockets the host has open: its listening socket and its connections.
size_t host_sockets(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  size_t n = 0;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      char target[64];
      const ssize_t length = ::readlinkat(::dirfd(d), e->d_name, target, sizeof target - 1);
      if (length > 7 && std::strncmp(target, "socket:", 7) == 0) ++n;
    }
    ::closedir(d);
  }
  return n;
}

// Waits, a minute at most by the monotonic clock, until the host has `n`
// sockets open: whether it came to that.
bool wait_for_sockets(pid_t pid, size_t n) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (host_sockets(pid) != n) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A client connection of the test's own, made and then left as it likes.
class Client {
 public:
  explicit Client(uint16_t port) : fd_(connect_to(port)) {}
  ~Client() {
    if (fd_ >= 0) ::close(fd_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return fd_ >= 0; }

  // Sends the bytes and waits until the host's system has taken them all
  // (acknowledged them), a minute at most: whether it did.
  bool send_taken(const std::string& bytes) {
    if (::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) return false;
    sent_ += bytes.size();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
      tcp_info info{};
      socklen_t length = sizeof info;
      if (::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
      if (info.tcpi_bytes_acked >= sent_) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Whether the host has closed the connection: its end came (or a reset)
  // within a minute, nothing read before it.
  bool closed_by_host() const {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 60000) != 1) return false;
    char c;
    const ssize_t n = ::recv(fd_, &c, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }

  // Whether the connection is still open with nothing come on it.
  bool open_and_quiet() const {
    char c;
    const ssize_t n = ::recv(fd_, &c, 1, MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }

  // Sends the bytes, without waiting: false when the connection is gone.
  bool send_now(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(bytes.size());
  }

  // Without waiting: 1 when the host closed the connection (its end or a
  // reset) with nothing before it, -1 when something else came (an answer),
  // 0 while it is open and quiet.
  int closed_now() const {
    char c;
    const ssize_t n = ::recv(fd_, &c, 1, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno == ECONNRESET)) return 1;
    return n > 0 ? -1 : 0;
  }

  // One answer of a kept connection: its head and its Content-Length's
  // bytes ("" when the connection ended first).
  std::string read_answer() const {
    std::string all;
    char buf[4096];
    for (;;) {
      const size_t head_end = all.find("\r\n\r\n");
      if (head_end != std::string::npos) {
        const size_t at = all.find("Content-Length: ");
        const size_t length = at == std::string::npos ? 0 : std::stoul(all.substr(at + 16));
        if (all.size() >= head_end + 4 + length) return all;
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 60000) != 1) return "";
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return "";
      all.append(buf, static_cast<size_t>(n));
    }
  }

  // Everything up to the host's close.
  std::string read_to_end() const {
    std::string all;
    char buf[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 60000) != 1) return all;
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return all;
      all.append(buf, static_cast<size_t>(n));
    }
  }

 private:
  int fd_ = -1;
  uint64_t sent_ = 0;
};

std::string lookup(const std::string& code) { return datosh({kSession, kCompany, "01", code, "0000"}); }

// The figures of the host's line at its start.
struct StartLine {
  uint64_t connections = 0, descriptors = 0, hard = 0, reserve = 0, giving_way = 0;
};

bool start_line(const std::string& log, StartLine* s) {
  static const std::regex line(
      "ips-host: ([0-9]+) connections at most \\([a-z ]+\\): ([0-9]+) descriptors \\(hard limit ([0-9]+)\\), "
      "([0-9]+) kept for its own files at [0-9]+ threads, ([0-9]+) for connections giving way");
  std::smatch m;
  if (!std::regex_search(log, m, line)) return false;
  s->connections = std::stoull(m[1]);
  s->descriptors = std::stoull(m[2]);
  s->hard = std::stoull(m[3]);
  s->reserve = std::stoull(m[4]);
  s->giving_way = std::stoull(m[5]);
  return true;
}

// Two threads under 256 descriptors, soft and hard (`ulimit -n 256`): 89
// kept for the host's own files, 16 for connections giving way, 151
// connections.  No idle timeout and no bound on a request's coming in: no
// connection of the test closes but by what the test does.
class IdleConnections : public DemoTest {
 protected:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"threads", "2"}, {"idle-timeout", "0"}, {"header-timeout", "0"}},
                .open_files_soft = 256,
                .open_files_hard = 256});
  }
};

TEST_F(IdleConnections, GiveWayOldestFirstToClerksAndNoRequestLacksADescriptor) {
  StartLine figures;
  ASSERT_TRUE(start_line(host().log(), &figures)) << host().log();
  EXPECT_EQ(figures.descriptors, 256u);
  EXPECT_EQ(figures.hard, 256u);
  EXPECT_EQ(figures.reserve, 89u);
  EXPECT_EQ(figures.giving_way, 16u);
  ASSERT_EQ(figures.connections, 151u);
  const size_t limit = figures.connections;
  const pid_t pid = host().pid();
  const uint16_t port = host().port();
  ASSERT_TRUE(wait_for_sockets(pid, 1)) << "the host holds connections before the test";

  // One connection short of the limit, idle, taken by the host; the oldest
  // has sent the first bytes of a request's line, which has not come whole.
  // The host orders them as it takes them: the first ones the test counts
  // on are taken one after another.
  constexpr size_t kPast = 120;  // the idle ones past the limit: 150 + 1 + 120 connections, under 256 descriptors
  std::vector<std::unique_ptr<Client>> older;
  for (size_t i = 0; i + 1 < limit; ++i) {
    older.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(older.back()->connected());
    if (i <= kPast + 2) {
      ASSERT_TRUE(wait_for_sockets(pid, 2 + i)) << host_sockets(pid);
    }
  }
  ASSERT_TRUE(wait_for_sockets(pid, limit)) << host_sockets(pid);
  const std::string target = "/country-code-lookup?" + url_encode({{"datosh", lookup("170")}});
  const std::string first_bytes = "GET " + target.substr(0, 12);
  ASSERT_TRUE(older[0]->send_taken(first_bytes));

  // A clerk's kept connection, the limit's last, answered and kept.
  HttpConnection kept(port);
  const std::string form = "application/x-www-form-urlencoded";
  Response r = kept.request("POST", "/city-code-lookup", url_encode({{"datosh", lookup("11001")}}),
                            {{"Content-Type", form}});
  ASSERT_EQ(r.status, 200) << r.error << r.body;
  EXPECT_EQ(r.body, "00|BOGOTA              |S");
  ASSERT_TRUE(wait_for_sockets(pid, 1 + limit));

  // More idle ones past the limit, and past the descriptors the host may
  // open: each takes the place of the oldest idle connection, passing over
  // the one whose request has begun.
  std::vector<std::unique_ptr<Client>> newer;
  for (size_t i = 0; i < kPast; ++i) {
    newer.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(newer.back()->connected());
  }
  for (size_t i = 1; i <= kPast; ++i) ASSERT_TRUE(older[i]->closed_by_host()) << "older connection " << i;
  ASSERT_TRUE(wait_for_sockets(pid, 1 + limit)) << host_sockets(pid);

  // A clerk's new connection, to a module not loaded yet: answered (its
  // load has its descriptor), and the next oldest idle one gave way to it.
  r = host().post("country-code-lookup", {{"datosh", lookup("170")}});
  EXPECT_EQ(r.status, 200) << r.error << r.body;
  EXPECT_EQ(r.body, "00|COLOMBIA");
  EXPECT_TRUE(older[kPast + 1]->closed_by_host());
  // And the clerk's kept connection, to another module not loaded yet.
  r = kept.request("POST", "/occupation-code-lookup", url_encode({{"datosh", lookup("21")}}), {{"Content-Type", form}});
  EXPECT_EQ(r.status, 200) << r.error << r.body;
  EXPECT_EQ(r.body, "00|MEDICOS GENERALES");
  EXPECT_EQ(kept.connects(), 1u) << "the kept connection was closed";
  ASSERT_TRUE(wait_for_sockets(pid, limit)) << host_sockets(pid);  // the clerk's new one closed after its answer

  // The newer idle ones are all open, and the older but those that gave way.
  for (size_t i = kPast + 2; i < older.size(); ++i) EXPECT_TRUE(older[i]->open_and_quiet()) << "older connection " << i;
  for (size_t i = 0; i < newer.size(); ++i) EXPECT_TRUE(newer[i]->open_and_quiet()) << "newer connection " << i;

  // The request begun on the oldest connection goes on there and is answered.
  ASSERT_TRUE(older[0]->send_taken(target.substr(12) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  const std::string answer = older[0]->read_to_end();
  EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK");
  EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "00|COLOMBIA");

  EXPECT_TRUE(host().wait_for_log("ips-host: at the limit of 151 connections, the oldest idle one (from 127.0.0.1"));
  const std::string log = host().log();
  EXPECT_EQ(log.find("module not available"), std::string::npos) << log;
  EXPECT_EQ(log.find("the request ended without an answer"), std::string::npos) << log;
  EXPECT_EQ(log.find("Too many open files"), std::string::npos) << log;
}

// Connections kept from before the limit was near (when the host does not
// note the bytes their clients sent as they become idle): at the limit the
// oldest gives way, but not one whose next request's first bytes came
// after it became idle, whose request then goes on.  A host of its own.
class KeptConnections : public IdleConnections {};

TEST_F(KeptConnections, OneKeptFromBeforeTheLimitWasNearGivesWayUnlessItsNextRequestBegun) {
  const pid_t pid = host().pid();
  const uint16_t port = host().port();
  const size_t limit = 151;
  ASSERT_TRUE(wait_for_sockets(pid, 1)) << "the host holds connections before the test";
  const std::string target = "/country-code-lookup?" + url_encode({{"datosh", lookup("170")}});
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  // Two kept connections, each answered once while the host holds few.
  Client first(port), second(port);
  for (Client* kept : {&first, &second}) {
    ASSERT_TRUE(kept->connected());
    ASSERT_TRUE(kept->send_taken(request));
    const std::string answer = kept->read_answer();
    ASSERT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK") << answer;
  }
  // The second's next request begins, well after it became idle (by more
  // than the kernel's ticks: 50 ms at least).
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(second.send_taken("GET " + target.substr(0, 12)));

  // The rest of the limit, idle and newer.
  std::vector<std::unique_ptr<Client>> newer;
  for (size_t i = 2; i < limit; ++i) {
    newer.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(newer.back()->connected());
    ASSERT_TRUE(wait_for_sockets(pid, 2 + i)) << host_sockets(pid);
  }
  // Two new ones: the first kept one gives way, then the oldest newer one.
  Client new_one(port), new_two(port);
  ASSERT_TRUE(new_one.connected());
  EXPECT_TRUE(first.closed_by_host());
  ASSERT_TRUE(new_two.connected());
  EXPECT_TRUE(newer[0]->closed_by_host());
  EXPECT_TRUE(second.open_and_quiet());
  ASSERT_TRUE(second.send_taken(target.substr(12) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  const std::string answer = second.read_to_end();
  EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK");
  EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "00|COLOMBIA");
}

// When no connection at the limit is idle, the one whose request has been
// coming in longest gives way to a new one, and the requests begun on the
// others go on.  A host of its own, whose log says it.
class ComingInConnections : public IdleConnections {};

TEST_F(ComingInConnections, WithNoneIdleTheLongestComingInGivesWayAndTheOthersGoOn) {
  const pid_t pid = host().pid();
  const uint16_t port = host().port();
  const size_t limit = 151;
  ASSERT_TRUE(wait_for_sockets(pid, 1)) << "the host holds connections before the test";
  const std::string target = "/country-code-lookup?" + url_encode({{"datosh", lookup("170")}});
  const std::string rest = target.substr(12) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  std::vector<std::unique_ptr<Client>> begun;
  for (size_t i = 0; i < limit; ++i) {
    begun.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(begun.back()->connected());
    ASSERT_TRUE(begun.back()->send_taken("GET " + target.substr(0, 12)));
    ASSERT_TRUE(wait_for_sockets(pid, 2 + i)) << host_sockets(pid);
  }

  // Two clerks' new connections: the two oldest give way to them, in turn
  // (a newer one begun between them, to be at the limit again).
  for (size_t i : {size_t{0}, size_t{1}}) {
    const Response r = host().post("country-code-lookup", {{"datosh", lookup("170")}});
    EXPECT_EQ(r.status, 200) << r.error << r.body;
    EXPECT_EQ(r.body, "00|COLOMBIA");
    EXPECT_TRUE(begun[i]->closed_by_host()) << i;
    ASSERT_TRUE(wait_for_sockets(pid, limit)) << host_sockets(pid);
    begun.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(begun.back()->connected());
    ASSERT_TRUE(begun.back()->send_taken("GET " + target.substr(0, 12)));
    ASSERT_TRUE(wait_for_sockets(pid, 1 + limit)) << host_sockets(pid);
  }
  for (size_t i = 2; i < begun.size(); ++i) EXPECT_TRUE(begun[i]->open_and_quiet()) << "connection " << i;

  // The next oldest and the newest of the requests begun are answered.
  for (size_t i : {size_t{2}, begun.size() - 1}) {
    ASSERT_TRUE(begun[i]->send_taken(rest));
    const std::string answer = begun[i]->read_to_end();
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK") << i;
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "00|COLOMBIA") << i;
  }
  EXPECT_TRUE(host().wait_for_log("ips-host: at the limit of 151 connections, none idle, the one whose request had "
                                  "been coming in longest (from 127.0.0.1"));
}

// When every request at the limit is whole (here waiting in the host for
// the others of its gather), none gives way: a new connection is closed
// unanswered, and the requests go on (the stop's wait ends them).  A host
// of its own, whose stop waits for nothing.
class WholeRequests : public IdleConnections {
 protected:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"threads", "2"}, {"idle-timeout", "0"}, {"header-timeout", "0"}, {"stop-wait-ms", "0"}},
                .open_files_soft = 256,
                .open_files_hard = 256});
  }
};

TEST_F(WholeRequests, WithEveryRequestWholeNoneGivesWayAndANewConnectionIsClosed) {
  const pid_t pid = host().pid();
  const uint16_t port = host().port();
  const size_t limit = 151;
  ASSERT_TRUE(wait_for_sockets(pid, 1)) << "the host holds connections before the test";
  // Three gathers that never fill: 63 + 63 + 25 requests, each whole.
  const std::string body = url_encode({{"datosh", lookup("170")}});
  std::vector<std::unique_ptr<Client>> whole;
  for (size_t i = 0; i < limit; ++i) {
    const std::string gather = i < 63 ? "a 64" : i < 126 ? "b 64" : "c 64";
    whole.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(whole.back()->connected());
    ASSERT_TRUE(whole.back()->send_taken("POST /country-code-lookup HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Ips-Gather: " +
                                         gather + "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
  }
  ASSERT_TRUE(wait_for_sockets(pid, 1 + limit)) << host_sockets(pid);
  ASSERT_TRUE(host().wait_for_log("ips-host: gather a: 63 of 64 come, waiting"));
  ASSERT_TRUE(host().wait_for_log("ips-host: gather b: 63 of 64 come, waiting"));
  ASSERT_TRUE(host().wait_for_log("ips-host: gather c: 25 of 64 come, waiting"));

  Client refused(port);
  ASSERT_TRUE(refused.connected());  // the system's queue took it; the host closes it
  EXPECT_TRUE(refused.closed_by_host());
  for (size_t i = 0; i < limit; ++i) EXPECT_TRUE(whole[i]->open_and_quiet()) << "connection " << i;
  EXPECT_TRUE(host().wait_for_log("ips-host: at the limit of 151 connections, a new one was closed unanswered: none "
                                  "is idle or has its request coming in (0 gave way, 1 new ones closed unanswered "
                                  "since the last such line)"));

  // At the stop none is answered as done: its gather never came.
  EXPECT_EQ(host().stop(), 1) << host().log();
  for (size_t i : {size_t{0}, size_t{100}, limit - 1}) {
    const std::string answer = whole[i]->read_to_end();
    EXPECT_EQ(answer.find("200 OK"), std::string::npos) << i << answer;
  }
}

// A request that trickles: its line, its headers or its body.
enum class Trickle { kLine, kHeaders, kBody };

std::string trickle_start(Trickle kind) {
  switch (kind) {
    case Trickle::kLine:
      return "GET /occupation-code-lookup?datosh=";
    case Trickle::kHeaders:
      return "GET /occupation-code-lookup?datosh=21 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    case Trickle::kBody:
      return "POST /procedure-save HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
             "Content-Length: 100000\r\n\r\ndatosh=";
  }
  return "";
}

// Two threads under 256 descriptors (151 connections), as above, and every
// request's line and headers, and its body, bound to a second.
class TricklingRequests : public DemoTest {
 protected:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"threads", "2"},
                             {"idle-timeout", "0"},
                             {"header-timeout", "1"},
                             {"body-timeout", "1"},
                             {"body-min-rate", "0"}},
                .open_files_soft = 256,
                .open_files_hard = 256});
  }

  // Nothing the trickling requests asked for was run.
  static void expect_none_run() {
    const std::string log = host().log();
    EXPECT_EQ(log.find("occupation-code-lookup 200"), std::string::npos) << log;
    EXPECT_EQ(log.find("procedure-save 200"), std::string::npos) << log;
  }
};

// A byte every 100 ms keeps the web server's own idle timeout from ever
// coming; the bound holds all the same, and the connection is closed with
// nothing answered.
TEST_F(TricklingRequests, ARequestPastItsBoundIsCutUnansweredAndNotRun) {
  const struct {
    Trickle kind;
    std::string logged;  // what the log says of it
  } cases[] = {
      {Trickle::kLine,
       "ips-host: a request from 127.0.0.1 was cut: its line did not come whole within header-timeout (1 s): not run, "
       "not answered"},
      {Trickle::kHeaders,
       "127.0.0.1 - occupation-code-lookup - - "},
      {Trickle::kBody, "127.0.0.1 POST procedure-save - - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(trickle_start(c.kind));
    Client slow(host().port());
    ASSERT_TRUE(slow.connected());
    ASSERT_TRUE(slow.send_now(trickle_start(c.kind)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int closed = 0;
    while ((closed = slow.closed_now()) == 0 && std::chrono::steady_clock::now() < deadline) {
      slow.send_now("a");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(closed, 1) << "the host answered, or did not close it within a minute";
    EXPECT_TRUE(host().wait_for_log(c.logged)) << host().log();
  }
  const std::string log = host().log();
  EXPECT_NE(log.find(": its line and headers did not come whole within header-timeout (1 s): not run, not answered"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(": its body did not come within body-timeout (1 s): not run, not answered"), std::string::npos)
      << log;
  expect_none_run();
  // A clerk is answered as ever.
  const Response r = host().post("country-code-lookup", {{"datosh", lookup("170")}});
  EXPECT_EQ(r.status, 200) << r.error << r.body;
  EXPECT_EQ(r.body, "00|COLOMBIA");
}

// The limit's worth of trickling connections, reopened as they are cut (the
// three kinds in turn), all open in the host, and every one of them cut at
// its bound and reopened once, before the clerks start; the clerks go on,
// each lookup on a new connection, until every trickling connection has
// been cut and reopened once more, and each is answered (a clerk whose
// connection is closed before any answer sends again, as a browser does).
TEST_F(TricklingRequests, ClerksAreAnsweredBesideTheLimitsWorthOfTricklingConnections) {
  const pid_t pid = host().pid();
  const uint16_t port = host().port();
  const size_t limit = 151;
  ASSERT_TRUE(wait_for_sockets(pid, 1)) << "the host holds connections before the test";
  std::vector<std::unique_ptr<Client>> slow;
  std::vector<Trickle> kinds;
  for (size_t i = 0; i < limit; ++i) {
    kinds.push_back(static_cast<Trickle>(i % 3));
    slow.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(slow.back()->connected());
    ASSERT_TRUE(slow.back()->send_taken(trickle_start(kinds.back())));
  }
  ASSERT_TRUE(wait_for_sockets(pid, 1 + limit)) << host_sockets(pid);

  std::atomic<bool> done{false};
  std::vector<std::atomic<unsigned>> cuts(limit);  // by trickling connection, the times it was cut
  std::thread trickler([&] {
    while (!done.load()) {
      for (size_t i = 0; i < limit; ++i) {
        if (slow[i]->closed_now() != 0) {
          slow[i] = std::make_unique<Client>(port);
          if (slow[i]->connected()) slow[i]->send_now(trickle_start(kinds[i]));
          ++cuts[i];
        } else {
          slow[i]->send_now("a");
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // Whether every trickling connection has been cut `times` times, waiting a
  // minute at most.
  auto all_cut = [&](unsigned times, bool wait) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
      bool all = true;
      for (const auto& n : cuts) all = all && n.load() >= times;
      if (all || !wait || std::chrono::steady_clock::now() > deadline) return all;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  const bool cut_once = all_cut(1, true);
  EXPECT_TRUE(cut_once) << "some trickling connection was never cut";

  constexpr int kClerks = 4, kEach = 10;
  std::vector<std::vector<double>> waits_ms(kClerks);
  std::vector<std::vector<Response>> answers(kClerks);
  std::atomic<size_t> sent_again{0};
  std::vector<std::thread> clerks;
  const auto clerks_deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (int k = 0; k < kClerks; ++k)
    clerks.emplace_back([&, k] {
      while (answers[k].size() < kEach ||
             (cut_once && !all_cut(2, false) && std::chrono::steady_clock::now() < clerks_deadline)) {
        const auto began = std::chrono::steady_clock::now();
        Response r;
        for (int attempt = 0; attempt < 100; ++attempt) {
          r = host().post("country-code-lookup", {{"datosh", lookup("170")}});
          if (r.status != 0) break;
          ++sent_again;
        }
        waits_ms[k].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        answers[k].push_back(std::move(r));
      }
    });
  for (std::thread& t : clerks) t.join();
  EXPECT_TRUE(all_cut(2, false)) << "the clerks ended before every trickling connection was cut again";
  done.store(true);
  trickler.join();

  std::vector<double> sorted;
  for (int k = 0; k < kClerks; ++k)
    for (size_t n = 0; n < answers[k].size(); ++n) {
      EXPECT_EQ(answers[k][n].status, 200) << k << "/" << n << ": " << answers[k][n].error << answers[k][n].body;
      EXPECT_EQ(answers[k][n].body, "00|COLOMBIA") << k << "/" << n;
      sorted.push_back(waits_ms[k][n]);
    }
  size_t reopened = 0;
  for (const auto& n : cuts) reopened += n.load();
  std::sort(sorted.begin(), sorted.end());
  std::cout << "clerks beside " << limit << " trickling connections: " << sorted.size() << " lookups, median "
            << sorted[sorted.size() / 2] << " ms, p99 " << sorted[sorted.size() * 99 / 100] << " ms, longest "
            << sorted.back() << " ms; " << sent_again.load() << " sent again, " << reopened
            << " trickling connections reopened\n";
  EXPECT_TRUE(host().wait_for_log("ips-host: at the limit of 151 connections"));
  expect_none_run();
}

// A soft limit below the hard one is raised to it at the start (`ulimit -Sn
// 64` under a hard 512): at four threads 155 are kept, 341 connections.
TEST(ConnectionLimit, TheSoftLimitIsRaisedToTheHardOne) {
  Host host({.settings = {{"threads", "4"}}, .open_files_soft = 64, .open_files_hard = 512});
  StartLine figures;
  ASSERT_TRUE(start_line(host.log(), &figures)) << host.log();
  EXPECT_EQ(figures.descriptors, 512u);
  EXPECT_EQ(figures.hard, 512u);
  EXPECT_EQ(figures.reserve, 155u);
  EXPECT_EQ(figures.connections, 341u);
  EXPECT_NE(host.log().find("341 connections at most (what its descriptors allow)"), std::string::npos);
}

// At the unit's 65536 (or the most this machine lets the tests give, when
// that is less but still enough) the most the host serves is the limit.
TEST(ConnectionLimit, TheMostServedUnderTheUnitsLimit) {
  rlimit mine{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &mine), 0);
  const uint64_t limit = std::min<uint64_t>(65536, mine.rlim_max);
  if (limit < 551 + 16 + 4000) GTEST_SKIP() << "the tests' hard limit of open files is " << mine.rlim_max;
  Host host({.open_files_soft = limit, .open_files_hard = limit});
  StartLine figures;
  ASSERT_TRUE(start_line(host.log(), &figures)) << host.log();
  EXPECT_EQ(figures.descriptors, limit);
  EXPECT_EQ(figures.reserve, 551u);  // at the default 16 threads
  EXPECT_EQ(figures.connections, 4000u);
  EXPECT_NE(host.log().find("4000 connections at most (the most it serves)"), std::string::npos);
}

// A limit that leaves the host's own files no room beside a few connections
// is a setting to mend: the host does not start (status 2), saying so.
TEST(ConnectionLimit, TooFewDescriptorsForTheThreadsRefuseTheStart) {
  try {
    Host host({.open_files_soft = 256, .open_files_hard = 256});
    FAIL() << "the host started:\n" << host.log();
  } catch (const std::runtime_error& e) {
    const std::string why = e.what();
    EXPECT_NE(why.find("ips-host exited with 2 before listening"), std::string::npos) << why;
    EXPECT_NE(why.find("the limit of open files, 256 (hard limit 256), leaves room for 0 connections: at 16 threads "
                       "the host keeps 567 descriptors for its own files; raise it to 583 or more (ulimit -n, "
                       "LimitNOFILE=) or lower threads"),
              std::string::npos)
        << why;
  }
}

}  // namespace
}  // namespace ips::test
