// A full disk: a child process whose file-size limit (RLIMIT_FSIZE, with
// SIGXFSZ ignored) stops its files from growing.  Every write, rewrite or
// commit that the disk cannot hold answers a failing status, never "00";
// what was committed before stays readable, in the child and afterwards.
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tests/unit/file_limit_child.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kBig = "D:\\DATA\\BIG.DAT";
constexpr rlim_t kLimit = 512 * 1024;

class FullDiskTest : public FilesTest {};

// What the child found, one line per finding; empty when all went as it
// must.  *fills: the fill of each record as it was last committed.
std::string child_run(std::string* fills) {
  std::string out;
  auto note = [&](const std::string& s) { out += s + "\n"; };
  fills->clear();
  // Requests of one write each, until a write or its commit (the close)
  // finds no room.
  Status failed;
  for (int i = 0; i < 5000; ++i) {
    RequestScope scope;
    RecordFile f(big_spec());
    Status st = f.open(kBig, i == 0 ? OpenMode::Output : OpenMode::InputOutput);
    if (!st.ok()) {
      failed = st;
      break;
    }
    st = f.write(big_record(i, 'a').data());
    if (!st.successful()) {
      failed = st;
      break;
    }
    st = f.close();
    if (!st.ok()) {
      failed = st;
      break;
    }
    fills->push_back('a');
  }
  if (failed.successful()) note("no write ever failed");
  const int committed = static_cast<int>(fills->size());
  if (committed < 3) note("the limit left no room for the first writes: " + std::to_string(committed));
  // Read-rewrite requests, until one finds no room: a rewrite that is
  // answered done is there, one that fails leaves the record as it was.
  failed = status::kOk;
  for (int j = 0; j < 5000 && committed > 0; ++j) {
    RequestScope scope;
    RecordFile f(big_spec());
    const int n = j % committed;
    const char fill = static_cast<char>('b' + j % 20);
    std::string r = big_record(n, ' ');
    Status st = f.open(kBig, OpenMode::InputOutput);
    if (st.ok()) st = f.read(r.data());
    if (st.ok()) st = f.rewrite(big_record(n, fill).data());
    if (st.successful()) st = f.close();
    if (!st.successful()) {
      failed = st;
      break;
    }
    (*fills)[n] = fill;
  }
  if (failed.successful()) note("no rewrite ever failed");
  // One request writing more than its page cache holds: a write itself
  // finds no room, or the commit does.
  {
    RequestScope scope;
    RecordFile f(big_spec());
    Status st = f.open(kBig, OpenMode::InputOutput);
    for (int i = 100000; i < 104000 && st.successful(); ++i) st = f.write(big_record(i, 'c').data());
    if (st.successful()) st = f.close();
    if (st.successful()) note("a long request was committed past the limit");
  }
  // The request's own commit before its answer answers the failure too.
  {
    RequestScope scope;
    RecordFile f(big_spec());
    Status st = f.open(kBig, OpenMode::InputOutput);
    if (st.ok()) st = f.write(big_record(200000, 'd').data());
    if (st.successful()) st = scope.commit();
    if (st.successful()) note("a request's commit succeeded past the limit");
  }
  // A line-sequential file: a write or the close answers the failure.
  {
    RecordFile f(FileSpec{Organization::LineSequential, 100, {}});
    std::string line(100, 'l');
    Status st = f.open("D:\\DATA\\LINES.TXT", OpenMode::Output);
    for (int i = 0; i < 100000 && st.ok(); ++i) st = f.write_line(line.data(), 100);
    if (st.ok()) st = f.close();
    if (st.ok()) note("line writes never failed");
  }
  // What was committed is there, and a new request reads it.
  {
    RequestScope scope;
    RecordFile f(big_spec());
    if (!f.open(kBig, OpenMode::Input).ok()) {
      note("the file cannot be opened after the failures");
    } else {
      std::string r(2000, ' ');
      int n = 0;
      Status st;
      while ((st = f.read_next(r.data())).successful()) {
        if (n >= committed || r != big_record(n, (*fills)[n]))
          note("record " + std::to_string(n) + " is not what was committed");
        ++n;
      }
      if (!st.is("10")) note("reading ends with " + std::string(st.str()));
      if (n != committed) note("read " + std::to_string(n) + " records of " + std::to_string(committed));
    }
  }
  return out;
}

TEST_F(FullDiskTest, WritesPastTheLimitFailAndWhatWasCommittedStays) {
  ChildReport child;
  run_under_file_limit(
      kLimit,
      [&](std::string* fills) {
        return child_run(fills);
      },
      &child);
  ASSERT_TRUE(child.ran);
  const std::string fills = child.fills;
  EXPECT_EQ(child.found, "") << "committed " << fills;

  // Without the limit: the file is sound and holds what was committed.
  EXPECT_EQ(integrity_check(local("D/DATA/BIG.DAT")), "ok");
  RecordFile f(big_spec());
  ASSERT_TRUE(f.open(kBig, OpenMode::InputOutput).ok());
  std::string r(2000, ' ');
  int n = 0;
  while (f.read_next(r.data()).successful()) {
    ASSERT_LT(static_cast<size_t>(n), fills.size());
    EXPECT_EQ(r, big_record(n, fills[static_cast<size_t>(n)])) << "record " << n;
    ++n;
  }
  EXPECT_EQ(static_cast<size_t>(n), fills.size());
  EXPECT_TRUE(f.write(big_record(n, 'a').data()).successful()) << "the file takes writes again";
  EXPECT_TRUE(f.close().ok());
}

}  // namespace
}  // namespace ips::files::testing
