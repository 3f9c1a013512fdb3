// Reading outside systems' CSV lines: the split at commas, the checks of a
// whole line and of number fields, and the line reader over a real file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frame/csv.h"
#include "frame/endpoint.h"
#include "platform/files/record_file.h"

using namespace ips;

TEST(CsvFields, SplitsAtEveryCommaWithoutQuoting) {
  // The second argument caps how many fields are split off. Fields are numbered from 1, so raw(0)
  // is empty just like a field past the end.
  csv::Fields f("A,\"B,C\",,D", 38);
  EXPECT_EQ(f.present(), 5u);
  EXPECT_EQ(f.raw(1), "A");
  EXPECT_EQ(f.raw(2), "\"B");  // a comma inside quotes still ends the field
  EXPECT_EQ(f.raw(3), "C\"");
  EXPECT_EQ(f.raw(4), "");     // two commas in a row
  EXPECT_EQ(f.raw(5), "D");
  EXPECT_EQ(f.raw(6), "");     // not reached
  EXPECT_EQ(f.raw(0), "");
  // text() gives exactly the width asked for, padding "A" to three characters and cutting "\"B" to
  // one.
  EXPECT_EQ(f.text(1, 3), "A  ");
  EXPECT_EQ(f.text(2, 1), "\"");
}

TEST(CsvFields, TheLastFieldEndsAtTheNextCommaAndTheRestIsIgnored) {
  // With a cap of 2 the second field is "2", not "2,3,4", and present() never exceeds the cap. An
  // empty line still counts as one empty field, and a trailing comma opens another.
  csv::Fields f("1,2,3,4", 2);
  EXPECT_EQ(f.present(), 2u);
  EXPECT_EQ(f.raw(2), "2");
  EXPECT_EQ(f.raw(3), "");
  csv::Fields g("12345", 2);
  EXPECT_EQ(g.present(), 1u);
  EXPECT_EQ(g.raw(1), "12345");
  csv::Fields empty("", 38);
  EXPECT_EQ(empty.present(), 1u);
  EXPECT_EQ(empty.raw(1), "");
  csv::Fields trailing("A,", 38);
  EXPECT_EQ(trailing.present(), 2u);
}

TEST(CsvFields, ThirtyEightFieldsOfAWideLine) {
  std::string line;
  // Forty values against a cap of 38, so field 38 must stop at its own comma and 39 and 40 are
  // dropped.
  for (int i = 1; i <= 40; ++i) line += (i > 1 ? "," : "") + std::to_string(i);
  csv::Fields f(line, 38);
  EXPECT_EQ(f.present(), 38u);
  EXPECT_EQ(f.raw(38), "38");
  EXPECT_EQ(f.raw(16), "16");
}

// Tab is the one control byte accepted here. Bytes from 0x80 up pass without any check of their
// encoding, so Latin-1 and UTF-8 names both get through.
TEST(CsvText, ControlBytesAreNotText) {
  EXPECT_TRUE(csv::is_text("ABC abc,\t123"));
  EXPECT_TRUE(csv::is_text("MU\xD1OZ"));          // Latin-1 letters
  EXPECT_TRUE(csv::is_text("MU\xC3\x91OZ"));      // UTF-8 letters
  EXPECT_TRUE(csv::is_text(""));
  // The explicit length keeps the zero byte in the string, since building from the bare literal
  // would stop at "A".
  EXPECT_FALSE(csv::is_text(std::string("A\0B", 3)));
  EXPECT_FALSE(csv::is_text("A\x01" "B"));
  EXPECT_FALSE(csv::is_text("A\x1B" "B"));
  EXPECT_FALSE(csv::is_text("A\x7F"));
  EXPECT_FALSE(csv::is_text("A\rB"));
}

// The width limits the digits left after outer blanks and leading zeros are dropped: "005" fits in
// 2 as 5, but "100" does not. A blank field, a sign, a decimal point or an inner blank is refused.
TEST(CsvNumbers, WholeNumbersOfAWidth) {
  struct Case {
    const char* field;
    size_t width;
    bool ok;
    long long value;
  } cases[] = {
      {"05", 2, true, 5},   {"5", 2, true, 5},     {" 5 ", 2, true, 5},  {"005", 2, true, 5},
      {"99", 2, true, 99},  {"100", 2, false, 0},  {"", 2, false, 0},    {"  ", 2, false, 0},
      {"5A", 2, false, 0},  {"-5", 2, false, 0},   {"5.0", 2, false, 0}, {"1 1", 3, false, 0},
      {"0", 3, true, 0},    {"001", 3, true, 1},   {"123456", 6, true, 123456},
  };
  for (const Case& c : cases) {
    // The value is compared only on success, so the test sets no rule for what a refused field
    // leaves in it.
    long long v = -1;
    EXPECT_EQ(csv::whole_number(c.field, c.width, &v), c.ok) << "[" << c.field << "]";
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.field;
    }
  }
}

