// Rewrites in batch work (a request that has made many changes to a file):
// the rewrite of the record just read is made in place, on the record's own
// bytes, while the read's row still holds a record with the same keys; a
// rewrite that changes a key, or finds the row holding another record, is
// made as any other.  A record rewritten unchanged writes nothing.
#include <string>
#include <vector>

#include "platform/files/engine.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kFile = "D:\\DATA\\BATCH.DAT";
constexpr int kFillers = 20;  // changes made before the case, more than a batch needs

std::string filler(int n) { return "F" + std::to_string(10 + n); }

class BatchRewriteTest : public FilesTest {
 protected:
  // Fillers F10..F29, then A1 (X1), B1 (X1), C1 (X2), D1 (X1), each with its
  // prime key in lower case as its data; D1 is written last (the highest row).
  void seed() {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kFile, OpenMode::Output).ok());
    for (int n = 0; n < kFillers; ++n) ASSERT_TRUE(f.write(rec(filler(n), "FF", "", "f").data()).successful());
    ASSERT_TRUE(f.close().ok());
    ASSERT_TRUE(f.open(kFile, OpenMode::InputOutput).ok());
    for (const char* p : {"A1", "B1", "C1", "D1"}) {
      std::string d = p;
      d[0] = static_cast<char>(d[0] - 'A' + 'a');
      ASSERT_TRUE(f.write(rec(p, std::string(p) == "C1" ? "X2" : "X1", "", d).data()).successful());
    }
    ASSERT_TRUE(f.close().ok());
  }

  // Reads and rewrites every filler with new data: the request is batch work
  // on the file from here on.
  static void rewrite_fillers(RecordFile& f) {
    for (int n = 0; n < kFillers; ++n) {
      std::string r = rec(filler(n));
      ASSERT_TRUE(f.read(r.data()).ok()) << n;
      r.replace(18, 1, "g");
      ASSERT_TRUE(f.rewrite(r.data()).successful()) << n;
    }
  }

  // The records but the fillers as "PRIME:data" in prime-key order, read by a
  // request of their own.
  static std::vector<std::string> contents() {
    RequestScope scope;
    RecordFile f(test_spec());
    std::vector<std::string> out;
    if (!f.open(kFile, OpenMode::Input).ok()) return {"cannot open"};
    std::string a = rec("");
    while (f.read_next(a.data()).successful())
      if (a[0] != 'F') out.push_back(prime_of(a) + ":" + data_of(a));
    return out;
  }

  // The prime keys of the records whose first alternate key is `alt`, found
  // through that key.
  static std::vector<std::string> by_alternate(const std::string& alt) {
    RequestScope scope;
    RecordFile f(test_spec());
    std::vector<std::string> out;
    if (!f.open(kFile, OpenMode::Input).ok()) return {"cannot open"};
    std::string a = rec("", alt);
    if (!f.start(a.data(), 1, Relation::Equal, 6).ok()) return out;
    while (f.read_next(a.data()).successful() && a.compare(8, 6, fit(alt, 6)) == 0) out.push_back(prime_of(a));
    return out;
  }
};

