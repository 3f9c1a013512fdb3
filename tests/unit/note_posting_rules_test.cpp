// The rules of the note posting as tables: the note's totals, the rate
// classes and the withholding at source (the winning class, the minimum
// base, both thresholds), the receivable account of every company type and
// payer group rule, the accounts of the other lines, the self-withholding
// amounts, the month folders, the line sequences and the balance detail;
// and invoice-header-field-update on a real header file.
#include <gtest/gtest.h>

#include <functional>

#include "records/archivo-numeracion.h"
#include "routines/postings/invoice-header-field-update.h"
#include "routines/postings/note-posting-rules.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using namespace note_posting;

// Builds the table values from text, so 100.50 or -19.10 enters as an exact decimal with the scale
// it is written in, never by way of a floating-point number.
Decimal d(const char* text) { return text_to_number(text); }

// The cents are cut after each addition, not once at the end: 0.99 three times gives 0, where one
// cut of 2.97 would give 2. The cut is toward zero, so -100.50 and then -0.75 go to -100 and stay
// there. The last row shows the total keeping eleven whole digits: 123456789012 loses its leading
// 1.
TEST(NotePostingRules, ItemTotalDropsTheCentsOfEverySum) {
  struct Case {
    std::vector<const char*> items;
    const char* tax;
    const char* total;
    const char* gross;
  } cases[] = {
      {{"100.50", "200.75", "0", "0", "0"}, "57.00", "300", "357.00"},
      {{"100", "-10.99", "0", "0", "0"}, "0", "89", "89.00"},
      {{"0.99", "0.99", "0.99", "0", "0"}, "0", "0", "0.00"},
      {{"-100.50", "-0.75", "0", "0", "0"}, "-19.10", "-100", "-119.10"},
      {{"123456789012.00", "0", "0", "0", "0"}, "0", "23456789012", "23456789012.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    Decimal total;
    // The running total goes back into add_item, so each item meets a total whose cents are
    // already gone: 100.50 leaves 100, and adding 200.75 leaves 300.
    for (const char* item : c.items) total = add_item(total, d(item));
    EXPECT_EQ(total.str(), c.total);
    // The tax keeps its cents and joins only after the item total is cut: 300 and 57.00 give
    // 357.00. Rescaling to two decimals fixes the text compared, whatever scale the sum comes back
    // with.
    EXPECT_EQ(gross_value(d(c.tax), total).rescaled(2).str(), c.gross);
  }
}

// Rates 3.0 and 3.5 share class 4, and class_rate gives 3.5 for it, so going from rate to class
// and back doesn't return 3.0. A rate outside the table, such as 2.5 or 12.0, has class 0.
TEST(NotePostingRules, RateClassesOfTheArticleRates) {
  struct Case {
    const char* rate;
    int rate_class;
  } cases[] = {{"1.0", 1}, {"1.5", 2}, {"2.0", 3}, {"3.0", 4},  {"3.5", 4}, {"4.0", 5},
               {"6.0", 6}, {"10.0", 7}, {"11.0", 8}, {"2.5", 0}, {"0", 0},   {"12.0", 0}};
  for (const Case& c : cases) EXPECT_EQ(rate_class(d(c.rate)), c.rate_class) << c.rate;
  EXPECT_EQ(class_rate(4).str(), "3.5");
  EXPECT_EQ(class_sub_account(4), "00010");
  EXPECT_EQ(class_sub_account(7), "00015");
}

// The stored rate is a six-character signed field with one decimal. A rate that is zero, absent or
// not numeric falls back to 3.5 for code 0MD01, while 099AB without a rate gives 0. Flag N forces
// 0 even over a stored 6.0; a blank flag acts like S.
TEST(NotePostingRules, ItemRateDefaults) {
  std::string stored(6, ' ');
  move_signed(stored.data(), 6, 1, d("6.0"));
  std::string zero(6, ' ');
  move_signed(zero.data(), 6, 1, Decimal());
  struct Case {
    bool found;
    std::string rate;
    const char* code;
    char flag;
    const char* want;
  } cases[] = {
      {true, stored, "0MD01", 'S', "6.0"},   {true, zero, "0MD01", 'S', "3.5"},     {false, "", "0MD01", 'S', "3.5"},
      {false, "", "099AB", 'S', "0"},        {true, "ABCDEF", "0MD01", 'S', "3.5"}, {true, stored, "0MD01", 'N', "0"},
      {true, stored, "0MD01", ' ', "6.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + c.flag);
    EXPECT_EQ(item_rate(c.found, c.rate, c.code, c.flag), d(c.want));
  }
}

// The class with the largest sum wins, but the base is the sum of all classes, and that base is
// what meets the threshold. In the tie row each class holds 500000, under the threshold of 725085,
// yet the base of 1000000 passes it and class 2 withholds 1.5 %, or 15000. A base equal to the
// threshold withholds; one unit less gives 0.
TEST(NotePostingRules, TheLargestClassWithholdsOnTheWholeNote) {
  using Acc = std::array<Decimal, kRateClasses>;
  // The accumulators of the classes named (from 1), zero elsewhere.
  auto acc = [](std::initializer_list<std::pair<int, const char*>> sums) {
    Acc a{};
    for (const auto& [c, v] : sums) a[c - 1] = d(v);
    return a;
  };
  struct Case {
    const char* what;
    Acc accumulators;
    // A minimum below 589500 is raised to it before the threshold is worked out: 589499 still
    // gives 107289 for the 4.0 % class.
    const char* minimum;
    // Class number counted from 1. With every sum at zero it is 1, not 0, so a winner alone
    // doesn't mean that anything is withheld.
    int winner;
    const char* base;
    const char* threshold;
    const char* amount;
  } cases[] = {
      // 3.5 %: threshold 589500 x 123 / 100 = 725085.
      {"3.5 at the threshold", acc({{4, "725085.99"}}), "0", 4, "725085", "725085", "25378"},
      {"3.5 a unit below", acc({{4, "725084.99"}}), "0", 4, "725084", "725085", "0"},
      // 4.0 %: threshold 589500 x 182 / 1000 = 107289.
      {"4.0 at the threshold", acc({{5, "107289"}}), "500000", 5, "107289", "107289", "4292"},
      {"4.0 below", acc({{5, "107288"}}), "589499", 5, "107288", "107289", "0"},
      // A minimum above 589500 is kept: 1000000 x 123 / 100.
      {"own minimum", acc({{1, "1229999"}}), "1000000", 1, "1229999", "1230000", "0"},
      {"own minimum met", acc({{1, "1230000"}}), "1000000", 1, "1230000", "1230000", "12300"},
      // Ties go to the earlier class; the winner takes every class's sum.
      {"tie", acc({{2, "500000"}, {3, "500000"}}), "0", 2, "1000000", "725085", "15000"},
      {"larger later", acc({{1, "100000"}, {7, "900000.50"}}), "0", 7, "1000000", "107289", "100000"},
      {"all zero", acc({}), "0", 1, "0", "725085", "0"},
      // 11 % of 3,000,005: 330000.55 rounds half away from zero to 330001.
      {"rounding", acc({{8, "3000005"}}), "0", 8, "3000005", "107289", "330001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Withholding w = choose_withholding(c.accumulators, d(c.minimum));
    EXPECT_EQ(w.rate_class, c.winner);
    EXPECT_EQ(w.base.str(), c.base);
    EXPECT_EQ(w.threshold.str(), c.threshold);
    EXPECT_EQ(w.amount.str(), c.amount);
    EXPECT_EQ(w.sub_account, class_sub_account(c.winner));
  }
}

// The group picks the account within a company type, and some groups also look at the split, the
// payer, the cost or the code. Group 31 takes a numeric, nonzero code as the last five digits and
// otherwise uses 00001. Group 39 adds 2 to a nonzero payer: 1 gives 00003 and 4 gives 00006. An
// unknown type such as 9 gets six blanks before 00001.
TEST(NotePostingRules, ReceivableAccountsByCompanyTypeAndGroup) {
  struct Case {
    char type;
    int group;
    const char* want;
    bool split = false;
    int payer = 0;
    // Compared at its full width of four: with the split, "70  " leads to 00002, but "7000" falls
    // to 00001.
    const char* cost = "    ";
    const char* code = "     ";
  } cases[] = {
      {'1', 55, "13050500001"},
      {'2', 88, "16150200001"},
      {'3', 55, "13050500001"},
      {'3', 56, "13055500001"},
      {'3', 57, "13050600001"},
      {'3', 90, "13040500001"},
      {'3', 99, "13052500001"},
      {'3', 0, "13052500001"},
      {'5', 5, "13170406001"},
      {'7', 5, "13012406025"},
      {'5', 60, "13012406060"},
      {'7', 1, "13012406025"},
      {'4', 31, "14091100012", false, 0, "    ", "00012"},
      {'4', 31, "14091100001", false, 0, "    ", "00000"},
      {'4', 31, "14091100001", false, 0, "    ", "0001A"},
      {'4', 31, "14091100001", false, 0, "    ", "     "},
      {'6', 38, "13191900003", true, 3},
      {'6', 38, "13191900001", true, 0},
      {'6', 38, "13192100002", false, 3},
      {'4', 39, "14091100003", false, 1},
      {'4', 39, "14091100006", false, 4},
      {'4', 39, "14091100001", false, 0},
      {'6', 46, "13191900004", false, 4},
      {'4', 27, "14090700002", true, 0, "70  "},
      {'4', 27, "14090700003", true, 0, "80  "},
      {'4', 27, "14090700001", true, 0, "7000"},
      {'4', 27, "14090700001", false, 0, "70  "},
      {'6', 88, "13843900001", true},
      {'6', 88, "13270900001", false},
      {'4', 88, "14099000001", true},
      {'4', 84, "14849000007"},
      {'6', 72, "13849000002"},
      {'6', 10, "13199000001"},
      {'9', 10, "      00001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + " " + std::to_string(c.group));
    // The values are matched by position, so this order has to follow the fields of
    // ReceivableInputs.
    ReceivableInputs in{c.type, c.group, c.split, c.payer, c.cost, c.code};
    EXPECT_EQ(receivable_account(in), c.want);
  }
  // The prefix is a result of its own, not the start of every receivable account: type 2 has 1645
  // here, while its row for group 88 gives an account under 1615.
  EXPECT_EQ(receivable_prefix('1'), "1305");
  EXPECT_EQ(receivable_prefix('2'), "1645");
  EXPECT_EQ(receivable_prefix('4'), "1408");
  EXPECT_EQ(receivable_prefix('6'), "1319");
  EXPECT_EQ(receivable_prefix('3'), "");
}

// The note's own withholding and the computed one are chosen separately: type 5 uses 14220200001
// for the first but 13551500020 for the second. The payable result has only six digits, against
// eleven for the full accounts.
TEST(NotePostingRules, AccountsOfTheOtherLines) {
  struct Case {
    char type;
    const char* tax;
    const char* withholding;
    const char* half;
    const char* computed;
    const char* payable;
  } cases[] = {
      {'1', "24080100001", "13551500001", "24080100005", "13551500020", "236575"},
      {'2', "25100100001", "13551500001", "25100100005", "13551500020", "236575"},
      {'3', "24080100001", "13551500001", "24080100005", "13551500020", "236575"},
      {'4', "24450100001", "14220200001", "24450100005", "14220200020", "243695"},
      {'5', "", "14220200001", "24450100005", "13551500020", "236575"},
      {'6', "24450100001", "14220200001", "24450100005", "14220200020", "243695"},
      {'7', "", "", "", "13551500020", "236575"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(tax_account(c.type), c.tax);
    EXPECT_EQ(note_withholding_account(c.type), c.withholding);
    EXPECT_EQ(half_tax_account(c.type), c.half);
    EXPECT_EQ(computed_withholding_account(c.type), c.computed);
    EXPECT_EQ(computed_withholding_payable_head(c.type), c.payable);
  }
  // A kind without an account of its own gets 00059. That takes in the digits 0 and 9, the blank
  // and the lower-case a, since only the capital A gives 00060.
  struct Sub {
    char kind;
    const char* sub;
  } subs[] = {{'1', "00051"}, {'4', "00054"}, {'8', "00058"}, {'A', "00060"},
              {'0', "00059"}, {'9', "00059"}, {' ', "00059"}, {'a', "00059"}};
  for (const Sub& s : subs) EXPECT_EQ(withholding_type_sub_account(s.kind), s.sub) << s.kind;
  // The tax is halved first and rounded once: 1001.00 gives 500.5 and so 501, while 1000.99 gives
  // 500.495 and so 500. Rounding the tax to 1001 beforehand would turn the second into 501.
  EXPECT_EQ(half_tax(d("1001.00")).str(), "501");
  EXPECT_EQ(half_tax(d("1000.99")).str(), "500");
  EXPECT_EQ(half_tax(d("2000.00")).str(), "1000");
}

// Income self-withholding needs the flag S, no exemption, a number from 800000000 to 999999999
// with both ends included, and a name that isn't a consortium or temporary union. UT counts as
// such only when a blank or a point sets it apart, so UTILES still qualifies.
TEST(NotePostingRules, SelfWithholding) {
  struct Applies {
    char flag;
    const char* name;
    long long nit;
    bool exempt;
    char type;
    bool want;
  } applies[] = {
      {'S', "CLINICA", 900123456, false, '1', true},     {'N', "CLINICA", 900123456, false, '1', false},
      {'S', "CONSORCIO X", 900123456, false, '1', false}, {'S', "UNION TEMPORAL", 900123456, false, '1', false},
      {'S', "UT SALUD", 900123456, false, '1', false},    {'S', "UT.SALUD", 900123456, false, '1', false},
      {'S', "U T SALUD", 900123456, false, '1', false},   {'S', "U.T. SALUD", 900123456, false, '1', false},
      {'S', "UTILES", 900123456, false, '1', true},       {'S', "CLINICA", 799999999, false, '1', false},
      {'S', "CLINICA", 800000000, false, '1', true},      {'S', "CLINICA", 999999999, false, '4', true},
      {'S', "CLINICA", 1000000000, false, '1', false},    {'S', "CLINICA", 900123456, true, '1', false},
      {'S', "CLINICA", 900123456, false, '2', false},
  };
  for (const Applies& a : applies) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(income_self_withholding_applies(a.flag, a.name, Decimal::whole(a.nit), a.exempt, a.type), a.want);
  }
  // The income amount comes back negative, at 0.6 % for type 1 and 0.3 % for type 4. The next two
  // rows sit on either side of the half unit.
  EXPECT_EQ(income_self_withholding(d("1000000.00"), '1').str(), "-6000");
  EXPECT_EQ(income_self_withholding(d("1000000.00"), '4').str(), "-3000");
  EXPECT_EQ(income_self_withholding(d("83.33"), '1').str(), "0");      // 0.49998
  EXPECT_EQ(income_self_withholding(d("83.34"), '1').str(), "-1");     // 0.500040
  // The last argument sets the sign: 2 gives a positive amount and 1 a negative one. The rate is
  // 0.06 % for type 1 and 0.03 % for type 6, and the product is cut to two decimals before it is
  // rounded to a whole number.
  EXPECT_EQ(ica_self_withholding(d("1000000"), '1', 2).str(), "600");
  EXPECT_EQ(ica_self_withholding(d("1000000"), '1', 1).str(), "-600");
  EXPECT_EQ(ica_self_withholding(d("1000000"), '6', 2).str(), "300");
  EXPECT_EQ(ica_self_withholding(d("833"), '1', 2).str(), "0");        // 0.4998 cut to 0.49
  EXPECT_EQ(ica_self_withholding(d("834"), '1', 2).str(), "1");        // 0.5004 cut to 0.50
  EXPECT_EQ(income_self_withholding_account('6'), "14225500002");
  EXPECT_EQ(income_self_withholding_payable('3'), "23657500017");
}

TEST(NotePostingRules, MonthFoldersSequencesAndBalanceDetail) {
  // Indexed by month from 0 to 13. Month 0 gives December, so a caller that subtracts one from
  // January still gets the right folder name; 13 gives December too.
  const char* folders[] = {"\\DIC\\", "\\ENE\\", "\\FEB\\", "\\MAR\\", "\\ABR\\", "\\MAY\\", "\\JUN\\",
                           "\\JUL\\", "\\AGT\\", "\\SEP\\", "\\OCT\\", "\\NOV\\", "\\DIC\\", "\\DIC\\"};
  for (int month = 0; month <= 13; ++month) EXPECT_EQ(month_folder(month), folders[month]) << month;
  // Above 99 the number isn't simply printed in three digits: 101 becomes 099 and 102 becomes 002.
  struct Seq {
    int number;
    const char* sequence;
  } seqs[] = {{1, "001"}, {5, "005"}, {86, "086"}, {89, "089"}, {70, "070"}, {72, "072"}, {101, "099"}, {102, "002"}};
  for (const Seq& s : seqs) EXPECT_EQ(line_sequence(s.number), s.sequence) << s.number;
  // The text is a 13-character label and an amount 19 characters wide. The sign holds the first
  // place of the amount, apart from the digits, so the width is the same for every value in these
  // rows.
  EXPECT_EQ(balance_detail(Decimal()), "Valor saldo: " + std::string(15, ' ') + "0.00");
  EXPECT_EQ(balance_detail(d("-1234567.5")), "Valor saldo: -      1,234,567.50");
  EXPECT_EQ(balance_detail(d("999999999999.99")), "Valor saldo:  999,999,999,999.99");
  EXPECT_EQ(balance_detail(d("-0.05")).size(), 13u + 19u);
}

// ---- invoice-header-field-update on a header file -----------------------------------

using frame_testing::FrameTest;
namespace n = rec::numeracion;

// Must equal the server and directory that update sets, followed by \CONTROL\KQ-NUMER.DAT;
// otherwise the routine would look for a file that SetUp never wrote.
const std::string kNumer = "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-NUMER.DAT";

// probe is a plain function and can't capture anything, so the work of each call reaches it
// through this variable. The function stored here refers to the arguments of update and may run
// only while update is active.
std::function<std::string(Request&)> g_call;
void probe(Request& req) { req.answer(g_call(req)); }
const Endpoint kProbe{"field-update-probe", {}, frames::no_session_import(), probe};

// SetUp writes one header record to disk, update runs the routine inside a request, and stored
// reads the record back. The member header keeps the record as first written, so tests compare the
// file with it to find any changed byte.
class HeaderFieldUpdate : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    header = Record(rec::ARCHIVO_NUMERACION);
    header.initialize();
    header.put(n::LLAVE_NUM, "A000123");
    header.put(n::PACIENTE_NUM, "GOMEZ PEREZ JUAN");
    // Entries 4 and 9 share voucher and month and differ only in day and value, which shows which
    // of two matches is taken. Entries 12 and 13 serve the two century cases; the value is given
    // in cents, so 10000 is 100.00.
    entry(4, 2021, 3, 15, "B0000123089", 10000);
    entry(7, 2021, 3, 20, "B0000456089", 20000);
    entry(9, 2021, 3, 28, "B0000123089", 30000);
    entry(12, 1999, 5, 1, "B0000789000", 40000);
    entry(13, 2096, 12, 1, "B0000789089", 50000);
    put(kNumer, rec::ARCHIVO_NUMERACION, header.bytes());
  }
  void entry(int e, int year, int month, int day, const char* voucher, long long cents) {
    header.set(n::ANO_ABON(e), year);
    header.set(n::MES_ABON(e), month);
    header.set(n::DIA_ABON(e), day);
    header.put(n::SECU_ABON(e), voucher);
    header.set(n::VLR_ABON(e), Decimal(cents, 2));
  }
  // Reads from the file, so a test sees what the routine really wrote. A failed open is reported
  // but doesn't stop the test, and a failed read returns the newly built record without a report
  // of its own.
  static Record stored() {
    Record h(rec::ARCHIVO_NUMERACION);
    files::RecordFile f(rec::ARCHIVO_NUMERACION.spec());
    EXPECT_TRUE(f.open(kNumer, files::OpenMode::Input).ok());
    // read_next gets only a pointer, so the buffer must already have the full record length.
    std::string r(rec::ARCHIVO_NUMERACION.length, ' ');
    if (f.read_next(r.data()).ok()) h.assign(r);
    f.close();
    return h;
  }
  // One call: its return code, message and the caller's voucher code after it.
  std::string update(std::string_view invoice, std::string_view voucher, std::string_view period,
                     std::string_view directory = "\\EMPRESA") {
    g_call = [&](Request& r) {
      routines::HeaderFieldBlock b;
      b.set_server("\\\\DEMO\\DATOS");
      b.set_directory(directory);
      b.set_invoice(invoice);
      b.set_voucher(voucher);
      b.set_period(period);
      routines::INVOICE_HEADER_FIELD_UPDATE(r, b);
      // The voucher is read back from the block because the routine may change it, as it does for
      // year 99.
      return b.return_code() + "#" + std::string(rtrim(b.message_text())) + "#" + std::string(b.voucher, 11);
    };
    std::string page = run(kProbe, "").text;
    const std::string head = "[RECIBIDOS.ASPX]|";
    EXPECT_EQ(page.compare(0, head.size(), head), 0) << page;
    // The check above doesn't end the test, and substr throws when its start lies past the end;
    // the smaller of the two lengths keeps a short page from doing that.
    page = page.substr(std::min(head.size(), page.size()));
    // Drops the last bar and what follows it. A page without a bar is kept whole.
    return page.substr(0, page.rfind('|'));
  }
  // A cleared entry isn't blank: the date is eight zeros, the voucher has zeros only in its middle
  // five places, and the value is a signed zero whose last character, @, carries the sign.
  static bool cleared(const Record& h, int e) {
    return h.get(n::FECHA_ABON(e)) == "00000000" && h.get(n::SECU_ABON(e)) == "   00000   " &&
           h.get(n::VLR_ABON(e)) == "0000000000000@";
  }
  Record header{rec::ARCHIVO_NUMERACION};
};

TEST_F(HeaderFieldUpdate, ClearsTheFirstEntryOfTheLineAndNothingElse) {
  EXPECT_EQ(update("A000123", "B0000456089", "2103"), "00##B0000456089");
  Record h = stored();
  EXPECT_TRUE(cleared(h, 7));
  // Starts from the record as first written and changes only entry 7, so comparing all the bytes
  // also catches a change anywhere else in the header.
  Record want = header;
  want.put(n::FECHA_ABON(7), "00000000");
  want.put(n::SECU_ABON(7), "   00000   ");
  want.set(n::VLR_ABON(7), Decimal());
  EXPECT_EQ(h.bytes(), want.bytes());
  // Entries 4 and 9 carry the same line: one call clears 4 (whatever its
  // day), the next 9.
  EXPECT_EQ(update("A000123", "B0000123089", "2103"), "00##B0000123089");
  // Read again, since the earlier copy doesn't follow the file. Entry 7 stays cleared from the
  // first call, as the calls of one test work on the same file.
  h = stored();
  EXPECT_TRUE(cleared(h, 4));
  EXPECT_FALSE(cleared(h, 9));
  update("A000123", "B0000123089", "2103");
  EXPECT_TRUE(cleared(stored(), 9));
}

TEST_F(HeaderFieldUpdate, PeriodsOfTheCenturyWindow) {
  // 99: the year 1999 and the caller's line part "000".
  EXPECT_EQ(update("A000123", "B0000789089", "9905"), "00##B0000789000");
  EXPECT_TRUE(cleared(stored(), 12));
  // 96: the year 2096.
  EXPECT_EQ(update("A000123", "B0000789089", "9612"), "00##B0000789089");
  EXPECT_TRUE(cleared(stored(), 13));
}

// Each row misses by one thing: the month, the year, the line or the invoice. The answer is still
// 00 with no message, so a caller can't tell from it whether an entry was cleared.
TEST_F(HeaderFieldUpdate, NoMatchAndNoHeaderChangeNothing) {
  struct Case {
    const char* invoice;
    const char* voucher;
    const char* period;
  } cases[] = {{"A000123", "B0000123089", "2104"},
               {"A000123", "B0000123089", "2003"},
               {"A000123", "B0000123088", "2103"},
               {"A000999", "B0000123089", "2103"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    EXPECT_EQ(update(c.invoice, c.voucher, c.period), std::string("00##") + c.voucher);
    EXPECT_EQ(stored().bytes(), header.bytes());
  }
}

// No file was laid under \OTRA, so the open fails with status 35, the standard COBOL status for a
// file that isn't there. The message carries the full path, and the caller's voucher comes back
// unchanged.
TEST_F(HeaderFieldUpdate, AFileThatFailsGivesItsStatusAndName) {
  EXPECT_EQ(update("A000123", "B0000123089", "2103", "\\OTRA"),
            "35#\\\\DEMO\\DATOS\\OTRA\\CONTROL\\KQ-NUMER.DAT#B0000123089");
  EXPECT_EQ(stored().bytes(), header.bytes());
}

}  // namespace
}  // namespace ips
