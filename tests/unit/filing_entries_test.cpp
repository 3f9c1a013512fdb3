// The rules of the filing vouchers as tables of cases: the filing period by
// company and scheme, both accounts by scheme and payer group, the voucher
// classes and the zero-amount rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "records/archivo-numeracion.h"
#include "records/movimiento-diario.h"
#include "routines/postings/filing-entries.h"
#include "tests/unit/frame_request_util.h"

namespace ips::filing {
namespace {

// C1 .. C11 are 1001 .. 1011, P1 .. P4 are 2001 .. 2004.
Parties parties() {
  Parties p;
  // Both loops start at 1, so that slot n holds the number that c(n) or payer(n) builds: slot 8
  // holds "1008" and c(8) is 1008. The two sides have to change together, or the tables below fall
  // through to their default rows.
  for (int c = 1; c <= 11; ++c) p.company[c] = std::to_string(1000 + c);
  for (int y = 1; y <= 4; ++y) p.payer[y] = std::to_string(2000 + y);
  return p;
}
Decimal c(int n) { return Decimal::whole(1000 + n); }
// Neither this number nor kNoPayer is among those parties() sets, so a row with them tests what
// holds for a company or payer that has no slot.
const Decimal kOther = Decimal::whole(900123456);
const Decimal kNoPayer = Decimal::whole(800111222);
Decimal payer(int n) { return Decimal::whole(2000 + n); }

TEST(FilingPeriod, EarliestPeriodAndSchemeStartByCompany) {
  const Parties p = parties();
  struct Case {
    Decimal company;
    const char* earliest;
  } cases[] = {{c(11), "130101"}, {c(10), "130101"}, {c(8), "140101"}, {c(9), "140101"}, {kOther, "120101"}};
  for (const Case& k : cases) EXPECT_EQ(earliest_control_period(p, k.company), k.earliest) << k.company.str();

  struct Start {
    Decimal company;
    char scheme;
    int year, month;  // 0: none
  } starts[] = {{c(8), '3', 2014, 1}, {c(9), '7', 2014, 1}, {c(10), '5', 2013, 1}, {c(11), '3', 2013, 1},
                {kOther, '5', 2012, 1}, {c(8), '4', 2011, 12}, {kOther, '6', 2011, 12}, {kOther, '2', 0, 0},
                {kOther, ' ', 0, 0}};
  for (const Start& s : starts) {
    SCOPED_TRACE(std::string(1, s.scheme) + " " + s.company.str());
    std::optional<Period> got = scheme_start(p, s.company, s.scheme);
    if (s.year == 0) {
      EXPECT_FALSE(got);
      // January 2012 is the month that gives mode 1 for scheme 5 of this same company, so the 0
      // here comes from the scheme and not from the date.
      EXPECT_EQ(selection_mode(p, s.company, s.scheme, 2012, 1), 0);
      continue;
    }
    // An ASSERT and not an EXPECT, since the next lines read through the optional and must not run
    // when it is empty.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->year, s.year);
    EXPECT_EQ(got->month, s.month);
    EXPECT_EQ(selection_mode(p, s.company, s.scheme, s.year, s.month), 1);
    // The remainder keeps the month within 1 to 12: a start in January tries February, and the
    // start in December 2011 tries January 2011 (12 % 12 + 1 = 1), a month before the start. Mode
    // 1 is thus for the start month alone, neither earlier nor later.
    EXPECT_EQ(selection_mode(p, s.company, s.scheme, s.year, s.month % 12 + 1), 0);
    // The same month a year on gives 0 too, so a comparison of the month without the year would
    // fail here.
    EXPECT_EQ(selection_mode(p, s.company, s.scheme, s.year + 1, s.month), 0);
  }
}

TEST(FilingAccounts, BothLinesBySchemeGroupCompanyAndPayer) {
  const Parties p = parties();
  struct Case {
    char scheme;
    int group;
    Decimal company, party;
    const char* first;   // nullptr: the invoice is skipped
    const char* second;
  } cases[] = {
      // A payer not on file has group 00: scheme 5's default row, the others skip.
      {'5', 0, kOther, kNoPayer, "13012506025", "13012406025"},
      {'3', 0, kOther, kNoPayer, nullptr, nullptr},
      {'4', 0, kOther, kNoPayer, nullptr, nullptr},
      {'6', 0, kOther, kNoPayer, nullptr, nullptr},
      {'7', 0, kOther, kNoPayer, nullptr, nullptr},
      {'2', 10, kOther, kNoPayer, nullptr, nullptr},
      {'3', 10, kOther, kNoPayer, "13061000001", "13051000001"},
      {'3', 55, kOther, kNoPayer, "13060500001", "13050500001"},
      {'3', 5, c(1), kNoPayer, "13062500001", "13058000001"},
      {'3', 5, kOther, kNoPayer, "13068000001", "13058000001"},
      {'3', 99, kOther, kNoPayer, nullptr, nullptr},
      {'5', 5, kOther, kNoPayer, "13170406002", "13170406001"},
      {'5', 90, kOther, kNoPayer, "13012506090", "13012406090"},
      {'5', 33, kOther, kNoPayer, "13012506025", "13012406025"},
      // Scheme 7 keeps both lines on one account; its group 60 is class 1302.
      {'7', 10, kOther, kNoPayer, "13012506010", "13012506010"},
      {'7', 60, kOther, kNoPayer, "13022506060", "13022506060"},
      {'7', 90, kOther, kNoPayer, nullptr, nullptr},
      // Scheme 6: "1319", the row's sub-account and the first line's auxiliary.
      {'6', 21, kOther, kNoPayer, "13190200001", "13190100001"},
      {'6', 27, kOther, kNoPayer, "13191600001", "13191600001"},
      {'6', 70, kOther, kNoPayer, "13849000001", "13199000001"},
      {'6', 72, kOther, kNoPayer, "13849000002", "13199000002"},
      {'6', 38, c(2), payer(3), "13192000003", "13191900003"},
      {'6', 38, c(3), kNoPayer, "13192200002", "13192100002"},
      {'6', 38, kOther, kNoPayer, "13192000002", "13191900002"},
      {'6', 39, kOther, payer(4), "13192000004", "13192100004"},
      {'6', 46, kOther, payer(2), "13192000002", "13191900002"},
      {'6', 46, kOther, kNoPayer, "13192000001", "13191900001"},
      {'6', 33, kOther, kNoPayer, nullptr, nullptr},
      // Scheme 4: characters 5-6 replaced, the rest kept.
      {'4', 27, kOther, kNoPayer, "14090700001", "14090700001"},
      {'4', 70, kOther, kNoPayer, "14709000001", "14709000001"},
      {'4', 72, kOther, kNoPayer, "14709000002", "14709000002"},
      {'4', 28, c(2), kNoPayer, "14093000001", "14091500001"},
      {'4', 28, kOther, kNoPayer, "14093100001", "14090800001"},
      {'4', 38, c(2), payer(1), "14093200001", "14091800001"},
      {'4', 38, kOther, payer(1), "14092700002", "14091800002"},
      {'4', 39, kOther, payer(2), "14093200002", "14091100002"},
      {'4', 46, kOther, kNoPayer, "14093200001", "14091800001"},
      {'4', 46, kOther, payer(4), "14093200004", "14091800004"},
      {'4', 22, kOther, kNoPayer, nullptr, nullptr},
      // Groups 38 and 39 of a payer that is none of P1 to P4 take "00001".
      {'6', 38, c(2), kNoPayer, "13192000001", "13191900001"},
      {'6', 39, kOther, kNoPayer, "13192000001", "13192100001"},
      {'4', 38, c(2), kNoPayer, "14093200001", "14091800001"},
      {'4', 39, kOther, kNoPayer, "14093200001", "14091100001"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.scheme) + " group " + std::to_string(k.group) + " company " + k.company.str() +
                 " payer " + k.party.str());
    const Payer y{k.company, k.party, k.group};
    std::optional<std::string> first = first_account(p, k.scheme, y);
    if (!k.first) {
      // The message reads the optional only when the expectation fails, which is just when it
      // holds an account.
      EXPECT_FALSE(first) << *first;
      // A skipped invoice has no first account to derive a counterpart from, and its row has a
      // null second text, which must not reach the comparison below.
      continue;
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, k.first);
    // The counterpart is worked out from the first account as well as from the payer. For scheme
    // 4, group 28 and company 1002, "14093100001" of the default row is "14093000001" instead, and
    // its counterpart has "15" in characters 5-6: "14091500001". In the row of scheme 4, group 38
    // and payer 2001 both lines end in "00002", although payer_suffix gives "00001" for that
    // payer.
    EXPECT_EQ(counterpart_account(p, k.scheme, y, *first), k.second);
  }
}

TEST(FilingAccounts, PayerSuffixTakesTheFirstMatch) {
  // A copy that can be changed, as the duplicate below needs one.
  Parties p = parties();
  EXPECT_EQ(payer_suffix(p, payer(1)), "00001");
  EXPECT_EQ(payer_suffix(p, payer(4)), "00004");
  EXPECT_FALSE(payer_suffix(p, kNoPayer));
  // Slots 2 and 3 now both hold 2002. The lower slot must win, so the suffix is "00002" and not
  // "00003".
  p.payer[3] = p.payer[2];
  EXPECT_EQ(payer_suffix(p, payer(2)), "00002");
  // With no slot filled, a zero payer must not match an empty slot.
  EXPECT_FALSE(payer_suffix(Parties{}, Decimal()));
}

TEST(FilingVoucherClass, TablesByCompanyModeNumberAndYear) {
  const Parties p = parties();
  struct Case {
    Decimal company;
    int mode;
    char prefix;
    long long number;
    // The year counts together with the number: for company 1001 and prefix 'A', 299999 gives "Ra"
    // in 2018 but "RA" in 2019, while 300000 gives "RA" in 2018 already.
    int year;
    const char* cls;  // nullptr: nothing is written
  } cases[] = {
      {c(4), 0, 'B', 499000, 2024, "RB"}, {c(4), 0, 'P', 499001, 2024, "Rp"}, {c(4), 0, 'B', 499001, 2024, nullptr},
      {kOther, 1, 'A', 500000, 2024, "Ra"}, {kOther, 1, 'A', 499000, 2024, "RA"},
      {c(2), 0, 'T', 550000, 2024, "RT"}, {c(2), 0, 'P', 550000, 2024, "Rp"}, {c(2), 0, 'A', 550000, 2024, "RA"},
      {c(2), 0, 'B', 550000, 2024, nullptr}, {c(2), 0, 'B', 599000, 2024, "RB"}, {c(2), 0, 'B', 499000, 2024, "RB"},
      {c(5), 0, 'T', 499001, 2024, "Rt"}, {c(5), 0, 'T', 499000, 2024, "RT"},
      {c(1), 0, 'A', 299999, 2018, "Ra"}, {c(1), 0, 'A', 299999, 2019, "RA"}, {c(1), 0, 'A', 300000, 2018, "RA"},
      {kOther, 0, 'C', 1, 2024, nullptr}, {kOther, 0, 'E', 1, 2024, nullptr}, {kOther, 0, 'U', 1, 2024, nullptr},
      {kOther, 0, 'Z', 1, 2024, "RZ"}, {kOther, 0, ' ', 1, 2024, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.prefix) + std::to_string(k.number) + " company " + k.company.str() + " mode " +
                 std::to_string(k.mode) + " year " + std::to_string(k.year));
    // Two steps: the company, mode and invoice choose a table, then the prefix is looked up in it.
    // For company 1004 the table changes between 499000 and 499001: 'B' has a class in the first
    // and none in the second, where 'P' gives "Rp".
    std::optional<std::string> got =
        voucher_class(class_table(p, k.company, k.mode, Invoice{k.prefix, k.number, k.year}), k.prefix);
    if (!k.cls) {
      EXPECT_FALSE(got) << *got;
    } else {
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, k.cls);
    }
  }
}

