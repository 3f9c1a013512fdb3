// The ordered rules of the service production report's categories and of
// the production summary's lines, as tables of the cases that tell the rules
// apart: an earlier rule that takes a code before a later one, whole codes
// against leading characters, the ranges and the rules that pass a line on.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "endpoints/66-service-production-and-drug-billing-reports/production-categories.h"
#include "endpoints/66-service-production-and-drug-billing-reports/summary-lines.h"
#include "vocabulary/fixed.h"

namespace ips {
namespace {

struct CategoryCase {
  const char* code;
  char voucher_class;
  long long unit;
  long long purpose;
  long long specialty;
  const char* category;  // "" when no rule takes the line
};

TEST(ProductionCategories, TheFirstRuleThatHoldsDecides) {
  const CategoryCase cases[] = {
      {"897011", '5', 1, 10, 0, "1105"},      // rule 4 before rule 11
      {"897011", '5', 2, 10, 0, "2301"},
      {"895100", '5', 1, 10, 0, "1105"},
      {"895100", '1', 2, 10, 137, "4204"},    // the surgery rule before 5405
      {"895100", '2', 2, 10, 0, "5301"},
      {"895100", '5', 2, 10, 0, "5405"},
      {"890201", '1', 1, 10, 0, "2101"},
      {"89070155", '5', 2, 10, 0, "1101"},    // rule 1: the first six characters
      {"89020101", '5', 2, 10, 0, ""},        // rule 6: the whole code
      {"890202", '1', 2, 10, 999, "4217"},    // no specialist: on to the surgery rule
      {"890202", '2', 2, 10, 999, "5301"},
      {"890202", '0', 2, 10, 999, "6301"},
      {"890202", '5', 2, 10, 999, ""},
      {"890202", '5', 2, 10, 21, "2601"},     // four specialties for one category
      {"XX39139", '5', 2, 10, 440, "2671"},
      {"735301", '1', 2, 10, 137, "4101"},    // "73" before the surgery rule
      {"883100", '3', 2, 10, 0, "5202"},
      {"883101", '3', 2, 10, 0, "5201"},
      {"883522", '3', 2, 10, 0, ""},          // on past rule 33, and no later rule names it
      {"935301", '5', 2, 10, 0, ""},
      {"935301", '1', 2, 10, 750, "4216"},
      {"935301", '1', 1, 10, 750, "1103"},
      {"S35ABC", '5', 2, 10, 0, "7302"},
      {"S31", '5', 2, 10, 0, "7301"},
      {"S32001", '5', 2, 10, 0, ""},
      {"890305", '5', 2, 6, 0, "2205"},
      {"890305", '5', 2, 10, 0, "2206"},
      {"S11203", '5', 3, 10, 550, "3302"},
      {"S11203", '5', 5, 10, 340, "3303"},
      {"S11203", '5', 1, 10, 1, "3301"},
      {"S11203", '5', 2, 10, 1, ""},
      {"91203", '5', 2, 10, 0, "6201"},       // the five-character code
      {"912031", '5', 2, 10, 0, ""},
      {"890402", '5', 2, 10, 0, "8002"},
  };
  for (const CategoryCase& c : cases) {
    const std::string code = fit(c.code, 18);
    const production::Category* got =
        production::classify({code, c.voucher_class, c.unit, c.purpose, c.specialty});
    SCOPED_TRACE(std::string(c.code) + " class " + c.voucher_class);
    if (*c.category == '\0') {
      EXPECT_EQ(got, nullptr) << (got ? std::string(got->code) : "");
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->code, c.category);
    }
  }
}

// Every category a rule gives is in the tables, once, with its heading.
TEST(ProductionCategories, EveryCodeHasItsLabel) {
  std::map<std::string, int> seen;
  for (const production::Category& c : production::categories()) ++seen[std::string(c.code)];
  for (const production::Specialist& s : production::specialists()) ++seen[std::string(s.category.code)];
  EXPECT_EQ(seen.size(), 55u + 33u);  // the listed categories and the specialist consultations
  for (auto& [code, n] : seen) EXPECT_EQ(n, 1) << code;
  EXPECT_EQ(production::category("2601")->heading, "Consulta especializada");
  EXPECT_EQ(production::category("1103")->heading, "");
  EXPECT_EQ(production::category("5103")->label, "Toma de muestras citologías cervico-uterinas");
}

struct SummaryCase {
  const char* code;
  char voucher_class;
  long long unit;
  long long purpose;
  bool short_list;
  std::optional<production::SurgeryTariff> tariff;
  std::vector<int> lines;  // and the counts of one: line 35 only
};

TEST(SummaryLines, TheRulesInTheirOrder) {
  using T = production::SurgeryTariff;
  const SummaryCase cases[] = {
      {"993102", '5', 2, 10, false, {}, {1}},
      {"99310201", '5', 2, 10, false, {}, {}},      // a longer code is no dose
      {"735910", '1', 2, 10, false, T{2, Decimal(650, 2)}, {16}},  // the earlier rule, not the surgery
      {"890313", '5', 2, 10, false, {}, {42}},
      {"890114", '5', 2, 10, false, {}, {45}},
      {"S11204", '5', 2, 10, false, {}, {23}},
      {"S11205", '5', 2, 10, false, {}, {18}},
      {"890250", '5', 2, 10, false, {}, {7}},
      {"890250", '5', 3, 10, false, {}, {}},
      {"890202", '5', 2, 10, false, {}, {7}},
      {"890202", '5', 3, 10, false, {}, {8}},
      {"890215", '5', 2, 10, false, {}, {}},        // the ends are outside
      {"890297", '5', 2, 10, false, {}, {}},
      {"89021501", '5', 2, 10, false, {}, {7}},
      {"890205", '5', 2, 6, false, {}, {2}},
      {"890205", '5', 2, 10, false, {}, {3}},
      {"89020501", '5', 2, 4, false, {}, {2}},
      {"89020501", '5', 2, 4, true, {}, {}},        // the client's short list
      {"890205", '5', 2, 4, true, {}, {2}},
      {"912003", '5', 2, 10, false, {}, {}},
      {"912010", '5', 2, 10, false, {}, {40}},
      {"471101", '1', 2, 10, false, T{2, Decimal(650, 2)}, {35, 36}},
      {"471101", '1', 2, 10, false, T{2, Decimal(1500, 2)}, {35}},
      {"471101", '1', 2, 10, false, T{2, Decimal(2300, 2)}, {35, 39}},
      {"471101", '1', 2, 10, false, T{2, Decimal(1000, 2)}, {35, 37}},
      {"471101", '1', 2, 10, false, T{1, Decimal(500000, 2)}, {35, 36}},
      {"471101", '1', 2, 10, false, T{1, Decimal(100, 2)}, {35}},
      {"471101", '1', 2, 10, false, {}, {35}},      // no tariff: no group line
      {"903801", '1', 2, 10, false, T{2, Decimal(1500, 2)}, {35, 40}},
      {"903801", '1', 2, 10, false, {}, {35, 40}},
      {"883101", '1', 2, 10, false, T{2, Decimal(300, 2)}, {35, 36}},
  };
  for (const SummaryCase& c : cases) {
    const std::string code = fit(c.code, 20);
    std::string asked;
    const production::TariffLookup tariff = [&](std::string_view code12) {
      asked = code12;
      return c.tariff;
    };
    std::vector<production::Count> got =
        production::summary_lines({code, c.voucher_class, c.unit, c.purpose, c.short_list}, tariff);
    SCOPED_TRACE(std::string(c.code) + " class " + c.voucher_class);
    std::vector<int> lines;
    for (const production::Count& n : got) lines.push_back(n.line);
    EXPECT_EQ(lines, c.lines);
    for (const production::Count& n : got) EXPECT_EQ(n.one, n.line == 35);
    if (!lines.empty() && lines[0] == 35) {
      EXPECT_EQ(asked, fit(c.code, 12));
    }
  }
}

}  // namespace
}  // namespace ips
