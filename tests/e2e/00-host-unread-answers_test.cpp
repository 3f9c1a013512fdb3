// Answers whose clients do not read them: together they hold a bounded
// amount of the host's memory, however many they are (past answer-memory
// they wait in a temporary file), a full temporary folder is answered as a
// failure, and a client that takes nothing of its answer for send-timeout
// seconds is closed with a reset.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/small_tmpfs_support.h"

namespace ips::test {
namespace {

// A form-echo body whose answer lists `lines` lines of `width` bytes ("a="
// and the value): up to 100 named once each, more as rounds of 100.
std::string list_body(size_t lines, size_t width) {
  const size_t names = std::min<size_t>(lines, 100);
  EXPECT_EQ(lines % names, 0u) << lines;
  std::string fields;
  for (size_t i = 0; i < names; ++i) fields += i ? ",a" : "a";
  return "fields=" + fields + "&times=" + std::to_string(lines / names) + "&a=" + std::string(width - 2, 'x');
}

const Headers kForm = {{"Content-Type", "application/x-www-form-urlencoded"}};

// Some 5 MB: past the 4 MB from which a list goes on into a file of its own.
const std::string& large_list() {
  static const std::string body = list_body(5000, 1000);
  return body;
}

std::string request_text(const std::string& body) {
  return "POST /form-echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A client connection of the test's own: it sends a request and reads the
// answer only when the test says so.
class Client {
 public:
  explicit Client(uint16_t port) : fd_(connect_to(port)) {}
  ~Client() {
    if (fd_ >= 0) ::close(fd_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool send(const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  // Waits, a minute at most, until the first bytes of the answer have come,
  // reading none of them: whether they came.
  bool answer_begun() {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 60000) == 1;
  }
  // Reads until the end of one answer (by its Content-Length) or of the
  // connection, a minute at most between two reads: the bytes, head and body.
  std::string read_answer(bool* closed) {
    std::string all;
    *closed = false;
    char buf[65536];
    for (;;) {
      const size_t head_end = all.find("\r\n\r\n");
      if (head_end != std::string::npos) {
        const size_t at = all.find("Content-Length: ");
        if (at != std::string::npos && at < head_end &&
            all.size() >= head_end + 4 + std::strtoull(all.c_str() + at + 16, nullptr, 10))
          return all;
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 60000) != 1) return all;
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        *closed = true;
        return all;
      }
      all.append(buf, static_cast<size_t>(n));
    }
  }
  // Reads to the end of the connection, a minute at most between two
  // reads: the error that ended it (0 for an orderly end, -1 for none in a
  // minute), the bytes read in *bytes.
  int read_to_end(std::string* bytes) {
    char buf[65536];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 60000) != 1) return -1;
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n == 0) return 0;
      if (n < 0) return errno;
      bytes->append(buf, static_cast<size_t>(n));
    }
  }
  // The port of the client's end.
  uint16_t local_port() const {
    sockaddr_in at{};
    socklen_t length = sizeof at;
    return ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length) == 0 ? ntohs(at.sin_port) : 0;
  }
  bool connected() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The body of a whole answer read by Client (after its head).
