// A request's changes to several indexed files land together or not at
// all: a file that cannot grow at any file of the commit leaves every file
// as before the request; a crash at any instant of the commit leaves, once
// the next start has settled the commit log (settle_commit_log), the
// request in every file or in none; two requests
// that would wait for each other do not: the one that would close the
// circle fails at once and takes its writes back.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/files/commit_hold.h"
#include "platform/files/commit_log.h"
#include "platform/files/crash_point.h"
#include "platform/files/held_take_back.h"
#include "tests/unit/file_limit_child.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kSmall = "D:\\DATA\\SMALL.DAT";
constexpr const char* kBig = "D:\\DATA\\BIG.DAT";

class CommitTogetherTest : public FilesTest {};

// The primes of a file's records, "" when it cannot be read.
std::vector<std::string> primes(const char* name, const FileSpec& spec) {
  RecordFile f(spec);
  if (!f.open(name, OpenMode::Input).ok()) return {"cannot open"};
  std::vector<std::string> out = scan(f, 100000);
  f.close();
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& p : v) s += p + " ";
  return s;
}

// One request writing a record to each of two files, the files opened in
// `order`: its commit's status.
Status write_both(bool big_first, int n) {
  RequestScope scope;
  hold_commits(true);
  RecordFile small(test_spec()), big(big_spec());
  auto open_small = [&] { return small.open(kSmall, OpenMode::InputOutput); };
  auto open_big = [&] { return big.open(kBig, OpenMode::InputOutput); };
  Status st = big_first ? open_big() : open_small();
  if (st.ok()) st = big_first ? open_small() : open_big();
  if (!st.ok()) return st;
  if (big_first) st = big.write(big_record(n, 'n').data());
  if (st.successful()) st = small.write(rec("S" + std::to_string(n), "x").data());
  if (st.successful() && !big_first) st = big.write(big_record(n, 'n').data());
  if (!st.successful()) return st;
  small.close();
  big.close();
  return scope.commit();
}

void lay_files() {
  RequestScope scope;
  RecordFile small(test_spec()), big(big_spec());
  ASSERT_TRUE(small.open(kSmall, OpenMode::Output).ok());
  ASSERT_TRUE(small.write(rec("S0", "x").data()).successful());
  ASSERT_TRUE(big.open(kBig, OpenMode::Output).ok());
  ASSERT_TRUE(big.write(big_record(0, 'a').data()).successful());
  small.close();
  big.close();
}

TEST_F(CommitTogetherTest, BothFilesCommitAndTheLogIsSettled) {
  lay_files();
  ASSERT_TRUE(write_both(false, 1).ok());
  EXPECT_EQ(joined(primes(kSmall, test_spec())), "S0 S1 ");
  EXPECT_EQ(primes(kBig, big_spec()).size(), 2u);
  EXPECT_TRUE(settle_commit_log(root_).empty());  // nothing left unsettled
}

// In a child whose file-size limit the big file has reached: the request
// writing both files fails, whichever file commits first, and neither
// holds its record; the small file's record is not left committed.
TEST_F(CommitTogetherTest, AFileThatCannotGrowLeavesBothFilesAsBefore) {
  for (bool big_first : {true, false}) {
    SCOPED_TRACE(big_first ? "the full file first" : "the full file second");
    std::filesystem::remove_all(local("D"));
    lay_files();
    close_all();
    ChildReport report;
    run_under_file_limit(
        768 * 1024,
        [&](std::string* fills) -> std::string {
          // The big file alone, until it cannot grow.
          int n = 1;
          for (; n < 2000; ++n) {
            RequestScope scope;
            RecordFile big(big_spec());
            if (!big.open(kBig, OpenMode::InputOutput).ok()) break;
            if (!big.write(big_record(n, 'b').data()).successful()) break;
            if (!big.close().ok()) break;
          }
          if (n >= 2000) return "the big file never filled";
          const size_t big_before = primes(kBig, big_spec()).size();
          Status st = write_both(big_first, 5000);
          std::string found;
          if (st.ok()) found += "the commit was answered done; ";
          if (joined(primes(kSmall, test_spec())) != "S0 ") found += "small holds " + joined(primes(kSmall, test_spec())) + "; ";
          if (primes(kBig, big_spec()).size() != big_before) found += "the big file changed; ";
          *fills = std::to_string(n);
          return found;
        },
        &report);
    ASSERT_TRUE(report.ran);
    EXPECT_EQ(report.found, "");
    EXPECT_EQ(joined(primes(kSmall, test_spec())), "S0 ");
    EXPECT_TRUE(settle_commit_log(root_).empty());
  }
}

