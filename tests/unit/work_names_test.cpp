// Names of work files, exports and JSON answer files.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/work_names.h"
#include "platform/files/file_claim.h"
#include "tests/unit/files_test_util.h"

using namespace ips;

// Checks the builders of work file names, whose common result is a NameField: a name with a fixed
// width and a flag for refusal. Request values such as operator, time, number and key go into a
// folder and a template or a list of pieces, and the tests compare the exact name, its width or
// its refusal. The private builders are called twice with equal arguments and must give two names.
// The last test works through FileClaim objects, and each of its steps depends on the names given
// by the steps before it.
TEST(WorkNames, TemplatesTakeOperatorAndTime) {
  struct Case {
    const char* stem;
    const char* op;
    const char* now;
    const char* name;
  };
  // The time is the last six digits of the fourteen, so 20210304100507 gives 100507; the OOOO form
  // takes all fourteen. Just one run of T1T1T1 is replaced, so a fourth T1 stays in the name, and
  // an empty operator still fills its four places with blanks. With operator ABT1 the filled
  // template would read ABT1T1T1T1, where a search from the left would give AB100507T1; the time
  // must go in by its place in the template.
  for (Case c : {Case{"AAAAT1T1T1.TMP", "ABCD", "20210304100507", "C:\\ZELTRIO\\TEMP\\ABCD100507.TMP"},
                 Case{"AAAAT1T1T12.TMP", "ABCD", "20210304100507", "C:\\ZELTRIO\\TEMP\\ABCD1005072.TMP"},
                 Case{"OOOOAAAAMMDDHHmmss.TMP", "ABCD", "20210304050607", "C:\\ZELTRIO\\TEMP\\ABCD20210304050607.TMP"},
                 Case{"AAAAT1T1T1T1.TMP", "ABCD", "20210304100507", "C:\\ZELTRIO\\TEMP\\ABCD100507T1.TMP"},
                 Case{"AAAAT1T1T1.TMP", "", "20210304100507", "C:\\ZELTRIO\\TEMP\\    100507.TMP"},
                 // Operators whose code, before the template's "T1T1", makes a "T1T1T1".
                 Case{"AAAAT1T1T1.TMP", "ABT1", "20210304100507", "C:\\ZELTRIO\\TEMP\\ABT1100507.TMP"},
                 Case{"AAAAT1T1T1.TMP", "T1T1", "20210304100507", "C:\\ZELTRIO\\TEMP\\T1T1100507.TMP"},
                 Case{"OOOOAAAAMMDDHHmmss.TMP", "AAAA", "20210304050607", "C:\\ZELTRIO\\TEMP\\AAAA20210304050607.TMP"}}) {
    NameField n = work_file_name("C:\\ZELTRIO\\TEMP\\", c.stem, c.op, c.now);
    EXPECT_FALSE(n.refused()) << c.stem;
    EXPECT_EQ(n.name(), c.name) << c.stem;
  }
  // Only the first four A's are the operator's place; the fifth belongs to the literal AF and must
  // survive.
  EXPECT_EQ(numbered_work_file_name("C:\\ZELTRIO\\TEMP\\", "AAAAAFnnnnnn.TMP", "ABCD", "000123").name(),
            "C:\\ZELTRIO\\TEMP\\ABCDAF000123.TMP");
}

TEST(WorkNames, RequestValuesWithPathCharactersBuildNoName) {
  // Each bad value is tried both as the operator and as the number, since either one ends up
  // inside the path.
  for (const char* op : {"A\\BC", "A/BC", "A:BC", "A..B"}) {
    EXPECT_TRUE(work_file_name("C:\\ZELTRIO\\TEMP\\", "AAAAT1T1T1.TMP", op, "20210304100507").refused()) << op;
    EXPECT_TRUE(numbered_work_file_name("C:\\ZELTRIO\\TEMP\\", "AAAAAFnnnnnn.TMP", "ABCD", op).refused()) << op;
  }
  EXPECT_TRUE(file_in_folder("C:\\ZELTRIO\\TEMP\\", "..\\..\\WINDOWS\\X.TXT").refused());
  // Blanks at the end of a fixed-width value are dropped, not taken as part of the file's name.
  EXPECT_EQ(file_in_folder("C:\\ZELTRIO\\TEMP\\", "LLAVES.TXT   ").name(), "C:\\ZELTRIO\\TEMP\\LLAVES.TXT");
  EXPECT_TRUE(json_file_name("\\\\SRV\\DATOS\\", "TIPOSER", "0000000000123/5XXXXXXXXXXXXXX").refused());
}