TEST(FilingAmount, ZeroAmountRule) {
  const Parties p = parties();
  // 123456.00, a value no row has as its own amount, so a result equal to it can only have come
  // from the sum.
  const Decimal sum(12345600, 2);
  struct Case {
    Decimal company;
    int group;
    Decimal amount, want;
  } cases[] = {
      {c(6), 10, Decimal(0, 2), sum},     {c(2), 10, Decimal(0, 2), sum},
      {c(3), 27, Decimal(0, 2), sum},     {c(3), 10, Decimal(0, 2), Decimal(0, 2)},
      {kOther, 27, Decimal(0, 2), Decimal(0, 2)}, {c(6), 10, Decimal(-500, 2), Decimal(-500, 2)},
      {kOther, 10, Decimal(70000, 2), Decimal(70000, 2)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.company.str() + " " + std::to_string(k.group) + " " + k.amount.str());
    // The sum stands in only for an amount of exactly zero, and only for some payers: company 1003
    // takes it in group 27 but keeps 0.00 in group 10. An amount of -5.00 stays as it is, even for
    // company 1006, which takes the sum at zero.
    EXPECT_EQ(filing_amount(p, Payer{k.company, kNoPayer, k.group}, k.amount, sum), k.want);
  }
  // A sum of 15 digits loses its highest one.
  EXPECT_EQ(filing_amount(p, Payer{c(6), kNoPayer, 10}, Decimal(), Decimal(100000000000001LL, 2)), Decimal(1, 2));
}

