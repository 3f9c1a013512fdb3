// The code tables and scans of the Resolution 4505 build that no voucher
// step of the build uses yet, or whose edges are sharper here than over
// HTTP: the articles, the result rules, the nutrition and dental scans and
// the diagnosis lists.
#include <gtest/gtest.h>

#include <string>

#include "endpoints/59-prevention-report-first-layout/prevention-scans.h"
#include "records/archivo-resol4505.h"
#include "records/factura-servicios.h"
#include "vocabulary/fixed.h"

namespace ips {
namespace {

namespace scan = prevention::scan;
namespace f = rec::factura_servicios;
namespace w = rec::resol4505;

// Exercises the scans on records built in memory. A voucher starts from blank_voucher with only
// its key set, and a test puts articles, interpretations or diagnoses into numbered slots, then
// hands the slot number to a scan. The screening scans also write into a separate work record,
// which is carried from one call to the next inside a test, so the order of the calls matters
// there.
Record blank_voucher(std::string_view key = "047000001") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, key);
  return v;
}

TEST(PreventionScans, TheArticlesPaddedToThirteen) {
  struct Case {
    std::string cod_art, method;
    bool supplement;
  };
  const Case cases[] = {
      {"M0704", "15", false},         {"M0704X", "", false},        {" M0704", "", false},
      {"G03AC03TNP0A1", "11", false}, {"G03AC03TNPOA1", "", false},  // the letter O is not the zero
      {"G03FA01TNPOA0", "05", false}, {"G03AA08SHIMC0", "07", false}, {"G03AA07IPMPA0", "03", false},
      {"B03AA070101", "", true},      {"b03aa070101", "", false},     {"", "", false},
      {"G03AC030101", "03", false},   {"G03AC0301", "", false},
  };
  for (const Case& c : cases) {
    // The lookups get the article as a thirteen-character field, so "M0704" goes in with eight
    // trailing spaces; "M0704X" then differs in its sixth character and finds no method.
    const std::string padded = fit(c.cod_art, 13);
    EXPECT_EQ(std::string(scan::contraceptive_method(padded)), c.method) << c.cod_art;
    EXPECT_EQ(scan::supplement(padded), c.supplement) << c.cod_art;
  }
}

TEST(PreventionScans, TheResultRules) {
  Record work(rec::ARCHIVO_RESOL4505);
  work.initialize();
  work.put(w::RESUL_MAMOGRAF, "009");
  // The record is not reset between rows, so the four interpretations that keep the result come
  // first, while the field still holds "009". From "1" on, the rows overwrite it.
  for (auto [interpretation, kept] : {std::pair{"5", "009"}, {"6", "009"}, {"0", "009"}, {" ", "009"}, {"1", "001"},
                                      {"8", "008"}, {"9", "008"}, {"7", "007"}}) {
    scan::result_r3(work, w::RESUL_MAMOGRAF, interpretation);
    EXPECT_EQ(work.str(w::RESUL_MAMOGRAF), kept) << interpretation;
  }
  const std::string from = " 0123456789X";
  // The answer for from[n] stands at 2n: "5" is at position 6, so its two digits start at 12 and
  // are "04".
  const std::string r2 = "000001020201040302010000";  // two digits for each of `from`
  for (size_t n = 0; n < from.size(); ++n)
    EXPECT_EQ(std::string(scan::result_r2(from.substr(n, 1))), r2.substr(n * 2, 2))
        << from[n];
}

TEST(PreventionScans, TheScreeningLinesWriteTheirResult) {
  Record v = blank_voucher("042000001"), work(rec::ARCHIVO_RESOL4505);
  work.initialize();
  v.put(f::ART(3), fit("851101", 17));
  v.put(f::VLR_INTERP(3), "7");
  v.put(f::ART(4), fit("876802", 17));
  v.put(f::VLR_INTERP(4), "5");
  v.put(f::ART(5), fit("904904", 17));
  v.put(f::ART(6), fit("901101", 17));
  v.put(f::VLR_INTERP(6), "6");
  EXPECT_TRUE(scan::breast_biopsy(v, 3, work));
  EXPECT_EQ(work.str(w::RESUL_BIOP_SENO), "007");
  EXPECT_FALSE(scan::breast_biopsy(v, 4, work)) << "another scan's code";
  // The return value tells that the line's article belongs to the scan, not that a result was
  // written: interpretation 5 returns true and the field keeps its initial "000".
  EXPECT_TRUE(scan::mammography(v, 4, work));
  EXPECT_EQ(work.str(w::RESUL_MAMOGRAF), "000") << "interpretation 5 leaves the result";
  EXPECT_TRUE(scan::line_is(v, 5, scan::kThyroidTests));
  EXPECT_TRUE(scan::bacilloscopy(v, 6, work));
  EXPECT_EQ(work.str(w::RESUL_BACILOSCO), "03");
  // The field holds "03" from the call before, so "00" shows that a blank overwrites here, where
  // the three-digit rule would have kept the old value.
  v.put(f::VLR_INTERP(6), " ");
  EXPECT_TRUE(scan::bacilloscopy(v, 6, work));
  EXPECT_EQ(work.str(w::RESUL_BACILOSCO), "00") << "a blank interpretation still writes";
}

