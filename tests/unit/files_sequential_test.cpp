// Line-sequential and record-sequential files.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

// Writes files through RecordFile, then compares the statuses answered and the raw bytes left on
// disk. The handle is given names such as D:\OUT\A.CSV, while the disk is looked at under local()
// as D/OUT/A.CSV, so each byte check also pins how names map to places. Input files are made
// directly with std::ofstream where a test needs bytes the runtime would not write itself, such as
// mixed line ends or a cut record. One handle often serves several opens in turn, closed in
// between, and the bytes are looked at only after the close. The later tests cover open_new, alone
// and with threads competing for one name.
class SequentialTest : public FilesTest {
 protected:
  std::string contents(const std::string& rel) {
    // Binary mode keeps "\r\n" as two bytes on every platform. A file that cannot be opened gives
    // an empty string as well, so a comparison with "" does not prove that the file exists.
    std::ifstream in(local(rel), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

FileSpec lines(uint32_t width) { return FileSpec{Organization::LineSequential, width, {}}; }

TEST_F(SequentialTest, LineWriteDropsTrailingBlanksAndEndsWithTheLineEnd) {
  RecordFile f(lines(10));
  ASSERT_TRUE(f.open("D:\\OUT\\A.CSV", OpenMode::Output).ok());
  ASSERT_TRUE(f.write_line("ab;cd     ", 10).ok());
  // A line of blanks only shrinks to nothing but still gets its line end, which is the second
  // "\r\n" in the expected bytes.
  ASSERT_TRUE(f.write_line("          ", 10).ok());
  // Only trailing blanks go: the five bytes "  x  " become "  x", with the leading two kept.
  ASSERT_TRUE(f.write_line("  x  ", 5).ok());
  ASSERT_TRUE(f.write("0123456789").ok());  // write = the whole area as a line
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(contents("D/OUT/A.CSV"), "ab;cd\r\n\r\n  x\r\n0123456789\r\n");

  ASSERT_TRUE(f.open("D:\\OUT\\A.CSV", OpenMode::Extend).ok());
  ASSERT_TRUE(f.write_line("more", 4).ok());
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(contents("D/OUT/A.CSV"), "ab;cd\r\n\r\n  x\r\n0123456789\r\nmore\r\n");

  ASSERT_TRUE(f.open("D:\\OUT\\A.CSV", OpenMode::Output).ok());  // output empties it
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(contents("D/OUT/A.CSV"), "");
}

TEST_F(SequentialTest, LineEndComesFromTheSettings) {
  RuntimeConfig c = config();
  // The line end is set before the open, and every other setting is taken over from the present
  // configuration.
  c.line_end = "\n";
  configure(c);
  FileSpec optional = lines(8);
  optional.optional = true;
  RecordFile f(optional);
  ASSERT_EQ(f.open("D:\\OUT\\B.TXT", OpenMode::Extend).str(), "05");  // extend makes an optional file
  ASSERT_TRUE(f.write_line("one     ", 8).ok());
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(contents("D/OUT/B.TXT"), "one\n");
}

TEST_F(SequentialTest, LineReadStripsTheLineEndAndFitsTheArea) {
  std::filesystem::create_directories(local("D/IN"));
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are on disk
  // before the open below.
  std::ofstream(local("D/IN/L.TXT"), std::ios::binary)
      << "short\r\n"
      << "unix\n"
      << "\r\n"
      << "a line longer than the area\r\n"
      << "cr\rinside\n"
      << "last without end";
  RecordFile f(lines(8));
  // The lower-case name must find the file made in upper case.
  ASSERT_TRUE(f.open("d:\\in\\l.txt", OpenMode::Input).ok());
  struct Want {
    std::string area;
    uint32_t length;
  };
  // The length is what was placed in the area, not the length of the line: the 27 characters of
  // the fourth line give 8. The rest of a long line is dropped, so the next read starts at "cr"
  // and not at "nger than". A carriage return counts as data unless a line feed follows it.
  const std::vector<Want> want = {{"short   ", 5}, {"unix    ", 4}, {"        ", 0},
                                  {"a line l", 8}, {"cr\rinsid", 8}, {"last wit", 8}};
  // Filled with a character no line contains, so a read that failed to blank-pad a short line
  // would show.
  std::string area(8, '#');
  for (const Want& w : want) {
    uint32_t len = 99;
    ASSERT_TRUE(f.read_line(area.data(), &len).ok());
    EXPECT_EQ(area, w.area);
    EXPECT_EQ(len, w.length);
  }
  uint32_t len = 0;
  // The first read past the last line answers "10"; a further read after that end answers "46".
  EXPECT_EQ(f.read_line(area.data(), &len).str(), "10");
  EXPECT_EQ(f.read_line(area.data(), &len).str(), "46");
  ASSERT_TRUE(f.close().ok());
  // read_next reads lines too.
  ASSERT_TRUE(f.open("D:\\IN\\L.TXT", OpenMode::Input).ok());
  ASSERT_TRUE(f.read_next(area.data()).ok());
  EXPECT_EQ(area, "short   ");
}

TEST_F(SequentialTest, EmptyLineFileIsAtItsEndAtOnce) {
  std::filesystem::create_directories(local("D/IN"));
  std::ofstream(local("D/IN/E.TXT"));
  RecordFile f(lines(8));
  ASSERT_TRUE(f.open("D:\\IN\\E.TXT", OpenMode::Input).ok());
  std::string area(8, ' ');
  EXPECT_EQ(f.read_next(area.data()).str(), "10");
}

TEST_F(SequentialTest, RecordSequentialKeepsFixedRecordsInTheOrderWritten) {
  FileSpec spec{Organization::RecordSequential, 6, {}};
  RecordFile f(spec);
  ASSERT_TRUE(f.open("D:\\WORK\\R.DAT", OpenMode::Output).ok());
  for (const char* r : {"AAAAAA", "BBBBBB", "CC  CC"}) ASSERT_TRUE(f.write(r).ok());
  ASSERT_TRUE(f.close().ok());
  ASSERT_TRUE(f.open("D:\\WORK\\R.DAT", OpenMode::Extend).ok());
  ASSERT_TRUE(f.write("DDDDDD").ok());
  ASSERT_TRUE(f.close().ok());
  // Records lie end to end with no separator, four times 6 bytes, and blanks inside a record stay.
  EXPECT_EQ(contents("D/WORK/R.DAT"), "AAAAAABBBBBBCC  CCDDDDDD");

  // Update: rewrite the record just read.
  ASSERT_TRUE(f.open("D:\\WORK\\R.DAT", OpenMode::InputOutput).ok());
  std::string area(6, ' ');
  // No record has been read since the open, so there is nothing to rewrite.
  EXPECT_EQ(f.rewrite("xxxxxx").str(), "43");
  ASSERT_TRUE(f.read_next(area.data()).ok());
  ASSERT_TRUE(f.read_next(area.data()).ok());
  EXPECT_EQ(area, "BBBBBB");
  // Two reads came before, so this replaces bytes 6 to 11. The read position does not move: the
  // next read gives the third record.
  ASSERT_TRUE(f.rewrite("bbbbbb").ok());
  ASSERT_TRUE(f.read_next(area.data()).ok());
  EXPECT_EQ(area, "CC  CC");
  // Open for update, this organization takes neither new records nor deletes, and the bytes
  // checked below show that both left the file alone.
  EXPECT_EQ(f.write("EEEEEE").str(), "48");
  EXPECT_EQ(f.erase("CC  CC").str(), "49");
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(contents("D/WORK/R.DAT"), "AAAAAAbbbbbbCC  CCDDDDDD");

  // A cut last record is read blank-padded with "04".
  std::ofstream(local("D/WORK/R.DAT"), std::ios::app) << "EEE";
  ASSERT_TRUE(f.open("D:\\WORK\\R.DAT", OpenMode::Input).ok());
  // The 24 bytes of whole records take four reads, leaving the 3 bytes "EEE" for the fifth.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.read_next(area.data()).ok());
  EXPECT_EQ(f.read_next(area.data()).str(), "04");
  EXPECT_EQ(area, "EEE   ");
  EXPECT_EQ(f.read_next(area.data()).str(), "10");
  EXPECT_EQ(f.read_next(area.data()).str(), "46");
  EXPECT_EQ(f.start(area.data(), 0, Relation::Equal, 1).str(), "47");
}

// Records read for input come in order across every read ahead: 97-byte
// records straddle the reads of a file of some 500 KB, and a cut last one
// is padded as ever.
TEST_F(SequentialTest, RecordSequentialInputReadsALargeFileRecordByRecord) {
  constexpr int kRecords = 5000;
  FileSpec spec{Organization::RecordSequential, 97, {}};
  // The number in front makes each record distinct, so a skipped or repeated one is noticed:
  // record 27 is "27" followed by 95 times 'b'.
  auto record = [](int i) {
    std::string r = std::to_string(i);
    r.resize(97, static_cast<char>('a' + i % 26));
    return r;
  };
  std::filesystem::create_directories(local("D/WORK"));
  {
    std::ofstream out(local("D/WORK/BIG.DAT"), std::ios::binary);
    for (int i = 0; i < kRecords; ++i) out << record(i);
    out << "tail";
  }
  RecordFile f(spec);
  ASSERT_EQ(f.open("D:\\WORK\\BIG.DAT", OpenMode::Input).str(), "00");
  std::string area(97, '#');
  for (int i = 0; i < kRecords; ++i) {
    ASSERT_EQ(f.read_next(area.data()).str(), "00") << i;
    ASSERT_EQ(area, record(i)) << i;
  }
  EXPECT_EQ(f.read_next(area.data()).str(), "04");
  EXPECT_EQ(area, "tail" + std::string(93, ' '));
  EXPECT_EQ(f.read_next(area.data()).str(), "10");
  EXPECT_EQ(f.read_next(area.data()).str(), "46");
  EXPECT_EQ(f.close().str(), "00");
}

// What the file holds when it is read counts, not its size at the open: a
// record written by another handle after the open is read too, and an
// empty file at the open ends at once.
TEST_F(SequentialTest, RecordSequentialInputReadsRecordsWrittenAfterItsOpen) {
  FileSpec spec{Organization::RecordSequential, 26, {}};
  RecordFile writer(spec);
  ASSERT_TRUE(writer.open("D:\\WORK\\CTRL.DAT", OpenMode::Output).ok());
  ASSERT_TRUE(writer.write("ABCDEFGHIJKLMNOPQRSTUVWXYZ").ok());
  ASSERT_TRUE(writer.close().ok());

  RecordFile reader(spec);
  ASSERT_EQ(reader.open("D:\\WORK\\CTRL.DAT", OpenMode::Input).str(), "00");
  // The reader is already open but has not read yet; the second record reaches the file between
  // its open and its first read.
  ASSERT_TRUE(writer.open("D:\\WORK\\CTRL.DAT", OpenMode::Extend).ok());
  ASSERT_TRUE(writer.write("abcdefghijklmnopqrstuvwxyz").ok());
  ASSERT_TRUE(writer.close().ok());
  std::string area(26, ' ');
  ASSERT_EQ(reader.read_next(area.data()).str(), "00");
  EXPECT_EQ(area, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  ASSERT_EQ(reader.read_next(area.data()).str(), "00");
  EXPECT_EQ(area, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(reader.read_next(area.data()).str(), "10");
  EXPECT_EQ(reader.close().str(), "00");

  std::ofstream(local("D/WORK/EMPTY.DAT"), std::ios::binary);
  ASSERT_EQ(reader.open("D:\\WORK\\EMPTY.DAT", OpenMode::Input).str(), "00");
  // At the end of the file the area must stay untouched, which blanks would not show as clearly.
  area.assign(26, 'x');
  EXPECT_EQ(reader.read_next(area.data()).str(), "10");
  EXPECT_EQ(area, std::string(26, 'x'));
  EXPECT_EQ(reader.close().str(), "00");
  // Closed, the handle reads nothing.
  EXPECT_EQ(reader.read_next(area.data()).str(), "47");
}

// ---- open_new: output only to a name no file has ------------------------------

TEST_F(SequentialTest, OpenNewMakesTheFileAndItsFolders) {
  RecordFile f(lines(10));
  ASSERT_EQ(f.open_new("C:\\ZELTRIO\\TEMP\\A_1.JSON").str(), "00");
  ASSERT_TRUE(f.write_line("first", 5).ok());
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(contents("C/ZELTRIO/TEMP/A_1.JSON"), "first\r\n");
}

TEST_F(SequentialTest, OpenNewLeavesAFileOfThatNameAsItIs) {
  RecordFile f(lines(10));
  ASSERT_TRUE(f.open("C:\\TEMP\\TAKEN.JSON", OpenMode::Output).ok());
  ASSERT_TRUE(f.write_line("kept", 4).ok());
  ASSERT_TRUE(f.close().ok());
  // Also an empty file takes the name; the handle stays closed.
  RecordFile empty(lines(10));
  ASSERT_TRUE(empty.open("C:\\TEMP\\EMPTY.JSON", OpenMode::Output).ok());
  ASSERT_TRUE(empty.close().ok());
  // The second name differs from the first only in case and must count as taken too.
  for (const char* name : {"C:\\TEMP\\TAKEN.JSON", "c:\\temp\\taken.json", "C:\\TEMP\\EMPTY.JSON"}) {
    RecordFile g(lines(10));
    EXPECT_EQ(g.open_new(name).str(), "36") << name;
    EXPECT_FALSE(g.is_open()) << name;
    // The refused open left no open handle, so the write is refused as well and cannot reach the
    // existing file.
    EXPECT_EQ(g.write_line("over", 4).str(), "48") << name;
  }
  EXPECT_EQ(contents("C/TEMP/TAKEN.JSON"), "kept\r\n");
  EXPECT_EQ(contents("C/TEMP/EMPTY.JSON"), "");
  // Output still replaces.
  ASSERT_TRUE(f.open("C:\\TEMP\\TAKEN.JSON", OpenMode::Output).ok());
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(contents("C/TEMP/TAKEN.JSON"), "");
}

TEST_F(SequentialTest, OpenNewOfOneNameAtOnceGivesItToOneHandleOnly) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    // A new name each round, so every round starts without the file.
    const std::string name = "C:\\TEMP\\RACE" + std::to_string(round) + ".TXT";
    std::atomic<int> made{0}, taken{0}, other{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        while (!go) std::this_thread::yield();
        RecordFile f(lines(4));
        Status st = f.open_new(name);
        if (st.ok()) {
          ++made;
          std::string line = "T" + std::to_string(t) + "  ";
          f.write_line(line.data(), 4);
          f.close();
        } else if (st == status::kNameTaken) {
          ++taken;
        } else {
          ++other;
        }
      });
    // Released only once all threads exist, so that their open_new calls overlap as far as
    // possible.
    go = true;
    for (std::thread& t : threads) t.join();
    // Of 8 threads one makes the file and 7 find the name taken; any other status would be counted
    // in other.
    EXPECT_EQ(made.load(), 1) << name;
    EXPECT_EQ(taken.load(), kThreads - 1) << name;
    EXPECT_EQ(other.load(), 0) << name;
  }
}

TEST_F(SequentialTest, OpenNewIsForSequentialFilesOnly) {
  FileSpec indexed{Organization::Indexed, 10, {{0, 2, false}}};
  RecordFile f(indexed);
  // The refusal must come before anything is made on disk, hence the check that no file exists.
  EXPECT_EQ(f.open_new("D:\\DATA\\X.DAT").str(), "37");
  EXPECT_FALSE(f.is_open());
  EXPECT_FALSE(file_exists("D:\\DATA\\X.DAT"));
  // A record-sequential file may be made so.
  RecordFile r(FileSpec{Organization::RecordSequential, 4, {}});
  ASSERT_EQ(r.open_new("D:\\DATA\\R.SEQ").str(), "00");
  ASSERT_TRUE(r.write("abcd").ok());
  ASSERT_TRUE(r.close().ok());
  EXPECT_EQ(r.open_new("D:\\DATA\\R.SEQ").str(), "36");
  EXPECT_EQ(contents("D/DATA/R.SEQ"), "abcd");
}

}  // namespace
}  // namespace ips::files::testing
