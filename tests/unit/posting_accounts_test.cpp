// The account tables and engines of the journal postings: receivables by
// scheme and group with the configured exceptions, the revenue account rules,
// the surgery accounts, the shares and their rounding, the accumulation
// table (its merges and its full end), the lots and the CREE gate.
#include <gtest/gtest.h>

#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/postings/posting-accounts.h"
#include "routines/postings/posting-rules.h"

namespace ips {
namespace {

using namespace posting;

// Checks the rules that turn invoice lines into journal postings, with expected accounts and
// amounts written out as literals. Most tests walk a table of cases through one function: they
// choose an account by scheme, group, unit or specialty, split an amount into shares, or decide
// whether a rule applies. Others feed shares into an accumulation table and look at its merged
// entries. The functions are called directly with values built in the test, so no files are needed
// and no test depends on another.
TEST(PostingAccounts, ReceivableByGroupAndScheme) {
  struct Case {
    char scheme;
    int group;
    const char* account;
    int group_after;
  } cases[] = {
      {'4', 43, "14091100001", 31}, {'6', 43, "13192100001", 31}, {'3', 43, "13052500001", 43},
      {'5', 43, "13052500001", 43}, {'7', 43, "13012506025", 43}, {'3', 45, "13054500001", 45},
      {'4', 45, "14091100001", 31}, {'7', 57, "13012506057", 57}, {'7', 58, "13012506025", 58},
      {'6', 38, "13191900002", 38}, {'4', 46, "14091800001", 46}, {'6', 25, "13190500001", 25},
      {'2', 10, "16150200001", 10}, {'2', 84, "16150200001", 84}, {'1', 10, "", 10},
      {'6', 84, "13849000007", 84}, {'3', 90, "13040500001", 90}, {'4', 99, "14099000001", 99},
  };
  // The exception lists are blank, so the table's plain accounts come out. The filled cost centre
  // "0570" has no effect by itself.
  ReceivableParties none{Decimal::whole(900123456), Decimal::whole(800111222), "0570", "", "", "", ""};
  for (const Case& c : cases) {
    Receivable r = receivable_account(invoice_receivables(), c.scheme, c.group, none);
    EXPECT_EQ(r.account, c.account) << c.scheme << " " << c.group;
    // The group can change along with the account: 43 under schemes 4 and 6 becomes 31, and so
    // does 45 under scheme 4. Callers must go on with the returned group, not the one they passed.
    EXPECT_EQ(r.group, c.group_after) << c.scheme << " " << c.group;
  }
}

TEST(PostingAccounts, ReceivableExceptionsOfConfiguredCompaniesAndPayers) {
  const Decimal company = Decimal::whole(900123456), payer = Decimal::whole(800111222);
  // The parameters follow the order of ReceivableParties: cost centre, companies with cost centre
  // exceptions, then the lists for groups 38, 46 and 90. Since they are all strings, swapping two
  // would still compile.
  auto with = [&](std::string cc, std::string cc_companies, std::string g38, std::string g46, std::string g90) {
    return ReceivableParties{company, payer, std::move(cc), std::move(cc_companies), std::move(g38), std::move(g46),
                             std::move(g90)};
  };
  auto account = [&](char scheme, int group, const ReceivableParties& p) {
    return receivable_account(invoice_receivables(), scheme, group, p).account;
  };
  // Two things must hold together: the company is listed and the cost centre is one of the special
  // ones. 0070 ends in 002 and 0080 in 003, while 0071, or 0070 with no company listed, stays at
  // 001.
  EXPECT_EQ(account('4', 27, with("0070", "900123456", "", "", "")), "14090700002");
  EXPECT_EQ(account('4', 27, with("0080", "900123456", "", "", "")), "14090700003");
  EXPECT_EQ(account('4', 27, with("0071", "900123456", "", "", "")), "14090700001");
  EXPECT_EQ(account('4', 27, with("0070", "", "", "", "")), "14090700001");
  EXPECT_EQ(account('6', 38, with("", "", "900123456", "", "")), "13192100002");
  // The payer's place in the list picks the ending: second gives 003 here, and third gives 004 on
  // the next line. Empty places count, so the commas must be kept when a list is edited.
  EXPECT_EQ(account('6', 38, with("", "900123456", "", "1,800111222", "")), "13191900003");
  EXPECT_EQ(account('4', 46, with("", "", "", ",,800111222", "")), "14091800004");
  EXPECT_EQ(account('4', 46, with("", "", "", "1,2,3", "")), "14091800001");
  // The group 90 list changes the account under scheme 6 only; scheme 4 with the same list keeps
  // the ending 001.
  EXPECT_EQ(account('6', 90, with("", "", "", "", "800111222")), "13199000002");
  EXPECT_EQ(account('4', 90, with("", "", "", "", "800111222")), "14099000001");
}

TEST(PostingAccounts, RevenueAccountRules) {
  // Several rewritten accounts end in the unit or the specialty: unit 22 turns 43122700000 into
  // 43122900022, and specialty 120 turns 41100500021 into 41153010120. A blank account becomes
  // 410501ERROR instead of staying blank. The 411027 rule needs the short, blank-padded account,
  // so 41102712345 is left alone.
  struct Case {
    const char* account;
    const char* unit;
    const char* specialty;
    const char* want;
  } cases[] = {
      {"411027     ", "22", "120", "411003     "}, {"41100500021", "22", "120", "41153010120"},
      {"43122700000", "22", "120", "43122900022"}, {"           ", "22", "120", "410501ERROR"},
      {"43122700000", "10", "120", "43123000010"}, {"43122700000", "31", "120", "43122800031"},
      {"43122700000", "35", "120", "43122900035"}, {"43122700000", "45", "120", "43122700000"},
      {"43122700000", "5A", "120", "4312310005A"}, {"411027     ", "22", "999", "411027     "},
      {"41102712345", "22", "120", "41102712345"}, {"41100500021", "99", "141", "41100500141"},
      {"41201000021", "41", "141", "41151020141"}, {"41100500021", "06", "141", "41100500141"},
  };
  for (const Case& c : cases) {
    // The last three values are the operator, the code used by the redirect rule, and a number
    // that becomes the ending of a redirected account.
    RevenueLine l{"890201      ", c.unit, c.specialty, "OPE1", "0000", 4};
    EXPECT_EQ(revenue_account(c.account, l, {}), c.want) << c.account << " " << c.unit;
  }
  RevenueRules area;
  // With this rule on, the operator picks the account's stem and the procedure's first two
  // characters its ending: UCI1 with 87 gives 43122800087, IMA1 with 88 gives 43124700088. 86 ends
  // in 080, and S1 leaves the account as it was.
  area.operator_area = true;
  EXPECT_EQ(revenue_account("41250400050", {"870101      ", "01", "120", "UCI1", "", 4}, area), "43122800087");
  EXPECT_EQ(revenue_account("41250400050", {"860101      ", "01", "120", "UCI1", "", 4}, area), "43122800080");
  EXPECT_EQ(revenue_account("41250400050", {"S10101      ", "01", "120", "UCI1", "", 4}, area), "41250400050");
  EXPECT_EQ(revenue_account("41250400050", {"880101      ", "01", "120", "IMA1", "", 4}, area), "43124700088");
  RevenueRules redirect;
  // A redirected account ends in the line's number, so W5 with 4 gives 43128900004. The code must
  // match in full: W5X is not taken for W5.
  redirect.redirect = true;
  redirect.redirect_list_1 = redirect_list_1_short();
  redirect.redirect_list_2 = redirect_list_2();
  EXPECT_EQ(revenue_account("41250400050", {"890201", "01", "120", "", "W5  ", 4}, redirect), "43128900004");
  EXPECT_EQ(revenue_account("41250400050", {"890201", "01", "120", "", "W5X ", 4}, redirect), "41250400050");
  EXPECT_EQ(revenue_account("41250400050", {"890201", "01", "120", "", "E5  ", 0}, redirect), "41250400050");
  EXPECT_EQ(revenue_account("41250400050", {"890201", "01", "120", "", "G5  ", 4}, redirect), "41250400050");
  // The longer list recognises G5, which the short one leaves alone. With the position switch the
  // code is read from characters 3 and 4, so "00G5" matches and "00GD" does not.
  redirect.redirect_list_1 = redirect_list_1_long();
  redirect.codes_at_characters_3_4 = true;
  EXPECT_EQ(revenue_account("41250400050", {"890201", "01", "120", "", "00G5", 4}, redirect), "43122100004");
  EXPECT_EQ(revenue_account("41250400050", {"890201", "01", "120", "", "00GD", 4}, redirect), "41250400050");
}

TEST(PostingAccounts, SurgeryAccounts) {
  struct Case {
    const SurgeryTable* table;
    int line;
    char scheme;
    bool client;
    const char* group;
    const char* unit;
    const char* want;
  } cases[] = {
      {&outpatient_surgery_table(), 2, '3', true, "89", "11", "41153520141"},
      {&outpatient_surgery_table(), 2, '3', false, "89", "11", "41200200039"},
      {&outpatient_surgery_table(), 2, '7', false, "89", "11", "41010206039"},
      {&outpatient_surgery_table(), 2, '4', false, "73", "11", "43123700002"},
      {&outpatient_surgery_table(), 5, '4', false, "74", "11", "43126200050"},
      {&outpatient_surgery_table(), 4, '3', true, "89", "11", "41153500021"},
      {&outpatient_surgery_table(), 4, '3', true, "89", "77", "41201000021"},
      {&outpatient_surgery_table(), 6, '7', true, "89", "11", "41020206000"},
      {&outpatient_surgery_table(), 3, '1', true, "89", "11", "PREVIOUS   "},
      {&hospital_surgery_table(), 3, '7', true, "89", "11", "41010206004"},
      {&hospital_surgery_table(), 4, '7', true, "89", "11", "PREVIOUS   "},
      {&hospital_surgery_table(), 6, '7', false, "89", "11", "41010206001"},
  };
  for (const Case& c : cases) {
    SurgeryLine l{c.line, c.scheme, c.client, c.group, c.unit, "141"};
    EXPECT_EQ(surgery_account(*c.table, l, "PREVIOUS   "), c.want) << c.line << c.scheme << c.client;
  }
  // Column B's obstetric specialties in the outpatient table only.
  EXPECT_EQ(surgery_account(outpatient_surgery_table(), {2, '7', false, "89", "11", "021"}, ""), "41010206001");
  // Specialty 021 ends in 001 in the outpatient table but in 002 here, so the two tables cannot
  // stand in for each other.
  EXPECT_EQ(surgery_account(hospital_surgery_table(), {2, '7', false, "89", "11", "021"}, ""), "41010206002");
  // The specialty matters here too: 999 ends in 050, where 141 in the same position of the cases
  // above ends in 039.
  EXPECT_EQ(surgery_account(outpatient_surgery_table(), {2, '3', false, "89", "11", "999"}, ""), "41200200050");
}

TEST(PostingAccounts, SharesRoundToFourDecimalsThenToTheirScale) {
  // Amounts are in cents and shares in tenths of a percent, so 650 means 65%. The two roundings
  // show in 499.95 at 0.1%: 0.49995 first becomes 0.5000 and then 1, where a single rounding would
  // give 0. Likewise 0.01 at 49.5% goes from 0.00495 to 0.0050 to 0.01. Negative amounts round
  // away from zero as well, to -8025.
  struct Case {
    long long cents;
    int tenths, scale;
    const char* want;
  } cases[] = {
      {1234567, 650, 0, "8025"}, {49995, 1, 0, "1"},     {-1234567, 650, 0, "-8025"}, {1234567, 50, 0, "617"},
      {12345, 333, 2, "41.11"},  {1, 495, 2, "0.01"},    {100000, 800, 2, "800.00"},  {12345, 1000, 2, "123.45"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(share_of(Decimal(c.cents, 2), c.tenths, c.scale).str(), c.want) << c.cents << " " << c.tenths;
}

TEST(PostingAccounts, SurgeryFeeSplit) {
  namespace fs = rec::factura_servicios;
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  // The amount to split is 1234567.89. The expected parts match 28%, 7.5% and 18%, cut and not
  // rounded at two decimals: 28% is 345679.0092 and gives 345679.00.
  v.set(fs::VLR(1), Decimal(123456789, 2));
  v.set(fs::MED_CIR, 1);
  v.set(fs::MED_AYU, 2);
  v.set(fs::MED_ANE, 3);
  surgery_fee_split(v);
  EXPECT_EQ(v.num(fs::VLR(2)).str(), "345679.00");
  EXPECT_EQ(v.num(fs::VLR(3)).str(), "92592.59");
  EXPECT_EQ(v.num(fs::VLR(4)).str(), "222222.22");
  // The last part is what remains after the other three, not a percentage of its own, so the cents
  // lost by cutting end up here and the four parts add up to the original amount.
  EXPECT_EQ(v.num(fs::VLR(6)).str(), "574074.08");
  // The original value is cleared once split, so the record does not count the amount twice.
  EXPECT_TRUE(v.num(fs::VLR(1)).is_zero());
  Record w(rec::FACTURA_SERVICIOS);
  w.initialize();
  w.set(fs::VLR(1), Decimal(10, 2));
  w.set(fs::MED_CIR, 1);
  w.set(fs::MED_ANE, 3);
  w.set(fs::VLR(3), Decimal(500, 2));
  surgery_fee_split(w);
  EXPECT_EQ(w.num(fs::VLR(2)).str(), "0.02");
  EXPECT_EQ(w.num(fs::VLR(3)).str(), "5.00");  // no assistant: the captured value stays
  EXPECT_EQ(w.num(fs::VLR(4)).str(), "0.01");
  // The remainder also subtracts the captured value and may go negative: 0.10 - 0.02 - 5.00 - 0.01
  // = -4.93.
  EXPECT_EQ(w.num(fs::VLR(6)).str(), "-4.93");
}

TEST(PostingAccounts, LineClassByProcedure) {
  // The third character of the code matters only for some prefixes: 898 and 899 give 6 whatever
  // the voucher class here, while 890 follows the voucher class, with 7 turned into 5.
  struct Case {
    const char* code;
    int voucher_class, want;
  } cases[] = {{"902", 4, 2}, {"871", 4, 3}, {"881", 5, 3}, {"898", 4, 6}, {"899", 7, 6},
               {"890", 7, 5}, {"890", 4, 4}, {"931", 1, 8}, {"391", 5, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(line_class(std::string_view(c.code, 2), c.code[2], c.voucher_class), c.want) << c.code;
}

TEST(PostingAccounts, AccumulationMergesAndRefusesWhenFull) {
  // Room for three entries only, so that the full end is reached within a few calls. With both
  // switches off the party does not separate entries.
  AccumulationTable posting({3, false, false});
  auto share = [](const char* cc, const char* account, long long amount, long long party = 0, int cl = 4) {
    return Share{cl, cc, account, Decimal::whole(amount), Decimal(), Decimal::whole(party), Decimal()};
  };
  EXPECT_EQ(posting.add(share("05  ", "41250400050", -100, 7)), AccumulationTable::Added::New);
  // Another party, but the same class, centre and account, so the amount joins the first entry,
  // which keeps party 7.
  EXPECT_EQ(posting.add(share("05  ", "41250400050", -50, 8)), AccumulationTable::Added::Merged);
  EXPECT_EQ(posting.add(share("0510", "41250400050", -10)), AccumulationTable::Added::New);
  // A zero amount is reported as such and takes up no entry.
  EXPECT_EQ(posting.add(share("05  ", "41250400050", 0)), AccumulationTable::Added::Zero);
  EXPECT_EQ(posting.add(share("05  ", "41250400050", -1, 0, 5)), AccumulationTable::Added::New);
  // A full table refuses a new combination but still merges into an existing one, as the next line
  // shows. Callers have to look at the result, or the refused amount is lost from the totals.
  EXPECT_EQ(posting.add(share("06  ", "41250400050", -1)), AccumulationTable::Added::Full);
  EXPECT_EQ(posting.add(share("05  ", "41250400050", -1)), AccumulationTable::Added::Merged);
  ASSERT_EQ(posting.entries().size(), 3u);
  // The three merged amounts: -100 - 50 - 1 = -151.
  EXPECT_EQ(posting.entries()[0].amount.str(), "-151");
  EXPECT_EQ(posting.entries()[0].party.str(), "7");
  // The centre "0510" opened an entry apart from "05", yet it is kept under its first two
  // characters.
  EXPECT_EQ(posting.entries()[1].cost_centre, "05");

  // With both switches on, the party separates entries and the centre keeps its four characters.
  // Four adds give three entries, the two for party 7 under 0510 merging into -200.
  AccumulationTable accounts({950, true, true});
  accounts.add(share("0510", "41250400050", -100, 7));
  accounts.add(share("0510", "41250400050", -100, 8));
  accounts.add(share("0510", "41250400050", -100, 7));
  accounts.add(share("0511", "41250400050", -100, 7));
  ASSERT_EQ(accounts.entries().size(), 3u);
  EXPECT_EQ(accounts.entries()[0].amount.str(), "-200");
  EXPECT_EQ(accounts.entries()[2].cost_centre, "0511");
}

TEST(PostingAccounts, LotsOfTheSecondScheme) {
  // For numbers starting with P the flag decides between lots 40 and 41. For T it is the digit
  // after the letter: T0 gives 30 and T1 gives 31 under the same flag.
  EXPECT_EQ(hospital_lot("P123456", false).lot, "40");
  EXPECT_EQ(hospital_lot("P123456", true).lot, "41");
  EXPECT_EQ(hospital_lot("T012345", true).lot, "30");
  EXPECT_EQ(hospital_lot("T112345", true).lot, "31");
  EXPECT_EQ(hospital_lot("T112345", false).word, "SOAT  ");
  EXPECT_EQ(hospital_lot("U000001", false).word, "HOSPI.");
  EXPECT_EQ(hospital_lot("A999999", true).lot, "99");
}

TEST(PostingAccounts, CreeGate) {
  namespace u = rec::usuarios;
  // Builds a company record in memory with just the fields the gate's cases vary; the flag is
  // blank unless given.
  auto company = [](const char* name, long long nit, char scheme, const char* flag = " ") {
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    c.put(u::LLAVE, name);
    c.set(u::NIT, nit);
    c.put(u::TIPO_EMPRESA, std::string(1, scheme));
    c.put(u::CREE, flag);
    return c;
  };
  // Each case moves one condition across its edge. The date counts from 130901, written as year,
  // month and day; the tax number must lie from 800000000 to 1000000000, both included. A name
  // starting with "UT " is left out but "UTILES" is not, because the blank is part of the match.
  struct Case {
    const char* name;
    long long nit;
    char scheme;
    const char* flag;
    const char* date;
    bool child, want;
  } cases[] = {
      {"CLINICA", 900123456, '3', " ", "130901", false, true}, {"CLINICA", 900123456, '3', " ", "130831", false, false},
      {"CLINICA", 900123456, '3', "N", "240101", false, false}, {"U.T. SALUD", 900123456, '3', " ", "240101", false, false},
      {"CONSORCIO X", 900123456, '3', " ", "240101", false, false}, {"UTILES", 900123456, '3', " ", "240101", false, true},
      {"UT SALUD", 900123456, '3', " ", "240101", false, false}, {"CLINICA", 800000000, '5', " ", "240101", false, true},
      {"CLINICA", 799999999, '5', " ", "240101", false, false}, {"CLINICA", 1000000000, '7', " ", "240101", false, true},
      {"CLINICA", 1000000001, '7', " ", "240101", false, false}, {"CLINICA", 900123456, '4', " ", "240101", false, false},
      {"CLINICA", 900123456, '3', " ", "240101", true, false},  {"CLINICA", 900123457, '3', " ", "240101", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cree_applies(company(c.name, c.nit, c.scheme, c.flag), c.date, "900123457", c.child), c.want)
        << c.name << " " << c.nit << " " << c.date;
}

TEST(PostingAccounts, SettingListsByPosition) {
  // Places count from one, blanks around an entry are dropped, and an empty place keeps its
  // number. A place past the end gives an empty text, the same as an empty entry.
  EXPECT_EQ(list_entry("1, 2 ,,4", 2), "2");
  EXPECT_EQ(list_entry("1, 2 ,,4", 3), "");
  EXPECT_EQ(list_entry("1, 2 ,,4", 9), "");
  EXPECT_TRUE(listed_among("5,900123456", Decimal::whole(900123456)));
  // The last argument limits how many places are searched, so a number in fifth place is missed
  // with 4 and found with 5.
  EXPECT_FALSE(listed_among("1,2,3,4,900123456", Decimal::whole(900123456), 4));
  EXPECT_TRUE(listed_among("1,2,3,4,900123456", Decimal::whole(900123456), 5));
  // The code joins the first two letters of the name and the last three digits of the number.
  EXPECT_EQ(party_code("LOPEZ RUIZ", Decimal::whole(79111222)), "LO222");
  // Two-digit years split between 90 and 91: 91 is read as 1991, while 90 and lower values such as
  // 0 fall in the 2000s.
  EXPECT_EQ(widened_year(91), 1991);
  EXPECT_EQ(widened_year(90), 2090);
  EXPECT_EQ(widened_year(0), 2000);
}

TEST(PostingAccounts, PayerWithholdingAccountByScheme) {
  // A scheme outside 1 to 7 gives an empty account, not a default one, so the caller must expect a
  // blank.
  const std::pair<char, const char*> cases[] = {{'1', "13551800001"}, {'2', "16751000001"}, {'3', "13551800001"},
                                                {'4', "14221100001"}, {'5', "13150406001"}, {'6', "14221100001"},
                                                {'7', "13150406001"}, {'8', ""},            {' ', ""}};
  for (const auto& [scheme, account] : cases) EXPECT_EQ(payer_withholding_account(scheme), account) << scheme;
}

TEST(PostingAccounts, ArticleAreaAccountByOperatorArea) {
  // The first three letters decide, so "UCI" and "UCI1" agree. The match is in capitals only:
  // "uci1" falls back to the account passed in, as do other operators and a blank one.
  const std::pair<const char*, const char*> cases[] = {{"UCI1", "43122800050"}, {"UCI", "43122800050"},
                                                       {"IMA2", "43124700050"}, {"URG1", "41350100002"},
                                                       {"uci1", "41350100002"}, {"", "41350100002"}};
  for (const auto& [op, account] : cases) EXPECT_EQ(article_area_account(op, "41350100002"), account) << op;
}

TEST(PostingAccounts, SeventhClientException) {
  // The code is compared whole, with only trailing blanks ignored: 241020 fails although it begins
  // with 24102. The professional must be first in the list of providers, so "5,79111222" does not
  // count, and an empty list matches nobody.
  struct Case {
    const char* code;
    long long professional;
    const char* providers;
    bool want;
  } cases[] = {
      {"24102", 79111222, "79111222,5", true},    {"24109", 79111222, " 79111222 ", true},
      {"24110", 79111222, "79111222", true},      {"24110     ", 79111222, "79111222", true},
      {"241020", 79111222, "79111222", false},    {"24101", 79111222, "79111222", false},
      {"24102", 79111222, "5,79111222", false},   {"24102", 79111222, "", false},
      {"24102", 80111222, "79111222", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(client_7_exception(c.code, Decimal::whole(c.professional), c.providers), c.want)
        << c.code << " " << c.professional << " [" << c.providers << "]";
}

}  // namespace
}  // namespace ips