// The search over diagnoses 1 to 10 as the build runs it: it ends on "1" only.
char nutrition_outcome(const Record& v) {
  char mark = '0';
  // The mark goes back into each call, so a slot without a matching code hands on what an earlier
  // one found: '2' from slot 2 survives the empty slots 3 to 10.
  for (int k = 1; k <= 10 && mark != '1'; ++k) mark = scan::nutrition(v, k, mark);
  return mark;
}

TEST(PreventionScans, TheNutritionScanEndsOnObesityOnly) {
  Record v = blank_voucher();
  EXPECT_EQ(nutrition_outcome(v), '0');
  v.put(f::COD_DIAG_ESTAD(2), "E43X");
  EXPECT_EQ(nutrition_outcome(v), '2');
  v.put(f::COD_DIAG_ESTAD(9), "E668");
  EXPECT_EQ(nutrition_outcome(v), '1') << "a malnutrition code does not end the search";
  v.put(f::COD_DIAG_ESTAD(2), "E660");
  // The loop stops after slot 2 gives '1', so this later malnutrition code is not reached and
  // cannot turn the mark back to '2'.
  v.put(f::COD_DIAG_ESTAD(3), "E46X");
  EXPECT_EQ(nutrition_outcome(v), '1') << "obesity ends it";
}

TEST(PreventionScans, TheDentalScanOfPreventionVouchers) {
  Record v = blank_voucher("047000001");
  v.put(f::ART(1), fit("997106AB", 17));
  EXPECT_TRUE(scan::dental(v, 1)) << "six characters count";
  v.put(f::ART(1), fit("997107", 17));
  EXPECT_FALSE(scan::dental(v, 1));
  // This key differs from the first voucher's only in its third digit, 5 in place of 7.
  Record other = blank_voucher("045000001");
  other.put(f::ART(1), fit("997103", 17));
  EXPECT_FALSE(scan::dental(other, 1)) << "class 5";
}

TEST(PreventionScans, TheDiagnosisListsAreSingleCodes) {
  Record v = blank_voucher();
  struct Case {
    const scan::List& list;
    const char* code;
    bool in;
  };
  const Case cases[] = {
      {scan::kTuberculosis, "A166", false}, {scan::kTuberculosis, "A188", true}, {scan::kTuberculosis, "A15X", false},
      {scan::kTuberculosis, "A193", false}, {scan::kSyphilis, "A539", false},    {scan::kSyphilis, "A839", true},
      {scan::kSexualInfection, "A539", true}, {scan::kSexualInfection, "A839", false},
      {scan::kCervicalCancer, "C570", true}, {scan::kCervicalCancer, "C571", false},
      {scan::kBreastCancer, "C501", false},  {scan::kBreastCancer, "C509", true},
      {scan::kPregnancy, "Z548", true},      {scan::kPregnancy, "Z348", false},
      {scan::kHypothyroidism, "E03X", false}, {scan::kPregnancyHypertension, "o13x", false},
  };
  for (const Case& c : cases) {
    v.put(f::COD_DIAG_ESTAD(10), c.code);
    EXPECT_EQ(scan::diagnosis_in(v, 10, c.list), c.in) << c.code;
  }
  // The sizes are pinned because the rows above try just a few codes; an entry added or dropped
  // elsewhere in a list would show up here.
  EXPECT_EQ(scan::kTuberculosis.size, 37u);
  EXPECT_EQ(scan::kSexualInfection.size, 30u);
}

}  // namespace
}  // namespace ips