// The child is killed at each instant of the request: at its second
// record (nothing of it counts yet), once the entry is on disk and no file
// has committed, between the two files' commits.  Before the entry, the
// next start finds nothing to do and neither file holds the request; from
// the entry on, the start completes it in every file that lacks it.
TEST_F(CommitTogetherTest, ACrashAtEachInstantOfTheCommitLeavesTheRequestWholeOrAbsentAfterTheStart) {
  struct Point {
    uint64_t change;
    bool lands;
    const char* small_at_the_cut;  // what the first file holds when the child dies
  };
  for (const Point p : {Point{2, false, "S0 "}, Point{3, true, "S0 "}, Point{4, true, "S0 S7 "}}) {
    SCOPED_TRACE("killed at change " + std::to_string(p.change));
    std::filesystem::remove_all(local("D"));
    std::filesystem::remove_all(local(kCommitLogFolder));
    lay_files();
    close_all();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      crash_after_changes(p.change);
      write_both(false, 7);
      _exit(0);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << "the child was not killed at the change";
    EXPECT_EQ(joined(primes(kSmall, test_spec())), p.small_at_the_cut);
    close_all();
    std::vector<std::string> said = settle_commit_log(root_);
    if (p.lands) {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_NE(said[0].find("a request's commit cut short; completed in: D/DATA/"), std::string::npos) << said[0];
      // The file that had committed is not named: nothing was done to it.
      EXPECT_EQ(said[0].find("SMALL") != std::string::npos, p.change == 3) << said[0];
      EXPECT_EQ(joined(primes(kSmall, test_spec())), "S0 S7 ");
      EXPECT_EQ(primes(kBig, big_spec()).size(), 2u);
      // Brought back byte for byte, its runs of one byte as they were.
      RecordFile big(big_spec());
      ASSERT_TRUE(big.open(kBig, OpenMode::Input).ok());
      std::string area = big_record(7, ' ');
      ASSERT_TRUE(big.read(area.data()).ok());
      EXPECT_EQ(area, big_record(7, 'n'));
      big.close();
    } else {
      EXPECT_TRUE(said.empty()) << said[0];
      EXPECT_EQ(joined(primes(kSmall, test_spec())), "S0 ");
      EXPECT_EQ(primes(kBig, big_spec()).size(), 1u);
    }
    EXPECT_TRUE(settle_commit_log(root_).empty());
  }
}

// A file the request makes anew (opened for output) takes part in the same
// entry: the request refused leaves it as it was, and a crash once the
// entry counts is completed in it too.
TEST_F(CommitTogetherTest, AFileMadeAnewInTheRequestLandsWithTheOthers) {
  constexpr const char* kMade = "D:\\DATA\\MADE.DAT";
  lay_files();
  auto request = [&](bool refuse) {
    RequestScope scope;
    hold_commits(true);
    RecordFile small(test_spec()), made(big_spec());
    if (!small.open(kSmall, OpenMode::InputOutput).ok()) return Status(status::kPermanent);
    if (!made.open(kMade, OpenMode::Output).ok()) return Status(status::kPermanent);
    small.write(rec("S9", "x").data());
    made.write(big_record(1, 'm').data());
    made.write(big_record(2, 'm').data());
    small.close();
    made.close();
    if (refuse) {
      take_back_held_writes();
      return Status(status::kPermanent);
    }
    return scope.commit();
  };
  EXPECT_FALSE(request(true).ok());
  EXPECT_EQ(joined(primes(kSmall, test_spec())), "S0 ");
  {
    RecordFile made(big_spec());
    Status st = made.open(kMade, OpenMode::Input);
    if (st.ok()) {
      EXPECT_TRUE(scan(made, 10).empty());  // absent, or empty
    }
  }
  close_all();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    crash_after_changes(4);  // three records, then the entry on disk
    request(false);
    _exit(0);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ASSERT_TRUE(WIFSIGNALED(wstatus));
  close_all();
  std::vector<std::string> said = settle_commit_log(root_);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("MADE.DAT"), std::string::npos) << said[0];
  EXPECT_EQ(joined(primes(kSmall, test_spec())), "S0 S9 ");
  EXPECT_EQ(primes(kMade, big_spec()).size(), 2u);
}

