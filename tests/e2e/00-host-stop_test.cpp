// ips-host's stop: one that comes as soon as the host listens, many times
// over, or the moment its port is open; a request that comes as the stop's
// wait ends; and one whose wait for the running requests ends before
// they do (the host ends with its own status, the log names each request
// cut, and what the cut requests stored is on file once).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-pacientes.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/shell_run_support.h"

extern char** environ;

namespace ips::test {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// An invoice-detail line of the patient import: a new patient `id`.
std::string detail_line(int id) {
  std::vector<std::string> f(38, "0");
  const std::vector<std::string> set = {"1", "FE", "FV", "000001", "20210426", "001", "CC", std::to_string(id),
                                        "1980-01-01", "11", "001", "NOMBRE", "", "APELLIDO", "", "F"};
  for (size_t i = 0; i < set.size(); ++i) f[i] = set[i];
  std::string line;
  for (size_t i = 0; i < f.size(); ++i) line += (i ? "," : "") + f[i];
  return line;
}

// SIGTERM with the stop's wait shorter than the requests: one whose answer
// waits on a flush to disk, one in its module holding the import file's
// same-work turn, and an import of that file and another request waiting
// for the turn.  The flush and the holder last until the test lets them go,
// once the stop has cut the four: however slow the machine, none of them
// ends within the stop's wait.  The daemon is not stopped with a connection suspended: the
// host exits with 1 (requests cut off), not by SIGABRT; the import, which
// the stop waits for, stores its patients, and after a restart they are
// on file once.
TEST(HostStop, TheWaitEndsWithRequestsOnAFlushAndOnAHold) {
  const std::string patients = std::string(demo::kDataRoot) + kCompany + "\\CONTROL\\KQ-PACIE.DAT";
  const std::string import_file = "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\DetalleFE20210426.csv";
  Host host({.settings = {{"stop-wait-ms", "300"}, {"test-clock", "20210427101500"}}});
  copy_demo(host.root());
  use_root(host.root());
  const size_t before = records_of(patients, rec::ARCHIVO_PACIENTES).size();
  // Loaded before the holder's time runs: without its file the import
  // answers so and touches nothing.
  ASSERT_EQ(host.post("patient-csv-import", {{"datosh", datosh({kCompany, "\\CONTROL\\"})}}).status, 200);
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back(detail_line(82000000 + i));
  write_flat(import_file, lines);

  // The file whose making lets the flush and the holder go.
  const std::string release = host.folder() + "/release";
  std::vector<Response> answers(4);
  std::vector<std::thread> clients;
  auto post = [&](size_t i, std::string module, Fields fields) {
    clients.emplace_back([&, i, module, fields] { answers[i] = host.post(module, fields); });
  };
  post(0, "form-echo", {{"fields", "f"}, {"f", "1"}, {"flush-ms", "600000"}, {"until", release}});
  ASSERT_TRUE(host.wait_for_log("form-echo: its answer waits for a flush", 1)) << host.log();
  post(1, "form-echo", {{"fields", "h"}, {"h", "1"}, {"hold", import_file}, {"sleep-ms", "600000"},
               {"until", release}});
  ASSERT_TRUE(host.wait_for_log("form-echo: holding", 1)) << host.log();
  post(2, "patient-csv-import", {{"datosh", datosh({kCompany, "\\CONTROL\\"})}});
  ASSERT_TRUE(host.wait_for_log("form-echo: the hold is waited for", 1)) << host.log();
  post(3, "form-echo", {{"fields", "w"}, {"w", "1"}, {"hold", import_file}});
  ASSERT_TRUE(host.wait_for_log("form-echo: waiting for the hold", 2)) << host.log();

  int stopped = 0;
  std::thread stop([&] { stopped = host.stop(); });
  EXPECT_TRUE(host.wait_for_log("ips-host: cut at the stop: ", 4)) << host.log();
  { std::ofstream made(release); }
  stop.join();
  EXPECT_EQ(stopped, 1) << host.log();
  for (auto& t : clients) t.join();
  const std::string log = host.log();
  EXPECT_TRUE(has(log, "ips-host: 4 requests still running at stop\n")) << log;
  EXPECT_EQ(occurrences(log, "ips-host: cut at the stop: form-echo from 127.0.0.1, "), 3u) << log;
  EXPECT_EQ(occurrences(log, ", its answer waiting for its changes to reach the disk\n"), 1u) << log;
  EXPECT_TRUE(has(log, "ips-host: cut at the stop: patient-csv-import from 127.0.0.1, ")) << log;
  EXPECT_EQ(occurrences(log, ", still in its module (the stop waits for its end)\n"), 3u) << log;
  EXPECT_TRUE(has(log, "ips-host: stopped, not cleanly\n")) << log;
  // The answer that waited on its flush never went out as saved.
  EXPECT_NE(answers[0].status, 200) << answers[0].body;

  host.restart();
  EXPECT_EQ(records_of(patients, rec::ARCHIVO_PACIENTES).size(), before + 300);
  EXPECT_EQ(host.stop(), 0) << host.log();
}


// A host started on `dir`'s root and settings file (host.conf), its log in
// host.log, with `preload` in its LD_PRELOAD, listening on `listen`; its
// process, or -1.
pid_t spawn_plain_host(const std::string& dir, const std::string& preload, const std::string& listen) {
  std::vector<std::string> args = {host_program(), "--root",  dir + "/root", "--listen",   listen,
                                   "--modules",    test_module_folder(), "--pages", IPS_PAGES_DIR, "--settings",
                                   dir + "/host.conf"};
  std::vector<std::string> env;
  std::string sanitizer = "verify_asan_link_order=0";  // a sanitized host's runtime is not loaded first
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "IPS_", 4) == 0 || std::strncmp(*e, "LD_PRELOAD=", 11) == 0) continue;
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) sanitizer = std::string(*e + 13) + ":" + sanitizer;
    else env.emplace_back(*e);
  }
  env.push_back("LD_PRELOAD=" + preload_entry(preload));
  env.push_back("ASAN_OPTIONS=" + sanitizer);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string log = dir + "/host.log";
  const int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log_fd < 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(log_fd, 1);
    ::dup2(log_fd, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(log_fd);
  return pid;
}

