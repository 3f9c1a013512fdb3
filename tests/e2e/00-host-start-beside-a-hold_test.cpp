// ips-host's start beside another program that holds the root's store: a
// connection in SQLite's exclusive locking mode, in a transaction of its
// own, holds it longer than the start's busy-wait-ms (200 ms here): the
// start waits for it, saying so, and serves once it lets go; a stop signal
// meanwhile ends the start (7).  A lock of the store that the start meets
// only at its open, and that outlasts busy-wait-ms there, ends the start
// with a status of its own, which the example unit restarts after a pause.
// Every program runs under a guard that kills it when it has not ended in a
// minute, which fails the case: never a measure.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/store_file.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/root_owner_support.h"
#include "tests/e2e/started_host_support.h"
#include "tests/e2e/unit_file_support.h"

namespace ips::test {
namespace {

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

constexpr int kBusyWaitMs = 200;

// A connection of the test's own to the store, another program to the
// host, that holds it in SQLite's exclusive locking mode, in a transaction
// begun EXCLUSIVE, until it lets go (its close).
class ExclusiveHold {
 public:
  explicit ExclusiveHold(const std::string& store) {
    if (sqlite3_open_v2(store.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
      error_ = db_ ? sqlite3_errmsg(db_) : "no memory";
      let_go();
    }
  }
  ~ExclusiveHold() { let_go(); }
  ExclusiveHold(const ExclusiveHold&) = delete;
  ExclusiveHold& operator=(const ExclusiveHold&) = delete;

  bool held() const { return db_ != nullptr; }
  const std::string& error() const { return error_; }
  void let_go() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
  std::string error_;
};

// Whether the process `pid` has not ended (it is not waited for).
bool still_running(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// A root laid by a host's start and stop (its store, no journal beside it).
class StartBesideAHold : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<Host>();
    ASSERT_EQ(host_->stop(), 0);
    root_ = host_->root();
    store_ = root_ + "/" + files::store::kStoreFile;
  }
  void TearDown() override { host_.reset(); }

  Started start(const std::string& name) {
    return start_host(root_, host_->folder(), name, "busy-wait-ms = " + std::to_string(kBusyWaitMs) + "\n");
  }
  std::string waits_line() const {
    return "ips-host: the start waits for another program holding the data root's store " + store_ + " (";
  }

  std::unique_ptr<Host> host_;
  std::string root_, store_;
};

// The hold lasts until the start has said it waits, and from then on as
// long again as busy-wait-ms twice, by the test's own clock (a start that
// gives up at busy-wait-ms has ended by then, however slow the machine):
// the start still waits, serving nothing; once the hold ends it says so and
// serves, and stops cleanly.
TEST_F(StartBesideAHold, TheStartWaitsSayingSoAndServesOnceLetGo) {
  ExclusiveHold hold(store_);
  ASSERT_TRUE(hold.held()) << hold.error();
  const Started h = start("held");
  ASSERT_GT(h.pid, 0);
  ASSERT_TRUE(said(h, waits_line())) << file_bytes(h.log);
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kBusyWaitMs));
  EXPECT_TRUE(still_running(h.pid)) << file_bytes(h.log);
  EXPECT_FALSE(has(file_bytes(h.log), "listening on")) << file_bytes(h.log);
  hold.let_go();
  ASSERT_TRUE(said(h, "ips-host listening on 127.0.0.1:")) << file_bytes(h.log);
  const std::string log = file_bytes(h.log);
  const size_t waits = log.find(waits_line());
  const size_t let_go = log.find("ips-host: the data root's store " + store_ + " was let go after ");
  EXPECT_NE(let_go, std::string::npos) << log;
  EXPECT_LT(waits, let_go) << log;
  EXPECT_EQ(occurrences(log, waits_line()), 1u) << log;
  EXPECT_FALSE(has(log, "could not be looked at together")) << log;
  HttpConnection c(listening_port(h));
  EXPECT_EQ(c.request("GET", "/fixed-page").status, 200) << file_bytes(h.log);
  c.close();
  ::kill(h.pid, SIGTERM);
  EXPECT_EQ(exit_within_guard(h.pid), 0) << file_bytes(h.log);
  EXPECT_TRUE(has(file_bytes(h.log), "ips-host: stopped\n")) << file_bytes(h.log);
}

// SIGTERM while the start waits for the hold: it ends there, saying so,
// exit status 7, nothing served; once the hold ends the root is served.
TEST_F(StartBesideAHold, AStopSignalDuringTheWaitEndsTheStart) {
  {
    ExclusiveHold hold(store_);
    ASSERT_TRUE(hold.held()) << hold.error();
    const Started h = start("stopped");
    ASSERT_GT(h.pid, 0);
    ASSERT_TRUE(said(h, waits_line())) << file_bytes(h.log);
    ::kill(h.pid, SIGTERM);
    EXPECT_EQ(exit_within_guard(h.pid), 7) << file_bytes(h.log);
    const std::string log = file_bytes(h.log);
    EXPECT_TRUE(has(log, "ips-host: SIGTERM during the start, before serving: stopped, nothing served")) << log;
    EXPECT_FALSE(has(log, "listening on")) << log;
  }
  host_->restart();
  EXPECT_EQ(host_->post("form-echo", {{"fields", "f"}, {"f", "1"}}).status, 200);
}

