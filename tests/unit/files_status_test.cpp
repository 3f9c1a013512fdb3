// Every file status of the runtime, each provoked through the real runtime on
// real files: one table, one row per way of getting a status.
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "tests/unit/files_test_util.h"
#include "platform/files/file_stamps.h"

namespace ips::files::testing {
namespace {

constexpr const char* kMain = "D:\\DATA\\MAIN.DAT";

class StatusTest : public FilesTest {
 public:
  // The rows that expect "30" or "51" must sit a wait out to its end, since the holder is in the
  // same thread and lets go of nothing meanwhile. 100 ms each keeps the whole table quick.
  void tune(RuntimeConfig& c) override {
    c.lock_wait_ms = 100;
    c.busy_wait_ms = 100;
  }
  // MAIN.DAT with records A1, B1 (alternate X1), C1 (alternate X2).
  void seed() {
    // The rows count on exactly these three records: three reads reach the end, B2 falls between
    // two keys, and C1 is the highest. A record added here changes what several rows should get.
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::Output).ok());
    // The third value is the second alternate key, which takes no duplicates. It must differ in
    // each record, or the write would be refused with "22".
    ASSERT_TRUE(f.write(rec("A1", "X1", "a1").data()).ok());
    // X1 is already A1's first alternate, a key that allows duplicates. The record is written all
    // the same, and "02" says that it shares the value.
    ASSERT_EQ(f.write(rec("B1", "X1", "b1").data()).str(), "02");
    ASSERT_TRUE(f.write(rec("C1", "X2", "c1").data()).ok());
    ASSERT_TRUE(f.close().ok());
  }
};

// One row: `run` plays its whole scenario and hands back only the status of the last step. The
// steps before it go unchecked, so one that fails shows up, if at all, as a wrong final status.
struct Case {
  const char* what;
  const char* expect;
  std::function<Status(StatusTest&)> run;
};

// Under sequential access a rewrite or delete applies to the record last read, and writes must
// come in ascending key order. The rows for "21" and "43" rest on that. With the plain spec the
// key in the area picks the record instead.
FileSpec sequential_spec() {
  FileSpec s = test_spec();
  s.access = Access::Sequential;
  return s;
}

// The spec is taken by value, so the caller's own stays as it was. Without an argument it is the
// indexed layout of the tests.
FileSpec optional_spec(FileSpec s = test_spec()) {
  s.optional = true;
  return s;
}

// Opens the main file and reads one record by its prime key. A failed open is returned at once, so
// that the read's "47" on a file not open can't hide it. The record read is dropped: callers build
// a fresh area for the rewrite or delete that follows. With InputOutput the read also holds the
// record for the current request.
Status open_read(RecordFile& f, OpenMode m, const std::string& key) {
  Status st = f.open(kMain, m);
  if (!st.ok()) return st;
  std::string a = rec(key);
  return f.read(a.data());
}