// As spawn_plain_host on any free port; its port once it listens.
struct PlainHost {
  pid_t pid = -1;
  uint16_t port = 0;
};
PlainHost start_plain_host(const std::string& dir, const std::string& preload) {
  PlainHost h;
  h.pid = spawn_plain_host(dir, preload, "127.0.0.1:0");
  const std::string log = dir + "/host.log";
  const std::string marker = "ips-host listening on 127.0.0.1:";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (h.pid > 0 && std::chrono::steady_clock::now() < deadline) {
    const std::string text = file_bytes(log);
    const size_t at = text.find(marker);
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      h.port = static_cast<uint16_t>(std::strtoul(text.c_str() + at + marker.size(), nullptr, 10));
      break;
    }
    int status = 0;
    if (::waitpid(h.pid, &status, WNOHANG) == h.pid) h.pid = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return h;
}

// A port of 127.0.0.1 kept for a host to listen on: bound, not listening,
// with SO_REUSEADDR, which lets the host's listening socket (SO_REUSEADDR
// too) bind it and keeps any other program's bind off it meanwhile.  So
// whatever answers a connection to it is the host.
class KeptPort {
 public:
  KeptPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~KeptPort() { ::close(fd_); }
  KeptPort(const KeptPort&) = delete;
  KeptPort& operator=(const KeptPort&) = delete;
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// Whether a connection to 127.0.0.1:port is taken (closed at once).
bool port_takes_a_connection(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  const bool taken = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return taken;
}

// The host's exit status once it ends (128 + the signal that ended it; -1
// when it still ran after a minute, and was killed).
int wait_for_end(pid_t pid) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// SIGTERM as soon as the host listens, connections coming all the while
// (as the first request of a client, or a proxy's look, may come at that
// instant): the server's threads are at work on the listening socket as
// the stop begins.  Each removal from an epoll set that the stopping
// thread makes is held up a moment, as a busy machine may hold that thread
// up, so that the server's threads act on the same sets in the meantime.
// Every run stops cleanly, exit 0, never by the HTTP library's abort.
TEST(HostStop, AStopAsSoonAsTheHostListensEndsCleanly) {
  const std::string dir = make_temp_folder("ips-stop-at-listen");
  fs::create_directories(dir + "/root");
  std::ofstream(dir + "/host.conf") << "threads = 16\n";
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const PlainHost h = start_plain_host(dir, IPS_SLOW_LISTEN_REMOVAL);
    ASSERT_GT(h.pid, 0) << file_bytes(dir + "/host.log");
    ASSERT_GT(h.port, 0) << file_bytes(dir + "/host.log");
    std::atomic<bool> stopped{false};
    std::vector<std::thread> clients;
    for (int i = 0; i < 2; ++i)
      clients.emplace_back([&] {
        while (!stopped) {
          HttpConnection c(h.port);
          c.request("GET", "/fixed-page", "", {}, false);
        }
      });
    ::kill(h.pid, SIGTERM);
    const int status = wait_for_end(h.pid);
    stopped = true;
    for (auto& t : clients) t.join();
    const std::string whole = file_bytes(dir + "/host.log");
    const std::string log = whole.substr(whole.size() > 4000 ? whole.size() - 4000 : 0);  // its last lines
    ASSERT_EQ(status, 0) << log;
    EXPECT_TRUE(has(log, "ips-host: SIGTERM, stopping\n")) << log;
    ASSERT_TRUE(has(log, "ips-host: stopped\n")) << log;
  }
  fs::remove_all(dir);
}