// ---- the voucher in a request ---------------------------------------------------

using frame_testing::Page;
const std::string kJournal = "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-ARCHMOV.DAT";
// The endpoint holds a fixed function, so a test's lambda with its captures reaches the request
// through this variable. It has to be set before the run, as calling an empty std::function
// throws.
std::function<void(Request&)> g_work;
void probe(Request& req) { g_work(req); }
const Endpoint kProbe{"filing-probe", {}, frames::no_session_import(), probe};

class FilingVoucher : public frame_testing::FrameTest {
 protected:
  // The journal's entries: voucher key and account.
  static std::vector<std::string> journal() {
    std::vector<std::string> out;
    files::RecordFile f(rec::MOVIMIENTO_DIARIO.spec());
    // A journal that cannot be opened gives an empty list, the same as one without entries.
    if (!f.open(kJournal, files::OpenMode::Input).ok()) return out;
    // Each entry is cut from the record by position: 11 characters from 34 are the voucher key,
    // the first 11 are the account, with its padding blanks.
    std::string r(rec::MOVIMIENTO_DIARIO.length, ' ');
    while (f.read_next(r.data()).ok()) out.push_back(r.substr(34, 11) + " " + r.substr(0, 11));
    f.close();
    std::sort(out.begin(), out.end());
    return out;
  }
  // Writes the voucher of B000001 (500.00, scheme 5, group 10) in a request.
  Page post() {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    // The voucher keys come from this number: class "RB", then "000001", then the line as three
    // digits, which makes "RB000001001" and "RB000001002".
    h.put(rec::numeracion::LLAVE_NUM, "B000001");
    h.set(rec::numeracion::NIT_NUM, 800111222LL);
    // With no company or payer set in Parties, the default rows apply: scheme 5 and group 10 give
    // accounts 13012506010 and 13012406010.
    const filing::Run voucher_run{Parties{}, Decimal::whole(900123456), '5', 0, "210531", "OPRD", "240315", "1030"};
    // The lambda holds references to h and voucher_run, which live only until post() returns, so
    // each call sets it anew and runs it before leaving.
    g_work = [&](Request& req) {
      File diario(req, rec::MOVIMIENTO_DIARIO, NameField(100, kJournal));
      diario.open_io();
      // A false result would fail the test in the case of the taken key too: that failure has to
      // show as the request's error page, not as a return value.
      EXPECT_TRUE(write_voucher(diario, voucher_run, h, 10, Decimal(50000, 2)));
      diario.close();
      // Answered only after the voucher is written and the journal closed, so this word in the
      // page tells that the work ran to its end.
      req.answer("WRITTEN");
    };
    return run(kProbe, "");
  }
};