TEST(WorkNames, JsonAnswerFiles) {
  std::string key = "000000000012345ABCDEFGHIJKLMN";
  NameField j = json_file_name("\\\\SRV\\DATOS\\", "TIPOSER", key);
  EXPECT_EQ(j.name(), "\\\\SRV\\DATOS\\PROG\\DATOS\\JSON\\JKQ-TIPOSER-" + key + ".JSON");
  // The width is that of the field, not of the text: this name has 74 characters.
  EXPECT_EQ(j.width(), 90u);
  std::string shortn;
  NameField t = json_temp_file_name("C:\\ZELTRIO\\TEMP\\", "ABCD", "20210304", "10050799", &shortn);
  EXPECT_EQ(shortn, "ABCD_2021030410050799.JSON");
  // 4 for the operator, 1 for the underscore, 16 for date and time and 5 for the extension; the 16
  // of the folder make the 42 below.
  EXPECT_EQ(shortn.size(), 26u);
  EXPECT_EQ(t.name().size(), 42u);
}

TEST(WorkNames, TempJsonNamesInTheirFieldAndTheirRefusals) {
  std::string shortn;
  // A two-character operator is filled with blanks to four, so the date starts at the same place
  // in every such name.
  NameField t = json_temp_file_name("C:\\ZELTRIO\\TEMP\\", "01", "20210104", "10153025", &shortn, 90);
  EXPECT_EQ(t.width(), 90u);
  EXPECT_EQ(t.name(), "C:\\ZELTRIO\\TEMP\\01  _2021010410153025.JSON");
  EXPECT_EQ(shortn, "01  _2021010410153025.JSON");
  // The last item is built with its length, because a plain literal would end at the NUL and test
  // only "a".
  const std::vector<std::string> refused = {"..", "a\\b", "a/b", "C:", std::string("a\0b", 3)};
  for (const std::string& item : refused) {
    NameField r = json_temp_file_name("C:\\ZELTRIO\\TEMP\\", item, "20210104", "10153025", &shortn, 90);
    EXPECT_TRUE(r.refused()) << item;
  }
}

TEST(WorkNames, NextHundredth) {
  // The digits are hours, minutes, seconds and hundredths, so the carry goes at 99, 59, 59 and 23:
  // 10155999 becomes 10160000. The last hundredth of the day wraps to zeros, and no date is
  // carried.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"10153025", "10153026"}, {"10153099", "10153100"}, {"10155999", "10160000"},
      {"10595999", "11000000"}, {"23595999", "00000000"}, {"00000000", "00000001"},
  };
  for (const auto& [from, to] : cases) EXPECT_EQ(next_hundredth(from), to) << from;
}

TEST(WorkNames, AppendOfAPieceTooLongLeavesTheNameIncomplete) {
  // 50 and 23 make 73, over the width of 70. The 20 characters that would fit are not written
  // either: a failed append leaves the name as it was.
  NameField n(70, std::string(50, 'X'));
  EXPECT_FALSE(n.append("\\CONTROL\\KQ-ARCHPROF.DA"));  // 23 characters
  EXPECT_EQ(n.name(), std::string(50, 'X'));
}

