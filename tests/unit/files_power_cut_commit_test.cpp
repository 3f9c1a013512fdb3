// A power cut inside the commit of a request of two files.  The requests
// run in a child program (this test program started again, the child test
// below) whose root's store lies on the test store of unsynced writes, so
// that its kill -9 leaves on disk what a power cut at that instant would:
// what was synced, nothing after it.  The next start
// then opens the root's store on the real files (SQLite reads its journal).
//
// Every request writes its own record to its files (both, or one: the first
// letter of its name, "W" both, "O" the first, "T" the second) and rewrites
// the "HOT" record of each with its own name.  After the start: every
// request answered done is in its files, none that writes both is in one
// only, and each file's HOT names a request that is in it.
//
// - At each instant: a sequence of requests (two-file, then a one-file
//   commit to the first file that flushes it and the first request's part
//   with it, then two-file again) is cut at each change it counts, one run
//   per change (the commit's transaction written, synced, answered).
// - At once: eight clerks commit as fast as they can and the child is cut
//   at a moment of the parent's choosing, several rounds.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/commit_hold.h"
#include "platform/files/root_store.h"
#include "platform/files/crash_point.h"
#include "platform/files/durability.h"
#include "platform/files/held_take_back.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kOne = "D:\\DATA\\ONE.DAT";
constexpr const char* kTwo = "D:\\DATA\\TWO.DAT";
constexpr const char* kChildRoot = "IPS_CUT_CHILD_ROOT";

std::string key_of(const std::string& name) { return fit(name, 8); }

// One request: its record and the HOT record in each of `files`.  A step
// that fails takes back what the request wrote, as the frame's failure road
// does (a request's end commits what it holds).
Status request(const std::string& name, const std::vector<const char*>& files, std::string* why) {
  RequestScope scope;
  hold_commits(true);
  std::vector<std::unique_ptr<RecordFile>> open;
  auto failed = [&](Status st, const std::string& detail) {
    *why = detail;
    take_back_held_writes();
    return st;
  };
  for (const char* f : files) {
    open.push_back(std::make_unique<RecordFile>(test_spec()));
    RecordFile& file = *open.back();
    Status st = file.open(f, OpenMode::InputOutput);
    if (!st.ok()) return failed(st, file.error_detail());
    st = file.write(rec(name, "r").data());
    if (!st.successful()) return failed(st, file.error_detail());
    std::string hot = rec("HOT", "h", "HOT0", name);
    st = file.rewrite(hot.data());
    if (!st.successful()) return failed(st, file.error_detail());
  }
  for (auto& f : open) f->close();
  Status st = scope.commit();
  return st.ok() ? st : failed(st, scope.failed_why());
}

void lay(const std::string& root) {
  RuntimeConfig c;
  c.root = root;
  configure(c);
  for (const char* f : {kOne, kTwo}) {
    RequestScope scope;
    RecordFile file(test_spec());
    ASSERT_TRUE(file.open(f, OpenMode::Output).ok());
    ASSERT_TRUE(file.write(rec("HOT", "h", "HOT0", "LAID").data()).successful());
    file.close();
  }
  close_all();
}

// The records of a file by prime key, their data.
std::map<std::string, std::string> records(const char* name) {
  std::map<std::string, std::string> out;
  RecordFile f(test_spec());
  if (!f.open(name, OpenMode::Input).ok()) return out;
  std::string area(40, ' ');
  while (f.read_next(area.data()).successful()) out[area.substr(0, 8)] = data_of(area);
  f.close();
  return out;
}

// The child: the requests the parent asked for, each answered done
// written to the parent's pipe as a line, each that failed as "!", its
// name and its status (none fails: every wait is long enough).
TEST(CommitCutChild, Run) {
  const char* root = std::getenv(kChildRoot);
  if (!root) GTEST_SKIP() << "run by the power-cut tests only";
  set_durability(Durability::kFlushed, /*unsynced_in_memory=*/true);
  RuntimeConfig c;
  c.root = root;
  c.lock_wait_ms = 10000;
  c.busy_wait_ms = 10000;
  configure(c);
  const int out = std::atoi(std::getenv("IPS_CUT_CHILD_FD"));
  const std::string mode = std::getenv("IPS_CUT_CHILD_MODE");
  if (const char* at = std::getenv("IPS_CUT_CHILD_AT")) crash_after_changes(std::strtoull(at, nullptr, 10));
  auto ran = [out](const std::string& name, Status st, const std::string& why) {
    const std::string line = (st.ok() ? name : "!" + name + " " + std::string(st.str()) + " " + why) + "\n";
    if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
  };
  if (mode == "sequence") {
    const std::vector<std::pair<std::string, std::vector<const char*>>> steps = {
        {"W1", {kOne, kTwo}}, {"O2", {kOne}}, {"W3", {kTwo, kOne}}, {"W4", {kOne, kTwo}}};
    for (const auto& [name, files] : steps) {
      std::string why;
      const Status st = request(name, files, &why);
      ran(name, st, why);
    }
    _exit(0);
  }
  std::vector<std::thread> clerks;
  for (int t = 0; t < 8; ++t)
    clerks.emplace_back([&, t] {
      for (int n = 0; n < 100000; ++n) {
        const bool one = n % 5 == 4;
        const std::string name = std::string(one ? "T" : "W") + static_cast<char>('a' + t) + std::to_string(n);
        std::string why;
        const Status st = request(name, one ? std::vector<const char*>{kTwo} : std::vector<const char*>{kOne, kTwo}, &why);
        ran(name, st, why);
      }
    });
  for (auto& c : clerks) c.join();
  _exit(0);
}