// A stop signal sent while the start is held just before the port opens
// (at its hold of the store, after the store's opening), by a debugger
// that holds every thread of the host, the one that waits for the start's
// stop signals among them: the start finds it pending as it comes to open
// the port, and ends as a stop during the start does (7), nothing served.
TEST(HostStop, AStopSentJustBeforeThePortOpensEndsTheStart) {
  if (std::system("command -v gdb > /dev/null 2>&1") != 0) GTEST_SKIP() << "no gdb here to hold the start";
  const std::string dir = make_temp_folder("ips-stop-before-listen");
  const std::string root = dir + "/root";
  copy_demo(root);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string command =
        "gdb -q -batch -ex 'set breakpoint pending on' -ex 'handle SIGTERM nostop noprint pass' "
        "-ex 'break ips::files::RootLock::hold_store' -ex run "
        "-ex 'python import os; os.kill(gdb.selected_inferior().pid, 15)' -ex delete -ex continue --args " +
        shell_word(host_program()) + " --root '" + root + "' --listen 127.0.0.1:0 --modules " +
        shell_word(module_folder()) + " --pages " + shell_word(IPS_PAGES_DIR);
    const ToolRun r = run_without_test_settings(command);
    const std::string& log = r.err;  // the host's, with the debugger's
    if (!has(r.out, "Breakpoint 1, ") && !has(r.out, "hit Breakpoint 1"))
      GTEST_SKIP() << "gdb cannot hold the host here: " << r.out << r.err;
    // The line is the start's last, written as it exits 7; gdb tells the
    // status unless the exit came while it still looked at the threads.
    EXPECT_TRUE(has(log, "ips-host: SIGTERM during the start, before serving: stopped, nothing served")) << log;
    if (has(r.out, "[Inferior 1 (process")) {
      EXPECT_TRUE(has(r.out, "exited with code 07]")) << r.out << log;
    }
    EXPECT_FALSE(has(log, "listening on")) << log;
  }
  fs::remove_all(dir);
}

// A stop signal from the moment the host's port is open is the serving
// host's stop, whatever the start still does after opening it: at the
// first moment the port takes a connection (the web server may not even
// run yet), and the moment a first request is answered (before the host
// says it listens).  Each ends as a stop does, exit 0 with its own lines,
// never as a stop during the start (7).  The port is kept for the host
// (KeptPort) so that what takes the connection is the host.
TEST(HostStop, AStopOnceThePortIsOpenIsTheServingHostsStop) {
  const std::string dir = make_temp_folder("ips-stop-once-open");
  fs::create_directories(dir + "/root");
  std::ofstream(dir + "/host.conf") << "threads = 16\n";
  struct Moment {
    const char* name;
    bool first_answer;  // false: the port's first connection
  };
  for (const Moment& moment : {Moment{"the port's first connection", false}, Moment{"a first answer", true}}) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(std::string(moment.name) + ", round " + std::to_string(round));
      const KeptPort kept;
      ASSERT_GT(kept.port(), 0);
      const pid_t pid = spawn_plain_host(dir, "", "127.0.0.1:" + std::to_string(kept.port()));
      ASSERT_GT(pid, 0);
      bool reached = false;
      for (const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
           !reached && std::chrono::steady_clock::now() < until && ::kill(pid, 0) == 0;) {
        if (moment.first_answer) {
          HttpConnection c(kept.port());
          reached = c.request("GET", "/fixed-page", "", {}, false).status == 200;
        } else {
          reached = port_takes_a_connection(kept.port());
        }
      }
      if (reached) ::kill(pid, SIGTERM);
      const int status = wait_for_end(pid);  // also of a host that ended before (a zombie until then)
      const std::string log = file_bytes(dir + "/host.log");
      ASSERT_TRUE(reached) << log;
      EXPECT_EQ(status, 0) << log;
      EXPECT_FALSE(has(log, "during the start")) << log;
      EXPECT_TRUE(has(log, "ips-host: SIGTERM, stopping\n")) << log;
      ASSERT_TRUE(has(log, "ips-host: stopped\n")) << log;
    }
  }
  fs::remove_all(dir);
}