TEST(WorkNames, OlderListFilesOnTheRequestsServer) {
  std::string key = "000000000012345ABCDEFGHIJKLMN";
  NameField n = older_list_file_name("SRV01             ", "ZLTNOVAL$\\TEMP\\", "UNIATEN", key);
  // The server comes as a blank-filled field; its blanks must go, or they would stand before the
  // share's backslash.
  EXPECT_EQ(n.name(), "\\\\SRV01\\ZLTNOVAL$\\TEMP\\JKQ-UNIATEN-" + key + ".JSON");
  EXPECT_EQ(n.width(), 90u);
  // An 18-character server still fits.
  EXPECT_EQ(older_list_file_name(std::string(18, 'S'), "ZLTNOVAL$\\TEMP\\", "ARCHCOS", key).name().size(), 82u);
  EXPECT_TRUE(older_list_file_name("..", "ZLTNOVAL$\\TEMP\\", "UNIATEN", key).refused());
  EXPECT_TRUE(older_list_file_name("SRV\\C$", "ZLTNOVAL$\\TEMP\\", "UNIATEN", key).refused());
  // The key is checked as well as the server.
  EXPECT_TRUE(older_list_file_name("SRV01", "ZLTNOVAL$\\TEMP\\", "UNIATEN", "0000000000123/5..XXXXXXXXXXXX").refused());
}

namespace ips {
namespace {
TEST(WorkNames, AWorkFileOfTheRequestsOwnHasANameNoOtherGets) {
  NameField a = private_work_file_name("C:\\ZELTRIO\\TEMP\\", "KQ-MEDICAMENTOS", ".DAT");
  NameField b = private_work_file_name("C:\\ZELTRIO\\TEMP\\", "KQ-MEDICAMENTOS", ".DAT");
  // Equal arguments must not give equal names, or two requests would write over each other's file.
  EXPECT_NE(a.name(), b.name());
  for (const NameField* f : {&a, &b}) {
    // rfind with position 0 looks only at the start, so this tests the prefix; what follows the
    // hyphen is left open.
    EXPECT_EQ(f->name().rfind("C:\\ZELTRIO\\TEMP\\KQ-MEDICAMENTOS-", 0), 0u) << f->name();
    EXPECT_EQ(f->name().substr(f->name().size() - 4), ".DAT");
    EXPECT_FALSE(f->refused());
  }
}
}  // namespace
}  // namespace ips

namespace ips {
namespace {
TEST(WorkNames, ATimedWorkFileOfTheRequestsOwnKeepsItsNameFormAndNoOtherGetsIt) {
  const char* stem = "AAAAT1T1T1";
  NameField a = private_timed_work_file_name("C:\\ZELTRIO\\TEMP\\", stem, "ADM1", "20240310140509", ".TEM");
  NameField b = private_timed_work_file_name("C:\\ZELTRIO\\TEMP\\", stem, "ADM1", "20240310140509", ".TEM");
  EXPECT_NE(a.name(), b.name());
  for (const NameField* f : {&a, &b}) {
    EXPECT_EQ(f->name().rfind("C:\\ZELTRIO\\TEMP\\ADM1140509-", 0), 0u) << f->name();
    EXPECT_EQ(f->name().substr(f->name().size() - 4), ".TEM");
    EXPECT_FALSE(f->refused());
  }
  // An operator ending in T1 again, now with a stem that has no extension: the time must follow
  // ADT1 whole.
  EXPECT_EQ(private_timed_work_file_name("C:\\ZELTRIO\\TEMP\\", stem, "ADT1", "20240310140509", ".TEM").name().rfind(
                "C:\\ZELTRIO\\TEMP\\ADT1140509-", 0),
            0u);
  // An operator item that would leave the folder builds no name.
  EXPECT_TRUE(private_timed_work_file_name("C:\\ZELTRIO\\TEMP\\", stem, "..\\A", "20240310140509", ".TEM").refused());
}
}  // namespace
}  // namespace ips

