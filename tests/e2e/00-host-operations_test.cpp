// ips-host as an operator runs it: its command line, one host per data root,
// the stop on every stop signal and the plain files it leaves, the faults of
// a start (settings, the port in use), the default pages folder, and the
// access log with its bound.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/settings.h"
#include "records/archivo-gr-ser.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/shell_run_support.h"

extern char** environ;

namespace ips::test {
namespace {

namespace fs = std::filesystem;

// The environment of the tests without their own IPS_ variables, which a
// host refuses (they name no setting).
std::vector<std::string> host_environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "IPS_", 4) != 0) env.emplace_back(*e);
  return env;
}

// Runs a program with the shell in that environment, its output and errors
// caught apart.
ToolRun run(const std::string& command) {
  return run_without_test_settings(command);
}

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

std::vector<std::string> files_under(const std::string& root, const std::string& suffix) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().string().ends_with(suffix)) out.push_back(e.path().string());
  return out;
}

TEST(HostCommandLine, HelpVersionAndMissingValues) {
  const std::string host = shell_word(host_program());
  ToolRun help = run(host + " --help");
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(has(help.out, "usage: ips-host")) << help.out;
  EXPECT_TRUE(has(help.out, "Exit status: 0 stopped cleanly")) << help.out;
  EXPECT_EQ(help.err, "");
  ToolRun version = run(host + " --version");
  EXPECT_EQ(version.code, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("ips-host [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
  ToolRun settings = run(host + " --print-settings");
  EXPECT_EQ(settings.code, 0);
  EXPECT_TRUE(has(settings.out, "# listen = 127.0.0.1:8080\n")) << settings.out;

  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--root", "--root needs a folder"},
      {"--listen", "--listen needs an address HOST:PORT"},
      {"--root /tmp --settings", "--settings needs a file"},
      {"--rot /tmp", "unknown option --rot"},
      {"--root /tmp extra", "unexpected argument \"extra\""},
      // What prints and ends waits until the whole line is known good.
      {"--print-settings --bogus", "unknown option --bogus"},
      {"--bogus --print-settings", "unknown option --bogus"},
      {"--help --bogus", "unknown option --bogus"},
      {"--version extra", "unexpected argument \"extra\""},
      {"", "no data root: give --root DIR or the setting root"},
      {"--root /nonexistent/ips", "the data root /nonexistent/ips (from --root) is not a folder"},
  };
  for (const Case& c : cases) {
    ToolRun r = run(host + " " + c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_TRUE(has(r.err, c.message)) << c.args << " -> " << r.err;
  }
}

// Record locks are held per process: a second host on a root would not see
// the first one's.  It exits naming the first one.
TEST(HostOperations, SecondHostOnARootExitsNamingTheFirst) {
  Host first;
  std::string why = failed_start({.args = {"--root", first.root()}});
  EXPECT_TRUE(has(why, "exited with 3")) << why;
  EXPECT_TRUE(has(why, "the data root " + first.root() + " is in use by ips-host, pid " + std::to_string(first.pid())))
      << why;
  EXPECT_EQ(first.post("fixed-page", {}).body, "00|FIXED");  // the first one serves on
  EXPECT_EQ(first.stop(), 0);
  {
    // Once it stopped, the root is free again.
    Host second({.args = {"--root", first.root()}});
    EXPECT_EQ(second.post("fixed-page", {}).body, "00|FIXED");
    // A host killed outright lets go of the root all the same.
    ASSERT_EQ(::kill(second.pid(), SIGKILL), 0);
    EXPECT_EQ(second.stop(), 128 + SIGKILL);
  }
  Host third({.args = {"--root", first.root()}});
  EXPECT_EQ(third.post("fixed-page", {}).body, "00|FIXED");
}

TEST(HostOperations, SighupStopsCleanlyAsSigtermDoes) {
  Host host;
  EXPECT_EQ(host.post("fixed-page", {}).status, 200);
  ASSERT_EQ(::kill(host.pid(), SIGHUP), 0);
  EXPECT_EQ(host.stop(), 0);  // not killed by the signal (129)
  std::string log = host.log();
  EXPECT_TRUE(has(log, "ips-host: SIGHUP, stopping\n")) << log;
  EXPECT_TRUE(has(log, "ips-host: stopped\n")) << log;
}

// After a clean stop the root's store is one plain file, its journal folded
// in: a copy of that file alone holds every record the host wrote.
TEST(HostOperations, CleanStopLeavesPlainFilesThatCopyAlone) {
  Host host;
  copy_demo(host.root());
  const std::string groups = demo::Writer::company(rec::ARCHIVO_GR_SER.default_name);
  ErrorPage saved = error_page(
      host.post("service-group-save", {{"datosh", datosh({kSession, kCompany, "01", "7", "81", "AMBULANCIA", "80",
                                                          "200", "28150501"})}})
          .body);
  ASSERT_EQ(saved.statuscode, "00") << saved.datosrecibidos;
  EXPECT_EQ(host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}).body,
            "00|BOGOTA              |S");
  EXPECT_FALSE(files_under(host.root(), "-wal").empty());  // while it serves, the journals are in use

  EXPECT_EQ(host.stop(), 0);
  EXPECT_EQ(files_under(host.root(), "-wal"), std::vector<std::string>{}) << host.log();
  EXPECT_EQ(files_under(host.root(), "-shm"), std::vector<std::string>{});

  std::string copy = ips::test::make_temp_folder("ips-copy");
  fs::copy_file(fs::path(host.root()) / ".ips-store", fs::path(copy) / ".ips-store");
  ToolRun dump = run(shell_word(data_program()) + " --root " + copy + " dump '" + groups + "'");
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_TRUE(has(dump.out, "81AMBULANCIA")) << dump.out.substr(0, 200);
  fs::remove_all(copy);
}