namespace {

// Gives each test its own root folder, named by process and test so that parallel runs do not
// share files. The drive of "C:\\PLANOS\\F.CSV" becomes the folder C under that root.
class CsvReader : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("csv-reader-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "C" / "PLANOS");
    files::RuntimeConfig c;
    c.root = root_.string();
    files::configure(c);
  }
  void TearDown() override {
    files::configure(files::RuntimeConfig{});  // the runtime on no root again, as before the test
    std::filesystem::remove_all(root_);
  }

  void write(const std::string& bytes) {
    // Binary mode keeps "\r\n" and the other bytes exactly as given. The temporary stream closes
    // at the end of the statement, so the data is on disk before a test opens the file.
    std::ofstream(root_ / "C" / "PLANOS" / "F.CSV", std::ios::binary) << bytes;
  }

  std::filesystem::path root_;
};

// The record area is 11 bytes, one more than the 10-character limit the tests read with, which
// leaves room for the byte that shows a line is too long.
const Layout kWide{"CSV-READER-TEST", Organization::LineSequential, 11, {}, {}, ""};
const Endpoint kNoEndpoint{"csv-reader-test", {}, frames::current(), nullptr};

}  // namespace

TEST_F(CsvReader, ReadsLinesAndMarksTheFaultyOnes) {
  write(std::string("\xEF\xBB\xBF") + "12345,AB\r\n" + "0123456789\n" + "01234567890\n" + "\n" +
        std::string("12\0" "34\n", 6) + "TAB\tOK\r\n" + "LAST");
  Request req(nullptr, kNoEndpoint);
  File f(req, kWide, NameField(100, "C:\\PLANOS\\F.CSV"));
  f.open_input();
  csv::LineReader r(f, 10);
  struct Want {
    std::string line;
    csv::Fault fault;
  } want[] = {
      {"12345,AB", csv::Fault::None},          // byte-order mark and "\r" gone
      {"0123456789", csv::Fault::None},        // exactly the width
      {"01234567890", csv::Fault::TooLong},    // one more
      {"", csv::Fault::None},
      {std::string("12\0" "34", 5), csv::Fault::NotText},
      {"TAB\tOK", csv::Fault::None},
      {"LAST", csv::Fault::None},              // no line end at the end of the file
  };
  for (size_t i = 0; i < std::size(want); ++i) {
    // Faulty and empty lines are still delivered and counted, so number() stays equal to the
    // line's position in the file, starting at 1.
    ASSERT_TRUE(r.next()) << i;
    EXPECT_EQ(r.number(), static_cast<long>(i + 1));
    EXPECT_EQ(r.line(), want[i].line) << i;
    EXPECT_EQ(r.fault(), want[i].fault) << i;
  }
  EXPECT_FALSE(r.next());
  f.close();
}

TEST_F(CsvReader, AByteOrderMarkCountsOnlyOnTheFirstLine) {
  write("A\n\xEF\xBB\xBF" "B\n");
  Request req(nullptr, kNoEndpoint);
  File f(req, kWide, NameField(100, "C:\\PLANOS\\F.CSV"));
  f.open_input();
  csv::LineReader r(f, 10);
  ASSERT_TRUE(r.next());
  EXPECT_EQ(r.line(), "A");
  ASSERT_TRUE(r.next());
  // Past the first line the three mark bytes are data and stay in front of "B".
  EXPECT_EQ(r.line(), "\xEF\xBB\xBF" "B");
  f.close();
}

TEST_F(CsvReader, TheAreaMustBeWiderThanTheLine) {
  Request req(nullptr, kNoEndpoint);
  File f(req, kWide, NameField(100, "C:\\PLANOS\\F.CSV"));
  // A limit equal to the 11-byte area leaves no spare byte to detect an overlong line, so the
  // constructor itself throws, before the file is opened or written.
  EXPECT_THROW(csv::LineReader(f, 11), std::logic_error);
}
