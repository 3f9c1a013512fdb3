// ips-host under clients that come all at once, and clients that shut down
// their sending side after their request.  The requests are put in the
// host's sockets while the host is held stopped (SIGSTOP): when it goes on,
// everything they sent is there at once, whatever the machine's load.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-gr-ser.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/host_fixture.h"

namespace ips::test {
namespace {

using Clock = std::chrono::steady_clock;

// The host held stopped while one lives: everything sent meanwhile waits in
// its sockets (and new connections in its listening socket's queue).
class HostHeld {
 public:
  explicit HostHeld(const Host& host) : pid_(host.pid()) {
    ::kill(pid_, SIGSTOP);
    // Stopped once every thread is: the state of the process reads "T".
    const auto until = Clock::now() + std::chrono::minutes(1);
    while (state() != 'T' && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    held_ = state() == 'T';
  }
  ~HostHeld() { ::kill(pid_, SIGCONT); }
  HostHeld(const HostHeld&) = delete;
  HostHeld& operator=(const HostHeld&) = delete;
  bool held() const { return held_; }

 private:
  char state() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
  }
  pid_t pid_;
  bool held_ = false;
};

bool send_all(int fd, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string post_request(const std::string& module, const std::string& body, bool close) {
  return "POST /" + module + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + (close ? "Connection: close\r\n" : "") +
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Whether `got` holds a whole answer (its headers and Content-Length bytes).
bool whole_answer(const std::string& got) {
  const size_t end = got.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  const size_t at = got.find("Content-Length: ");
  if (at == std::string::npos || at > end) return false;
  return got.size() >= end + 4 + std::stoul(got.substr(at + 16));
}

// Reads one answer on each connection, all at once, until each has a whole
// answer or its connection ended; a minute at most in all (a host that
// leaves requests waiting fails the test, instead of hanging it).  What
// came on each, in their order.
std::vector<std::string> read_answers(const std::vector<int>& fds) {
  std::vector<std::string> got(fds.size());
  std::vector<bool> done(fds.size(), false);
  size_t left = fds.size();
  const auto until = Clock::now() + std::chrono::minutes(1);
  char buf[16384];
  while (left > 0 && Clock::now() < until) {
    std::vector<pollfd> polled;
    std::vector<size_t> which;
    for (size_t i = 0; i < fds.size(); ++i)
      if (!done[i]) {
        polled.push_back({fds[i], POLLIN, 0});
        which.push_back(i);
      }
    if (::poll(polled.data(), polled.size(), 1000) <= 0) continue;
    for (size_t k = 0; k < polled.size(); ++k) {
      if (!polled[k].revents) continue;
      const size_t i = which[k];
      const ssize_t n = ::recv(fds[i], buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) got[i].append(buf, static_cast<size_t>(n));
      if (n == 0 || (n < 0 && errno != EAGAIN) || whole_answer(got[i])) {
        done[i] = true;
        --left;
      }
    }
  }
  return got;
}

std::string body_of(const std::string& answer) {
  const size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "" : answer.substr(end + 4);
}

void close_all(std::vector<int>& fds) {
  for (int fd : fds)
    if (fd >= 0) ::close(fd);
  fds.clear();
}

// ---- all at once -------------------------------------------------------

// A host of one worker thread, whose connections never time out: a
// request it leaves waiting waits for good (and fails the test).
class ReadyAtOnce : public HostTest {
 public:
  static void SetUpTestSuite() { start({.settings = {{"threads", "1"}, {"idle-timeout", "0"}}}); }
};

// The web server takes the ready connections in batches of 128; a batch
// that comes full must not leave its connections waiting for the next
// event.  Each case: that many kept connections, idle on the one worker
// thread, each get a request while the host is held, so that all are ready
// at once when it goes on.
TEST_F(ReadyAtOnce, EveryReadyConnectionIsAnsweredWhateverTheirNumber) {
  const std::string request = post_request("fixed-page", "datosh=x", /*close=*/false);
  for (size_t count : {127u, 128u, 129u, 255u, 256u}) {
    std::vector<int> fds;
    for (size_t i = 0; i < count; ++i) fds.push_back(connect_to(host().port()));
    for (int fd : fds) ASSERT_TRUE(fd >= 0 && send_all(fd, request)) << count;
    for (const std::string& got : read_answers(fds)) ASSERT_EQ(body_of(got), "00|FIXED") << count << ": " << got;
    {
      HostHeld held(host());
      ASSERT_TRUE(held.held());
      for (int fd : fds) ASSERT_TRUE(send_all(fd, request)) << count;
    }
    size_t answered = 0;
    for (const std::string& got : read_answers(fds)) answered += body_of(got) == "00|FIXED";
    EXPECT_EQ(answered, count) << "of " << count << " connections ready at once";
    close_all(fds);
  }
}

// The storm as clients make it: a host of 16 threads, 1,000 new connections
// at once, each with one request and "Connection: close", a few rounds.
class Storm : public HostTest {
 public:
  static void SetUpTestSuite() { start({.settings = {{"threads", "16"}}}); }
};

TEST_F(Storm, ThousandNewConnectionsAtOnceAreAllAnsweredRoundAfterRound) {
  const std::string request = post_request("fixed-page", "datosh=x", /*close=*/true);
  for (int round = 0; round < 3; ++round) {
    std::vector<int> fds;
    {
      HostHeld held(host());
      ASSERT_TRUE(held.held());
      for (int i = 0; i < 1000; ++i) {
        fds.push_back(connect_to(host().port()));
        ASSERT_TRUE(fds.back() >= 0 && send_all(fds.back(), request)) << "round " << round << ", connection " << i;
      }
    }
    size_t answered = 0;
    for (const std::string& got : read_answers(fds)) answered += body_of(got) == "00|FIXED";
    EXPECT_EQ(answered, 1000u) << "round " << round;
    close_all(fds);
  }
}

// ---- half-closes ---------------------------------------------------------

const std::string kGroups = demo::Writer::company(rec::ARCHIVO_GR_SER.default_name);

class HalfClose : public DemoTest {
 protected:
  static std::string save(std::string_view action, std::string_view code) {
    std::string d = kSession + "|" + kCompany + "|01|" + std::string(action) + "|" + std::string(code);
    if (action == "7") d += "|SERVICIOS DE AMBULANCIA|80|200|28150501";
    return url_encode(Fields{{"datosh", d}});
  }
  static bool stored(std::string_view code) {
    for (const std::string& r : records_of(kGroups, rec::ARCHIVO_GR_SER))
      if (r.compare(0, code.size(), code) == 0) return true;
    return false;
  }
  // Sends `request` and shuts down the sending side right after it, or
  // while the host is held (`held`: the request and its end are both there
  // when the host reads); what the host sent back then.
  std::string send_and_half_close(const std::string& request, bool held = false) {
    const int fd = connect_to(host().port());
    EXPECT_GE(fd, 0);
    if (fd < 0) return "";
    {
      std::unique_ptr<HostHeld> hold;
      if (held) {
        hold = std::make_unique<HostHeld>(host());
        EXPECT_TRUE(hold->held());
      }
      EXPECT_TRUE(send_all(fd, request));
      ::shutdown(fd, SHUT_WR);
    }
    std::vector<int> fds = {fd};
    std::string got = read_answers(fds).at(0);
    close_all(fds);
    return got;
  }
};

// The save's commit is flushed before its answer, the connection suspended
// meanwhile; the end of the client's sending side comes before, with or
// after the request's last bytes are read, or while it is suspended.  Round
// after round (a create, then a delete of the same group; every other
// round with the host held while both are sent), each save is answered as
// done and is done.
TEST_F(HalfClose, ASaveSentThenHalfClosedIsAnsweredAndStored) {
  for (int round = 0; round < 24; ++round) {
    const bool held = round % 2 == 1;
    const std::string create = send_and_half_close(post_request("service-group-save", save("7", "84"), false), held);
    EXPECT_NE(create.find("Proceso terminado!"), std::string::npos) << "round " << round << ": " << create;
    EXPECT_TRUE(stored("84")) << "round " << round;
    const std::string remove = send_and_half_close(post_request("service-group-save", save("9", "84"), false), held);
    EXPECT_NE(remove.find("Proceso terminado!"), std::string::npos) << "round " << round << ": " << remove;
    EXPECT_FALSE(stored("84")) << "round " << round;
  }
  EXPECT_EQ(host().log().find("service-group-save - "), std::string::npos) << "a save done and not answered";
}

// The same saves on a host of one worker thread that also holds a kept
// connection, idle since before each save's connection came (and never
// closed for idleness: idle-timeout 0).  At each turn the web server looks
// first at the least recently active connection of its thread (for its
// timeout), then serves the ready ones, reading first from those that wait
// for bytes; a resumed connection counts as ready.  Alone on its thread, a
// resumed save is that least recent connection and is answered before
// anything more is read from it; beside an older one it is served as
// ready, and read first if it still waited for bytes when it was
// suspended.  With the host held while the save and the end of the
// client's sending side are sent, that end is in the socket before the
// save is read (one round in four is not held: the end comes while the
// save runs).  Each save is answered and done, and the kept connection is
// still served after them.
class HalfCloseBesideKept : public HalfClose {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"threads", "1"}, {"idle-timeout", "0"}}}); }
};

