// Reads a connection keeps from one request to the next: whatever changes
// the file in between, in this process or in another, the next request
// reads what is committed; and a request reads its own pending changes.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/files/engine.h"
#include "platform/files/file_stamps.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kName = "D:\\DATA\\K.DAT";

class KeptReadsTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kName, OpenMode::Output).ok());
    ASSERT_TRUE(f.write(rec("A", "G1", "", "one").data()).ok());
    ASSERT_TRUE(f.write(rec("B", "G1", "", "two").data()).successful());
    ASSERT_TRUE(f.close().ok());
  }

  // One request: the data of the record `prime` read by key, or the status.
  std::string read_in_request(const std::string& prime) {
    RequestScope scope;
    RecordFile f(test_spec());
    if (!f.open(kName, OpenMode::Input).ok()) return "open failed";
    std::string area = rec(prime);
    Status st = f.read(area.data());
    return st.ok() ? data_of(area) : std::string(st.str());
  }

  // The first record along alternate key 1 from "G0", in one request.
  std::string first_along_alternate() {
    RequestScope scope;
    RecordFile f(test_spec());
    if (!f.open(kName, OpenMode::Input).ok()) return "open failed";
    std::string area = rec("", "G0");
    if (!f.start(area.data(), 1, Relation::GreaterEqual, 6).ok()) return "start failed";
    Status st = f.read_next(area.data());  // "02": another record of A's value follows
    return st.successful() ? prime_of(area) + "/" + data_of(area) : std::string(st.str());
  }
};

void rewrite_data(const std::string& prime, const std::string& data) {
  RequestScope scope;
  RecordFile g(test_spec());
  std::string area = rec(prime);
  ASSERT_TRUE(g.open(kName, OpenMode::InputOutput).ok());
  ASSERT_TRUE(g.read(area.data()).ok());
  area.replace(18, 22, fit(data, 22));
  ASSERT_TRUE(g.rewrite(area.data()).ok());
  ASSERT_TRUE(g.close().ok());
}

TEST_F(KeptReadsTest, AChangeOnAnotherThreadIsReadByTheNextRequest) {
  EXPECT_EQ(read_in_request("A"), "one");
  EXPECT_EQ(read_in_request("A"), "one");  // now from what the connection kept
  std::thread([] { rewrite_data("A", "changed"); }).join();
  EXPECT_EQ(read_in_request("A"), "changed");
}

TEST_F(KeptReadsTest, AChangeByAnotherProcessIsReadByTheNextRequest) {
  EXPECT_EQ(read_in_request("A"), "one");
  EXPECT_EQ(read_in_request("A"), "one");
  EXPECT_EQ(read_in_request("Z"), "23");
  EXPECT_EQ(first_along_alternate(), "A/one");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child starts with connections of its own.
    RuntimeConfig c = config();
    configure(c);
    bool ok = true;
    {
      RequestScope scope;
      RecordFile g(test_spec());
      std::string area = rec("A");
      ok = g.open(kName, OpenMode::InputOutput).ok() && g.read(area.data()).ok();
      area.replace(18, 22, fit("by the child", 22));
      ok = ok && g.rewrite(area.data()).ok() && g.write(rec("Z", "G0", "", "new").data()).ok() && g.close().ok();
    }
    _exit(ok ? 0 : 1);
  }
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "the child's change failed";
  EXPECT_EQ(read_in_request("A"), "by the child");
  EXPECT_EQ(read_in_request("Z"), "new") << "a record that was not there before";
  EXPECT_EQ(first_along_alternate(), "Z/new") << "a start and read next";
}

TEST_F(KeptReadsTest, ARequestReadsItsOwnPendingChange) {
  EXPECT_EQ(read_in_request("B"), "two");
  RequestScope scope;
  RecordFile g(test_spec()), f(test_spec());
  std::string area = rec("B");
  ASSERT_TRUE(g.open(kName, OpenMode::InputOutput).ok());
  ASSERT_TRUE(g.read(area.data()).ok());
  area.replace(18, 22, fit("pending", 22));
  ASSERT_TRUE(g.rewrite(area.data()).ok());
  ASSERT_TRUE(f.open(kName, OpenMode::Input).ok());
  std::string seen = rec("B");
  ASSERT_TRUE(f.read(seen.data()).ok());
  EXPECT_EQ(data_of(seen), "pending");
}

// A read that finds nothing leaves the record area as the program left it,
// in either mode of open, in a request's first read of the file and in the
// next request's (answered from what the connection kept); a read that finds
// its record fills the whole area.
TEST_F(KeptReadsTest, AReadThatFindsNothingLeavesTheAreaAsItWas) {
  for (OpenMode mode : {OpenMode::Input, OpenMode::InputOutput}) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(mode == OpenMode::Input ? "input" : "update") + (round ? ", kept" : ", first"));
      RequestScope scope;
      RecordFile f(test_spec());
      ASSERT_TRUE(f.open(kName, mode).ok());
      const std::string asked = rec("C", "XX", "XXXX", "left by the program");
      std::string area = asked;
      EXPECT_EQ(f.read(area.data()).str(), "23");
      EXPECT_EQ(area, asked);
      area = rec("B");
      ASSERT_EQ(f.read(area.data()).str(), "00");
      EXPECT_EQ(data_of(area), "two");
      area = asked;
      EXPECT_EQ(f.read_next(area.data()).str(), "10");  // B is the last
      EXPECT_EQ(area, asked);
      area = rec("A");
      ASSERT_TRUE(f.start(area.data(), 0, Relation::Equal, 8).ok());
      ASSERT_EQ(f.read_previous(area.data()).str(), "00");  // A itself
      EXPECT_EQ(data_of(area), "one");
      area = asked;
      EXPECT_EQ(f.read_previous(area.data()).str(), "10");  // nothing before A
      EXPECT_EQ(area, asked);
      ASSERT_TRUE(f.close().ok());
    }
  }
}

TEST(FileStamps, ACommitMovesTheWordAndShowsWhileUnderWay) {
  FileStamp s(FileIdentity{77, 4242});
  const uint64_t before = s.now();
  if (!FileStamp::quiet(before)) GTEST_SKIP() << "no shared memory here";
  s.before_commit();
  EXPECT_FALSE(FileStamp::quiet(s.now()));
  s.after_commit();
  EXPECT_TRUE(FileStamp::quiet(s.now()));
  EXPECT_NE(s.now(), before);
}

// A name's word moves when the runtime says the file was made or removed,
// and only that name's (or one sharing its word); the word of outside
// changes moves when a program notes one.
TEST(FileStamps, ANameWordMovesWithItsFileAndTheOutsideWordWithANote) {
  const std::string dir = (std::filesystem::temp_directory_path() / "ips-name-stamp-test").string();
  NameStamp a(dir + "/A.DAT"), b(dir + "/B.DAT");
  if (!a.live()) GTEST_SKIP() << "no shared memory here";
  const uint64_t a0 = a.now(), b0 = b.now(), o0 = outside_changes();
  a.changed();
  EXPECT_NE(a.now(), a0);
  if (b.now() != b0) GTEST_SKIP() << "another process moved the word meanwhile";
  EXPECT_TRUE(FileStamp::quiet(a.now()));  // no commit shows under way
  note_files_changed_outside();
  EXPECT_NE(outside_changes(), o0);
}

}  // namespace
}  // namespace ips::files::testing
