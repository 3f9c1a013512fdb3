// The rules the attended-patient exports share, as tables of the cases that
// tell them apart: the surgery fee split (absent professionals, truncated
// shares, lines that held values), the value factor and the scaled lines,
// the body-mass index in its seven characters, the payer group by company
// class and the decode tables of the patient's codes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "endpoints/72-attended-patient-exports/attended-patient-rules.h"
#include "platform/common/settings.h"

namespace ips {
namespace {

namespace fs = rec::factura_servicios;
using namespace attended;

TEST(AttendedPatientRules, SurgeryFeeSplit) {
  struct Case {
    const char* what;
    long long line1;  // cents
    long long cir, ayu, ane;
    long long before[3];  // lines 2 to 4 before the split, cents
    long long after[4];   // lines 2, 3, 4 and 6 after it
  };
  // The shares are 28 %, 7.5 % and 18 %, each cut to whole cents. Of 10001 cents they are 2800,
  // 750 and 1800, and the rest is 10001 - 5350 = 4651. A professional whose code is zero gets no
  // share: the line keeps its earlier value, which still counts against the rest.
  const Case cases[] = {
      {"whole team", 100000, 11, 22, 33, {0, 0, 0}, {28000, 7500, 18000, 46500}},
      {"shares truncated", 10001, 11, 22, 33, {0, 0, 0}, {2800, 750, 1800, 4651}},
      {"no assistant: line 3 kept", 100000, 11, 0, 33, {0, 1234, 0}, {28000, 1234, 18000, 100000 - 28000 - 1234 - 18000}},
      {"nobody: the rest takes all", 100000, 0, 0, 0, {100, 200, 300}, {100, 200, 300, 100000 - 600}},
      {"earlier values replaced", 100000, 11, 22, 33, {5, 5, 5}, {28000, 7500, 18000, 46500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.set(fs::VLR(1), Decimal(c.line1, 2));
    v.set(fs::MED_CIR, c.cir);
    v.set(fs::MED_AYU, c.ayu);
    v.set(fs::MED_ANE, c.ane);
    for (int k = 0; k < 3; ++k) v.set(fs::VLR(k + 2), Decimal(c.before[k], 2));
    v.set(fs::VLR(5), Decimal(777, 2));
    surgery_fee_split(v);
    EXPECT_EQ(v.num(fs::VLR(1)), Decimal());
    // The numeric comparison above does not show how the zero is stored; the last character
    // carries the sign, and exported fields show it.
    EXPECT_EQ(v.get(fs::VLR(1)).back(), '@') << "a positive zero";
    const int lines[] = {2, 3, 4, 6};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v.num(fs::VLR(lines[k])), Decimal(c.after[k], 2)) << "line " << lines[k];
    EXPECT_EQ(v.num(fs::VLR(5)), Decimal(777, 2)) << "line 5 takes no part";
  }
}

TEST(AttendedPatientRules, ValueFactorAndScaledLines) {
  // The factor is the total less the deduction, divided by the total, to four decimals: (400.00 -
  // 40.00) / 400.00 = 0.9000. A negative deduction leaves it at 1, and a total of zero gives 0
  // instead of a division. A negative total can push it above 1: -310.00 / -300.00 = 1.0333.
  struct Case {
    long long total, deduction;  // cents
    long long factor;            // ten-thousandths
  };
  const Case cases[] = {
      {40000, 0, 10000},     {40000, -500, 10000}, {0, 4000, 0},          {40000, 4000, 9000},
      {30000, 10000, 6667},  // 0.66666 rounds to 0.6667
      {70000, 10000, 8571},  // 0.85714
      {80000, 10001, 8750},  // 0.87498 rounds half away to 0.8750
      {-30000, 1000, 10333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " less " + std::to_string(c.deduction));
    EXPECT_EQ(value_factor(Decimal(c.total, 2), Decimal(c.deduction, 2)), Decimal(c.factor, 4));
  }
  // 100.00 and 300.00 less 40.00: 90.00 and 270.00.
  const Decimal f = value_factor(Decimal(40000, 2), Decimal(4000, 2));
  // The two lines scaled by 0.9 add up to 360.00, the total of 400.00 less the deduction of 40.00.
  EXPECT_EQ(scaled_value(Decimal(10000, 2), f), Decimal(9000, 2));
  EXPECT_EQ(scaled_value(Decimal(30000, 2), f), Decimal(27000, 2));
  EXPECT_EQ(scaled_value(Decimal(1005, 2), Decimal(5000, 4)), Decimal(503, 2)) << "5.025 rounds half away";
  // Half a cent goes away from zero on both sides, so a negative line mirrors the positive one:
  // -5.025 becomes -5.03.
  EXPECT_EQ(scaled_value(Decimal(-1005, 2), Decimal(5000, 4)), Decimal(-503, 2));
  EXPECT_EQ(scaled_value(Decimal(1005, 2), Decimal(0, 4)), Decimal());
}

TEST(AttendedPatientRules, BodyMassIndex) {
  struct Case {
    const char* weight;
    const char* height;
    const char* index;
  };
  // Weight comes in tenths of a kilogram, height in centimetres. 70 / 1.70² = 24.221 fills seven
  // characters with a leading blank. A stored zero in either field gives seven zeros, whereas a
  // computed index of zero is blank. 999 kg at 10 cm would be 99900.000, of which 900.000 is kept.
  const Case table[] = {
      {"0700", "170", " 24.221"},  // 70 kg, 170 cm
      {"0705", "170", " 24.221"},  // the fourth digit of the weight takes no part
      {"1200", "150", " 53.333"},
      {"0000", "170", "0000000"},
      {"0700", "000", "0000000"},
      {"0001", "170", "       "},  // kilograms 0 but a weight stored: an index of zero
      {"9990", "010", "900.000"},  // beyond six digits only the low six stand
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::string(c.weight) + " / " + c.height);
    EXPECT_EQ(body_mass_index(c.weight, c.height), c.index);
  }
}

TEST(AttendedPatientRules, ReportedCause) {
  // Must run before the setting is made: it shows that cause 13 stays as it is while no company is
  // configured.
  EXPECT_EQ(reported_cause('7', "13", 900123456, '1'), "13") << "no company set";
  settings::set("cause-remap-company", "900123456");
  // The change to 15 needs the company, the '7' and cause 13 together; each of the next three
  // lines breaks one of them and gets its cause back unchanged.
  EXPECT_EQ(reported_cause('7', "13", 900123456, '1'), "15");
  EXPECT_EQ(reported_cause('7', "13", 900123457, '1'), "13");
  EXPECT_EQ(reported_cause('5', "13", 900123456, '1'), "13");
  EXPECT_EQ(reported_cause('7', "14", 900123456, '1'), "14");
  // The type of the professional is enough by itself: neither the company, the first argument nor
  // the cause matches the rule above.
  EXPECT_EQ(reported_cause('5', "02", 1, '6'), "15") << "a professional of type 6";
  // Settings outlive the test, so the company is cleared again; otherwise later tests in the same
  // process would see causes changed.
  settings::set("cause-remap-company", "");
}

TEST(AttendedPatientRules, PayerGroupByCompanyClass) {
  struct Case {
    std::optional<std::string> group;
    char company_class;
    const char* want;
  };
  // Classes 4 and 6 turn a missing group into 27 and groups 41 and 46 into 31, while 47 and 31
  // stay. For class 1 a missing group becomes 30 and a stored one is kept.
  const Case cases[] = {
      {std::nullopt, '4', "27"}, {std::nullopt, '6', "27"}, {std::nullopt, '1', "30"}, {"41", '6', "31"},
      {"46", '4', "31"},         {"47", '4', "47"},         {"41", '1', "41"},         {"31", '6', "31"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(payer_group(c.group, c.company_class), c.want) << c.group.value_or("(none)") << " " << c.company_class;
}

TEST(AttendedPatientRules, DecodeTables) {
  struct Case {
    // A function pointer lets decoders of the same signature share one table.
    std::string_view (*decode)(char);
    char code;
    const char* text;
  };
  // Codes outside a table fall back to its default text, and the match is case-sensitive: 'r'
  // gives URBANA like a blank does. The fallback differs by table: an unknown regime is empty, and
  // for the affiliation a blank has a text of its own while '7' is empty. The short and full
  // ethnic texts differ for '4' but agree for '5'.
  const Case cases[] = {
      {marital_status_text, 'U', "UNION LIBRE"}, {marital_status_text, 'X', "OTRO"},
      {marital_status_text, ' ', "OTRO"},        {zone_text, 'R', "RURAL"},
      {zone_text, 'r', "URBANA"},                {zone_text, ' ', "URBANA"},
      {regime_text, 'E', "DESPLAZ SUBS"},        {regime_text, ' ', ""},
      {disability_text, '6', "DISC.COGNITIV"},   {disability_text, ' ', "SIN DISCAPACI"},
      {disability_text, '7', "SIN DISCAPACI"},   {ethnic_group_text, '5', "ROM"},
      {ethnic_group_text, '8', "NO APLICA"},     {ethnic_group_text, ' ', "NO APLICA"},
      {ethnic_group_text, '4', "AFROCOLOM"},     {ethnic_group_full_text, '4', "AFROCOLOMBIANO"},
      {ethnic_group_full_text, '5', "ROM"},
      {education_text, 'A', "PROFESION"},        {education_text, 'E', "NO TIENE"},
      {education_text, ' ', "NO TIENE"},         {affiliation_text, ' ', "SIN DETERMINAR"},
      {affiliation_text, '3', "COT.PENSIONADO"}, {affiliation_text, '7', ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.decode(c.code), c.text) << "'" << c.code << "'";
}

}  // namespace
}  // namespace ips
