// ips-host and what stands at the names of its root in place of a plain
// file, as whoever may write in the root can put there (a FIFO, a socket, a
// folder, a device node): its start refuses each of the root's own files
// that is not one (exit status 5, the file named, the root as it was); a
// FIFO put at the lock file while it serves holds no program beside it; a
// request whose sequential file is a FIFO is answered with a file status; and a stop signal that comes while the start
// waits (on a lock of the store another process holds) ends it there (exit
// status 7).  Every program runs under a guard that kills it when it has
// not ended in a minute, which fails the case: never a measure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "records/archivo-pacientes.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/not_plain_support.h"
#include "tests/e2e/shell_run_support.h"
#include "tests/e2e/started_host_support.h"

extern char** environ;

namespace ips::test {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A program run with the shell and a guard of a minute, without the tests'
// own IPS_ variables (the host's settings are its command line's).
ToolRun run(const std::string& command, const std::string& input = "") {
  return run_without_test_settings("timeout -s KILL 60 " + command, input);
}

std::string host_on(const std::string& root) {
  return shell_word(host_program()) + " --root '" + root + "' --listen 127.0.0.1:0 --modules " +
         shell_word(test_module_folder());
}
std::string data_on(const std::string& root) { return shell_word(data_program()) + " --root '" + root + "'"; }

const std::string kCities = "'\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";

// A root laid by a host's start and stop, with one indexed file.
class HostNotPlain : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<Host>();
    ASSERT_EQ(host_->stop(), 0);
    root_ = host_->root();
    const ToolRun loaded = run(data_on(root_) + " load " + kCities + " ARCHIVO-CIUDAD", "76001   CALI\n");
    ASSERT_EQ(loaded.code, 0) << loaded.err;
  }
  void TearDown() override { host_.reset(); }

  std::unique_ptr<Host> host_;
  std::string root_;
};

TEST_F(HostNotPlain, TheStartRefusesEachRootFileThatIsNoPlainFile) {
  for (const char* name : {".ips-lock", ".ips-store", ".ips-store-wal", ".ips-store-shm", ".ips-store-journal",
                           ".ips-stamps"}) {
    const std::string path = root_ + "/" + name;
    const std::string kept = root_ + "/../kept";
    for (const NotPlainKind& kind : not_plain_kinds()) {
      if (kind.kind == NotPlain::kDevice && !may_make_devices()) continue;  // told below
      SCOPED_TRACE(std::string(name) + ", " + kind.said);
      std::error_code ec;
      fs::remove_all(kept, ec);
      if (fs::exists(path)) fs::rename(path, kept);
      ASSERT_EQ(put_not_plain(path, kind.kind), "");
      const auto before = root_picture(root_);
      const ToolRun r = run(host_on(root_));
      EXPECT_EQ(r.code, 5) << r.err;
      EXPECT_TRUE(has(r.err, path + " is " + kind.said + ", not a plain file")) << r.err;
      EXPECT_EQ(picture_change(before, root_picture(root_)), "");
      fs::remove_all(path);
      if (fs::exists(kept)) fs::rename(kept, path);
    }
  }
  // The root as it was is served.
  host_->restart();
  if (!may_make_devices()) GTEST_SKIP() << "not run by root: no device node was made (mknod needs root)";
}

// A FIFO put at the lock file while a host serves (the host holds the file
// it took, now nameless): list, dump and load beside it are refused at once,
// naming it, and the host serves on.
TEST_F(HostNotPlain, AFifoAtTheLockFileWhileServedHoldsNoProgramBeside) {
  host_->restart();
  const std::string lock = root_ + "/.ips-lock";
  ASSERT_EQ(put_not_plain(lock, NotPlain::kFifo), "");
  const auto before = root_picture(root_);
  for (const auto& [args, input] : std::vector<std::pair<std::string, std::string>>{
           {"list", ""}, {"dump " + kCities + " ARCHIVO-CIUDAD", ""}, {"load " + kCities + " ARCHIVO-CIUDAD", "11001   BOGOTA\n"}}) {
    SCOPED_TRACE(args);
    const ToolRun r = run(data_on(root_) + " " + args, input);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(has(r.err, lock + " is a FIFO, not a plain file")) << r.err;
  }
  EXPECT_EQ(picture_change(before, root_picture(root_)), "");
  EXPECT_EQ(host_->post("form-echo", {{"fields", "f"}, {"f", "1"}}).status, 200);
  fs::remove(lock);
}