// Rows stand in order of status but don't depend on one another, since the file is seeded anew
// before each. A row may therefore leave the file changed or emptied. Its handles are local to the
// lambda and gone before the next row starts.
std::vector<Case> cases() {
  return {
      {"open input of an existing file", "00",
       [](StatusTest&) {
         RecordFile f(test_spec());
         return f.open(kMain, OpenMode::Input);
       }},
      {"read by an alternate key whose value a later record has too", "02",
       [](StatusTest&) {
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::Input);
         // Only the first alternate is filled in, and the 1 passed to read picks that key. The
         // read finds A1, and as B1 has X1 too the status is "02" and not "00".
         std::string a = rec("", "X1");
         return f.read(a.data(), 1);
       }},
      {"write with a duplicated alternate key", "02",
       [](StatusTest&) {
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::InputOutput);
         return f.write(rec("D1", "X1").data());
       }},
      {"rewrite that gives an alternate key a duplicate", "02",
       [](StatusTest&) {
         RecordFile f(test_spec());
         std::string a = rec("C1");
         f.open(kMain, OpenMode::InputOutput);
         f.read(a.data());
         // Bytes 8 to 13 hold the first alternate key. C1 moves from X2 to X1, which A1 and B1
         // already have, while its prime key stays, so this is a plain rewrite of C1.
         a.replace(8, 6, fit("X1", 6));
         return f.rewrite(a.data());
       }},
      {"open input of a missing optional file", "05",
       [](StatusTest&) {
         RecordFile f(optional_spec());
         return f.open("D:\\DATA\\NONE.DAT", OpenMode::Input);
       }},
      {"open extend of a missing optional line-sequential file", "05",
       [](StatusTest&) {
         RecordFile f(optional_spec(FileSpec{Organization::LineSequential, 80, {}}));
         return f.open("D:\\DATA\\NONE.TXT", OpenMode::Extend);
       }},
      {"read next past the last record", "10",
       [](StatusTest&) {
         RecordFile f(test_spec());
         std::string a = rec("");
         f.open(kMain, OpenMode::Input);
         // These take A1, B1 and C1. The fourth read is the first to meet the end and gets "10";
         // one more would get "46".
         for (int i = 0; i < 3; ++i) f.read_next(a.data());
         return f.read_next(a.data());
       }},
      {"sequential access: rewrite with the prime key changed since the read", "21",
       [](StatusTest&) {
         RecordFile f(sequential_spec());
         open_read(f, OpenMode::InputOutput, "A1");
         // B1 exists, yet the rewrite is refused, because sequential access ties it to A1, the
         // record read. With the plain spec a changed key is looked up instead, and an absent one
         // gives "23".
         return f.rewrite(rec("B1").data());
       }},
      {"sequential access: write below the last key written", "21",
       [](StatusTest&) {
         RecordFile f(sequential_spec());
         f.open(kMain, OpenMode::Output);
         f.write(rec("B1").data());
         return f.write(rec("A1").data());
       }},
      {"sequential access: extend with a key below the file's highest", "21",
       [](StatusTest&) {
         RecordFile f(sequential_spec());
         f.open(kMain, OpenMode::Extend);
         // B2 is not in the file, so this is no duplicate. It is refused because it sorts below
         // C1, the highest key there before the extend.
         return f.write(rec("B2").data());
       }},
      {"write of a prime key that exists", "22",
       [](StatusTest&) {
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::InputOutput);
         // The first alternate is new to the file, so the clash can only be on the prime key.
         return f.write(rec("B1", "Y", "", "other").data());
       }},
      {"write of a taken alternate key without duplicates", "22",
       [](StatusTest&) {
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::InputOutput);
         std::string a = rec("A1");
         f.read(a.data());
         // The second alternate key as A1 stores it, bytes 14 to 17. E1 and Y are both new, so
         // this value alone brings the "22".
         std::string taken = a.substr(14, 4);
         return f.write(rec("E1", "Y", taken).data());
       }},
      {"read by a prime key that is absent", "23",
       [](StatusTest&) {
         RecordFile f(test_spec());
         return open_read(f, OpenMode::Input, "ZZ");
       }},
      {"read by an alternate key that is absent", "23",
       [](StatusTest&) {
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::Input);
         std::string a = rec("", "NONE");
         return f.read(a.data(), 1);
       }},
      {"start equal on an absent key", "23",
       [](StatusTest&) {
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::Input);
         std::string a = rec("B2");
         // B2 would sit between B1 and C1. Equal must not settle for the next higher key, C1.
         return f.start(a.data(), 0, Relation::Equal, 8);
       }},
      {"start greater than the last key", "23",
       [](StatusTest&) {
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::Input);
         std::string a = rec("C1");
         return f.start(a.data(), 0, Relation::Greater, 8);
       }},
      {"rewrite after a read with the area's prime key changed to an absent one", "23",
       [](StatusTest&) {
         RecordFile f(test_spec());
         open_read(f, OpenMode::InputOutput, "A1");
         return f.rewrite(rec("A9").data());
       }},
      {"delete after a read of a record deleted meanwhile by another handle", "23",
       [](StatusTest&) {
         // One request for both handles: a record held by a request can be read for update by
         // another handle of the same request, where a second request would get "51". Then g
         // deletes B1, and f finds nothing left to delete.
         RequestScope scope;
         RecordFile f(test_spec()), g(test_spec());
         open_read(f, OpenMode::InputOutput, "B1");
         open_read(g, OpenMode::InputOutput, "B1");
         g.erase(rec("B1").data());
         return f.erase(rec("B1").data());
       }},
      {"write while another connection holds the root's store past busy_wait_ms", "30",
       [](StatusTest& t) {
         sqlite3* db = nullptr;
         sqlite3_open(t.local(store::kStoreFile).c_str(), &db);
         // BEGIN IMMEDIATE takes SQLite's write lock at once, without anything written. Others can
         // still read the store, so the open can succeed, but no other connection can begin to
         // write until the ROLLBACK.
         sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
         RequestScope scope;
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::InputOutput);
         Status st = f.write(rec("D1").data());
         // The write is kept beside the request: its commit meets the writer.
         if (st.ok()) st = scope.commit();
         // The status is already taken, so the lock can go. It goes before the scope and the file
         // handle end, as they are destroyed only on return.
         sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return st;
       }},
      {"open input of a missing file", "35",
       [](StatusTest&) {
         RecordFile f(test_spec());
         return f.open("D:\\DATA\\NONE.DAT", OpenMode::Input);
       }},
      {"open i-o of a missing file", "35",
       [](StatusTest&) {
         RecordFile f(test_spec());
         return f.open("D:\\DATA\\NONE.DAT", OpenMode::InputOutput);
       }},
      {"open extend of a missing file", "35",
       [](StatusTest&) {
         RecordFile f(test_spec());
         return f.open("D:\\DATA\\NONE.DAT", OpenMode::Extend);
       }},
      {"open extend of a missing line-sequential file", "35",
       [](StatusTest&) {
         RecordFile f(FileSpec{Organization::LineSequential, 80, {}});
         return f.open("D:\\DATA\\NONE.TXT", OpenMode::Extend);
       }},
      {"open of a name with a NUL inside", "35",
       [](StatusTest&) {
         RecordFile f(test_spec());
         // Joined from pieces to keep the NUL: one literal passed as a plain char pointer would
         // end at it and name D:\DATA.
         return f.open(std::string("D:\\DATA") + '\0' + "\\MAIN.DAT", OpenMode::Input);
       }},
      {"open of a name whose piece is longer than a file name may be", "35",
       [](StatusTest&) {
         RecordFile f(test_spec());
         // 304 bytes, where Linux file systems commonly allow 255 for one name. Output would
         // create a missing file, so "35" here speaks of the name and not of a file that is
         // absent.
         return f.open("D:\\DATA\\" + std::string(300, 'X') + ".DAT", OpenMode::Output);
       }},
      {"open input of a missing line-sequential file", "35",
       [](StatusTest&) {
         RecordFile f(FileSpec{Organization::LineSequential, 80, {}});
         return f.open("D:\\DATA\\NONE.TXT", OpenMode::Input);
       }},
      {"open output of a name that climbs above its drive", "35",
       [](StatusTest&) {
         RecordFile f(test_spec());
         // The first step up from DATA reaches the top of the drive, the second would leave it.
         // The name is refused although Output may create files.
         return f.open("D:\\DATA\\..\\..\\ESCAPE.DAT", OpenMode::Output);
       }},
      {"open input of a line-sequential file nobody may read", "37",
       [](StatusTest& t) {
         std::ofstream(t.local("D/DATA/OUT.TXT")) << "x\n";
         // The file exists but its mode lets nobody read it, which sets "37" apart from the "35"
         // of a missing file.
         chmod(t.local("D/DATA/OUT.TXT").c_str(), 0);
         RecordFile f(FileSpec{Organization::LineSequential, 80, {}});
         return f.open("D:\\DATA\\OUT.TXT", OpenMode::Input);
       }},
      {"open output of a read-only line-sequential file", "37",
       [](StatusTest& t) {
         std::ofstream(t.local("D/DATA/OUT.TXT")) << "x\n";
         chmod(t.local("D/DATA/OUT.TXT").c_str(), 0444);
         files::note_files_changed_outside();
         RecordFile f(FileSpec{Organization::LineSequential, 80, {}});
         return f.open("D:\\DATA\\OUT.TXT", OpenMode::Output);
       }},
      {"open i-o of a line-sequential file", "37",
       [](StatusTest& t) {
         std::ofstream(t.local("D/DATA/OUT.TXT")) << "x\n";
         RecordFile f(FileSpec{Organization::LineSequential, 80, {}});
         // The file is there and can be read and written by its owner. It is the mode that a
         // line-sequential file does not offer.
         return f.open("D:\\DATA\\OUT.TXT", OpenMode::InputOutput);
       }},
      {"open with another record length", "39",
       [](StatusTest&) {
         FileSpec s = test_spec();
         // This row and the three after it each change one trait of the seeded layout: record
         // length, prime key length, duplicates, number of keys. Any one of them is enough for
         // "39". Output is not among their modes, since it replaces the file whatever its layout
         // was.
         s.record_length = 41;
         RecordFile f(s);
         return f.open(kMain, OpenMode::Input);
       }},
      {"open with another prime key", "39",
       [](StatusTest&) {
         FileSpec s = test_spec();
         s.keys[0].length = 6;
         RecordFile f(s);
         return f.open(kMain, OpenMode::InputOutput);
       }},
      {"open with an alternate key that allows no duplicates", "39",
       [](StatusTest&) {
         FileSpec s = test_spec();
         s.keys[1].duplicates = false;
         RecordFile f(s);
         return f.open(kMain, OpenMode::Input);
       }},
      {"open with one alternate key less", "39",
       [](StatusTest&) {
         FileSpec s = test_spec();
         s.keys.pop_back();
         RecordFile f(s);
         return f.open(kMain, OpenMode::Extend);
       }},
      {"open input of a text file as an indexed file", "39",
       [](StatusTest& t) {
         // A file is found under the name, so the status is "39", a layout that does not match,
         // and not "35".
         std::ofstream(t.local("D/DATA/TEXT.DAT")) << std::string(5000, 'x');
         RecordFile f(test_spec());
         return f.open("D:\\DATA\\TEXT.DAT", OpenMode::Input);
       }},
      {"open of a file that is open", "41",
       [](StatusTest&) {
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::Input);
         return f.open(kMain, OpenMode::Input);
       }},
      {"close of a file never opened", "42",
       [](StatusTest&) {
         RecordFile f(test_spec());
         return f.close();
       }},
      {"second close", "42",
       [](StatusTest&) {
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::Input);
         f.close();
         return f.close();
       }},
      {"sequential access: rewrite without a read", "43",
       [](StatusTest&) {
         RecordFile f(sequential_spec());
         // In this row and the four after it no record read stands ready for the rewrite or
         // delete. There was no read, the read failed, a write came between, or a first delete
         // used it up. That is "43" even where the record named exists.
         f.open(kMain, OpenMode::InputOutput);
         return f.rewrite(rec("A1").data());
       }},
      {"sequential access: delete without a read", "43",
       [](StatusTest&) {
         RecordFile f(sequential_spec());
         f.open(kMain, OpenMode::InputOutput);
         return f.erase(rec("A1").data());
       }},
      {"sequential access: rewrite after a failed read", "43",
       [](StatusTest&) {
         RecordFile f(sequential_spec());
         open_read(f, OpenMode::InputOutput, "ZZ");
         return f.rewrite(rec("A1").data());
       }},
      {"sequential access: rewrite after a read and a write", "43",
       [](StatusTest&) {
         RecordFile f(sequential_spec());
         open_read(f, OpenMode::InputOutput, "A1");
         f.write(rec("D1").data());
         return f.rewrite(rec("A1").data());
       }},
      {"sequential access: second delete after one read", "43",
       [](StatusTest&) {
         RecordFile f(sequential_spec());
         open_read(f, OpenMode::InputOutput, "A1");
         f.erase(rec("A1").data());
         return f.erase(rec("A1").data());
       }},
      {"read next after the end of the file", "46",
       [](StatusTest&) {
         RecordFile f(test_spec());
         std::string a = rec("");
         f.open(kMain, OpenMode::Input);
         // The loop itself takes the "10" at the end of the file. The read after it has no
         // position to go on from, hence "46".
         while (f.read_next(a.data()).ok()) {
         }
         return f.read_next(a.data());
       }},
      {"read next after a failed start", "46",
       [](StatusTest&) {
         RecordFile f(test_spec());
         std::string a = rec("ZZ");
         f.open(kMain, OpenMode::Input);
         // No key reaches ZZ, so the start fails and leaves no position. The next read must not
         // fall back to the first record.
         f.start(a.data(), 0, Relation::GreaterEqual, 8);
         return f.read_next(a.data());
       }},
      {"read next after a failed read by key", "46",
       [](StatusTest&) {
         RecordFile f(test_spec());
         std::string a = rec("ZZ");
         open_read(f, OpenMode::Input, "ZZ");
         return f.read_next(a.data());
       }},
      {"read next of a line-sequential file after its end", "46",
       [](StatusTest& t) {
         std::ofstream(t.local("D/DATA/IN.TXT")) << "one\n";
         RecordFile f(FileSpec{Organization::LineSequential, 10, {}});
         // As long as the record length of the spec, since read_next gets a bare pointer and no
         // size.
         std::string a(10, ' ');
         f.open("D:\\DATA\\IN.TXT", OpenMode::Input);
         // The first read gets the line, the second meets the end with "10", and the third gives
         // the "46" wanted.
         f.read_next(a.data());
         f.read_next(a.data());
         return f.read_next(a.data());
       }},
      {"read of a file open for output", "47",
       [](StatusTest&) {
         RecordFile f(test_spec());
         // Opening for output has already emptied the file, but the mode is what decides: "47",
         // and not the "23" of an absent key.
         return open_read(f, OpenMode::Output, "A1");
       }},
      {"start on a file open for extend", "47",
       [](StatusTest&) {
         RecordFile f(test_spec());
         std::string a = rec("A1");
         f.open(kMain, OpenMode::Extend);
         return f.start(a.data(), 0, Relation::GreaterEqual, 8);
       }},
      {"read next of a file that is not open", "47",
       [](StatusTest&) {
         RecordFile f(test_spec());
         std::string a = rec("");
         // A handle never opened gives "47" for a read and "48" for a write, while "42" is kept
         // for a close.
         return f.read_next(a.data());
       }},
      {"write to a file open for input", "48",
       [](StatusTest&) {
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::Input);
         return f.write(rec("D1").data());
       }},
      {"write to a file that is not open", "48",
       [](StatusTest&) {
         RecordFile f(test_spec());
         return f.write(rec("D1").data());
       }},
      {"write to a line-sequential file open for input", "48",
       [](StatusTest& t) {
         std::ofstream(t.local("D/DATA/IN.TXT")) << "one\n";
         RecordFile f(FileSpec{Organization::LineSequential, 10, {}});
         f.open("D:\\DATA\\IN.TXT", OpenMode::Input);
         return f.write_line("abc       ", 10);
       }},
      {"rewrite of a file open for input", "49",
       [](StatusTest&) {
         RecordFile f(test_spec());
         open_read(f, OpenMode::Input, "A1");
         // The read before it succeeded, so the record is there and the refusal comes from the
         // input mode alone.
         return f.rewrite(rec("A1").data());
       }},
      {"delete from a file open for input", "49",
       [](StatusTest&) {
         RecordFile f(test_spec());
         open_read(f, OpenMode::Input, "A1");
         return f.erase(rec("A1").data());
       }},
      {"delete from a file open for extend", "49",
       [](StatusTest&) {
         RecordFile f(test_spec());
         f.open(kMain, OpenMode::Extend);
         return f.erase(rec("A1").data());
       }},
      {"read for update of a record another request holds past lock_wait_ms", "51",
       [](StatusTest&) {
         RequestScope first;
         RecordFile f(test_spec());
         open_read(f, OpenMode::InputOutput, "B1");
         // Begun while `first` is still alive, so g works for another request than f. f stays open
         // on B1 until the lambda returns, and g's read waits lock_wait_ms in full before it gives
         // up.
         RequestScope second;
         RecordFile g(test_spec());
         return open_read(g, OpenMode::InputOutput, "B1");
       }},
      {"read next for update onto a record another request holds", "51",
       [](StatusTest&) {
         RequestScope first;
         RecordFile f(test_spec());
         // A1 is held because it is the first record, the one that g's read_next lands on right
         // after the open.
         open_read(f, OpenMode::InputOutput, "A1");
         RequestScope second;
         RecordFile g(test_spec());
         std::string a = rec("");
         g.open(kMain, OpenMode::InputOutput);
         return g.read_next(a.data());
       }},
  };
}

