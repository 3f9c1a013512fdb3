// End-to-end tests: a real ips-host on 127.0.0.1 over a temp data root, and a
// small HTTP/1.1 client to talk to it.
//
//   class CityLookup : public ips::test::HostTest {};   // one host per suite
//   TEST_F(CityLookup, Finds) {
//     auto r = post("city-code-lookup", {{"datosh", "..."}});
//     EXPECT_EQ(r.status, 200);
//   }
//
// A suite that needs settings of its own starts its host itself:
//   static void SetUpTestSuite() { start({.settings = {{"body-limit", "100"}}}); }
// Each suite runs as one test of CTest, its tests one after another in one
// process; a test that stops the host gets the next test a fresh one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace ips::test {

using Fields = std::vector<std::pair<std::string, std::string>>;
using Headers = std::vector<std::pair<std::string, std::string>>;

struct Response {
  int status = 0;  // 0: no HTTP answer at all (see error)
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string error;                           // why there is no answer

  std::string header(std::string_view name) const;
};

// The programs the end-to-end tests run: this build's, or those of the build
// folder that IPS_E2E_BUILD names.  The sanitizer pass runs the test
// programs of the plain build against the sanitized host, tool and modules.
const std::string& host_program();        // ips-host
const std::string& data_program();        // ips-data
const std::string& module_folder();       // the deliverables
const std::string& test_module_folder();  // the modules of the host's own tests

// `s` as one word of a command that the shell runs, in single quotes: the
// paths above (and the checkout's) hold whatever the folder of the clone
// was named, a space, an apostrophe, a `$`.
std::string shell_word(const std::string& s);

// `library` as one entry of LD_PRELOAD, which the loader cuts at every
// blank and colon: the build's own file, or, where its path holds one (a
// checkout's folder named with a space), a copy of it in the tests' temp
// folder, made once per test process and removed at its end.
std::string preload_entry(const std::string& library);

// Where those programs are for another user of the machine, run by a test
// run as root (a host serving a root given to the service's user, an
// operator's ips-data run by a member of the service's group), and what
// they need to run from there.  That user may not reach the build folder
// or the source tree (a checkout below root's home, or below a folder made
// by mktemp -d, mode 700): they run then from copies in the tests' temp
// folder, every user let in, one for the test processes of the build that
// run at once, removed by the last of them to end (held_program_copies).
// run_as_user (other_user_support.h) runs a command so;
// Host takes them itself for a host started with HostOptions.uid.
struct ProgramsForUser {
  std::string host;          // ips-host
  std::string data;          // ips-data
  std::string modules;       // the folder of the deliverable modules
  std::string test_modules;  // the folder of the modules of the host's own tests
  std::string pages;         // the page templates
  // The folder of the build's shared libraries, for LD_LIBRARY_PATH, when
  // the programs run from copies ("" when they run where they were built:
  // their own search path finds the libraries).
  std::string library_path;
  bool copied() const { return !library_path.empty(); }
  // The environment's entry that the programs need ("LD_LIBRARY_PATH=...",
  // the test's own after the copies'), or none.
  std::vector<std::string> environment() const;
};

// The exit code of the child `pid`, once it ended (-1 when it did not exit).
int child_exit_code(pid_t pid);
// The process `pid` sent SIGSTOP, and true once every thread of it is
// stopped, as the system tells it (each task's state "T"): the signal is
// delivered later than kill returns, and on a busy machine a thread of the
// process may run on a while.  False, the process sent SIGCONT, where one
// is not stopped within a minute.
bool stopped_whole(pid_t pid);

// In a child only (async-signal-safe): becomes the user `uid`:`gid`, with
// no other groups than `groups`.
bool become_user(uid_t uid, gid_t gid, const std::vector<gid_t>& groups);

// Whether the user `uid`:`gid` with `groups` as its other groups may reach
// `path` (every folder above it searched) with the access of `mode`
// (R_OK, W_OK, X_OK, F_OK), as access(2) tells it to a process of that
// user.  A test that is not run by root can only ask of its own user.
bool user_can_reach(const std::string& path, uid_t uid, gid_t gid, const std::vector<gid_t>& groups, int mode);

// The programs that user can run: where they were built when it reaches
// them all, else copies.  None, with *why, when the tests' temp folder
// (TMPDIR) cannot be entered by that user (the host's folder and the
// copies are made there: the test skips, saying so), or a copy cannot be
// made.
std::optional<ProgramsForUser> programs_for_user(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                                 std::string* why);