// The patient import's day file a FIFO (a socket, a device): the request is
// answered with the status of a file that refuses its access, and no
// patient is stored.
TEST(HostNotPlainRequest, AFifoAtASequentialFileARequestOpensIsAnswered) {
  const std::string patients = std::string(demo::kDataRoot) + kCompany + "\\CONTROL\\KQ-PACIE.DAT";
  const std::string day_file = "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\DetalleFE20210426.csv";
  Host host({.settings = {{"test-clock", "20210427101500"}}});
  copy_demo(host.root());
  use_root(host.root());
  const size_t before = records_of(patients, rec::ARCHIVO_PACIENTES).size();
  for (const NotPlainKind& kind : not_plain_kinds()) {
    if (kind.kind == NotPlain::kFolder || (kind.kind == NotPlain::kDevice && !may_make_devices())) continue;
    SCOPED_TRACE(kind.said);
    write_flat(day_file, {"1,FE,FV,000001,20210426,001,CC,82000001"});
    ASSERT_EQ(put_not_plain(local(day_file), kind.kind), "");
    const Response r = host.post("patient-csv-import", {{"datosh", datosh({kCompany, "\\CONTROL\\"})}});
    ASSERT_EQ(r.status, 200) << r.error;
    const ErrorPage e = error_page(r.body);
    EXPECT_TRUE(e.parsed) << r.body.substr(0, 400);
    EXPECT_EQ(e.statuscode, "37") << r.body.substr(0, 400);
    EXPECT_EQ(records_of(patients, rec::ARCHIVO_PACIENTES).size(), before);
    fs::remove(local(day_file));
  }
}

// A stop signal while the start waits for the store, whose lock another
// process holds (SQLite's lock byte of a reader's way in, taken for
// writing), with busy-wait-ms an hour: the host ends there, saying so, exit
// status 7; once the lock is let go the root is served as before.
TEST_F(HostNotPlain, AStopSignalDuringTheStartEndsIt) {
  const std::string store = root_ + "/.ips-store";
  for (const auto& [signal_number, name] :
       std::vector<std::pair<int, std::string>>{{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
    SCOPED_TRACE(name);
    const int fd = ::open(store.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock hold {};
    hold.l_type = F_WRLCK;
    hold.l_whence = SEEK_SET;
    hold.l_start = 0x40000000;  // SQLite's pending byte: every reader takes it first
    hold.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_SETLK, &hold), 0) << std::strerror(errno);
    const Started h = start_host(root_, host_->folder(), "held-" + name, "busy-wait-ms = 3600000\n");
    ASSERT_GT(h.pid, 0);
    // The signals are the start's once it has said how many connections it
    // takes (its stop signals blocked and waited for before), and it waits
    // for the store after that line.
    bool said = false;
    for (const double until = now_s() + 60; !said && now_s() < until; ::usleep(10000))
      said = has(file_bytes(h.log), "connections at most");
    EXPECT_TRUE(said) << file_bytes(h.log);
    ::kill(h.pid, signal_number);
    EXPECT_EQ(exit_within_guard(h.pid), 7) << file_bytes(h.log);
    const std::string log = file_bytes(h.log);
    EXPECT_TRUE(has(log, "ips-host: " + name + " during the start, before serving")) << log;
    EXPECT_FALSE(has(log, "listening on")) << log;
    ::close(fd);  // and with it the lock
  }
  host_->restart();
  EXPECT_EQ(host_->post("form-echo", {{"fields", "f"}, {"f", "1"}}).status, 200);
}

}  // namespace
}  // namespace ips::test