// Runs the child on `root`; `cut_after_ms` > 0: killed then.  Returns the
// requests it answered done, and whether it ended by itself; a request that
// failed fails the test.
std::vector<std::string> run_child(const std::string& root, const std::string& mode, uint64_t at, int cut_after_ms,
                                   bool* ended) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::setenv(kChildRoot, root.c_str(), 1);
    ::setenv("IPS_CUT_CHILD_FD", std::to_string(fds[1]).c_str(), 1);
    ::setenv("IPS_CUT_CHILD_MODE", mode.c_str(), 1);
    if (at > 0) ::setenv("IPS_CUT_CHILD_AT", std::to_string(at).c_str(), 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    ::execl("/proc/self/exe", "unit-tests", "--gtest_filter=CommitCutChild.Run", static_cast<char*>(nullptr));
    _exit(4);
  }
  ::close(fds[1]);
  std::string got;
  char buf[4096];
  if (cut_after_ms > 0) {
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(cut_after_ms);
    // The clock runs from the first answer, so that a slow start of the
    // child does not make the round empty.
    bool first = false;
    auto deadline = until;
    for (;;) {
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n > 0) {
        got.append(buf, static_cast<size_t>(n));
        if (!first) {
          first = true;
          deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(cut_after_ms);
        }
      } else if (n == 0) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (first && std::chrono::steady_clock::now() >= deadline) break;
    }
    ::kill(pid, SIGKILL);
    ::fcntl(fds[0], F_SETFL, 0);
  }
  std::vector<std::string> answered;
  for (std::string& line : lines_of_child(fds[0], pid, std::move(got), ended)) {
    if (line[0] == '!')
      ADD_FAILURE() << "a request failed: " << line.substr(1);
    else
      answered.push_back(std::move(line));
  }
  return answered;
}

class PowerCutCommit : public FilesTest {
 protected:
  // The root emptied for the next run: the store closed in this process
  // first, so that nothing of it is written to the files removed.
  void fresh_root() {
    close_all();
    std::filesystem::remove_all(local("D"));
    for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(root_ + "/" + store::kStoreFile + tail);
  }
  // After the cut: the shared indexes go with the power, and the start
  // opens the store.  Then the checks.
  void expect_whole(const std::vector<std::string>& answered, const std::string& what, std::vector<std::string>* said) {
    SCOPED_TRACE(what);
    close_all();
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_)) {
      const std::string p = e.path().string();
      if (p.size() > 4 && p.compare(p.size() - 4, 4, "-shm") == 0) std::filesystem::remove(p);
    }
    said->clear();
    const auto one = records(kOne), two = records(kTwo);
    ASSERT_TRUE(one.count(key_of("HOT")) && two.count(key_of("HOT"))) << "a file is torn or gone";
    for (const std::string& a : answered) {
      EXPECT_TRUE(a[0] == 'T' || one.count(key_of(a))) << a << " answered done and lost";
      EXPECT_TRUE(a[0] == 'O' || two.count(key_of(a))) << a << " answered done and lost";
    }
    std::string start;
    for (const std::string& line : *said) start += "\n  the start: " + line;
    for (const auto& [k, d] : one) EXPECT_TRUE(k[0] != 'W' || two.count(k)) << k << " in the first file only" << start;
    for (const auto& [k, d] : two) EXPECT_TRUE(k[0] != 'W' || one.count(k)) << k << " in the second file only" << start;
    // Each file's HOT names a request that landed in it (or the laying).
    for (const auto* f : {&one, &two}) {
      const std::string& hot = f->at(key_of("HOT"));
      EXPECT_TRUE(hot == "LAID" || f->count(key_of(hot))) << "HOT names " << hot << ", which is not in its file";
    }
    configure(RuntimeConfig{config()});
  }
};

TEST_F(PowerCutCommit, ACutAtEachInstantOfASequenceOfCommitsLeavesEachRequestWholeOrAbsent) {
  int completed = 0;
  for (uint64_t at = 1; at < 200; ++at) {
    fresh_root();
    lay(root_);
    bool ended = false;
    const std::vector<std::string> answered = run_child(root_, "sequence", at, 0, &ended);
    std::vector<std::string> said;
    expect_whole(answered, "cut at change " + std::to_string(at), &said);
    if (!said.empty()) ++completed;
    if (ended) {
      // The sequence ran to its end: every request is there.
      EXPECT_EQ(answered.size(), 4u);
      EXPECT_EQ(records(kOne).at(key_of("HOT")), "W4");
      EXPECT_EQ(records(kTwo).at(key_of("HOT")), "W4");
      std::printf("cut at each of %llu changes, every request whole or absent after the start\n",
                  static_cast<unsigned long long>(at - 1));
      (void)completed;
      return;
    }
    if (HasFailure()) return;
  }
  FAIL() << "the sequence never ran to its end";
}

TEST_F(PowerCutCommit, ACutAmongEightClerksLosesNoAnsweredRequestAndHalvesNone) {
  std::mt19937 pick(20261229);
  size_t answered_all = 0;
  int completed = 0;
  for (int round = 0; round < 6; ++round) {
    fresh_root();
    lay(root_);
    bool ended = false;
    const int cut_ms = 20 + static_cast<int>(pick() % 200);
    const std::vector<std::string> answered = run_child(root_, "clerks", 0, cut_ms, &ended);
    std::vector<std::string> said;
    expect_whole(answered, "round " + std::to_string(round) + " cut after " + std::to_string(cut_ms) + " ms", &said);
    answered_all += answered.size();
    completed += static_cast<int>(said.size());
    if (HasFailure()) return;
  }
  std::printf("6 cuts: %zu requests answered done, all found, none half\n", answered_all);
  (void)completed;
  EXPECT_GT(answered_all, 0u);
}

}  // namespace
}  // namespace ips::files::testing
