// The account tables of the glosa postings as tables of cases: receipt and
// answer accounts by company class, group and posting period, the
// receivable and concept accounts, the CREE self-withholding amount, its
// accounts and the companies that write it.
#include <gtest/gtest.h>

#include "routines/postings/objection-accounting-accounts.h"

namespace ips::routines::glosa_accounts {
namespace {

Case of(char cls, int group, int year = 2021, int month = 3) {
  Case c;
  c.company_class = cls;
  c.company_nit = 900123456;
  c.group = effective_group(cls, group);
  c.payer_nit = 800111222;
  c.posting_year = year;
  c.posting_month = month;
  return c;
}

// The two accounts part in two places. Class 4 group 38 has its own pair, and class 6 moves only
// its receipt account when the later scheme starts. The start is year and month taken together:
// 2021-03 and 2022-01 belong to the later scheme although their months are below 4, while 2020-03
// does not. In the class 6 groups shown on both sides of the start, the answer account stays the
// same. Classes 2 and 7 expect an empty string from both functions.
TEST(GlosaAccounts, ReceiptAndAnswerAccounts) {
  struct Row {
    char cls;
    int group, year, month;
    const char* receipt;
    const char* answer;
  } rows[] = {
      {'3', 10, 2021, 3, "89010100001", "89010100001"},
      {'5', 90, 2021, 3, "89010100001", "89010100001"},
      {'4', 21, 2021, 3, "83330100001", "83330100001"},
      {'4', 37, 2021, 3, "83331700001", "83331700001"},
      {'4', 38, 2021, 3, "83339000001", "83331800001"},
      {'4', 39, 2021, 3, "83331900001", "83331900001"},
      {'4', 46, 2021, 3, "83331100001", "83331100001"},
      {'4', 43, 2021, 3, "83331100001", "83331100001"},  // 43 reads as 31
      {'4', 1, 2021, 3, "83331100001", "83331100001"},   // third party not on file
      // Class 6: the later scheme from posting period 2020-04 on.
      {'6', 22, 2021, 3, "83339000001", "83330200001"},
      {'6', 22, 2021, 4, "83339000001", "83330200001"},
      {'6', 22, 2022, 1, "83339000001", "83330200001"},
      {'6', 22, 2020, 3, "83330200001", "83330200001"},
      {'6', 22, 2020, 4, "83339000001", "83330200001"},
      {'6', 23, 2019, 12, "83330300001", "83330300001"},
      {'6', 23, 2020, 4, "83331600002", "83330300001"},
      {'6', 35, 2020, 4, "83331500001", "83331500001"},
      {'6', 38, 2019, 1, "83330900001", "83330900001"},
      {'6', 38, 2021, 1, "83331800001", "83330900001"},
      {'6', 90, 2019, 1, "83331100001", "83331100001"},
      {'6', 90, 2021, 1, "83331900001", "83331100001"},
      {'2', 10, 2021, 3, "", ""},
      {'7', 10, 2021, 3, "", ""},
  };
  for (const Row& r : rows) {
    const Case c = of(r.cls, r.group, r.year, r.month);
    // Year and month are printed without a separator, so March 2021 shows as 20213 in a failure.
    EXPECT_EQ(receipt_account(c), r.receipt) << r.cls << " " << r.group << " " << r.year << r.month;
    EXPECT_EQ(answer_account(c), r.answer) << r.cls << " " << r.group;
  }
}

// For class 3 the invoice period number can change the account: group 10 gives 13051000001 with
// number 0 and 13061000001 with number 3, while group 45 gives the same account for both. An empty
// string is expected where no account applies, as for class 6 group 22 and for class 8.
TEST(GlosaAccounts, ReceivableAccounts) {
  Sites s;
  // The mapped text replaces the last five digits for that payer: class 4 group 46 gives
  // 14093200004 for 800111222 and 14093200001 for payer 1.
  s.group_46_payers = {{800111222, "00004"}};
  struct Row {
    char cls;
    int group, period_number;
    long long payer;
    const char* account;
  } rows[] = {
      {'2', 10, 0, 1, "16150200001"},       {'3', 45, 0, 1, "13064500001"},  {'3', 45, 3, 1, "13064500001"},
      {'3', 10, 0, 1, "13051000001"},       {'3', 10, 3, 1, "13061000001"},  {'3', 57, 0, 1, "13050600001"},
      {'3', 90, 3, 1, "13040500001"},       {'3', 1, 3, 1, "13062500001"},   {'4', 46, 0, 1, "14093200001"},
      {'4', 46, 0, 800111222, "14093200004"}, {'4', 21, 0, 1, "14092000001"}, {'4', 44, 0, 1, "14092700001"},
      {'4', 90, 0, 1, "14099000001"},       {'5', 90, 0, 1, "13012506090"},  {'5', 5, 0, 1, "13170406002"},
      {'5', 1, 0, 1, "13012506025"},        {'6', 38, 0, 1, "13192200002"},  {'6', 70, 0, 1, "13849000001"},
      {'6', 22, 0, 1, ""},                  {'8', 10, 0, 1, ""},
  };
  for (const Row& r : rows) {
    Case c = of(r.cls, r.group);
    c.invoice_period_number = r.period_number;
    // Needed because the payer preset by the base case is the one listed in group_46_payers; left
    // in place, it would give the ending 00004 to the plain group 46 row too.
    c.payer_nit = r.payer;
    EXPECT_EQ(receivable_account(c, s), r.account) << r.cls << " " << r.group << " " << r.period_number;
  }
}

// Each Sites other than plain sets one special rule for the company of the cases, so a row that
// differs from a plain row only in its Sites shows the effect of that rule alone. For class 5
// concept 05, for example, the account goes from 41050306001 to 41750506001.
TEST(GlosaAccounts, ConceptAccounts) {
  Sites plain;
  Sites unit_28;
  unit_28.unit_28_company = 900123456;
  Sites prior;
  prior.prior_year_expense_company = 900123456;
  Sites revenue;
  revenue.revenue_4175_company = 900123456;
  Sites fixed;
  // The company stands second in the list, so reading only the first entry would fail the fixed
  // auxiliary rows. For class 5, concept 00 without refund, membership turns the ending 06090 into
  // 06001.
  fixed.fixed_auxiliary_companies = {1, 900123456};
  struct Row {
    const char* what;
    char cls;
    int period_year, period_number, invoice_year;
    char flag;
    const char* code;
    const Sites* sites;
    const char* account;
  } rows[] = {
      {"class 6, period of the posting year", '6', 2021, 3, 2021, 'S', "15", &plain, "43121500090"},
      {"class 6, concept 00", '6', 2021, 3, 2021, 'S', "00", &plain, "43120800090"},
      {"class 6, unit-28 company", '6', 2021, 3, 2021, 'S', "28", &unit_28, "43122800094"},
      {"class 6, a year before", '6', 2020, 3, 2020, 'S', "15", &plain, "58042300091"},
      {"class 6, no period, invoice of the year", '6', 2020, 0, 2021, 'S', "15", &plain, "58042300001"},
      {"class 6, prior-year company", '6', 2020, 3, 2020, 'S', "15", &prior, "58049000095"},
      {"class 6, unit-28 company a year before", '6', 2020, 3, 2020, 'S', "15", &unit_28, "58042300018"},
      {"class 4", '4', 2021, 3, 2021, 'S', "15", &plain, "58080200090"},
      {"class 4, a year before", '4', 2020, 3, 2020, 'S', "15", &plain, "58080200091"},
      {"class 4, prior-year company", '4', 2020, 3, 2020, 'S', "15", &prior, "58909000005"},
      {"class 5, refund", '5', 0, 0, 0, 'S', "15", &plain, "41150106001"},
      {"class 5, concept 10", '5', 0, 0, 0, 'S', "10", &plain, "41102706001"},
      {"class 5, concept 05", '5', 0, 0, 0, 'S', "05", &plain, "41050306001"},
      {"class 5, concept 05, 4175 company", '5', 0, 0, 0, 'S', "05", &revenue, "41750506001"},
      {"class 5, unknown concept", '5', 0, 0, 0, 'S', "77", &plain, "41750106001"},
      {"class 5, no refund, concept 10", '5', 0, 0, 0, 'N', "10", &plain, "41751006001"},
      {"class 5, no refund, concept 09", '5', 0, 0, 0, 'N', "09", &plain, "41750016090"},
      {"class 5, no refund, concept 00", '5', 0, 0, 0, 'N', "00", &plain, "41750106090"},
      {"class 5, no refund, fixed auxiliary", '5', 0, 0, 0, 'N', "00", &fixed, "41750106001"},
      {"class 3, concept 20", '3', 0, 0, 0, 'S', "20", &plain, "41200200001"},
      {"class 3, concept 20, 4175 company", '3', 0, 0, 0, 'S', "20", &revenue, "41751000001"},
      {"class 3, no refund, concept 10", '3', 0, 0, 0, 'N', "10", &plain, "41751000001"},
      {"class 3, no refund, concept 00, fixed auxiliary", '3', 0, 0, 0, 'N', "00", &fixed, "41750100001"},
  };
  for (const Row& r : rows) {
    // The posting year stays at its default of 2021, which makes a period year of 2020 the year
    // before. The group is 10 in each row, so this table says nothing about how groups affect the
    // account.
    Case c = of(r.cls, 10);
    c.invoice_period_year = r.period_year;
    c.invoice_period_number = r.period_number;
    c.invoice_year = r.invoice_year;
    c.refund_flag = r.flag;
    EXPECT_EQ(concept_account(c, *r.sites, r.code), r.account) << r.what;
  }
}

// The amount is 0.8 percent of the accepted value with the sign turned round, rounded to whole
// units with halves away from zero. 62.49 gives 0.49992 and so zero, 62.50 gives exactly 0.5 and
// so -1, and a negative accepted value of -500.00 gives +4.
TEST(GlosaAccounts, SelfWithholding) {
  struct Row {
    // The two-argument form counts in hundredths here: Decimal(6250, 2) is 62.50.
    Decimal accepted;
    Decimal amount;
  } rows[] = {
      {Decimal::whole(1000000), Decimal::whole(-8000)},
      {Decimal(1234566, 2), Decimal::whole(-99)},  // 98.7652... before rounding
      {Decimal(6249, 2), Decimal()},
      {Decimal(6250, 2), Decimal::whole(-1)},
      {Decimal(-50000, 2), Decimal::whole(4)},
  };
  for (const Row& r : rows) EXPECT_EQ(self_withholding(r.accepted), r.amount) << r.accepted.str();

  Sites s;
  // With class 3 this company gets 23657500099 and its neighbour 900123457 gets 23659000099. Class
  // 5 keeps its own account even when the company matches, and class 7 with a match gets the same
  // account as class 3.
  s.self_withholding_payable_company = 900123456;
  EXPECT_EQ(self_withholding_account_a('5'), "13140706002");
  EXPECT_EQ(self_withholding_account_a('3'), "13551900020");
  EXPECT_EQ(self_withholding_account_b('3', 900123456, s), "23657500099");
  EXPECT_EQ(self_withholding_account_b('3', 900123457, s), "23659000099");
  EXPECT_EQ(self_withholding_account_b('5', 900123456, s), "22011406001");
  EXPECT_EQ(self_withholding_account_b('7', 900123456, s), "23657500099");
}

// Each refusing row breaks one condition of a case that otherwise writes. The name rule looks for
// UT as a word, so UTI SALUD still writes. Class 5 writes only for a NIT from 800000000 to
// 1000000000, both ends included.
TEST(GlosaAccounts, CompaniesThatWriteSelfWithholding) {
  Sites exempt;
  exempt.self_withholding_exempt_company = 900123456;
  Sites none;
  struct Row {
    const char* name;
    char flag;
    // Dates are YYMMDD. Writing starts between 130831 and 130930, and 990131 also writes, so year
    // 99 must not be read as 1999, which would fall before the start.
    const char* date;
    char cls;
    long long nit;
    const Sites* sites;
    bool writes;
  } rows[] = {
      {"CLINICA DEMO", ' ', "210331", '3', 900123456, &none, true},
      {"CONSORCIO SALUD", ' ', "210331", '3', 900123456, &none, false},
      {"UNION TEMPORAL X", ' ', "210331", '3', 900123456, &none, false},
      {"UT SALUD", ' ', "210331", '3', 900123456, &none, false},
      {"U.T. SALUD", ' ', "210331", '3', 900123456, &none, false},
      {"UTI SALUD", ' ', "210331", '3', 900123456, &none, true},
      {"CLINICA DEMO", 'N', "210331", '3', 900123456, &none, false},
      {"CLINICA DEMO", ' ', "130831", '3', 900123456, &none, false},
      {"CLINICA DEMO", ' ', "130930", '3', 900123456, &none, true},
      {"CLINICA DEMO", ' ', "990131", '3', 900123456, &none, true},
      {"CLINICA DEMO", ' ', "210331", '4', 900123456, &none, false},
      {"CLINICA DEMO", ' ', "210331", '6', 900123456, &none, false},
      {"CLINICA DEMO", ' ', "210331", '5', 799999999, &none, false},
      {"CLINICA DEMO", ' ', "210331", '5', 800000000, &none, true},
      {"CLINICA DEMO", ' ', "210331", '5', 1000000000, &none, true},
      {"CLINICA DEMO", ' ', "210331", '5', 1000000001, &none, false},
      {"CLINICA DEMO", ' ', "210331", '3', 900123456, &exempt, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(writes_self_withholding(r.name, r.flag, r.date, r.cls, r.nit, *r.sites), r.writes)
        << r.name << " " << r.flag << " " << r.date << " " << r.cls << " " << r.nit;
}

}  // namespace
}  // namespace ips::routines::glosa_accounts