// The copies of the programs, the libraries beside the host, the modules
// and the pages that a user who cannot reach the build runs
// (programs_for_user): one copy in the tests' temp folder `base` for all
// the test processes of one build that run at once, rather than one each,
// for the sanitized build's modules alone are over a gigabyte.  A process
// holds the copy (a shared flock of the lock file beside it) from its first
// use to its end; the last one to let go removes it.  A copy that another
// build's files made, or that a killed process left half made, is made
// anew once no process holds it.  Its folder, held by this process until
// it ends; "" with *why where it cannot be made
// (tests/e2e/program_copies_support.cpp).
std::string held_program_copies(const std::string& base, std::string* why);

// A new folder named stem-XXXXXX under TMPDIR, or /dev/shm when TMPDIR is not
// set and there is one, or else the system's temp folder.
std::string make_temp_folder(const std::string& stem);
// `folder` removed, and the room of its files given back at once: the
// record-file runtime keeps a descriptor of every store this process
// opened or looked at, as long as the process lives (root_lock.cpp: a
// close would let go of the process's locks of the file), which kept the
// bytes of every removed root's store on the disk until the test program
// ended.  Each file below the folder that this process still holds, and
// does not map, is cut to nothing once its name is gone.
void remove_temp_folder(const std::string& folder);

// "a b&c" -> "a+b%26c"
std::string url_encode(std::string_view s);
std::string url_encode(const Fields& fields);
// A multipart/form-data body; *content_type gets the matching header value.
std::string multipart_body(const Fields& fields, std::string* content_type);

// One HTTP/1.1 connection to 127.0.0.1:port, kept open between requests
// (reopened when the server closed it).
class HttpConnection {
 public:
  explicit HttpConnection(uint16_t port) : port_(port) {}
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // target is the request line's target, e.g. "/fixed-page?x=1".
  Response request(const std::string& method, const std::string& target, const std::string& body = "",
                   const Headers& headers = {}, bool keep_alive = true);
  void close();
  // How many times it connected: 1 while the first connection was kept.
  unsigned connects() const { return connects_; }

 private:
  bool connect_now(std::string* error);
  uint16_t port_;
  int fd_ = -1;
  unsigned connects_ = 0;
};

// While one lives, the requests of this thread are not held to answering
// JSON: for the list answers that carry stored bytes as they stand (a quote
// or a backslash of a record inside a value), or values longer than a line,
// as their endpoint's rules want.  Give the reason; keep its scope to the
// requests it is meant for.
class AnswersNotHeldToJson {
 public:
  explicit AnswersNotHeldToJson(const char* reason);
  ~AnswersNotHeldToJson();
  AnswersNotHeldToJson(const AnswersNotHeldToJson&) = delete;
  AnswersNotHeldToJson& operator=(const AnswersNotHeldToJson&) = delete;

 private:
  int* depth_;
};

struct HostOptions {
  std::vector<std::pair<std::string, std::string>> settings = {};  // written to the host's settings file
  std::vector<std::pair<std::string, std::string>> env = {};       // added to the host's environment
  std::vector<std::string> args = {};                              // added to its command line
  uint64_t file_size_limit = 0;  // the host's RLIMIT_FSIZE in bytes, as a full disk (0: none)
  // The user and group the host runs as, no other groups (-1: the test's
  // own), for a test run by root that serves a root as its owner does; the
  // test lets that user reach the host's folder, and the host runs from
  // where that user reaches the programs (programs_for_user).
  int64_t uid = -1, gid = -1;
  // The host's limit of open files (RLIMIT_NOFILE), soft and hard, as a
  // shell's `ulimit -n` or a unit's LimitNOFILE= gives it (0: the test's own).
  uint64_t open_files_soft = 0, open_files_hard = 0;
};