std::string body_of(const std::string& answer) {
  const size_t at = answer.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

// The system's sockets of 127.0.0.1:`port` towards a client at `client`
// (/proc/net/tcp), each as its state and the bytes queued to send, both as
// the system writes them (state 04 is FIN-WAIT-1): "" when there is none.
std::string sockets_towards(uint16_t port, uint16_t client) {
  std::ifstream table("/proc/net/tcp");
  std::string line, found;
  std::getline(table, line);  // the titles
  while (std::getline(table, line)) {
    char local[64], remote[64], state[8], queues[40];
    if (std::sscanf(line.c_str(), "%*s %63s %63s %7s %39s", local, remote, state, queues) != 4) continue;
    const char* lp = std::strchr(local, ':');
    const char* rp = std::strchr(remote, ':');
    if (lp && rp && std::strtoul(lp + 1, nullptr, 16) == port && std::strtoul(rp + 1, nullptr, 16) == client)
      found += std::string("state ") + state + ", queued to send (hex) " + queues + "\n";
  }
  return found;
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// ---- memory ------------------------------------------------------------------

// A host with 16 MB for the answers waiting in memory.
class UnreadAnswers : public HostTest {
 public:
  static constexpr long kAnswerMemoryKb = 16 * 1024;
  static void SetUpTestSuite() {
    start({.settings = {{"threads", "4"}, {"answer-memory", std::to_string(kAnswerMemoryKb * 1024)}}});
  }
};

// However many clients ask for a large list and read nothing of it, the
// host holds the answers' room in memory and a few tens of kB a connection
// (the web server's buffers); every answer still comes whole, byte for
// byte, once its client reads.
TEST_F(UnreadAnswers, HoldABoundedMemoryWhateverTheirNumber) {
  if (const char* other = std::getenv("IPS_E2E_BUILD"); other && *other)
    GTEST_SKIP() << "a sanitized host: its allocator keeps what is freed for a while";
  // The list read whole, on each thread: what any answer costs while made.
  Response whole = host().request("POST", "/form-echo", large_list(), kForm);
  ASSERT_EQ(whole.status, 200) << whole.error;
  ASSERT_GT(whole.body.size(), size_t{5000} * 1000);
  for (int i = 0; i < 8; ++i) ASSERT_EQ(host().request("POST", "/form-echo", large_list(), kForm).status, 200);
  const long before = status_kb(host().pid(), "VmRSS");
  ASSERT_GT(before, 0);

  // Some 1.6 GB of answers unread, were they kept in memory.
  constexpr size_t kClients = 320;
  std::vector<std::unique_ptr<Client>> clients;
  for (size_t i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<Client>(host().port()));
    ASSERT_TRUE(clients.back()->connected()) << i;
    ASSERT_TRUE(clients.back()->send(request_text(large_list()))) << i;
  }
  for (size_t i = 0; i < kClients; ++i) ASSERT_TRUE(clients[i]->answer_begun()) << i;
  const long held = status_kb(host().pid(), "VmRSS") - before;
  // The answers' room, 64 kB a connection, and 24 MB for the lists being
  // made on the four threads.
  EXPECT_LT(held, kAnswerMemoryKb + long{kClients} * 64 + 24 * 1024) << "kB held by " << kClients << " unread answers";
  std::fprintf(stderr, "VmRSS %ld kB before, %ld kB more with %zu unread answers\n", before, held, kClients);

  // Read at last, first and last comers alike: every byte of the list.
  for (size_t i : {size_t{0}, size_t{1}, kClients / 2, kClients - 1}) {
    bool closed = false;
    const std::string answer = clients[i]->read_answer(&closed);
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK") << i;
    EXPECT_TRUE(body_of(answer) == whole.body) << i << ": " << body_of(answer).size() << " bytes";
  }
}

// ---- the file of the answers ---------------------------------------------------

// With no room in memory every answer but the smallest goes out from the
// file: the same bytes as from memory, whatever their length against the
// file's blocks of 64 kB.
class AnswersFromTheFile : public HostTest {
 public:
  static void SetUpTestSuite() { start({.settings = {{"threads", "2"}, {"answer-memory", "0"}}}); }
};

TEST_F(AnswersFromTheFile, SendTheSameBytesAsFromMemory) {
  Host in_memory({.settings = {{"threads", "2"}}});
  struct Case {
    size_t lines, width;
  };
  // Under the 8 kB that always stay in memory; one and several blocks and
  // a byte past; past the megabyte from which an answer goes out as it is
  // made; past the 4 MB from which a list has a file of its own.
  const Case cases[] = {{4, 500}, {64, 1024}, {65, 1008}, {200, 1000}, {1500, 999}, {4500, 1001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines of " + std::to_string(c.width));
    const std::string body = list_body(c.lines, c.width);
    Response expected = in_memory.request("POST", "/form-echo", body, kForm);
    Response from_file = host().request("POST", "/form-echo", body, kForm);
    ASSERT_EQ(expected.status, 200) << expected.error;
    ASSERT_EQ(from_file.status, 200) << from_file.error;
    EXPECT_EQ(from_file.body.size(), expected.body.size());
    EXPECT_TRUE(from_file.body == expected.body);
  }
}

// A temporary folder that cannot take an answer: the answer is a failure,
// whole, never one cut short, and the room it took is given back.
TEST(AnswersPastAFullDisk, AreAnsweredAsAFailure) {
  SmallTmpfs tmp("unread-answers");
  std::string why;
  if (!tmp.mount(8 << 20, &why)) GTEST_SKIP() << why;
  Host host({.settings = {{"threads", "2"}, {"answer-memory", "0"}}, .env = {{"TMPDIR", tmp.folder()}}});
  ASSERT_TRUE(tmp.leave_room(2 << 20));
  Response large = host.request("POST", "/form-echo", list_body(3000, 1000), kForm);  // 3 MB
  EXPECT_EQ(large.status, 500) << large.error;
  EXPECT_EQ(large.body, "the answer could not be kept for sending\n");
  EXPECT_TRUE(host.wait_for_log("its answer could not wait for its client: writing the temporary file of the "
                                "answers: No space left on device"))
      << host.log();
  // What fits goes out, again and again: the failed answer's blocks are free.
  std::string first;
  for (int i = 0; i < 4; ++i) {
    Response fits = host.request("POST", "/form-echo", list_body(1500, 1000), kForm);  // 1.5 MB
    ASSERT_EQ(fits.status, 200) << i << " " << fits.error;
    ASSERT_GT(fits.body.size(), size_t{1500} * 1000);
    if (i == 0) first = fits.body;
    EXPECT_TRUE(fits.body == first) << i;
  }
  Response small = host.request("POST", "/form-echo", list_body(2, 100), kForm);
  EXPECT_EQ(small.status, 200) << small.error;
}

// ---- the send bound ------------------------------------------------------------

// A send bound of a second beside an idle bound of an hour.
class SendTimeout : public HostTest {
 public:
  static void SetUpTestSuite() {
    start({.settings = {{"threads", "2"}, {"send-timeout", "1"}, {"idle-timeout", "3600"}}});
  }
};

// The connection is closed with a reset: the host's system drops at once
// the bytes it still held for the client (an orderly close would leave its
// socket in FIN-WAIT-1, sending them for minutes to a client that takes
// nothing), and the client, reading at last, finds part of the answer and
// then the reset, never the answer whole.
TEST_F(SendTimeout, AClientThatTakesNothingOfItsAnswerIsReset) {
  Client client(host().port());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.send(request_text(large_list())));
  ASSERT_TRUE(client.answer_begun());
  EXPECT_TRUE(host().wait_for_log("form-echo 200 00")) << host().log();
  EXPECT_TRUE(host().wait_for_log("its client took nothing of the answer for 1 s: closed with a reset"))
      << host().log();
  // The host's socket towards the client goes with the close (the web
  // server closes it right after the line); a minute at most.
  const uint16_t client_port = client.local_port();
  ASSERT_NE(client_port, 0);
  std::string left = sockets_towards(host().port(), client_port);
  for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
       !left.empty() && std::chrono::steady_clock::now() < until;
       left = sockets_towards(host().port(), client_port))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(left, "") << "the host's socket towards port " << client_port;
  std::string answer;
  EXPECT_EQ(client.read_to_end(&answer), ECONNRESET) << "after " << answer.size() << " bytes";
  EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK");
  EXPECT_LT(body_of(answer).size(), size_t{5000} * 1000);
}

// Once its answer is out the connection is idle again, kept for the idle
// bound, not the send bound: a few send bounds later its next request is
// answered on it.  (A busy machine only makes the pause longer than the
// bound the host should not apply.)
TEST_F(SendTimeout, AnAnswerReadWholeLeavesTheConnectionToTheIdleBound) {
  const size_t cut_before = count_of(host().log(), "took nothing of the answer");
  Client client(host().port());
  ASSERT_TRUE(client.connected());
  const std::string small = list_body(3, 20), large = list_body(2000, 1000);
  for (const std::string& body : {small, large}) {
    ASSERT_TRUE(client.send(request_text(body)));
    bool closed = false;
    std::string answer = client.read_answer(&closed);
    ASSERT_FALSE(closed);
    ASSERT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(client.send(request_text(small)));
    answer = client.read_answer(&closed);
    EXPECT_FALSE(closed) << body.size();
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK") << body.size();
  }
  EXPECT_EQ(count_of(host().log(), "took nothing of the answer"), cut_before) << host().log();
}

}  // namespace
}  // namespace ips::test