// A request that fails takes back every write of every file.
TEST_F(CommitTogetherTest, ATakenBackRequestLeavesNoFileChanged) {
  lay_files();
  {
    RequestScope scope;
    hold_commits(true);
    RecordFile small(test_spec()), big(big_spec());
    ASSERT_TRUE(small.open(kSmall, OpenMode::InputOutput).ok());
    ASSERT_TRUE(big.open(kBig, OpenMode::InputOutput).ok());
    ASSERT_TRUE(small.write(rec("S2", "x").data()).successful());
    small.close();  // a close commits nothing of a request
    ASSERT_TRUE(big.write(big_record(2, 'c').data()).successful());
    EXPECT_TRUE(take_back_held_writes());
  }
  EXPECT_EQ(joined(primes(kSmall, test_spec())), "S0 ");
  EXPECT_EQ(primes(kBig, big_spec()).size(), 1u);
}

// A disk that fails a file's commit after the entry counted (the room was
// taken, so not a full disk): the request is answered the failure, the
// other file holds it, and until the start completes it in the failed file
// no other request writes that file (its later commit would mark it past
// the entry, and the start would leave the entry out of it); a request of
// the other file alone goes on.  The start completes it, and the file is
// written again.
TEST_F(CommitTogetherTest, AFileWhoseCommitFailsAfterTheEntryIsHeldBackUntilTheStartCompletesIt) {
  lay_files();
  fail_next_commit_of(local("D/DATA/BIG.DAT"));
  EXPECT_FALSE(write_both(false, 1).ok());
  EXPECT_EQ(joined(primes(kSmall, test_spec())), "S0 S1 ");
  EXPECT_EQ(primes(kBig, big_spec()).size(), 1u);
  auto write_big = [](int n) {
    RequestScope scope;
    RecordFile big(big_spec());
    Status st = big.open(kBig, OpenMode::InputOutput);
    if (st.ok()) st = big.write(big_record(n, 'z').data());
    if (!st.successful()) return st;
    big.close();
    return scope.commit();
  };
  EXPECT_FALSE(write_big(2).successful()) << "a later commit would mark the file past the entry";
  {
    // Both files again: refused at the held file, taken back as the frame
    // takes back a failed request.
    RequestScope scope;
    hold_commits(true);
    RecordFile small(test_spec()), big(big_spec());
    ASSERT_TRUE(small.open(kSmall, OpenMode::InputOutput).ok());
    ASSERT_TRUE(big.open(kBig, OpenMode::InputOutput).ok());
    ASSERT_TRUE(small.write(rec("S3", "x").data()).successful());
    EXPECT_FALSE(big.write(big_record(3, 'y').data()).successful());
    EXPECT_TRUE(take_back_held_writes());
  }
  {
    RequestScope scope;
    RecordFile small(test_spec());
    ASSERT_TRUE(small.open(kSmall, OpenMode::InputOutput).ok());
    ASSERT_TRUE(small.write(rec("S4", "x").data()).successful());
    small.close();
    ASSERT_TRUE(scope.commit().ok());
  }
  EXPECT_EQ(joined(primes(kSmall, test_spec())), "S0 S1 S4 ");
  EXPECT_EQ(primes(kBig, big_spec()).size(), 1u);

  // The next start.
  close_all();
  const std::vector<std::string> said = settle_commit_log(root_);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("completed in: D/DATA/BIG.DAT"), std::string::npos) << said[0];
  EXPECT_EQ(primes(kBig, big_spec()).size(), 2u);
  EXPECT_TRUE(write_big(5).ok());
  EXPECT_EQ(primes(kBig, big_spec()).size(), 3u);
  EXPECT_TRUE(settle_commit_log(root_).empty());
}