TEST_F(StatusTest, EveryStatusOfTheTable) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    // Each row on a fresh copy of the file.
    TearDown();
    // gtest has run SetUp before the body and runs TearDown after it. Taking the fixture down
    // first and then setting it up keeps the two paired, for the first row as for the last.
    SetUp();
    seed();
    Status st = c.run(*this);
    // An EXPECT, so that one wrong row is reported and the rest still run.
    EXPECT_EQ(st.str(), c.expect) << c.what;
  }
}

// Two requests live side by side, each handle working for the one current when it was opened. B1
// ends up held through two handles of the first request, and the second gets it only when both
// have let go.
TEST_F(StatusTest, LockedRecordIsReadWithoutWaitByInputHandlesAndTheOwningRequest) {
  seed();
  RequestScope first;
  RecordFile holder(test_spec());
  ASSERT_TRUE(open_read(holder, OpenMode::InputOutput, "B1").ok());
  // Another handle of the same request reads it for update at once.
  RecordFile same(test_spec());
  EXPECT_TRUE(open_read(same, OpenMode::InputOutput, "B1").ok());
  RequestScope second;
  RecordFile reader(test_spec());
  // A reader that waited for the lock would get "51" once lock_wait_ms is
  // over, the holder holding it all along.
  EXPECT_TRUE(open_read(reader, OpenMode::Input, "B1").ok());
  // The lock goes with the holder's next operation: then the other request gets it.
  RecordFile updater(test_spec());
  ASSERT_TRUE(updater.open(kMain, OpenMode::InputOutput).ok());
  std::string a = rec("B1");
  EXPECT_EQ(updater.read(a.data()).str(), "51");
  std::string other = rec("A1");
  // Reading A1 makes `holder` let go of B1, yet B1 is not free: the lock counts for each handle,
  // not once for the request.
  ASSERT_TRUE(holder.read(other.data()).ok());
  EXPECT_EQ(updater.read(a.data()).str(), "51");  // `same` still holds it
  ASSERT_TRUE(same.close().ok());
  EXPECT_TRUE(updater.read(a.data()).ok());
}

