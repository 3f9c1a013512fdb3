// The rules of the voucher posting as tables of worked cases: the line code,
// the cash account and the receivables, the voucher type, document and
// description, the share split and the client rules, the withholding, the
// self-withholding, the article accounts, and the revenue and surgery
// accounts of the shared engines with the voucher posting's tables.
#include <gtest/gtest.h>

#include <set>

#include "routines/postings/journal-line-code.h"
#include "routines/postings/posting-accounts.h"
#include "routines/postings/voucher-posting-rules.h"

namespace ips::voucher_posting {
namespace {

// The second argument of Decimal is the number of decimals, so cents(1001) is 10.01. Shares in the
// tables below are built with one decimal instead, where 125 means 12.5.
Decimal cents(long long c) { return Decimal(c, 2); }

// A code is three characters wide. Up to 99 it is the number in two digits and a blank. From 100
// on, n - 100 is divided by 36: the quotient picks the letter, the remainder a second character
// from 0-9 and then A-Z. So 135 leaves 35, "AZ"; 136 leaves 36, "B0"; and 999 leaves 899 = 24 * 36
// + 35, "YZ". Both 0 and 1000 give "00 ".
TEST(VoucherPostingRules, LineCodesNeverRepeatWithinAVoucher) {
  const std::pair<int, const char*> cases[] = {{1, "01 "},   {9, "09 "},   {99, "99 "},  {100, "A0 "}, {101, "A1 "},
                                               {109, "A9 "}, {110, "AA "}, {135, "AZ "}, {136, "B0 "}, {999, "YZ "},
                                               {0, "00 "},   {1000, "00 "}};
  for (const auto& [n, code] : cases) EXPECT_EQ(posting::journal_line_code(n), code) << n;
  std::set<std::string> seen;
  // insert().second is false when the code is already in the set, so a repeat is reported with the
  // line number that produced it.
  for (int n = 1; n <= 999; ++n) EXPECT_TRUE(seen.insert(posting::journal_line_code(n)).second) << n;
}

// Payments 95 and 96 keep the first six digits of the plan's cash account and replace the tail
// with TCR01 or TDB01: plan 1 gives 110505TCR01, plan 7 gives 110101TCR01. With branch_cash on,
// the code decides and the payment does not: 95 with "TB" still gives 11050500002. With second on,
// branch "02" and branch "01" lead to different accounts for the same payment 10.
TEST(VoucherPostingRules, CashAccountByPlanCompanyAndCard) {
  struct Case {
    char plan;
    bool second, branch_cash;
    const char* branch;
    const char* code;
    int payment;
    const char* want;
  } cases[] = {{'1', false, false, "01", "  ", 95, "110505TCR01"}, {'1', false, false, "01", "  ", 96, "110505TDB01"},
               {'1', false, false, "01", "  ", 0, "11050500001"},  {'2', true, false, "02", "  ", 96, "110505TDB01"},
               {'2', true, false, "02", "  ", 10, "11050500001"},  {'2', true, false, "01", "  ", 10, "11050100001"},
               {'4', false, true, "01", "TB", 95, "11050500002"},  {'7', false, true, "01", "XX", 95, "11050500001"},
               {'7', false, false, "01", "  ", 95, "110101TCR01"}};
  for (const Case& c : cases) {
    // The braces fill CashInputs by position, and its two flags are neighbours of the same type,
    // so swapping them in the struct would still compile and silently change what each row tests.
    CashInputs in{c.second, c.branch_cash, c.branch, c.code, c.payment};
    EXPECT_EQ(cash_account(plan_accounts(c.plan).cash, in), c.want) << c.plan << " " << c.payment;
  }
  // A plan without a table comes back with set false, which is how a caller tells it from a
  // configured one.
  EXPECT_FALSE(plan_accounts('8').set);
  EXPECT_EQ(plan_accounts('6').liability_prefix, "240710");
  EXPECT_EQ(plan_accounts('7').company_type_account, "25010106002");
}

// For most plans the group alone picks the account, but plan 6 looks further. In group 27,
// code_598 counts only with contract on: "70  " gives tail 00002, yet 00001 without a contract. In
// group 31, code_671 becomes the tail itself if it is all digits and not zero: "00123" gives
// 13192100123, while "00000" and "0 123" fall back to 00001. In group 38, payer 3 gives 00002, or
// 00003 with a contract.
TEST(VoucherPostingRules, CopaymentReceivableByPlanGroupAndHeader) {
  struct Case {
    char plan;
    int group;
    // The same plan and group can post to different accounts by build: plan 5, group 5 is
    // 13170506001 for Endpoint and 13058000001 for Routine.
    Build build;
    bool contract;
    const char* code_598;
    const char* code_671;
    int payer;
    const char* want;
  } cases[] = {
      {'1', 10, Build::Endpoint, false, "", "", 0, "13050500001"},
      {'2', 10, Build::Endpoint, false, "", "", 0, "16150200001"},
      {'3', 55, Build::Endpoint, false, "", "", 0, "13050500001"},
      {'3', 56, Build::Endpoint, false, "", "", 0, "13055500001"},
      {'3', 57, Build::Endpoint, false, "", "", 0, "13050600001"},
      {'3', 12, Build::Endpoint, false, "", "", 0, "13052500001"},
      {'5', 5, Build::Endpoint, false, "", "", 0, "13170506001"},
      {'5', 6, Build::Endpoint, false, "", "", 0, "13012506025"},
      {'5', 5, Build::Routine, false, "", "", 0, "13058000001"},
      {'7', 4, Build::Endpoint, false, "", "", 0, "13012506004"},
      {'7', 4, Build::Older, false, "", "", 0, "13012406004"},
      {'4', 43, Build::Endpoint, false, "", "", 0, "14091100001"},
      {'4', 38, Build::Endpoint, false, "", "", 0, "14091100002"},
      {'6', 22, Build::Endpoint, false, "", "", 0, "13190600001"},
      {'6', 22, Build::Routine, false, "", "", 0, "13190700001"},
      {'6', 27, Build::Endpoint, true, "70  ", "", 0, "13191600002"},
      {'6', 27, Build::Endpoint, true, "80  ", "", 0, "13191600003"},
      {'6', 27, Build::Endpoint, false, "70  ", "", 0, "13191600001"},
      {'6', 31, Build::Endpoint, false, "", "00123", 0, "13192100123"},
      {'6', 31, Build::Endpoint, false, "", "00000", 0, "13192100001"},
      {'6', 31, Build::Endpoint, false, "", "0 123", 0, "13192100001"},
      {'6', 38, Build::Endpoint, false, "", "", 3, "13191900002"},
      {'6', 38, Build::Endpoint, true, "", "", 3, "13191900003"},
      {'6', 38, Build::Endpoint, true, "", "", 0, "13191900001"},
      {'6', 39, Build::Endpoint, false, "", "", 2, "13192100004"},
      {'6', 46, Build::Endpoint, false, "", "", 4, "13191900004"},
      {'4', 46, Build::Endpoint, false, "", "", 0, "14091800001"},
      {'6', 0, Build::Endpoint, false, "", "", 0, "13199000001"},
  };
  for (const Case& c : cases) {
    ReceivableInputs in{c.plan, c.group, c.build, c.contract, c.code_598, c.code_671, c.payer};
    BaseAndSub r = copayment_receivable(in);
    // Only the joined account is compared, so these rows do not fix where base ends and sub
    // begins.
    EXPECT_EQ(r.base + r.sub, c.want) << c.plan << " group " << c.group;
  }
  ReceivableInputs none;
  none.plan = '9';
  // An unknown plan is reported by an empty base rather than by a default account.
  EXPECT_EQ(copayment_receivable(none).base, "");
}

// The fourth argument is the account to keep when no rule replaces it. Plan 3 returns it untouched
// when both flags are off, and uses 13052500001 for the first flag or 13062500001 for the second.
// Plan 2 gives 16150200001 with or without the second flag, whatever account is passed in.
TEST(VoucherPostingRules, ReceivableLineByPlanAndCashTable) {
  EXPECT_EQ(receivable_line_account('3', true, false, "28150500010", Build::Endpoint), "13052500001");
  EXPECT_EQ(receivable_line_account('3', false, true, "28150500010", Build::Endpoint), "13062500001");
  EXPECT_EQ(receivable_line_account('3', false, false, "28150500010", Build::Endpoint), "28150500010");
  EXPECT_EQ(receivable_line_account('2', false, true, "23100500010", Build::Endpoint), "16150200001");
  EXPECT_EQ(receivable_line_account('2', false, false, "23100500010", Build::Endpoint), "16150200001");
  EXPECT_EQ(receivable_line_account('7', true, false, "25010106002", Build::Older), "13012406025");
  EXPECT_EQ(receivable_line_account('7', false, true, "25010106002", Build::Older), "13012506025");
}

// In the first five rows the digit in fourth place is the opposite of the result, so a rule that
// merely passed it through would fail. With the first flag on, type 2 takes both prefix E and
// branch "02"; with the second, the code "TB" gives 2 and "XX" gives 1; with the third, the branch
// picks the type. With no flag on, that digit decides, and 3 becomes 2.
TEST(VoucherPostingRules, VoucherTypeAndDocument) {
  struct Case {
    VoucherTypeInputs in;
    char want;
  } cases[] = {
      {{'C', "02", "  ", '2', true, false, false}, '1'},  {{'E', "02", "  ", '1', true, false, false}, '2'},
      {{'E', "01", "  ", '2', true, false, false}, '1'},  {{'E', "01", "TB", '1', false, true, false}, '2'},
      {{'E', "01", "XX", '2', false, true, false}, '1'},  {{'E', "HY", "  ", '1', false, false, true}, '6'},
      {{'E', "ZZ", "  ", '1', false, false, true}, 'a'},  {{'E', "01", "  ", '3', false, false, false}, '2'},
      {{'E', "01", "  ", '1', false, false, false}, '1'},
  };
  for (const Case& c : cases) EXPECT_EQ(voucher_type(c.in), c.want) << c.in.branch << c.in.default_type;
  // The first argument takes the place of the number's first digit, so the document stays six
  // characters long: '5' and "123456" make "523456".
  EXPECT_EQ(document_number('5', "123456", Build::Endpoint), "523456");
  // The older build returns five characters and a blank, and its date decides which. For 240312
  // they are the given digit and the last four of the number, "53456 "; for 030301 they are the
  // last five of the number, and the given digit is left out.
  EXPECT_EQ(document_number('5', "123456", Build::Older, "240312  "), "53456 ");
  EXPECT_EQ(document_number('5', "123456", Build::Older, "030301  "), "23456 ");
  EXPECT_TRUE(stopped_prefix('A'));
  EXPECT_FALSE(stopped_prefix('C'));
  EXPECT_FALSE(stopped_prefix('U'));
  EXPECT_FALSE(stopped_prefix('1'));
}

TEST(VoucherPostingRules, EntryDescription) {
  // The three names are joined by two blanks each, then one blank and the word for the class, 5
  // being CONSULTAS and 0 DROGUERIA; the result is fitted to 50 characters.
  EXPECT_EQ(entry_description(true, "GOMEZ", "PEREZ", "JUAN", 'A', 5, ""), fit("GOMEZ  PEREZ  JUAN CONSULTAS", 50));
  // An empty first name field keeps its separator, so the text starts with two blanks.
  EXPECT_EQ(entry_description(true, "", "PEREZ", "JUAN", 'A', 0, ""), fit("  PEREZ  JUAN DROGUERIA", 50));
  // Names that fill their fields leave no 11 blanks for the word.
  const std::string full = entry_description(true, "ABCDEFGHIJKLMNO", "PQRSTUVWXYZABCD", "EFGHIJKLMNOP", 'A', 5, "");
  // The names and separators take 15 + 2 + 15 + 2 + 12 = 46 of the 50 characters, which leaves 4,
  // and the word is dropped whole instead of being cut.
  EXPECT_EQ(full, fit("ABCDEFGHIJKLMNO  PQRSTUVWXYZABCD  EFGHIJKLMNOP", 50));
  EXPECT_EQ(entry_description(false, "", "", "", 'T', 5, ""), fit("A.TRAN CONSULTAS", 50));
  // Prefix 'Z' with class 8 has no wording of its own, so the description passed in last is kept.
  EXPECT_EQ(entry_description(false, "", "", "", 'Z', 8, "KEPT"), fit("KEPT", 50));
}

// Amounts carry the opposite sign of the value, and the institution's share is rounded to cents:
// 70 percent of 10.01 is 7.007, posted as -7.01. The third party's 12.5 percent counts as 12, so
// it gets -1.20 and not -1.25. With both flags off the shares add back to the value: 5.71 + 1.20 +
// 3.10 = 10.01.
TEST(VoucherPostingRules, ShareSplitAmounts) {
  struct Case {
    long long value;
    int clinic;
    int third_tenths;
    // These flags break that sum on purpose of the rule they stand for: med_100 gives the whole
    // value to both institution and professional, while full gives it to the institution and
    // leaves the professional the normal 30 percent.
    bool med_100, full;
    const char *institution, *third, *professional;
  } cases[] = {
      {1001, 70, 0, false, false, "-7.01", "0", "-3.00"},
      {1001, 57, 125, false, false, "-5.71", "-1.20", "-3.10"},
      {-1001, 70, 0, false, false, "7.01", "0", "3.00"},
      {100000, 100, 0, false, false, "-1000.00", "0", "0"},
      {100000, 70, 0, true, false, "-1000.00", "0", "-1000.00"},
      {100000, 70, 0, false, true, "-1000.00", "0", "-300.00"},
      {100000, 10, 300, false, false, "-100.00", "-300.00", "-600.00"},
  };
  for (const Case& c : cases) {
    SplitInputs in{cents(c.value), c.clinic, Decimal(c.third_tenths, 1), c.med_100, c.full};
    SplitAmounts a = split_amounts(in);
    // Comparing text also checks the decimals: a computed share prints as "-3.00", an absent one
    // as plain "0".
    EXPECT_EQ(a.institution.str(), c.institution) << c.value << " " << c.clinic;
    EXPECT_EQ(a.third_party.str(), c.third) << c.value;
    EXPECT_EQ(a.professional.str(), c.professional) << c.value;
  }
  // The fraction is cut, not rounded, so 57.5 becomes 57; the next line shows that the sign is
  // dropped too.
  EXPECT_EQ(whole_share(Decimal(575, 1)), 57);
  EXPECT_EQ(whole_share(Decimal(-100, 1)), 10);
}

// Each rule set changes clinic and third in place, and a row that matches no change must leave
// them as they came in. In set B the date is a sharp limit: 20011001 keeps 70 and 12.5, while
// 20010930, one day earlier, gives 15 and 0.
TEST(VoucherPostingRules, ClientShareRules) {
  struct Case {
    int set;  // 0 A, 1 B, 2 C
    const char* code;
    const char* tariff;
    int cl;
    const char* date;
    char prefix;
    // The professional's number can switch a rule on: in set C, 3 leaves both shares alone and 7
    // sets both to zero for the same service.
    int professional;
    int clinic_in;
    int clinic_out;
    long long third_out;  // tenths
  } cases[] = {
      {0, "39145", "01", 4, "20240101", 'U', 0, 70, 100, 0},
      {0, "39140", "01", 5, "20240101", 'A', 0, 70, 0, 125},
      {0, "39140", "01", 5, "20240101", 'P', 0, 70, 70, 125},
      {0, "310101", "SO", 4, "20240101", 'U', 2, 70, 5, 125},
      {0, "890101", "SO", 4, "20001015", 'U', 2, 70, 20, 125},
      {0, "890101", "SO", 4, "19980515", 'U', 2, 50, 50, 125},
      {0, "203001", "01", 4, "20240101", 'U', 0, 70, 70, 0},
      {0, "890101", "01", 4, "20240101", 'U', 5, 70, 30, 125},
      {1, "21210", "01", 4, "20011001", 'U', 0, 70, 70, 125},
      {1, "21210", "01", 4, "20010930", 'U', 0, 70, 15, 0},
      {2, "24109", "01", 4, "20240101", 'U', 3, 70, 70, 125},
      {2, "24109", "01", 4, "20240101", 'U', 7, 70, 0, 0},
  };
  for (const Case& c : cases) {
    ClientRuleInputs in;
    in.service_code = c.code;
    in.tariff = c.tariff;
    in.voucher_class = c.cl;
    in.date = c.date;
    in.prefix = c.prefix;
    in.professional = c.professional;
    int clinic = c.clinic_in;
    // Every row starts from a third-party share of 12.5, so a third_out of 125 means the rule left
    // it alone.
    Decimal third(125, 1);
    if (c.set == 0) client_rules_a(in, clinic, third);
    if (c.set == 1) client_rules_b(in, clinic, third);
    if (c.set == 2) client_rules_c(in, clinic, third);
    EXPECT_EQ(clinic, c.clinic_out) << c.code << " " << c.date;
    EXPECT_EQ(third, Decimal(c.third_out, 1)) << c.code << " " << c.date;
  }
}

// The party's number picks both rate and account. 900000001 is withheld 11 percent of
// 1,000,000.00, while 800000000 and 79111222 are withheld 10 percent on the other account. The
// result is rounded to a whole unit and takes the opposite sign of the cost: 12345.67 gives
// 1234.567, posted as -1235, and a negative cost gives 1235.
TEST(VoucherPostingRules, WithholdingOfAShare) {
  struct Case {
    long long party;
    long long cost;
    const char* account;
    const char* amount;
  } cases[] = {{900000001, 100000000, "23651500002", "-110000"},
               {800000000, 100000000, "23651500001", "-100000"},
               {79111222, 1234567, "23651500001", "-1235"},
               {79111222, -1234567, "23651500001", "1235"}};
  for (const Case& c : cases) {
    Withholding w = withholding_of(Decimal::whole(c.party), cents(c.cost));
    EXPECT_EQ(w.account, c.account);
    EXPECT_EQ(w.amount.str(), c.amount) << c.party;
  }
  EXPECT_EQ(fee_cost_account(5), "61105120050");
  EXPECT_EQ(fee_cost_account(7), "61055620050");
  // A class without a fee account yields an empty string, which must not reach a journal line as
  // an account.
  EXPECT_EQ(fee_cost_account(9), "");
}

// All gates must pass together. The number must lie from 800000000 to 999999999, both ends
// included. A name is shut out by "UT" only when a blank follows, so "UTI SALUD" passes. The first
// of the two company switches already counts on 20130815; the second does not count then, but does
// on 20130901.
TEST(VoucherPostingRules, SelfWithholdingGatesAccountsAndAmount) {
  auto gate = [](CreeInputs in) { return cree_applies(in); };
  CreeInputs ok{'E', ' ', "CLINICA DEMO", Decimal::whole(900123456), false, '3', 'S', ' ', "20240101"};
  EXPECT_TRUE(gate(ok));
  struct Change {
    const char* what;
    CreeInputs in;
    bool want;
  } changes[] = {
      {"prefix A", {'A', ' ', "CLINICA", Decimal::whole(900123456), false, '3', 'S', ' ', "20240101"}, false},
      {"switch N", {'C', 'N', "CLINICA", Decimal::whole(900123456), false, '3', 'S', ' ', "20240101"}, false},
      {"UT ", {'C', ' ', "UT SALUD", Decimal::whole(900123456), false, '3', 'S', ' ', "20240101"}, false},
      {"U.T.", {'C', ' ', "U.T. SALUD", Decimal::whole(900123456), false, '3', 'S', ' ', "20240101"}, false},
      {"UTI", {'C', ' ', "UTI SALUD", Decimal::whole(900123456), false, '3', 'S', ' ', "20240101"}, true},
      {"consortium", {'C', ' ', "CONSORCIO X", Decimal::whole(900123456), false, '3', 'S', ' ', "20240101"}, false},
      {"800000000", {'C', ' ', "CLINICA", Decimal::whole(800000000), false, '3', 'S', ' ', "20240101"}, true},
      {"999999999", {'C', ' ', "CLINICA", Decimal::whole(999999999), false, '3', 'S', ' ', "20240101"}, true},
      {"799999999", {'C', ' ', "CLINICA", Decimal::whole(799999999), false, '3', 'S', ' ', "20240101"}, false},
      {"ten digits", {'C', ' ', "CLINICA", Decimal::whole(1000000000), false, '3', 'S', ' ', "20240101"}, false},
      {"excluded", {'C', ' ', "CLINICA", Decimal::whole(900123456), true, '3', 'S', ' ', "20240101"}, false},
      {"plan 4", {'C', ' ', "CLINICA", Decimal::whole(900123456), false, '4', 'S', ' ', "20240101"}, false},
      {"May switch in August", {'C', ' ', "CLINICA", Decimal::whole(900123456), false, '3', 'S', 'S', "20130815"}, true},
      {"September switch in August", {'C', ' ', "CLINICA", Decimal::whole(900123456), false, '3', ' ', 'S', "20130815"},
       false},
      {"September switch in September", {'C', ' ', "CLINICA", Decimal::whole(900123456), false, '3', ' ', 'S', "20130901"},
       true},
  };
  for (const Change& c : changes) EXPECT_EQ(gate(c.in), c.want) << c.what;
  // The rate is a percentage, so 0.40 of 1,000,000.00 is 4000.
  EXPECT_EQ(cree_amount(cents(100000000), Decimal(40, 2)).str(), "4000");
  EXPECT_EQ(cree_amount(cents(100000000), Decimal(60, 2)).str(), "6000");
  // The amount is rounded to a whole unit with halves going away from zero: 1250.00 at 0.60
  // percent is 7.5, giving 8, and the negative base gives -8.
  EXPECT_EQ(cree_amount(cents(125000), Decimal(60, 2)).str(), "8");
  EXPECT_EQ(cree_amount(cents(-125000), Decimal(60, 2)).str(), "-8");
  EXPECT_EQ(cree_accounts('3', false, Build::Endpoint).credit, "23659000099");
  EXPECT_EQ(cree_accounts('3', true, Build::Endpoint).debit, "13551900002");
  EXPECT_EQ(cree_accounts('5', false, Build::Endpoint).credit, "22011406001");
  // Plan 5 credits another account in the routine build than in the endpoint build, so the build
  // must be passed through correctly.
  EXPECT_EQ(cree_accounts('5', false, Build::Routine).credit, "23657500099");
  EXPECT_EQ(cree_accounts('7', false, Build::Older).debit, "13551900020");
  // A plan without self-withholding accounts returns an empty debit.
  EXPECT_TRUE(cree_accounts('1', false, Build::Endpoint).debit.empty());
}

// With revenue on, 14350100001 becomes 41350100001: the leading 14 turns into 41 and the rest
// stays. With it off, that account and a blank one are both replaced by "4135F" and the six-digit
// code, 4135F000345. An account already starting with 41 passes through unless prefix, intensive
// or remap redirects it, as prefix A does in plans 3 and 7.
TEST(VoucherPostingRules, ArticleAccounts) {
  struct Case {
    const char* account;
    char prefix, plan;
    bool revenue, intensive, remap;
    const char* want;
  } cases[] = {{"14350100001", 'U', '1', true, false, false, "41350100001"},
               {"14350100001", 'U', '1', false, false, false, "4135F000345"},
               {"           ", 'U', '1', false, false, false, "4135F000345"},
               {"41350500001", 'U', '1', false, false, false, "41350500001"},
               {"41350500001", 'A', '3', false, false, false, "41350100002"},
               {"41350500001", 'C', '3', false, false, false, "41350500001"},
               {"41350500001", 'A', '7', false, false, false, "41010706002"},
               {"41350500001", 'U', '3', false, true, false, "43122800050"},
               {"43126200001", 'U', '3', false, false, true, "48089000003"}};
  for (const Case& c : cases) {
    ArticleInputs in{c.prefix, c.plan, "000345", c.revenue, c.intensive, c.remap};
    EXPECT_EQ(article_account(c.account, in), c.want) << c.account << " " << c.prefix << c.plan;
  }
}

// The revenue account engine with the voucher posting's rules.
TEST(VoucherPostingRules, RevenueAccountsOfTheVoucherPosting) {
  posting::RevenueRules rules;
  // Accounts are 11 characters wide, so the trailing blank is part of the value and the comparison
  // depends on it.
  rules.blank_account = "4105000345 ";
  rules.specialty_by_prefix = true;
  rules.unit_template_b = "41200100021";
  // The same unit leads to different accounts by template: with unit 11 and specialty 120,
  // 41200100021 becomes 41153520120, but 41100500021 becomes 41153510120.
  rules.intensive_care_low_area = "08";
  rules.class_7_subaccount = true;
  struct Case {
    const char* account;
    const char* procedure;
    const char* unit;
    const char* specialty;
    int cl;
    // With this on, the operator code's prefix matters, and the procedure's first two digits end
    // the account: UCI1 with 890201 gives 43122800089. 850201 takes the low area "08" instead and
    // gives 43122800008, and S10201, which does not start with digits, leaves the account
    // unchanged.
    bool area;
    const char* op;
    const char* want;
  } cases[] = {
      {"           ", "890201", "01", "000", 5, false, "OPE1", "4105000345 "},
      {"43122700099", "890201", "21", "000", 5, false, "OPE1", "43122800021"},
      {"43122700099", "890201", "22", "000", 5, false, "OPE1", "43122900022"},
      {"43122700099", "890201", "41", "000", 5, false, "OPE1", "43122700099"},
      {"41102712345", "890201", "01", "131", 5, false, "OPE1", "41100512345"},
      {"41102712345", "890201", "01", "999", 5, false, "OPE1", "41102712345"},
      {"41100500021", "890201", "11", "120", 5, false, "OPE1", "41153510120"},
      {"41100500021", "890201", "99", "120", 5, false, "OPE1", "41100500120"},
      {"41200100021", "890201", "11", "120", 5, false, "OPE1", "41153520120"},
      {"41250400050", "850201", "01", "000", 5, true, "UCI1", "43122800008"},
      {"41250400050", "890201", "01", "000", 5, true, "UCI1", "43122800089"},
      {"41250400050", "S10201", "01", "000", 5, true, "UCI1", "41250400050"},
      {"41250400050", "870201", "01", "000", 5, true, "IMA1", "43124700087"},
      {"43121712345", "890201", "01", "000", 7, false, "OPE1", "43122012345"},
      {"43121712345", "890201", "01", "000", 5, false, "OPE1", "43121712345"},
  };
  for (const Case& c : cases) {
    posting::RevenueLine l;
    l.procedure = c.procedure;
    l.service_unit = c.unit;
    l.specialty = c.specialty;
    l.operator_code = c.op;
    l.voucher_class = c.cl;
    // Each row works on its own copy, so the operator settings of one case cannot leak into the
    // next.
    posting::RevenueRules r = rules;
    r.operator_area = c.area;
    r.intensive_care_prefix = "UCI";
    r.imaging_prefix = "IMA";
    EXPECT_EQ(posting::revenue_account(c.account, l, r), c.want) << c.account << " " << c.unit << " " << c.op;
  }
}

// The surgery engine with the voucher posting's table.
TEST(VoucherPostingRules, SurgeryAccountsOfTheVoucherPosting) {
  struct Case {
    int line;
    char plan;
    bool listed;
    const char* group;
    const char* unit;
    const char* specialty;
    const char* want;
  } cases[] = {
      {2, '3', false, "73", "01", "131", "41200200005"}, {2, '3', false, "73", "01", "999", "41200200050"},
      {2, '7', false, "73", "01", "131", "41010206005"}, {2, '7', false, "73", "01", "999", "41010200050"},
      {2, '3', true, "73", "11", "120", "41153520120"},  {2, '5', true, "73", "21", "120", "41153020120"},
      {2, '7', true, "73", "04", "120", "41201000120"},  {2, '3', true, "73", "01", "120", "41051000120"},
      {2, '3', true, "73", "42", "120", "41151000120"},  {2, '3', true, "73", "99", "120", "41201000120"},
      {2, '3', true, "73", "11", "   ", "41153520   "},  {4, '5', true, "73", "21", "120", "41153000021"},
      {4, '5', true, "73", "02", "120", "41101000021"},  {2, '4', false, "74", "01", "120", "43123700002"},
      {2, '4', false, "75", "01", "120", "43123600002"}, {5, '6', false, "74", "01", "120", "43126200050"},
      {6, '3', true, "73", "31", "120", "41152500002"},  {6, '3', false, "73", "31", "120", "41200400001"},
      {3, '7', true, "73", "01", "120", "41010206004"},  {4, '7', false, "73", "01", "120", "41010206050"},
      {6, '7', false, "73", "01", "120", "41010206001"}, {2, '1', true, "73", "01", "120", "ACCOUNTBEFO"},
  };
  for (const Case& c : cases) {
    posting::SurgeryLine s;
    s.line = c.line;
    s.scheme = c.plan;
    s.client = c.listed;
    s.first_group = c.group;
    s.service_unit = c.unit;
    s.specialty = c.specialty;
    // The last argument is the account to fall back on: plan 1 has no entry for this line, so the
    // 11-character marker must come back unchanged.
    EXPECT_EQ(posting::surgery_account(posting::voucher_surgery_table(), s, "ACCOUNTBEFO"), c.want)
        << c.line << " " << c.plan << " " << c.unit << " " << c.specialty;
  }
}

}  // namespace
}  // namespace ips::voucher_posting
