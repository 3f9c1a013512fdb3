// Reads a connection keeps from one request to the next: whatever changes
// the file in between, in this process or in another, the next request
// reads what is committed; and a request reads its own pending changes.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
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

// Makes `change` in a child process, which starts with connections of its
// own, and waits for it to succeed.
void in_another_process(const std::function<void()>& change) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    RuntimeConfig c = config();
    configure(c);
    change();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "the child's change failed";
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
  in_another_process([] {
    RequestScope scope;
    RecordFile g(test_spec());
    std::string area = rec("A");
    ASSERT_TRUE(g.open(kName, OpenMode::InputOutput).ok());
    ASSERT_TRUE(g.read(area.data()).ok());
    area.replace(18, 22, fit("by the child", 22));
    ASSERT_TRUE(g.rewrite(area.data()).ok());
    ASSERT_TRUE(g.write(rec("Z", "G0", "", "new").data()).ok());
    ASSERT_TRUE(g.close().ok());
  });
  if (HasFatalFailure()) return;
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

// A read that goes on in a transaction begun before another's commit finds
// the record as it was; what it found is not kept for the requests after
// it, which read the change: a change by another process (the read's
// transaction is not begun anew for it), and one by another thread while
// the read is of an input handle of a request with changes pending (it goes
// on from the moment of its reads so far).
struct OlderReadCase {
  const char* name;
  bool other_process;
};

class OlderReadTest : public KeptReadsTest, public ::testing::WithParamInterface<OlderReadCase> {};

TEST_P(OlderReadTest, ItsFindingsAreNotKeptForTheNextRequest) {
  const OlderReadCase& c = GetParam();
  EXPECT_EQ(read_in_request("A"), "one");
  EXPECT_EQ(read_in_request("A"), "one");
  {
    RequestScope scope;
    RecordFile in(test_spec()), other(test_spec());
    ASSERT_TRUE(in.open(kName, OpenMode::Input).ok());
    std::string area = rec("B");
    ASSERT_TRUE(in.read(area.data()).ok());  // the read's transaction begins
    if (!c.other_process) {
      ASSERT_TRUE(other.open("D:\\DATA\\PENDING.DAT", OpenMode::Output).ok());
      ASSERT_TRUE(other.write(rec("P", "G9", "", "pending").data()).ok());
    }
    if (c.other_process) {
      in_another_process([] { rewrite_data("A", "changed"); });
      if (HasFatalFailure()) return;
    } else {
      std::thread([] { rewrite_data("A", "changed"); }).join();
    }
    area = rec("A");
    ASSERT_TRUE(in.read(area.data()).ok());
    EXPECT_EQ(data_of(area), "one") << "the read goes on in its transaction";
    area = rec("");
    ASSERT_TRUE(in.start(area.data(), 0, Relation::GreaterEqual, 8).ok());
    ASSERT_TRUE(in.read_next(area.data()).ok());
    ASSERT_TRUE(in.read_next(area.data()).ok());  // a walk over A, to B
    if (!c.other_process) other.close();
  }
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(read_in_request("A"), "changed") << "round " << round;
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kName, OpenMode::Input).ok());
    std::string area = rec("A");
    ASSERT_TRUE(f.start(area.data(), 0, Relation::GreaterEqual, 8).ok());
    ASSERT_TRUE(f.read_next(area.data()).ok());
    EXPECT_EQ(data_of(area), "changed") << "a start and read next, round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, OlderReadTest,
                         ::testing::Values(OlderReadCase{"AnotherProcess", true},
                                           OlderReadCase{"AnotherThreadBesidePendingChanges", false}),
                         [](const ::testing::TestParamInfo<OlderReadCase>& i) { return std::string(i.param.name); });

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

// ---- the walks a connection keeps: records larger than a read's share of
// the first reads' room (12 KB patients), walked whole by request after
// request.  Every pass must read what a fresh read of the file would, in
// files that fit the room and in files past it, whatever changed in between.

constexpr const char* kWide = "D:\\DATA\\WIDE.DAT";
constexpr uint32_t kWideLength = 12000;

FileSpec wide_spec() {
  FileSpec s;
  s.org = Organization::Indexed;
  s.record_length = kWideLength;
  s.keys = {{0, 10, false}, {10, 10, true}};
  return s;
}

// Record `n`: its key the number, its alternate key n mod 3, every other
// byte `fill`, and the last byte the fill again so that a short copy shows.
std::string wide_record(int n, char fill) {
  char key[16];
  std::snprintf(key, sizeof key, "%010d", n);
  std::string r(kWideLength, fill);
  r.replace(0, 10, key);
  r.replace(10, 10, fit(std::to_string(n % 3), 10));
  r.replace(20, 10, fit("rec " + std::to_string(n), 10));
  return r;
}

// One request's pass over the file along key `key`: each record's status,
// key, fill and whether it is whole, as one line.
std::string wide_pass(int key) {
  RequestScope scope;
  RecordFile f(wide_spec());
  if (!f.open(kWide, OpenMode::Input).ok()) return "open failed";
  std::string area(kWideLength, '\0');
  if (!f.start(area.data(), key, Relation::GreaterEqual, 10).ok()) return "start failed";
  std::string out;
  for (;;) {
    std::fill(area.begin(), area.end(), '\0');
    Status st = f.read_next(area.data());
    if (!st.successful()) {
      out += std::string(st.str());
      break;
    }
    const bool whole = area.find('\0') == std::string::npos && area.back() == area[100];
    out += std::string(st.str()) + ":" + area.substr(0, 10) + area[100] + (whole ? "" : "(cut)") + " ";
  }
  if (!f.close().ok()) out += " close failed";
  return out;
}