TEST_F(StatusTest, ClimbingNameTouchesNothing) {
  RecordFile f(test_spec());
  EXPECT_EQ(f.open("D:\\NEW\\..\\..\\X\\ESCAPE.DAT", OpenMode::Output).str(), "35");
  RecordFile g(FileSpec{Organization::LineSequential, 80, {}});
  EXPECT_EQ(g.open("\\\\SRV\\SHARE\\A\\..\\..\\ESCAPE.TXT", OpenMode::Extend).str(), "35");
  // The test seeds nothing, so the root starts empty. Neither the folder NEW, the share nor a
  // store may have been made on the way to the refusal.
  EXPECT_TRUE(std::filesystem::is_empty(root_));
}

TEST_F(StatusTest, SuccessfulCloseAfterFailedReadGivesOk) {
  seed();
  RecordFile f(test_spec());
  EXPECT_EQ(open_read(f, OpenMode::Input, "ZZ").str(), "23");
  // Close reports its own outcome and not the "23" before it, and the detail text of the failed
  // read is gone as well.
  EXPECT_EQ(f.close().str(), "00");
  EXPECT_TRUE(f.error_detail().empty());
}

TEST_F(StatusTest, OutputReplacesAFileOfAnotherLayoutAndCreatesFolders) {
  seed();
  FileSpec other = test_spec();
  other.record_length = 60;
  // A single prime key of 10 bytes at offset 2 and no alternates, so nothing of the seeded layout
  // carries over.
  other.keys = {{2, 10, false}};
  RecordFile f(other);
  ASSERT_EQ(f.open(kMain, OpenMode::Output).str(), "00");
  std::string a(60, 'q');
  ASSERT_TRUE(f.write(a.data()).ok());
  ASSERT_TRUE(f.close().ok());
  RecordFile old(test_spec());
  EXPECT_EQ(old.open(kMain, OpenMode::Input).str(), "39");
  RecordFile again(other);
  ASSERT_TRUE(again.open(kMain, OpenMode::Input).ok());
  // One record, the one just written: the three seeded ones went with the old layout.
  EXPECT_EQ(scan(again).size(), 1u);

  RecordFile fresh(test_spec());
  EXPECT_TRUE(fresh.open("E:\\NEW\\DEEP\\FOLDER\\F.DAT", OpenMode::Output).ok());
  EXPECT_TRUE(fresh.close().ok());
  // The name was given in capitals and is found in small letters: case does not count in these
  // names.
  EXPECT_TRUE(file_exists("e:\\new\\deep\\folder\\f.dat"));
  EXPECT_TRUE(remove_file("E:\\NEW\\DEEP\\FOLDER\\F.DAT").ok());
  EXPECT_FALSE(file_exists("E:\\NEW\\DEEP\\FOLDER\\F.DAT"));
  EXPECT_EQ(remove_file("E:\\NEW\\DEEP\\FOLDER\\F.DAT").str(), "35");
}

TEST_F(StatusTest, OutputEmptiesTheFileAndExtendKeepsIt) {
  seed();
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kMain, OpenMode::Extend).ok());
    ASSERT_TRUE(f.write(rec("D1").data()).ok());
    ASSERT_TRUE(f.close().ok());
  }
  RecordFile r(test_spec());
  ASSERT_TRUE(r.open(kMain, OpenMode::Input).ok());
  // D1 follows the seeded records, which the extend kept. Its key had to be above C1 for that mode
  // to suit any access.
  EXPECT_EQ(scan(r), (std::vector<std::string>{"A1", "B1", "C1", "D1"}));
  r.close();
  RecordFile o(test_spec());
  ASSERT_TRUE(o.open(kMain, OpenMode::Output).ok());
  // Nothing is written between open and close, so the opening for output alone must empty the
  // file.
  ASSERT_TRUE(o.close().ok());
  // The same handle as before, closed above, since opening one that is open gives "41".
  ASSERT_TRUE(r.open(kMain, OpenMode::Input).ok());
  EXPECT_TRUE(scan(r).empty());
}

}  // namespace
}  // namespace ips::files::testing
