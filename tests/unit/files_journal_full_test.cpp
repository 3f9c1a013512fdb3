// A journal that reaches the file-size limit: a child process whose
// RLIMIT_FSIZE (with SIGXFSZ ignored) lets the root's store hold its records
// but not a journal of all the commits since the last fold.  A write or commit
// that finds no room folds the journal and tries once more: while something
// keeps the journal from being folded (a reader of an older state of the
// file) writes answer "30"; once it goes they answer "00" again, in the same
// process; nothing acknowledged is lost and the file stays sound.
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

constexpr const char* kName = "D:\\DATA\\FULL.DAT";
constexpr int kRecords = 20;
constexpr rlim_t kLimit = 1024 * 1024;  // the file needs ~100 KB; the journal of 500 commits ~5 MB

class JournalFullTest : public FilesTest {
  void tune(RuntimeConfig& c) override { c.busy_wait_ms = 100; }
};

// One request rewriting record n with `fill`: its status (the rewrite's, or
// the close's commit).
Status rewrite(int n, char fill) {
  RequestScope scope;
  RecordFile f(big_spec());
  std::string r = big_record(n, ' ');
  Status st = f.open(kName, OpenMode::InputOutput);
  if (st.ok()) st = f.read(r.data());
  if (st.ok()) st = f.rewrite(big_record(n, fill).data());
  if (st.successful()) st = f.close();
  return st;
}

// The fill of the j-th rewrite (of record j mod kRecords): another than the
// record's last, so that every rewrite adds a page to the journal (a rewrite
// that leaves the record as it was may add nothing).
char next_fill(char first, int j) { return static_cast<char>(first + (j / kRecords) % 10); }

// What the child found, one line per finding (empty when all went as it
// must); *fills: each record's fill as last acknowledged.
std::string child_run(const std::string& path, std::string* fills) {
  std::string out;
  auto note = [&](const std::string& s) { out += s + "\n"; };
  fills->assign(kRecords, 'a');
  {
    RequestScope scope;
    RecordFile f(big_spec());
    if (!f.open(kName, OpenMode::Output).ok()) return "the file cannot be made\n";
    for (int i = 0; i < kRecords; ++i)
      if (!f.write(big_record(i, 'a').data()).successful()) note("write " + std::to_string(i) + " failed");
    if (!f.close().ok()) return out + "the first records were not committed\n";
  }
  // Far more commits than the limit lets the journal hold: each is folded
  // away when the journal fills.
  for (int j = 0; j < 500; ++j) {
    const int n = j % kRecords;
    const char fill = next_fill('b', j);
    Status st = rewrite(n, fill);
    if (!st.successful()) {
      note("rewrite " + std::to_string(j) + " answered " + std::string(st.str()));
      break;
    }
    (*fills)[n] = fill;
  }
  // A reader that keeps an older state of the file keeps the journal from
  // being folded: the writes answer "30" once the journal is full.
  sqlite3* reader = nullptr;
  if (sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM ips_records", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(reader);
    return out + "the reader cannot read\n";
  }
  // Until the journal is full every write is done; from then on each one
  // answers "30" and changes nothing.
  int refused = 0, j = 0;
  for (; j < 500 && refused < 5; ++j) {
    const int n = j % kRecords;
    const char fill = next_fill('A', j);
    Status st = rewrite(n, fill);
    if (st.successful() && refused == 0) {
      (*fills)[n] = fill;
    } else if (st.is("30")) {
      ++refused;
    } else {
      note("a rewrite under the reader answered " + std::string(st.str()) + " after " + std::to_string(refused) +
           " refused");
      break;
    }
  }
  if (refused == 0) note("no write was refused while the journal could not be folded");
  // The reader goes: the next writes fold the journal and are done.
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  for (int k = 0; k < 100; ++k) {
    const int n = k % kRecords;
    const char fill = next_fill('0', k);
    Status st = rewrite(n, fill);
    if (!st.successful()) {
      note("after the reader, rewrite " + std::to_string(k) + " answered " + std::string(st.str()));
      break;
    }
    (*fills)[n] = fill;
  }
  return out;
}

TEST_F(JournalFullTest, AFullJournalIsFoldedAndWritesGoOnOnceItCanBe) {
  const std::string path = local(store::kStoreFile);  // the root's store holds the file
  ChildReport child;
  run_under_file_limit(
      kLimit,
      [&](std::string* fills) {
        std::string found = child_run(path, fills);
        close_all();
        return found;
      },
      &child);
  ASSERT_TRUE(child.ran);
  const std::string fills = child.fills;
  EXPECT_EQ(child.found, "") << "acknowledged " << fills;

  EXPECT_EQ(integrity_check(path), "ok");
  RecordFile f(big_spec());
  ASSERT_TRUE(f.open(kName, OpenMode::Input).ok());
  std::string r(2000, ' ');
  int n = 0;
  while (f.read_next(r.data()).successful()) {
    ASSERT_LT(n, kRecords);
    EXPECT_EQ(r, big_record(n, fills[static_cast<size_t>(n)])) << "record " << n;
    ++n;
  }
  EXPECT_EQ(n, kRecords);
  EXPECT_TRUE(f.close().ok());
}

}  // namespace
}  // namespace ips::files::testing