// What the root holds may change while the start waits, as long as the
// hold lasts: a folder put at the change stamps' name, a FIFO at the lock
// file's, or (run as root) the root given to another user, is refused once
// the hold is let go, as the start refuses it before the wait (5, naming
// it), and nothing is served.
TEST_F(StartBesideAHold, WhatChangedInTheRootDuringTheWaitIsLookedAtAgain) {
  const std::string stamps = root_ + "/.ips-stamps", lock = root_ + "/.ips-lock";
  std::string why;
  const std::optional<OtherUser> user = other_user(&why);
  struct stat top {};
  ASSERT_EQ(::stat(root_.c_str(), &top), 0);
  // A name of the root put aside and something else put there, and back.
  auto swapped = [](const std::string& path, std::function<int(const char*)> make) {
    return std::make_pair(
        std::function<void()>([=] {
          ASSERT_EQ(::rename(path.c_str(), (path + ".aside").c_str()), 0) << std::strerror(errno);
          ASSERT_EQ(make(path.c_str()), 0) << std::strerror(errno);
        }),
        std::function<void()>([=] {
          ASSERT_EQ(::remove(path.c_str()), 0) << std::strerror(errno);
          ASSERT_EQ(::rename((path + ".aside").c_str(), path.c_str()), 0) << std::strerror(errno);
        }));
  };
  struct Case {
    std::string what;
    std::pair<std::function<void()>, std::function<void()>> change;
    std::string refused;
  };
  std::vector<Case> cases{
      {"stamps", swapped(stamps, [](const char* p) { return ::mkdir(p, 0755); }),
       "ips-host: " + stamps + " is a folder, not a plain file"},
      {"lock", swapped(lock, [](const char* p) { return ::mkfifo(p, 0644); }),
       "ips-host: " + lock + " is a FIFO, not a plain file"},
  };
  if (user)
    cases.push_back({"owner",
                     {[&] { ASSERT_EQ(::chown(root_.c_str(), user->uid, user->gid), 0) << std::strerror(errno); },
                      [&] { ASSERT_EQ(::chown(root_.c_str(), top.st_uid, top.st_gid), 0) << std::strerror(errno); }},
                     "ips-host: the data root " + root_ + " is owned by " + user->name + ": run ips-host as " +
                         user->name});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      ExclusiveHold hold(store_);
      ASSERT_TRUE(hold.held()) << hold.error();
      const Started h = start("changed-" + c.what);
      ASSERT_GT(h.pid, 0);
      ASSERT_TRUE(said(h, waits_line())) << file_bytes(h.log);
      c.change.first();
      hold.let_go();
      EXPECT_EQ(exit_within_guard(h.pid), 5) << file_bytes(h.log);
      const std::string log = file_bytes(h.log);
      EXPECT_TRUE(has(log, c.refused)) << log;
      EXPECT_FALSE(has(log, "listening on")) << log;
    }
    c.change.second();
  }
  host_->restart();
  EXPECT_EQ(host_->post("form-echo", {{"fields", "f"}, {"f", "1"}}).status, 200);
}

// A lock that another process holds of the byte of the store that every
// reader takes on its way in (SQLite's pending byte, taken for writing):
// not one of those the start waits for first, so the start meets it at its
// open, whose read waits busy-wait-ms for it and gives up.  The start ends
// with 8, not with 5 (a refusal that no later start mends), saying why; the
// example unit starts the host again after it, after a pause; once the
// lock is let go a start serves.
TEST_F(StartBesideAHold, AHoldMetAtTheOpenEndsTheStartWithAStatusTheUnitRestarts) {
  const int fd = ::open(store_.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  struct flock hold {};
  hold.l_type = F_WRLCK;
  hold.l_whence = SEEK_SET;
  hold.l_start = 0x40000000;
  hold.l_len = 1;
  ASSERT_EQ(::fcntl(fd, F_SETLK, &hold), 0) << std::strerror(errno);
  const Started h = start("given-up");
  ASSERT_GT(h.pid, 0);
  const int status = exit_within_guard(h.pid);
  ::close(fd);  // and with it the lock
  const std::string log = file_bytes(h.log);
  EXPECT_EQ(status, 8) << log;
  EXPECT_TRUE(has(log, "ips-host: cannot read the store " + store_ + ": database is locked (another program held the "
                       "store longer than busy-wait-ms, " + std::to_string(kBusyWaitMs) +
                       " ms, while the start opened it: nothing served; a later start serves it once that program "
                       "lets go)"))
      << log;
  EXPECT_FALSE(has(log, "listening on")) << log;
  const Unit unit = unit_of(file_bytes(std::string(IPS_SOURCE_DIR) + "/scripts/ips-host.service"));
  EXPECT_TRUE(restarts_after(unit, status)) << "status " << status;
  ASSERT_TRUE(unit.value.count("RestartSec"));
  EXPECT_GT(std::stoi(unit.value.at("RestartSec")), 0);
  host_->restart();
  EXPECT_EQ(host_->post("form-echo", {{"fields", "f"}, {"f", "1"}}).status, 200);
}

}  // namespace
}  // namespace ips::test