class WaitCircleTest : public FilesTest {
  void tune(RuntimeConfig& c) override {
    c.lock_wait_ms = 60000;  // a circle must not be waited out
    c.busy_wait_ms = 60000;
  }
};

// Two requests, each holding a changed record (of a file of its own) the
// other then asks for: the second to ask fails at once ("51", the circle
// named) and takes its writes back; the first gets the record and commits.
TEST_F(WaitCircleTest, TwoRequestsWaitingForEachOthersRecordOneFailsAtOnce) {
  const char* names[2] = {"D:\\DATA\\ONE.DAT", "D:\\DATA\\TWO.DAT"};
  for (const char* name : names) {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(name, OpenMode::Output).ok());
    ASSERT_TRUE(f.write(rec("R", "a", "", "before").data()).successful());
    f.close();
  }
  std::atomic<int> changed{0};
  Status asked[2];
  std::string detail[2];
  auto clerk = [&](int me) {
    RequestScope scope;
    hold_commits(true);
    RecordFile mine(test_spec()), theirs(test_spec());
    mine.open(names[me], OpenMode::InputOutput);
    theirs.open(names[1 - me], OpenMode::InputOutput);
    std::string area = rec("R");
    mine.read(area.data());
    area.replace(18, 6, me ? "second" : "first ");
    mine.rewrite(area.data());
    ++changed;
    while (changed.load() < 2) std::this_thread::yield();
    std::string other = rec("R");
    asked[me] = theirs.read(other.data());
    detail[me] = theirs.error_detail();
    if (!asked[me].ok()) {
      take_back_held_writes();
      return;
    }
    mine.close();
    theirs.close();
    scope.commit();
  };
  std::thread a(clerk, 0), b(clerk, 1);
  a.join();
  b.join();
  const int failed = (asked[0].ok() ? 0 : 1) + (asked[1].ok() ? 0 : 1);
  ASSERT_EQ(failed, 1) << asked[0].str() << " " << asked[1].str();
  const int loser = asked[0].ok() ? 1 : 0;
  EXPECT_TRUE(asked[loser].is("51"));
  EXPECT_NE(detail[loser].find("waits for this one"), std::string::npos) << detail[loser];
  // The winner's change stands, the loser's is gone.
  for (int i = 0; i < 2; ++i) {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(names[i], OpenMode::Input).ok());
    std::string r = rec("R");
    ASSERT_TRUE(f.read(r.data()).ok());
    EXPECT_EQ(data_of(r), i == loser ? "before" : (i == 0 ? "first" : "second")) << i;
  }
}

// The same with two files each request writes: the second to wait for the
// other's file fails at once instead of waiting out the busy wait.
TEST_F(WaitCircleTest, TwoRequestsWritingEachOthersFilesOneFailsAtOnce) {
  lay_files();
  std::atomic<int> begun{0};
  Status result[2];
  auto clerk = [&](int me) {
    RequestScope scope;
    hold_commits(true);
    RecordFile small(test_spec()), big(big_spec());
    small.open(kSmall, OpenMode::InputOutput);
    big.open(kBig, OpenMode::InputOutput);
    Status st = me == 0 ? small.write(rec("S" + std::to_string(10 + me), "x").data())
                        : big.write(big_record(10 + me, 'w').data());
    ++begun;
    while (begun.load() < 2) std::this_thread::yield();
    if (st.successful())
      st = me == 0 ? big.write(big_record(10 + me, 'w').data()) : small.write(rec("S" + std::to_string(10 + me), "x").data());
    result[me] = st;
    if (!st.successful()) {
      take_back_held_writes();
      return;
    }
    small.close();
    big.close();
    result[me] = scope.commit();
  };
  std::thread a(clerk, 0), b(clerk, 1);
  a.join();
  b.join();
  const int done = (result[0].ok() ? 1 : 0) + (result[1].ok() ? 1 : 0);
  EXPECT_EQ(done, 1) << result[0].str() << " " << result[1].str();
  const int winner = result[0].ok() ? 0 : 1;
  EXPECT_EQ(joined(primes(kSmall, test_spec())), "S0 S1" + std::to_string(winner) + " ");
  EXPECT_EQ(primes(kBig, big_spec()).size(), 2u);
}

}  // namespace
}  // namespace ips::files::testing
