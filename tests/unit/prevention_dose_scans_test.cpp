// The dose and follow-up mark scans of the Resolution 4505 build: which
// line codes each vaccine's search takes, what it keeps of the line, how a
// dose mark reads as a number, and the four mark scans.
#include <gtest/gtest.h>

#include <string>

#include "endpoints/59-prevention-report-first-layout/prevention-scans.h"
#include "records/factura-servicios.h"
#include "vocabulary/fixed.h"

namespace ips {
namespace {

namespace scan = prevention::scan;
namespace f = rec::factura_servicios;

Record voucher_with(int line, std::string_view code) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, "047000001");
  v.put(f::ART(line), fit(code, 17));
  return v;
}

TEST(PreventionDoseScans, TheCodesOfEachVaccine) {
  struct Case {
    const scan::List& list;
    const char* line;
    const char* found;  // empty: no hit
  };
  const Case cases[] = {
      {scan::kPentavalent, "993130P2", "993130P2"},
      {scan::kPentavalent, "993130P", "993130P "},
      {scan::kPentavalent, "993130", "993130  "},
      {scan::kPentavalent, "99313", ""},
      {scan::kHepatitisB, "9935030", "9935030 "},  // six characters compared
      {scan::kHepatitisB, "993503ABCDEF", "993503AB"},
      {scan::kPolio, "995199 1", "995199 1"},
      {scan::kDpt, "995199 1", "995199 1"},
      {scan::kPapilloma, "995199 1", "995199 1"},
      {scan::kTetanus, "995199 1", "995199 1"},
      {scan::kPolio, "993501", "993501  "},
      {scan::kDpt, "993501", ""},
      {scan::kDpt, "993122", "993122  "},
      {scan::kRotavirus, "993512", "993512  "},
      {scan::kPneumococcal, "993106", "993106  "},
      {scan::kInfluenza, "993510", "993510  "},
      {scan::kYellowFever, "993504", "993504  "},
      {scan::kHepatitisA, "993502", "993502  "},
      {scan::kTripleViral, "993522", "993522  "},
      {scan::kPapilloma, "993513", "993513  "},
      {scan::kTetanus, "993120", "993120  "},
      {scan::kBcg, "99310201", "99310201"},
      {scan::kBcg, "99310", ""},
      {scan::kBcg, " 993102", ""},
  };
  for (const Case& c : cases) {
    const Record v = voucher_with(4, c.line);
    EXPECT_EQ(std::string(scan::dose_code(v, 4, c.list)), c.found) << c.line;
    EXPECT_EQ(scan::dose_code(v, 3, c.list), "") << c.line;
  }
}

// A dose mark reads as a zoned number: each character by its low four
// bits, a sign in the last.  The literal marks never read as 1 to 9.
TEST(PreventionDoseScans, TheDoseMarkAsANumber) {
  const std::pair<const char*, long long> cases[] = {
      {"01", 1}, {" 1", 1}, {"0A", 1}, {"P1", 1}, {"P5", 5}, {"0E", 5}, {"04", 4}, {" 4", 4},
      {"  ", 0}, {"00", 0}, {"P ", 0}, {"11", 11}, {"1 ", 10}, {"S1", 31}, {"X1", 81},
  };
  for (auto [mark, number] : cases) {
    const std::string code = std::string("993130") + mark;
    EXPECT_EQ(std::string(scan::dose_mark(code)), mark);
    EXPECT_EQ(scan::dose_number(code), number) << mark;
  }
  for (const char* literal : {"1S", "5S", "1 ", "3 "}) {
    const long long n = scan::dose_number(std::string("993130") + literal);
    EXPECT_TRUE(n < 1 || n > 9) << literal << " reads " << n;
  }
}

TEST(PreventionDoseScans, TheFollowUpMarks) {
  EXPECT_TRUE(scan::plaque_control(voucher_with(10, "997310XYZ"), 10)) << "six characters";
  EXPECT_FALSE(scan::plaque_control(voucher_with(10, "997302"), 10));
  EXPECT_TRUE(scan::lactation_counselling(voucher_with(2, "99020103"), 2));
  EXPECT_FALSE(scan::lactation_counselling(voucher_with(2, "9902010301"), 2)) << "the whole code";
  EXPECT_FALSE(scan::lactation_counselling(voucher_with(2, "a10003"), 2));
  EXPECT_TRUE(scan::lactation_counselling(voucher_with(2, "A10003"), 2));

  Record v = voucher_with(1, "");
  v.put(f::COD_DIAG_ESTAD(7), "Z762");
  EXPECT_TRUE(scan::newborn_check(v, 7));
  EXPECT_FALSE(scan::newborn_check(v, 6));
  v.put(f::COD_DIAG_ESTAD(7), "Z76 ");
  EXPECT_FALSE(scan::newborn_check(v, 7));

  // Folic acid: the 13-character article, whatever the group and class.
  v.put(f::ART(3), "XX" + fit("B03BB010101", 13) + "07");
  EXPECT_TRUE(scan::folic_acid(v, 3));
  v.put(f::COD_ART(3), fit("B03BB0101011", 13));
  EXPECT_FALSE(scan::folic_acid(v, 3));
  v.put(f::COD_ART(3), fit(" B03BB010101", 13));
  EXPECT_FALSE(scan::folic_acid(v, 3));
}

}  // namespace
}  // namespace ips