TEST(HostOperations, PortInUseNamesTheAddress) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
  std::string address = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  std::string why = failed_start({.args = {"--listen", address}});
  ::close(fd);
  EXPECT_TRUE(has(why, "exited with 4")) << why;
  EXPECT_TRUE(has(why, "cannot listen on " + address + ": Address already in use")) << why;
  EXPECT_FALSE(has(why, "port 0")) << why;
}

// What stops a start, through the real host: the message names the file and
// the line, or the variable.  (Every form of fault: the settings unit tests.)
TEST(HostOperations, SettingsFaultsStopTheStart) {
  struct Case {
    HostOptions options;
    const char* message;
  } cases[] = {
      {{.settings = {{"listn", "127.0.0.1:18090"}}},
       "host.conf:1: unknown setting \"listn\" (did you mean listen?); ips-host --print-settings lists every setting"},
      {{.settings = {{"threads", "4"}, {"test-clock", "tomorrow"}}},
       "host.conf:2: the setting test-clock must be empty or a date and time YYYYMMDDHHMMSS, not \"tomorrow\""},
      {{.env = {{"IPS_THREADS", "0"}}}, "IPS_THREADS: the setting threads must be a number from 1 to 1024"},
      {{.settings = {{"rips-company-adjustments", "900999011,lead=HS,varient=11001:V1:PZ"}}},
       "the item \"varient=11001:V1:PZ\" of the row of 900999011 names none of the items lead, convert,"},
  };
  for (const Case& c : cases) {
    std::string why = failed_start(c.options);
    EXPECT_TRUE(has(why, "exited with 2")) << why;
    EXPECT_TRUE(has(why, c.message)) << why;
  }
}

// The test settings are hooks of the tests: a deployment's settings file or
// environment that names one stops the start, naming the file and line or
// the variable.  The hosts of the tests have the switch that lets them in,
// and the log tells each one in force.
TEST(HostOperations, TestSettingsOnlyWithTheTestsSwitch) {
  const std::pair<std::string, std::string> hooks[] = {
      {"test-crash-after-changes", "30"}, {"test-unsynced-writes", "1"}, {"test-clock", "20240315080000"}};
  const std::string refused = " is a test setting, taken only by the hosts of the tests (IPS_TEST_SETTINGS=1 in "
                              "their environment); a deployment does not set it";
  for (const auto& [name, value] : hooks) {
    for (const char* off : {"0", ""}) {
      std::string why = failed_start({.settings = {{"threads", "4"}, {name, value}}, .env = {{"IPS_TEST_SETTINGS", off}}});
      EXPECT_TRUE(has(why, "exited with 2")) << why;
      EXPECT_TRUE(has(why, "/host.conf:2: the setting " + name + refused)) << why;
    }
    const std::string variable = settings::env_name_of(name);
    std::string why = failed_start({.env = {{"IPS_TEST_SETTINGS", "0"}, {variable, value}}});
    EXPECT_TRUE(has(why, "exited with 2")) << why;
    EXPECT_TRUE(has(why, "the environment variable " + variable + ": the setting " + name + refused)) << why;
  }
  // With the switch, as every host of the tests has it: taken, and told.
  Host host({.settings = {{"threads", "4"}, {"test-clock", "20240315080000"}}});
  EXPECT_EQ(host.post("fixed-page", {}).body, "00|FIXED");
  std::string log = host.log();
  EXPECT_TRUE(has(log, "ips-host: test setting test-clock = 20240315080000 (from " + host.folder() + "/host.conf:2)\n"))
      << log;
  EXPECT_FALSE(has(log, "warning")) << log;
}