// A running ips-host in a temp folder of its own (the folder holds the data
// root, the settings file and the host's log).  Throws std::runtime_error when
// the host does not come up.
class Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();  // stops the host and removes the temp folder
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const std::string& root() const { return root_; }  // the data root (--root)
  const std::string& folder() const { return folder_; }
  uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0; }

  // What the host wrote to stderr so far (the access log among it).
  std::string log() const;
  // Waits until the log holds `what` `times` times (a request has reached a
  // point of its module, the stop has cut it; the log is written by a
  // thread of the host's own), as long as the host works (takes the
  // processor) and a minute past the last time it did or the log grew:
  // whether it came.
  bool wait_for_log(const std::string& what, size_t times = 1) const;
  // The modules that answered a request with 200, by the access log.
  std::set<std::string> modules_answered() const;

  // SIGTERM, then waits for the exit as long as the host works at its stop
  // (takes the processor) and `wait_ms` past the last time it did: the exit
  // code, 128 + the signal when it was killed, -1 when it had to be killed
  // after the wait.  Once stopped it answers the same again.
  int stop(int wait_ms = 30000);
  // SIGKILL and the wait for it, as a crash of the host: 128 + 9.
  int kill();
  // Starts the host again on the same folder, data root and settings (after
  // a stop or a kill; a running host is stopped first), on a new port.
  // Throws std::runtime_error as the constructor does.
  void restart();
  // The settings of the next restart in place of those it was started with
  // (a host killed by a test-only setting starts again without it).
  void set_settings(std::vector<std::pair<std::string, std::string>> settings) {
    options_.settings = std::move(settings);
  }
  // The file-size limit of the next restart (HostOptions.file_size_limit;
  // 0: none), as a disk that fills or is given room again.
  void set_file_size_limit(uint64_t bytes) { options_.file_size_limit = bytes; }
  // The user and group of the next restart (HostOptions.uid and gid).
  void set_user(int64_t uid, int64_t gid) {
    options_.uid = uid;
    options_.gid = gid;
  }
  // Its request clock is the fixed one of the setting test-clock (by its
  // settings or its environment, for its next start), not the machine's.
  bool on_fixed_clock() const;
  // Its requests that name a gather (the header X-Ips-Gather "NAME COUNT")
  // wait in the host until COUNT of that name have come, then all go on:
  // the setting test-gather, which every host of the tests has unless its
  // test turns it or the tests' switch off.
  bool gathers() const;
  // Waits until the host has the local file `local_path` open (by its
  // descriptors in /proc), so that a test knows a request has come to it:
  // one that waits for a claim the test holds has the claim's companion
  // ("-lock") open for the whole wait.  False when the host has not opened
  // it and has not worked for a minute, or is gone.
  bool wait_until_open(const std::string& local_path) const;

  Response post(const std::string& module, const Fields& fields);
  Response post_multipart(const std::string& module, const Fields& fields);
  Response get(const std::string& module, const std::string& query);
  Response raw_post(const std::string& module, const std::string& body, const std::string& content_type);
  // Any request; target like "/NAME?query".
  Response request(const std::string& method, const std::string& target, const std::string& body = "",
                   const Headers& headers = {});

 private:
  // With IPS_E2E_LOADS naming a folder, adds the modules that answered to a
  // file of it (tests/modules-loaded.sh reads them).
  void record_loads() const;
  void launch();

  HostOptions options_;
  std::string folder_;
  std::string root_;
  std::string log_path_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  int exit_status_ = 0;
  bool stopped_ = false;
};

// The message of a host that did not come up with `options` ("(it
// started)" when it came up; it is stopped then).
std::string failed_start(HostOptions options);

// gtest fixture base: one host for the whole suite.
class HostTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { start(); }
  static void TearDownTestSuite() { host_.reset(); }

 protected:
  // Starts the suite's host (stopping one that runs).  A host that does not
  // come up fails the suite's tests with its log.
  static void start(HostOptions options = {});
  static Host& host() { return *host_; }

  void SetUp() override;

  static Response post(const std::string& module, const Fields& fields) { return host_->post(module, fields); }
  static Response post_multipart(const std::string& module, const Fields& fields) {
    return host_->post_multipart(module, fields);
  }
  static Response get(const std::string& module, const std::string& query) { return host_->get(module, query); }
  static Response raw_post(const std::string& module, const std::string& body, const std::string& content_type) {
    return host_->raw_post(module, body, content_type);
  }

  static inline std::unique_ptr<Host> host_;
  static inline std::string start_error_;
  static inline HostOptions options_;  // of the last start
};

// A connection of the test's own to 127.0.0.1:port, with no timeouts of
// its own (-1 when it cannot be made).
int connect_to(uint16_t port);

}  // namespace ips::test