TEST_F(FilingVoucher, BothLinesOrNone) {
  lay_frame(frame_testing::kWebFolder);
  Record seed(rec::MOVIMIENTO_DIARIO);
  seed.initialize();
  seed.put(rec::movimiento_diario::CUENTA, "OLD");
  // This is the key the voucher's second line will need, while the first line's key is free. The
  // account "OLD" tells this entry from one the voucher wrote.
  seed.put(rec::movimiento_diario::COMPROBANTE, "RB000001002");
  put(kJournal, rec::MOVIMIENTO_DIARIO, seed.bytes());
  // The second line's voucher key is taken: the first line goes too.
  Page p = post();
  // Searching backwards from position 0 can match only at the start, so the page must begin with
  // this text.
  EXPECT_EQ(p.text.rfind("[RECIBIDOSPLANO.ASPX]2", 0), 0u) << p.text;
  EXPECT_NE(p.text.find("//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHMOV.DAT|filing-probe"), std::string::npos) << p.text;
  // The first line, RB000001001, must be gone again, and the entry that was there before must
  // still have its own account.
  EXPECT_EQ(journal(), (std::vector<std::string>{"RB000001002 OLD        "}));
  // Without it both lines are written.
  files::RecordFile f(rec::MOVIMIENTO_DIARIO.spec());
  // Opening for output empties the journal, which frees the second line's key for the next run.
  ASSERT_TRUE(f.open(kJournal, files::OpenMode::Output).ok());
  ASSERT_TRUE(f.close().ok());
  p = post();
  EXPECT_NE(p.text.find("WRITTEN"), std::string::npos) << p.text;
  EXPECT_EQ(journal(), (std::vector<std::string>{"RB000001001 13012506010", "RB000001002 13012406010"}));
}

}  // namespace
}  // namespace ips::filing