// An IPS_ variable that names no setting (another program's, a misspelt
// one) is told in one line at the start, and the host serves.
TEST(HostOperations, AnUnknownEnvironmentVariableIsToldNotFatal) {
  Host host({.env = {{"IPS_LISTN", "127.0.0.1:18090"}, {"IPS_OTHER_PROGRAMS_OWN", "1"}}});
  EXPECT_EQ(host.post("fixed-page", {}).body, "00|FIXED");
  std::string log = host.log();
  EXPECT_TRUE(has(log, "ips-host: warning: the environment variable IPS_LISTN names no setting (did you mean "
                       "IPS_LISTEN?); ips-host --print-settings lists every setting; it is left alone\n"))
      << log;
  EXPECT_TRUE(has(log, "ips-host: warning: the environment variable IPS_OTHER_PROGRAMS_OWN names no setting; "))
      << log;
  EXPECT_FALSE(has(log, "second-patient-base")) << "no list of every setting: " << log;
}

// The flags over the environment over the file.
TEST(HostOperations, FlagsOverrideTheEnvironment) {
  // The fixture gives --pages; a pages folder from the environment that does
  // not exist would stop the start.
  Host host({.settings = {{"pages", "/nonexistent/file-pages"}}, .env = {{"IPS_PAGES", "/nonexistent/env-pages"}}});
  EXPECT_EQ(host.post("fixed-page", {}).body, "00|FIXED");
  std::string why = failed_start({.settings = {{"threads", "2"}}, .env = {{"IPS_THREADS", "0"}}});
  EXPECT_TRUE(has(why, "IPS_THREADS")) << why;  // and the environment over the file
}

// pages/ beside ips-host: in a build folder, a link to the source tree's.
TEST(HostOperations, DefaultPagesFolderIsBesideTheHostAndIsNamed) {
  Host host({.args = {"--pages="}});
  EXPECT_EQ(host.post("fixed-page", {}).body, "00|FIXED");
  std::string log = host.log();
  const fs::path beside = fs::path(host_program()).parent_path() / "pages";
  EXPECT_EQ(fs::canonical(beside), fs::canonical(IPS_PAGES_DIR));
  EXPECT_TRUE(has(log, "; pages " + fs::canonical(beside).string() + " (the default)")) << log;
  EXPECT_TRUE(has(log, ": data root " + host.root() + ";")) << log;
}

// One line per request with the client's address and the answer's own
// status, never a posted field.
TEST(HostOperations, AccessLogShowsClientAndAnswerStatus) {
  Host host;
  copy_demo(host.root());
  const std::string unknown = "999999999999999XXXXXXXXXXXXXX";
  EXPECT_EQ(host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}).status,
            200);
  EXPECT_EQ(host.post("city-code-lookup", {{"datosh", datosh({unknown, kCompany, "01", "11001", "0000"})}}).status,
            200);
  EXPECT_EQ(host.post("service-group-save", {{"datosh", datosh({kSession, kCompany, "01", "8", "ZZ", "X"})}}).status,
            200);
  EXPECT_EQ(host.get("no-such-module", "datosh=" + kSession).status, 404);
  // A line is written once its request is done with, which may be a moment
  // after the client has the answer: wait for all four.  A request that
  // outlasted its short run on a busy machine says so at its line's end.
  const std::string t = "[0-9-]+T[0-9:.]+Z 127\\.0\\.0\\.1 ";
  const std::string took = " [0-9.]+ ms(: run again on a worker past its short run)?\n";
  const std::vector<std::regex> lines = {
      std::regex(t + "POST city-code-lookup 200 00" + took),
      std::regex(t + "POST city-code-lookup 200 KQ-2" + took),
      std::regex(t + "POST service-group-save 200 KQ-1" + took),
      std::regex(t + "GET no-such-module 404 - [0-9.]+ ms\n"),
  };
  auto all_there = [&](const std::string& log) {
    for (const std::regex& l : lines)
      if (!std::regex_search(log, l)) return false;
    return true;
  };
  std::string log = host.log();
  for (int i = 0; i < 400 && !all_there(log); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    log = host.log();
  }
  EXPECT_TRUE(all_there(log)) << log;
  EXPECT_FALSE(has(log, kSession)) << log;
  EXPECT_FALSE(has(log, unknown.substr(0, 15))) << log;
  EXPECT_FALSE(has(log, "11001")) << log;
}