// The same pass with the walk's records read by key, one by one: what the
// file holds now, found apart from any walk.
std::string wide_expected(int key) {
  std::vector<std::string> records;
  {
    RequestScope scope;
    RecordFile f(wide_spec());
    if (!f.open(kWide, OpenMode::Input).ok()) return "open failed";
    for (int n = 0; n < 100; ++n) {
      std::string area = wide_record(n, ' ');
      if (f.read(area.data()).ok()) records.push_back(area);
    }
    f.close();
  }
  std::stable_sort(records.begin(), records.end(), [key](const std::string& a, const std::string& b) {
    return key == 0 ? a.substr(0, 10) < b.substr(0, 10) : a.substr(10, 10) < b.substr(10, 10);
  });
  std::string out;
  for (size_t i = 0; i < records.size(); ++i) {
    const bool more = key == 1 && i + 1 < records.size() && records[i + 1].substr(10, 10) == records[i].substr(10, 10);
    out += std::string(more ? "02" : "00") + ":" + records[i].substr(0, 10) + records[i][100] + " ";
  }
  return out + "10";
}

// A change made in a request of its own.
using WideChange = void (*)(RecordFile&);

struct WideCase {
  const char* name;
  int records;  // 17 fit the walk room; 40 go past it
  WideChange change;
  bool other_process;
};

void rewrite_middle(RecordFile& g) {
  std::string area = wide_record(8, ' ');
  ASSERT_TRUE(g.read(area.data()).ok());
  area = wide_record(8, 'R');
  ASSERT_TRUE(g.rewrite(area.data()).ok());
}
void rewrite_last(RecordFile& g) {
  std::string area = wide_record(16, ' ');
  ASSERT_TRUE(g.read(area.data()).ok());
  ASSERT_TRUE(g.rewrite(wide_record(16, 'L').data()).ok());
}
void delete_first(RecordFile& g) {
  std::string area = wide_record(0, ' ');
  ASSERT_TRUE(g.read(area.data()).ok());
  ASSERT_TRUE(g.erase(area.data()).ok());
}
void write_between(RecordFile& g) {
  // Keys 50 and 51 sort past the first records and among the duplicates.
  ASSERT_TRUE(g.write(wide_record(50, 'W').data()).successful());
  ASSERT_TRUE(g.write(wide_record(51, 'W').data()).successful());
}
void write_ahead_and_delete_last(RecordFile& g) {
  ASSERT_TRUE(g.write(wide_record(99, 'A').data()).successful());
  std::string area = wide_record(39, ' ');
  if (g.read(area.data()).ok()) {
    ASSERT_TRUE(g.erase(area.data()).ok());
  } else {
    area = wide_record(16, ' ');
    ASSERT_TRUE(g.read(area.data()).ok());
    ASSERT_TRUE(g.erase(area.data()).ok());
  }
}

class WalkKeptTest : public FilesTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WalkKeptTest, EveryPassReadsTheFileAsItStands) {
  const WideCase& c = GetParam();
  {
    RecordFile f(wide_spec());
    ASSERT_TRUE(f.open(kWide, OpenMode::Output).ok());
    for (int n = 0; n < c.records; ++n) ASSERT_TRUE(f.write(wide_record(n, 'a' + n % 26).data()).successful());
    ASSERT_TRUE(f.close().ok());
  }
  for (int key : {0, 1}) {
    SCOPED_TRACE(key == 0 ? "along the prime key" : "along the alternate key");
    const std::string before = wide_expected(key);
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(wide_pass(key), before) << "pass " << pass << " before the change";
  }
  auto change = [&] {
    RequestScope scope;
    RecordFile g(wide_spec());
    ASSERT_TRUE(g.open(kWide, OpenMode::InputOutput).ok());
    c.change(g);
    ASSERT_TRUE(g.close().ok());
  };
  if (c.other_process) {
    in_another_process(change);
    if (HasFatalFailure()) return;
  } else {
    std::thread(change).join();
  }
  for (int key : {0, 1}) {
    SCOPED_TRACE(key == 0 ? "along the prime key" : "along the alternate key");
    const std::string after = wide_expected(key);
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(wide_pass(key), after) << "pass " << pass << " after the change";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, WalkKeptTest,
    ::testing::Values(WideCase{"RewriteInTheRoom", 17, rewrite_middle, false},
                      WideCase{"RewriteOfTheLast", 17, rewrite_last, false},
                      WideCase{"DeleteOfTheFirst", 17, delete_first, false},
                      WideCase{"WritesBetween", 17, write_between, false},
                      WideCase{"ByAnotherProcess", 17, rewrite_middle, true},
                      WideCase{"PastTheRoomRewrite", 40, rewrite_middle, false},
                      WideCase{"PastTheRoomWrites", 40, write_between, false},
                      WideCase{"PastTheRoomAheadAndDelete", 40, write_ahead_and_delete_last, false},
                      WideCase{"PastTheRoomByAnotherProcess", 40, delete_first, true}),
    [](const ::testing::TestParamInfo<WideCase>& i) { return std::string(i.param.name); });


}  // namespace
}  // namespace ips::files::testing