TEST(WorkNames, JoinedNamesKeepEachPieceInItsPlace) {
  struct Case {
    const char* op;
    const char* kind;
    const char* number;
    const char* name;
  };
  // Pieces that look like template marks, such as AAAA or nnnnnn, are copied as they are, and
  // blanks inside the name stay.
  for (Case c : {Case{"ABCD", "AF", "000045", "C:\\ZELTRIO\\TEMP\\ABCDAF000045.TMP"},
                 Case{"AFUS", "AH", "000045", "C:\\ZELTRIO\\TEMP\\AFUSAH000045.TMP"},
                 Case{"AAAA", "US", "nnnnnn", "C:\\ZELTRIO\\TEMP\\AAAAUSnnnnnn.TMP"},
                 Case{"AB  ", "IN", "000734", "C:\\ZELTRIO\\TEMP\\AB  IN000734.TMP"},
                 Case{"ABCD", "NG", "A000123", "C:\\ZELTRIO\\TEMP\\ABCDNGA000123.TMP"}}) {
    NameField n = joined_work_file_name("C:\\ZELTRIO\\TEMP\\", {c.op, c.kind, c.number}, ".TMP", 35);
    EXPECT_FALSE(n.refused()) << c.op;
    EXPECT_EQ(n.width(), 35u);
    EXPECT_EQ(n.name(), c.name) << c.op;
  }
  for (std::string_view op : {std::string_view("A\\BC"), std::string_view("A/BC"), std::string_view("A:BC"),
                              std::string_view("A..B"), std::string_view("A\0BC", 4)})
    EXPECT_TRUE(joined_work_file_name("C:\\ZELTRIO\\TEMP\\", {op, "AF", "000001"}, ".TMP", 35).refused()) << op;
}

namespace ips {
namespace {

// A suite of its own, since googletest does not let TEST and TEST_F share one suite name.
class TimedWorkNames : public files::testing::FilesTest {};

// Work files named by the operator and the second and kept after their
// request: a name given stays the one request's for its date and second,
// held or not; the next request of that second takes the next free second,
// and another day's request the name of its own second again.
TEST_F(TimedWorkNames, ANameGivenIsNotGivenAgainInItsSecond) {
  const char* folder = "C:\\ZELTRIO\\TEMP\\";
  auto name = [&](files::FileClaim& c, std::string_view op, std::string_view date, std::string_view time) {
    return claim_timed_work_file_name(c, folder, "AAAAT1T1T1.TEM", op, date, time, 35);
  };
  files::FileClaim a, b, c, d;
  // field() is the name filled with blanks to the width: 30 characters and 5 blanks make 35.
  EXPECT_EQ(name(a, "OPER", "20310315", "120000").field(), "C:\\ZELTRIO\\TEMP\\OPER120000.TEM     ");
  EXPECT_EQ(name(b, "OPER", "20310315", "120000").name(), "C:\\ZELTRIO\\TEMP\\OPER120001.TEM");  // held
  a.release();
  b.release();
  EXPECT_EQ(name(c, "OPER", "20310315", "120000").name(), "C:\\ZELTRIO\\TEMP\\OPER120002.TEM");  // both given
  // Seconds 120001 and 120002 are both taken by now, so the search goes on to 120003.
  EXPECT_EQ(name(d, "OPER", "20310315", "120001").name(), "C:\\ZELTRIO\\TEMP\\OPER120003.TEM");
  EXPECT_EQ(name(a, "ADM1", "20310315", "120000").name(), "C:\\ZELTRIO\\TEMP\\ADM1120000.TEM");  // another operator
  a.release();
  EXPECT_EQ(name(a, "OPER", "20310316", "120000").name(), "C:\\ZELTRIO\\TEMP\\OPER120000.TEM");  // another day
  // After the day's last second, the next day's first.
  EXPECT_EQ(name(b, "OPER", "20310315", "235959").name(), "C:\\ZELTRIO\\TEMP\\OPER235959.TEM");
  b.release();
  EXPECT_EQ(name(b, "OPER", "20310315", "235959").name(), "C:\\ZELTRIO\\TEMP\\OPER000000.TEM");
  b.release();
  // The claim before this one passed midnight and so took 000000 of the 16th, not of the 15th; a
  // request of the 16th at that second has to move on by one.
  EXPECT_EQ(name(b, "OPER", "20310316", "000000").name(), "C:\\ZELTRIO\\TEMP\\OPER000001.TEM");
  // An operator that would leave the folder names nothing, and claims nothing.
  files::FileClaim e;
  EXPECT_TRUE(name(e, "..\\X", "20310315", "120000").refused());
  EXPECT_FALSE(e.held());
}

}  // namespace
}  // namespace ips