// A request whose headers come on a connection kept open from before the
// stop, once the stop's wait for the requests already sent has ended, is
// either waited for or not run at all.  The stop is held there
// (test-stop-hold): a request sent then is counted before the stop takes no
// more requests, and the stop waits for it (its answer waiting on a flush
// meanwhile), which is answered whole; one
// sent once the stop takes no more (its line in the log) is not run, its
// connection closed unanswered.  The stop is clean, exit 0.
TEST(HostStop, ARequestAsTheStopEndsItsWaitIsWaitedForOrNotRun) {
  const std::string dir = make_temp_folder("ips-stop-gate");
  const std::string hold = dir + "/hold", release = dir + "/release";
  Host host({.settings = {{"test-stop-hold", hold}, {"stop-wait-ms", "600000"}}});
  HttpConnection kept(host.port()), late(host.port());
  const std::string form = "application/x-www-form-urlencoded";
  ASSERT_EQ(kept.request("POST", "/form-echo", "fields=f&f=1", {{"Content-Type", form}}).status, 200);
  ASSERT_EQ(late.request("POST", "/form-echo", "fields=f&f=2", {{"Content-Type", form}}).status, 200);

  int stopped = -2;
  std::thread stop([&] { stopped = host.stop(600000); });
  ASSERT_TRUE(host.wait_for_log("ips-host: the stop holds before it takes no more requests")) << host.log();
  Response waited;
  std::thread client([&] {
    waited = kept.request("POST", "/form-echo",
                          "fields=n&n=1&flush-ms=600000&until=" + url_encode(release), {{"Content-Type", form}});
  });
  // Its answer waits on a flush, its worker thread free for the other
  // connection's request (which may be that thread's too).
  ASSERT_TRUE(host.wait_for_log("form-echo: its answer waits for a flush")) << host.log();
  { std::ofstream made(hold); }
  ASSERT_TRUE(host.wait_for_log("ips-host: the stop takes no more requests (test-stop-hold)")) << host.log();
  const Response refused =
      late.request("POST", "/form-echo", "fields=r&r=1&sleep-ms=1", {{"Content-Type", form}});
  EXPECT_EQ(refused.status, 0) << refused.body;
  EXPECT_TRUE(host.wait_for_log(" POST form-echo - - ")) << host.log();
  { std::ofstream made(release); }
  client.join();
  stop.join();
  EXPECT_EQ(stopped, 0) << host.log();
  EXPECT_EQ(waited.status, 200) << waited.error;
  EXPECT_EQ(waited.body, "n=1");
  EXPECT_EQ(waited.header("connection"), "close");
  const std::string log = host.log();
  EXPECT_TRUE(has(log, " POST form-echo - - ")) << log;
  EXPECT_TRUE(has(log, ": it came once the stop took no more requests: not run, not answered\n")) << log;
  EXPECT_FALSE(has(log, "form-echo: sleeping")) << log;  // the refused one never ran
  EXPECT_FALSE(has(log, "cut at the stop")) << log;
  EXPECT_TRUE(has(log, "ips-host: stopped\n")) << log;
  fs::remove_all(dir);
}

// A connection that comes while the stop waits for a running request is
// closed unanswered; the running request is answered whole and the stop is
// clean.
TEST(HostStop, AConnectionMadeWhileTheStopWaitsIsClosedUnanswered) {
  Host host;
  const std::string release = host.folder() + "/release";
  Response slow;
  std::thread running([&] {
    slow = host.post("form-echo", {{"fields", "n"}, {"n", "1"}, {"sleep-ms", "600000"}, {"until", release}});
  });
  ASSERT_TRUE(host.wait_for_log("form-echo: sleeping")) << host.log();
  int stopped = -2;
  std::thread stop([&] { stopped = host.stop(); });
  ASSERT_TRUE(host.wait_for_log("ips-host: SIGTERM, stopping\n")) << host.log();
  // The line comes the instant before the stop takes no more connections.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  Response late;
  do {
    HttpConnection c(host.port());
    late = c.request("GET", "/fixed-page", "", {}, false);
  } while (late.status != 0 && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(late.status, 0) << late.body;
  for (int i = 0; i < 3; ++i) {
    HttpConnection c(host.port());
    EXPECT_EQ(c.request("GET", "/fixed-page", "", {}, false).status, 0);
  }
  { std::ofstream made(release); }
  stop.join();
  running.join();
  EXPECT_EQ(stopped, 0) << host.log();
  EXPECT_EQ(slow.status, 200) << slow.error;
  EXPECT_EQ(slow.body, "n=1");
}

}  // namespace
}  // namespace ips::test