TEST_F(BatchRewriteTest, TheRewriteOfTheRecordReadChangesThatRecordAndItsKeysOnly) {
  struct Case {
    const char* what;
    const char* change;    // "data", "alt1" (to X7), "alt2 taken" (C1's), "same"
    const char* between;   // after the read: "", "delete", "delete, write E1", "delete, write D1", "read C1",
                           // "rewrite to X7" (the record's first alternate key moved), "rewrite after reading C1"
    const char* status;    // of the rewrite
    std::vector<std::string> after;
    std::vector<std::string> x1, x7;  // found by the first alternate key
  };
  const std::vector<Case> cases = {
      {"data changed", "data", "", "00", {"A1:a1", "B1:b1", "C1:c1", "D1:new"}, {"A1", "B1", "D1"}, {}},
      {"alternate key changed", "alt1", "", "00", {"A1:a1", "B1:b1", "C1:c1", "D1:new"}, {"A1", "B1"}, {"D1"}},
      {"unique alternate key taken", "alt2 taken", "", "22", {"A1:a1", "B1:b1", "C1:c1", "D1:d1"},
       {"A1", "B1", "D1"}, {}},
      {"rewritten unchanged", "same", "", "00", {"A1:a1", "B1:b1", "C1:c1", "D1:d1"}, {"A1", "B1", "D1"}, {}},
      {"deleted, another written in its place", "data", "delete, write E1", "23",
       {"A1:a1", "B1:b1", "C1:c1", "E1:e1"}, {"A1", "B1", "E1"}, {}},
      {"deleted, written again", "data", "delete, write D1", "00", {"A1:a1", "B1:b1", "C1:c1", "D1:new"},
       {"A1", "B1", "D1"}, {}},
      {"another record read in between", "data", "read C1", "00", {"A1:a1", "B1:b1", "C1:c1", "D1:new"},
       {"A1", "B1", "D1"}, {}},
      // The record as read comes back after a rewrite that moved its key
      // (back among the records of X1: "02").
      {"rewritten as read after a rewrite to X7", "same", "rewrite to X7", "02", {"A1:a1", "B1:b1", "C1:c1", "D1:d1"},
       {"A1", "B1", "D1"}, {}},
      // The record read is gone: its rewrite finds nothing, whatever was read.
      {"deleted", "same", "delete", "23", {"A1:a1", "B1:b1", "C1:c1"}, {"A1", "B1"}, {}},
      // Rewritten by its key while another record was the last read, then
      // read by its unique key (the row read before) and rewritten as first
      // read: the record goes back to what was first read.
      {"rewritten after another read, read again by its unique key", "same", "rewrite after reading C1",
       "00", {"A1:a1", "B1:b1", "C1:c1", "D1:d1"}, {"A1", "B1", "D1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(seed());
    {
      RequestScope scope;
      RecordFile f(test_spec());
      ASSERT_TRUE(f.open(kFile, OpenMode::InputOutput).ok());
      ASSERT_NO_FATAL_FAILURE(rewrite_fillers(f));
      std::string c1 = rec("C1");
      ASSERT_TRUE(f.read(c1.data()).ok());
      std::string area = rec("D1");
      ASSERT_TRUE(f.read(area.data()).ok());
      const std::string between = c.between;
      if (between == "read C1") {
        ASSERT_TRUE(f.read(c1.data()).ok());
      } else if (between == "rewrite to X7") {
        std::string moved = area;
        moved.replace(8, 6, fit("X7", 6));
        ASSERT_TRUE(f.rewrite(moved.data()).successful());
      } else if (between == "delete") {
        ASSERT_TRUE(f.erase(area.data()).ok());
      } else if (between == "rewrite after reading C1") {
        std::string other = c1;
        ASSERT_TRUE(f.read(other.data(), 2).ok());  // C1 by its unique key
        std::string changed = area;
        changed.replace(18, 3, "chg");
        ASSERT_TRUE(f.rewrite(changed.data()).successful());
        std::string again = area;
        ASSERT_TRUE(f.read(again.data(), 2).ok());  // D1 by its unique key
        ASSERT_EQ(data_of(again), "chg");
      } else if (!between.empty()) {
        ASSERT_TRUE(f.erase(area.data()).ok());
        std::string other = area;
        const bool e1 = between == "delete, write E1";
        other.replace(0, 2, e1 ? "E1" : "D1");
        other.replace(18, 2, e1 ? "e1" : "d1");
        ASSERT_TRUE(f.write(other.data()).successful());
      }
      const std::string change = c.change;
      if (change != "same") area.replace(18, 3, "new");
      if (change == "alt1") area.replace(8, 6, fit("X7", 6));
      if (change == "alt2 taken") area.replace(14, 4, c1.substr(14, 4));
      EXPECT_EQ(std::string(f.rewrite(area.data()).str()), c.status);
      ASSERT_TRUE(f.close().ok());
      ASSERT_TRUE(scope.commit().ok());
    }
    EXPECT_EQ(contents(), c.after);
    EXPECT_EQ(by_alternate("X1"), c.x1);
    EXPECT_EQ(by_alternate("X7"), c.x7);
    EXPECT_EQ(integrity_check(local("D/DATA/BATCH.DAT")), "ok");
  }
}

// 300 records of 2,000 bytes (two a 4 KiB page) read and rewritten
// unchanged in one request write next to nothing; rewritten with one byte
// changed, each page of them goes to the journal (some 600 KB).  Every
// record reads back as last written, in the request and in another.
TEST_F(BatchRewriteTest, ARecordRewrittenUnchangedWritesNothingAndAChangedOneItsPage) {
  constexpr int kRecords = 300;
  const char* name = "D:\\DATA\\BIG.DAT";
  auto record = [](int n, char mark) {
    std::string r = big_record(n, 'o');
    r[1000] = mark;
    return r;
  };
  {
    RecordFile f(big_spec());
    ASSERT_TRUE(f.open(name, OpenMode::Output).ok());
    for (int n = 0; n < kRecords; ++n) ASSERT_TRUE(f.write(record(n, 'a').data()).successful());
    ASSERT_TRUE(f.close().ok());
  }
  auto rewrite_all = [&](char mark) -> long long {
    // (no checkpoint runs beside the writes to wait for)
    const long long before = bytes_written_by_process();
    {
      RequestScope scope;
      RecordFile f(big_spec());
      EXPECT_TRUE(f.open(name, OpenMode::InputOutput).ok());
      for (int n = 0; n < kRecords; ++n) {
        std::string r = record(n, ' ');
        EXPECT_TRUE(f.read(r.data()).ok()) << n;
        r[1000] = mark;
        EXPECT_TRUE(f.rewrite(r.data()).successful()) << n;
        std::string back = record(n, ' ');
        EXPECT_TRUE(f.read(back.data()).ok()) << n;
        EXPECT_EQ(back, record(n, mark)) << n;
      }
      EXPECT_TRUE(f.close().ok());
      EXPECT_TRUE(scope.commit().ok());
    }
    // (no checkpoint runs beside the writes to wait for)
    return bytes_written_by_process() - before;
  };
  const long long unchanged = rewrite_all('a');
  const long long changed = rewrite_all('b');
  EXPECT_LT(unchanged, 64 * 1024) << unchanged;
  EXPECT_GE(changed, kRecords / 2 * 4096LL) << changed;
  RequestScope reader;
  RecordFile g(big_spec());
  ASSERT_TRUE(g.open(name, OpenMode::Input).ok());
  for (int n = 0; n < kRecords; ++n) {
    std::string r = record(n, ' ');
    ASSERT_TRUE(g.read(r.data()).ok()) << n;
    ASSERT_EQ(r, record(n, 'b')) << n;
  }
  ASSERT_TRUE(g.close().ok());
  EXPECT_EQ(integrity_check(local("D/DATA/BIG.DAT")), "ok");
}

}  // namespace
}  // namespace ips::files::testing