TEST_F(HalfCloseBesideKept, ASaveHalfClosedBesideAnOlderConnectionIsAnsweredAndStored) {
  const std::string ask = post_request("fixed-page", "datosh=x", /*close=*/false);
  std::vector<int> kept = {connect_to(host().port())};
  ASSERT_GE(kept[0], 0);
  ASSERT_TRUE(send_all(kept[0], ask));
  ASSERT_EQ(body_of(read_answers(kept).at(0)), "00|FIXED");
  for (int round = 0; round < 8; ++round) {
    const bool held = round % 4 != 3;
    const std::string create = send_and_half_close(post_request("service-group-save", save("7", "86"), false), held);
    EXPECT_NE(create.find("Proceso terminado!"), std::string::npos) << "round " << round << ": " << create;
    EXPECT_TRUE(stored("86")) << "round " << round;
    const std::string remove = send_and_half_close(post_request("service-group-save", save("9", "86"), false), held);
    EXPECT_NE(remove.find("Proceso terminado!"), std::string::npos) << "round " << round << ": " << remove;
    EXPECT_FALSE(stored("86")) << "round " << round;
  }
  ASSERT_TRUE(send_all(kept[0], ask));
  EXPECT_EQ(body_of(read_answers(kept).at(0)), "00|FIXED") << "the kept connection after the saves";
  close_all(kept);
  EXPECT_EQ(host().log().find("service-group-save - "), std::string::npos) << "a save done and not answered";
}

// A body cut short by the half-close is no request: nothing is done, nothing
// answered.  The web server sees no end of the connection that came with
// its last bytes, and closes it at idle-timeout (1 s here).
class HalfCloseCutShort : public HalfClose {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"idle-timeout", "1"}}}); }
};

TEST_F(HalfCloseCutShort, ASaveWhoseBodyIsCutShortIsNeitherDoneNorAnswered) {
  std::string request = post_request("service-group-save", save("7", "85"), false);
  const size_t length_at = request.find("Content-Length: ") + 16;
  const size_t length_end = request.find("\r\n", length_at);
  const size_t length = std::stoul(request.substr(length_at, length_end - length_at));
  request.replace(length_at, length_end - length_at, std::to_string(length + 10));
  EXPECT_EQ(send_and_half_close(request), "");
  EXPECT_FALSE(stored("85"));
  EXPECT_EQ(host().log().find("service-group-save 200"), std::string::npos) << host().log();
}

}  // namespace
}  // namespace ips::test