// The README's examples of calling an endpoint, run on the demo root: each
// answers what the README shows (a line ending in "..." shows the start of
// the answer's line, a line "..." stands for the rest).  The host runs on
// the clock the demo was laid on, which names the day file the import
// reads.
TEST(HostOperations, ReadmeExamplesAnswerAsShown) {
  Host host({.settings = {{"test-clock", kDemoClock}}});
  copy_demo(host.root());
  std::istringstream readme(file_bytes(std::string(IPS_SOURCE_DIR) + "/README.md"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(readme, line);) lines.push_back(line);
  const std::regex call("    curl -s (.*) http://127\\.0\\.0\\.1:8080/([a-z0-9-]+)");
  const std::regex arg("(?:-d|--data-urlencode) (?:'([^']*)'|([^ ']+))");
  int examples = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(lines[i], m, call)) continue;
    ++examples;
    Fields fields;
    std::string args = m[1], module = m[2];
    for (auto it = std::sregex_iterator(args.begin(), args.end(), arg); it != std::sregex_iterator(); ++it) {
      std::string field = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
      size_t eq = field.find('=');
      fields.emplace_back(field.substr(0, eq), eq == std::string::npos ? "" : field.substr(eq + 1));
    }
    Response r = host.post(module, fields);
    ASSERT_EQ(r.status, 200) << lines[i];
    std::vector<std::string> answer = lines_of(r.body);
    size_t k = 0;
    for (size_t j = i + 1; j < lines.size() && lines[j].rfind("    ", 0) == 0 && lines[j].rfind("    curl", 0) != 0;
         ++j, ++k) {
      std::string shown = lines[j].substr(4);
      if (shown == "...") break;
      ASSERT_LT(k, answer.size()) << lines[i] << "\n" << r.body;
      if (shown.ends_with("...")) {
        shown.resize(shown.size() - 3);
        EXPECT_EQ(answer[k].substr(0, shown.size()), shown) << lines[i];
      } else {
        EXPECT_EQ(answer[k], shown) << lines[i];
      }
    }
    EXPECT_GT(k, 0u) << lines[i] << ": the README shows no answer";
  }
  EXPECT_GE(examples, 6);
}

// A host whose log nobody reads: stderr is a pipe that fills up.  The
// requests are answered all the same; the lines beyond the log's buffer are
// dropped and counted, and the count reaches the log once it is read again.
TEST(HostOperations, UnreadLogHoldsNoRequest) {
  std::string dir = ips::test::make_temp_folder("ips-flood");
  fs::create_directories(dir + "/root");
  std::ofstream(dir + "/host.conf") << "log-buffer-lines = 16\nthreads = 4\n";
  int pipe_fds[2];
  ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
  std::vector<std::string> env = host_environment();
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {host_program(), "--root", dir + "/root", "--listen", "127.0.0.1:0", "--modules",
                                   test_module_folder(), "--pages", IPS_PAGES_DIR, "--settings", dir + "/host.conf"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(pipe_fds[1], 1);
    ::dup2(pipe_fds[1], 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  int out = pipe_fds[0];
  std::string text;
  auto read_some = [&](int timeout_ms) {
    pollfd p{out, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[65536];
    ssize_t n = ::read(out, buf, sizeof buf);
    if (n <= 0) return false;
    text.append(buf, static_cast<size_t>(n));
    return true;
  };
  std::smatch m;
  const std::regex listening("ips-host listening on 127\\.0\\.0\\.1:([0-9]+)\n");
  for (int i = 0; i < 300 && !std::regex_search(text, m, listening); ++i) read_some(100);
  ASSERT_TRUE(std::regex_search(text, m, listening)) << text;
  uint16_t port = static_cast<uint16_t>(std::stoi(m[1]));

  // Far more lines than the pipe and the buffer hold, nobody reading.
  constexpr int kRequests = 3000;
  HttpConnection c(port);
  int answered = 0;
  for (int i = 0; i < kRequests; ++i)
    if (c.request("POST", "/fixed-page", "", {}).body == "00|FIXED") ++answered;
  EXPECT_EQ(answered, kRequests);

  // Read it again; one more request brings the count of what was dropped.
  while (read_some(200)) {
  }
  EXPECT_EQ(c.request("POST", "/fixed-page", "", {}).body, "00|FIXED");
  c.close();
  ::kill(pid, SIGTERM);
  while (read_some(5000)) {
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  long lines = 0, dropped = 0;
  std::istringstream in(text);
  const std::regex count("ips-host: ([0-9]+) log lines dropped \\(the log was not read fast enough\\)");
  for (std::string line; std::getline(in, line);) {
    if (has(line, " POST fixed-page 200 00 ")) ++lines;
    if (std::regex_search(line, m, count)) dropped += std::stol(m[1]);
  }
  EXPECT_GT(dropped, 0) << text.substr(0, 2000);
  EXPECT_EQ(lines + dropped, kRequests + 1);  // every request's line was written or counted
  EXPECT_TRUE(has(text, "ips-host: stopped\n"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ips::test
