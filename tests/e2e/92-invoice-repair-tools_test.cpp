// The invoice header repair tools over HTTP on the demo root: the keys each
// touches and the headers after, a missing invoice, the rewrites made during
// a walk (each key once, none skipped), the refused values and the guard of
// the file merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

// This is the header file's name as the error pages spell it, with forward slashes. The tests
// write and read the same file through kHeaders and use this spelling only to check an error
// answer.
const std::string kHeaderName = "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT";
// The default voucher file is the one the bill-date-fix cases fill. The totals tests put their
// vouchers in the numbered class files instead.
const std::string kVouchers = demo::Writer::company(rec::FACTURA_SERVICIOS.default_name);
// The header file of a second company folder, OTRA, serves as the target of the merge tests, so a
// copied header can be told from its source.
const std::string kOtherHeaders = demo::Writer::data("OTRA\\CONTROL\\KQ-NUMER.DAT");
// The answers are looked up under this list id unless a test passes another one, as the
// bill-file-merge tests do.
constexpr const char* kId = "invoice-print-header";

// The digit picks one of the class files: '5' gives \CONTROL\KQ-FACSA-5.DAT. The vouchers stored
// here have keys whose third character is that same digit, such as 022000010 in file 2.
std::string class_file(char digit) { return demo::Writer::company("\\CONTROL\\KQ-FACSA-" + std::string(1, digit) + ".DAT"); }

// Tests change single fields of this common header, so two headers made with the same arguments
// differ in nothing. FECHA_PRE is put as eight blanks on purpose: bill-date-fix treats a
// presentation date of eight zeros differently.
Record header(std::string_view key, std::string_view entry = "20210110") {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::FECHA_ING, entry);
  h.put(n::FECHA_RET, "20210115");
  h.put(n::FECHA_PRE, "        ");
  h.put(n::DESCRIP_NUM, "PAGADOR DE PRUEBA");
  h.put(n::OPERMOD_NUM, "JEFE");
  return h;
}
// Storing a key that is already on file must replace its record. The correction passes count on
// this to put the same invoice back before each option.
void store(const Record& h, const std::string& file = kHeaders) { put_record(file, rec::ARCHIVO_NUMERACION, h.bytes()); }
// The key is the first seven characters of the record, so a shorter key matches nothing. A missing
// key gives an empty string, which the merge tests use to show that a header was not copied.
std::string raw(std::string_view key, const std::string& file = kHeaders) {
  for (const std::string& r : records_of(file, rec::ARCHIVO_NUMERACION))
    if (r.compare(0, 7, key) == 0) return r;
  return "";
}
// Use this to compare single fields and raw to compare whole records. The key should be one the
// test has stored, since a missing one hands an empty string to assign.
Record stored(std::string_view key, const std::string& file = kHeaders) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.assign(raw(key, file));
  return h;
}

// A voucher of `invoice` dated `date` with one line of `cents`, in `file`.
void voucher(const std::string& file, std::string_view key, std::string_view invoice, std::string_view date,
             long long cents) {
  // Keys have nine characters. The amount is given in cents and goes to the first line only, so
  // 12345 is stored as 123.45 and becomes the total expected in the invoice header.
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.set(fs::VLR(1), Decimal(cents, 2));
  put_record(file, rec::FACTURA_SERVICIOS, v.bytes());
}

class InvoiceRepair : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // An empty header file for each test means that the walks meet only the headers the test
    // stores, and the expected lists can be exact.
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  }
  static Response tool(const std::string& module, std::vector<std::string> items = {}) {
    // The request is one string cut by bars: session, company and folder are items 1 to 3, so the
    // first entry of items is item 4. With {"bill-totals-rebuild", {"2", "P000500"}} the option is
    // item 4 and the invoice item 5.
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
    for (const std::string& i : items) d += "|" + i;
    return call(module, d);
  }
  // The list lines without their blanks, an empty answer as no line.
  static std::vector<std::string> lines(const Response& r, const std::string& id = kId) {
    // Dropping blank lines lets a test tell an answer without a list, which gives an empty vector,
    // from a list without invoices, which still gives its opening and closing lines.
    std::vector<std::string> out;
    for (std::string& l : trimmed_list_lines(r, id))
      if (!l.empty()) out.push_back(std::move(l));
    return out;
  }
};

std::vector<std::string> key_list(std::vector<std::string> keys, const std::string& member = "LLAVE_NUM",
                                  const std::string& opening = "{\"FACTURAS\":[") {
  // The closing element keeps the name LLAVE_NUM whatever member is passed. The merge answer needs
  // this, as its elements are named LLAVE but its last one is not.
  std::vector<std::string> out{opening};
  for (const std::string& k : keys) out.push_back("{\"" + member + "\":\"" + k + "\"},");
  out.push_back("{\"LLAVE_NUM\":\"\"}]}");
  return out;
}

// ---- bill-totals-rebuild option 1 -------------------------------------------------

// The range P000472 to P003000 of the P invoices, each handed to the routine
// once in key order while the walk's handle stays on it: every header is
// rewritten with its vouchers' month and the walk neither repeats nor skips
// a key; P003001 ends it.
TEST_F(InvoiceRepair, TotalsRebuildWalksTheRangeThroughTheRoutine) {
  // P000471 and P003001 lie one number outside the range on either side, and A000500 and Q000010
  // have other letters, so a start or an end that is off by one shows up in the list.
  for (const char* key : {"A000500", "P000471", "P000472", "P000900", "P000901", "P003000", "P003001", "Q000010"})
    store(header(key));
  // The two headers just outside the range get vouchers as well. If they are left without totals,
  // that is because of the range and not for want of vouchers. The counter keeps the voucher keys
  // apart: 010000010, 010000020 and so on.
  int number = 1;
  for (const char* key : {"P000471", "P000472", "P000900", "P000901", "P003000", "P003001"})
    voucher(class_file('0'), "0100000" + std::to_string(number++) + "0", key, "20210120", 12345);
  Response r = tool("bill-totals-rebuild", {"1"});
  EXPECT_EQ(lines(r), key_list({"P000472", "P000900", "P000901", "P003000"})) << r.body;
  for (const char* key : {"P000472", "P000900", "P000901", "P003000"}) {
    // The vouchers are dated 20210120 with one line of 12345 cents, so the first period of each
    // header must read year 2021, month 1 and value 123.45.
    Record h = stored(key);
    EXPECT_EQ(h.whole(n::ANO_FACT(1)), 2021) << key;
    EXPECT_EQ(h.whole(n::MES_FACT(1)), 1) << key;
    EXPECT_EQ(h.num(n::VLR_FACT(1)), Decimal(12345, 2)) << key;
  }
  // A year still at 0 shows that the routine never rewrote these two headers, although both have a
  // voucher.
  for (const char* key : {"P000471", "P003001"}) EXPECT_EQ(stored(key).whole(n::ANO_FACT(1)), 0) << key;
}

TEST_F(InvoiceRepair, TotalsRebuildEdges) {
  // Nothing at or after P000472: the failed start.
  store(header("A000001"));
  // A000001 sorts before P000472, so the walk has no record to start on and the answer is an error
  // with status 23 instead of an empty list.
  expect_error_page(tool("bill-totals-rebuild", {"1"}), "23", kHeaderName, "voucher-window-fix");
  // The first header after the start is past the range: no line.
  store(header("P004000"));
  // P004000 gives the walk a record to start on, but it lies past P003000. The answer is therefore
  // a list with its opening and closing elements and nothing between them.
  EXPECT_EQ(lines(tool("bill-totals-rebuild", {"1"})), key_list({}));
  // Any other option: no line, nothing opened.
  for (const char* option : {"", "0", "A"}) EXPECT_TRUE(lines(tool("bill-totals-rebuild", {option})).empty()) << option;
}

// A failure the routine reports ends the request with its code and message;
// the invoices re-totalled before keep their headers.
TEST_F(InvoiceRepair, TotalsRebuildRoutineFailure) {
  store(header("P000500"));
  voucher(class_file('0'), "010000010", "P000500", "20210120", 500);
  // The invoice's own voucher is in class file 0, yet taking away file 5 is enough to make the
  // routine fail, so every test of a full rebuild depends on that file being there.
  remove_file(class_file('5'));
  Response r = tool("bill-totals-rebuild", {"1"});
  ErrorPage e = error_page(r.body);
  ASSERT_TRUE(e.parsed) << r.body;
  // Failures that come back from the routine carry KQ-2, with the file status in the data field
  // and the file in the program field. Refused values and missing invoices carry KQ-1 instead.
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "35");
  EXPECT_NE(e.programa_id.find("KQ-FACSA-5.DAT"), std::string::npos) << e.programa_id;
}

// ---- bill-totals-rebuild options 2 to 9 ---------------------------------------------

struct Pass {
  // The option is sent as item 4 and the invoice as item 5, which is why the values listed below
  // start at item 6.
  std::string option;
  std::vector<std::string> items;  // items 6 to 11
  // These are the fields the pass must change. They are put over a copy of the stored header, and
  // the whole record is then compared, so a change to any other field fails too.
  std::vector<std::pair<Field, std::string>> after;
};

TEST_F(InvoiceRepair, CorrectionPassesSetTheirFieldAlone) {
  Record before = header("P000500");
  // These two fields start with values of their own so that options 5 and 2 have something to
  // replace: C000123 must become a blank and six zeros, and 000000777 must become 000012345.
  before.put(n::FACTCAPIT_NUM, "C000123");
  before.put(n::NUMERO_903, "000000777");
  // Option 3 reads item 6, option 4 items 7 and 8, option 2 item 9, option 6 item 10, and options
  // 7 and 9 item 11. Option 4 fits its values from the right: 1220210216 gives the date 20210216,
  // 930 gives 0930 and 71645 gives 1645.
  const std::vector<Pass> passes = {
      {"2", {"", "", "", "000012345"}, {{n::NUMERO_903, "000012345"}}},
      {"3", {"20210630"}, {{n::FECHA_1439, "20210630"}}},
      {"4", {"", "20210215", "930"}, {{n::FECHA_RET, "20210215"}, {n::HORARET_NUM, "0930"}}},
      {"4", {"", "1220210216", "71645"}, {{n::FECHA_RET, "20210216"}, {n::HORARET_NUM, "1645"}}},
      {"5", {}, {{n::FACTCAPIT_NUM, " 000000"}}},
      {"6", {"", "", "", "", "1"}, {{n::ESTADO_NUM, "1"}}},
      {"7", {"", "", "", "", "", "20210105"}, {{n::FECHA_ING, "20210105"}}},
      {"8", {}, {{n::OPERMOD_NUM, "    "}}},
      {"9", {"", "", "", "", "", "20210301"}, {{n::FECHA_RET, "20210301"}}},
  };
  for (const Pass& p : passes) {
    // Each pass starts from the same bytes. Without this the change made by one option would show
    // up as a difference in the next one.
    store(before);
    std::vector<std::string> items{p.option, "P000500"};
    items.insert(items.end(), p.items.begin(), p.items.end());
    Response r = tool("bill-totals-rebuild", items);
    // The answer spreads one small object over three lines, with the key alone on the second.
    // Other tests therefore take a size of 3 as proof that the change was made.
    EXPECT_EQ(lines(r), (std::vector<std::string>{"{\"FACTURA\":\"", "P000500", "\"}"})) << p.option << r.body;
    Record want = before;
    for (const auto& [field, value] : p.after) want.put(field, value);
    EXPECT_EQ(raw("P000500"), std::string(want.bytes())) << "option " << p.option;
  }
}

// Values that are not what their field holds are refused before anything
// is read: "KQ-1" / "02", the header unchanged.
TEST_F(InvoiceRepair, CorrectionPassesRefuseMalformedValues) {
  store(header("P000500"));
  const std::string once = raw("P000500");
  // Each row breaks one rule: a letter or too few digits in the nine-digit number, month 13, a
  // date of seven digits, 30 February, the time 2460, a state of 9 or none, a date of zeros and a
  // date with letters. The blank items keep the value at the position its option reads.
  const std::vector<std::vector<std::string>> refused = {
      {"2", "P000500", "", "", "", "12345678X"},   {"2", "P000500", "", "", "", "12345"},
      {"3", "P000500", "20211301"},                {"3", "P000500", "2021063"},
      {"4", "P000500", "", "20210230", "0930"},    {"4", "P000500", "", "20210215", "2460"},
      {"6", "P000500", "", "", "", "", "9"},       {"6", "P000500", "", "", "", "", ""},
      {"7", "P000500", "", "", "", "", "", "00000000"}, {"9", "P000500", "", "", "", "", "", "2021AB01"},
  };
  for (const auto& items : refused) {
    expect_error_page_of(tool("bill-totals-rebuild", items), "KQ-1", "02", "bill-totals-rebuild",
                         "option " + items[0] + " " + items.back());
    // Comparing the whole record after every refusal shows that no part of the bad value was
    // written before the request was turned down.
    EXPECT_EQ(raw("P000500"), once);
  }
}

TEST_F(InvoiceRepair, CorrectionOfAMissingInvoice) {
  // The requests below ask for P0005, which is no header's key. Item 9 holds a well-formed
  // nine-digit number, so option 2 gets past its value check and answers 01 for the missing
  // invoice, not 02 for a bad value.
  store(header("P000500"));
  for (const char* option : {"2", "5", "8"})
    expect_error_page(tool("bill-totals-rebuild", {option, "P0005", "", "", "", "000000001"}), "KQ-1", "01",
                      "bill-totals-rebuild");
  // The file was closed: the next request rewrites it.
  EXPECT_EQ(lines(tool("bill-totals-rebuild", {"8", "P000500"})).size(), 3u);
}

// ---- bill-totals-rebuild-two ----------------------------------------------------------

TEST_F(InvoiceRepair, TotalsRebuildTwoAnswersEveryNumber) {
  // Only two of the four numbers from 470 to 473 have a header. A number without one is listed as
  // ERROR and the walk goes on, while P000471 is listed as PASO although it has no voucher.
  store(header("P000471"));
  store(header("P000473"));
  voucher(class_file('2'), "022000010", "P000473", "20210615", 9900);
  Response r = tool("bill-totals-rebuild-two", {"P", "470", "473"});
  EXPECT_EQ(lines(r), (std::vector<std::string>{
                          "{\"FACTURAS\":[",
                          "{\"LLAVE-NUM\":\"P000470\",\"ERROR\":\"ERROR\"},",
                          "{\"LLAVE-NUM\":\"P000471\",\"ERROR\":\"PASO\"},",
                          "{\"LLAVE-NUM\":\"P000472\",\"ERROR\":\"ERROR\"},",
                          "{\"LLAVE-NUM\":\"P000473\",\"ERROR\":\"PASO\"},",
                          "{\"LLAVE_NUM\":\"\"}]}",
                      }))
      << r.body;
  // The voucher of 9900 cents dated 20210615 must give the value 99.00 and month 6. This shows
  // that PASO stands for a header really rewritten and not just found.
  EXPECT_EQ(stored("P000473").num(n::VLR_FACT(1)), Decimal(9900, 2));
  EXPECT_EQ(stored("P000473").whole(n::MES_FACT(1)), 6);
  // A first number above the last: no number; the walk stops after 999999.
  EXPECT_EQ(lines(tool("bill-totals-rebuild-two", {"P", "5", "4"})), key_list({}));
  // The first number is given with seven digits and keeps its last six: 1999998 starts the walk at
  // 999998. The list ends with 999999 and does not begin again at zero.
  EXPECT_EQ(lines(tool("bill-totals-rebuild-two", {"P", "1999998", "999999"})),
            (std::vector<std::string>{"{\"FACTURAS\":[", "{\"LLAVE-NUM\":\"P999998\",\"ERROR\":\"ERROR\"},",
                                      "{\"LLAVE-NUM\":\"P999999\",\"ERROR\":\"ERROR\"},", "{\"LLAVE_NUM\":\"\"}]}"}));
}

// A failure of the routine is listed before the invoice's "PASO" and the
// walk goes on.
TEST_F(InvoiceRepair, TotalsRebuildTwoListsRoutineFailures) {
  store(header("A000001"));
  store(header("A000002"));
  remove_file(class_file('7'));
  std::vector<std::string> got = lines(tool("bill-totals-rebuild-two", {"A", "1", "2"}));
  // Two invoices give two lines each, which with the opening and the closing makes six. The size
  // is asserted first because the lines are then read by index.
  ASSERT_EQ(got.size(), 6u);
  // Searching backwards from position 0 is a test for a prefix, so the rest of the path and the
  // message can vary. The path is listed here with backslashes, unlike on the error pages.
  EXPECT_EQ(got[1].rfind("{\"ERRORbill-value-totals-alt\":\"35-\\\\DEMO\\DATOS\\EMPRESA", 0), 0u) << got[1];
  EXPECT_EQ(got[2], "{\"LLAVE-NUM\":\"A000001\",\"ERROR\":\"PASO\"},");
  EXPECT_EQ(got[3].rfind("{\"ERRORbill-value-totals-alt\":\"35-", 0), 0u);
  EXPECT_EQ(got[4], "{\"LLAVE-NUM\":\"A000002\",\"ERROR\":\"PASO\"},");
}

// ---- bill-date-fix ---------------------------------------------------------------------

struct DateCase {
  std::string key, entry, state;
  long long remittance;
  std::string presentation;
  // This decides between the two outcomes of a selected invoice: with a voucher it is reopened,
  // without one it is annulled.
  bool has_voucher;
  std::string outcome;  // "" not selected, "0" reopened, "2" annulled
};

TEST_F(InvoiceRepair, DateFixReopensOrAnnuls) {
  // P000001 and P000002 differ only in having a voucher, and go to state 0 and 2. P000009 has a
  // remittance of 1 and P000010 a presentation date of zeros instead of blanks, and both are left
  // alone. T000006 is annulled although its date 20210005 has month 00, so the date is not held to
  // the calendar.
  const std::vector<DateCase> cases = {
      {"A000003", "20210401", "1", 0, "        ", true, ""},  {"A000004", "20201231", "1", 0, "        ", true, ""},
      {"P000001", "20210315", "1", 0, "        ", true, "0"}, {"P000002", "20210315", "1", 0, "        ", false, "2"},
      {"P000007", "20210210", "2", 0, "        ", true, ""},  {"P000008", "20210210", "3", 0, "        ", true, "0"},
      {"P000009", "20210210", "0", 1, "        ", false, ""}, {"P000010", "20210210", "0", 0, "00000000", false, ""},
      {"Q000012", "20210210", "0", 0, "        ", false, ""}, {"T000005", "20220105", "0", 0, "        ", false, ""},
      {"T000006", "20210005", "0", 0, "        ", false, "2"}, {"a000011", "20210210", "0", 0, "        ", false, ""},
  };
  // The voucher file is created empty and then holds only the vouchers of the cases marked for
  // one. That makes a missing voucher in a case certain.
  write_records(kVouchers, rec::FACTURA_SERVICIOS, {});
  // Starting at 10 keeps the counter at two digits, so the voucher keys have nine characters:
  // 010001000, 010001100 and on.
  int number = 10;
  for (const DateCase& c : cases) {
    Record h = header(c.key, c.entry);
    h.put(n::ESTADO_NUM, c.state);
    h.set(n::ENVIO_NUM, c.remittance);
    h.put(n::FECHA_PRE, c.presentation);
    // The retirement date and the blocking date are given different values here, so the checks
    // below can tell whether one was copied to the other, cleared or left as it was.
    h.put(n::FECHA_RET, "20210320");
    h.put(n::FECHAMOD_NUM, "20200101");
    store(h);
    if (c.has_voucher) voucher(kVouchers, "01000" + std::to_string(number++) + "00", c.key, "20210101", 100);
  }
  // The expected lines follow the order of the table, which is in byte order of the keys, with
  // capitals before small letters. A new case belongs where its key sorts.
  std::vector<std::string> want{"{\"FACTURAS\":["};
  for (const DateCase& c : cases)
    if (!c.outcome.empty()) want.push_back("{\"LLAVE_NUM\":\"" + c.key + "\",\"ESTADO\":\"" + c.outcome + "\"},");
  // This list names its elements LLAVE_NUM but its closing element LLAVE-NUM with a hyphen, so
  // key_list cannot build it.
  want.push_back("{\"LLAVE-NUM\":\"\"}]}");
  Response r = tool("bill-date-fix");
  EXPECT_EQ(lines(r), want) << r.body;
  for (const DateCase& c : cases) {
    Record h = stored(c.key);
    if (c.outcome == "0") {
      EXPECT_EQ(h.get(n::ESTADO_NUM), "0") << c.key;
      // A reopened invoice gets the entry date 20210401 and a retirement date of zeros, while its
      // blocking date stays as stored.
      EXPECT_EQ(h.get(n::FECHA_ING), "20210401") << c.key;
      EXPECT_EQ(h.get(n::FECHA_RET), "00000000") << c.key;
      EXPECT_EQ(h.get(n::FECHAMOD_NUM), "20200101") << c.key;
    } else if (c.outcome == "2") {
      EXPECT_EQ(h.get(n::ESTADO_NUM), "2") << c.key;
      EXPECT_EQ(h.get(n::FECHA_ING), c.entry) << c.key;
      // The annulled invoice carries its retirement date as blocking date.
      EXPECT_EQ(h.get(n::FECHAMOD_NUM), "20210320") << c.key;
    } else {
      EXPECT_EQ(h.get(n::ESTADO_NUM), c.state) << c.key;
    }
  }
  // A second run selects nothing it changed.
  EXPECT_EQ(lines(tool("bill-date-fix")), (std::vector<std::string>{"{\"FACTURAS\":[", "{\"LLAVE-NUM\":\"\"}]}"}));
}

// ---- bill-payments-fix -----------------------------------------------------------------

struct Payment {
  // An entry is stored as date, reference and amount side by side, 8 + 11 + 14 = 33 characters.
  // The lengths must be exact, because payment_of compares the entry as one piece.
  std::string date;
  std::string reference;  // 11 characters
  std::string amount;     // 14 stored characters
};
Record with_payments(std::string_view key, const std::vector<Payment>& payments) {
  Record h = header(key);
  for (size_t i = 0; i < payments.size(); ++i) {
    // Payment entries are numbered from 1 in the record, so the first of the list goes to entry 1.
    // Entries beyond the list stay as the header's initialization left them.
    const int e = static_cast<int>(i) + 1;
    h.put(n::FECHA_ABON(e), payments[i].date);
    h.put(n::SECU_ABON(e), payments[i].reference);
    h.put(n::VLR_ABON(e), payments[i].amount);
  }
  return h;
}
std::string payment_of(const Record& h, int e) { return std::string(h.bytes().substr(n::abon_at(e), 33)); }
// An emptied entry is not blank: it has a date of zeros, five zeros inside the reference and an
// amount ending in @, the signed zero. An entry filled with plain zeros would not match it.
const std::string kEmptyPayment = "00000000   00000   0000000000000@";

TEST_F(InvoiceRepair, PaymentsFixCollapsesRepeatedFebruaryPayments) {
  // p500 and later500 have the same amount, and p500 is dated February 2021. Z000002 to Z000005
  // each vary one thing, the reference, the month, the year or the amount, and P000008 has the
  // same payments under another letter. None of these may change.
  const Payment p500{"20210210", "GA 00009ZZ ", "00000000050000"};
  const Payment later500{"20210301", "GP 00020AB ", "00000000050000"};
  const Payment p700{"20210305", "GT 00021CD ", "00000000070000"};
  store(with_payments("Z000001", {p500, later500, p700}));
  store(with_payments("Z000002", {{"20210210", "GA 00010ZZ ", "00000000050000"}, later500}));
  store(with_payments("Z000003", {{"20210110", "GA 00001ZZ ", "00000000050000"}, later500}));
  store(with_payments("Z000004", {{"20200210", "GA 00001ZZ ", "00000000050000"}, later500}));
  store(with_payments("Z000005", {p500, {"20210301", "GP 00020AB ", "0000000005000P"}}));
  // The two amounts differ in their last character and still count as repeated, so the comparison
  // is not one of plain characters. In Z000005 a last character of P does make the amounts differ.
  store(with_payments("Z000006", {{"20210210", "GA 00001ZZ ", "0000000000000P"}, {"20210311", "GA 00002ZZ ", "0000000000000@"}}));
  const Payment a{"20210201", "GA 00001ZZ ", "00000000030000"}, b{"20210202", "GA 00002ZZ ", "00000000030000"},
      c{"20210203", "GA 00003ZZ ", "00000000030000"};
  store(with_payments("Z000007", {a, b, c}));
  store(with_payments("P000008", {p500, later500}));
  // These copies are taken before the run, and the loop at the end walks them with a counter. Its
  // keys must stay in this same order.
  const std::string unchanged[] = {raw("Z000002"), raw("Z000003"), raw("Z000004"), raw("Z000005"), raw("P000008")};
  Response r = tool("bill-payments-fix");
  // Z000007 is listed twice, once for each payment dropped from its three equal ones.
  EXPECT_EQ(lines(r), key_list({"Z000001", "Z000006", "Z000007", "Z000007"})) << r.body;
  Record z1 = stored("Z000001");
  // The later payment moves into the place of the earlier one and its old place is emptied. Entry
  // 3 stays where it is, so the entries are not closed up.
  EXPECT_EQ(payment_of(z1, 1), later500.date + later500.reference + later500.amount);
  EXPECT_EQ(payment_of(z1, 2), kEmptyPayment);
  EXPECT_EQ(payment_of(z1, 3), p700.date + p700.reference + p700.amount);
  Record z7 = stored("Z000007");
  // With three equal payments a, b and c, what remains is b, c and an empty entry: each payment is
  // replaced by the one after it.
  EXPECT_EQ(payment_of(z7, 1), b.date + b.reference + b.amount);
  EXPECT_EQ(payment_of(z7, 2), c.date + c.reference + c.amount);
  EXPECT_EQ(payment_of(z7, 3), kEmptyPayment);
  EXPECT_EQ(payment_of(stored("Z000006"), 2), kEmptyPayment);
  int i = 0;
  for (const char* key : {"Z000002", "Z000003", "Z000004", "Z000005", "P000008"}) EXPECT_EQ(raw(key), unchanged[i++]) << key;
}

// The "ZZ" payment entries of the batches the totals routine clears become
// the empty payment entry, its amount the signed zero, as bill-payments-fix
// writes it; the other entries keep their bytes.
TEST_F(InvoiceRepair, TotalsRebuildTwoEmptiesTheZzEntriesAsTheEmptyPaymentEntry) {
  // Entries 1 to 6 pair ZZ with the six openings that are cleared: 30, 40, 50, GA, GP and GT.
  // Entry 7 has an X after ZZ, entry 8 opens with 1G and entry 9 ends in AB, so these three must
  // stay.
  const std::vector<Payment> payments = {
      {"20210210", "30 00001ZZ ", "00000000050000"}, {"20210211", "40 00002ZZ ", "0000000005000P"},
      {"20210212", "50 00003ZZ ", "00000000050000"}, {"20210213", "GA 00004ZZ ", "00000000050000"},
      {"20210214", "GP 00005ZZ ", "00000000050000"}, {"20210215", "GT 00006ZZ ", "00000000050000"},
      {"20210216", "GA 00007ZZX", "00000000050000"}, {"20210217", "1G 00008ZZ ", "00000000050000"},
      {"20210218", "GT 00009AB ", "00000000050000"}};
  store(with_payments("P000471", payments));
  voucher(class_file('0'), "010000010", "P000471", "20210120", 12345);
  const Record before = stored("P000471");
  EXPECT_EQ(lines(tool("bill-totals-rebuild-two", {"P", "471", "471"})),
            (std::vector<std::string>{"{\"FACTURAS\":[", "{\"LLAVE-NUM\":\"P000471\",\"ERROR\":\"PASO\"},",
                                      "{\"LLAVE_NUM\":\"\"}]}"}));
  const Record after = stored("P000471");
  for (int e = 1; e <= 6; ++e) EXPECT_EQ(payment_of(after, e), kEmptyPayment) << e;
  // Entry 10 was never given a payment. Comparing it with its earlier bytes shows that the
  // clearing does not touch unused entries either.
  for (int e = 7; e <= 10; ++e) EXPECT_EQ(payment_of(after, e), payment_of(before, e)) << e;
  EXPECT_EQ(after.num(n::VLR_FACT(1)), Decimal(12345, 2));
}

// ---- bill-copay-fix ------------------------------------------------------------------

TEST_F(InvoiceRepair, CopayFixListsAndResets) {
  for (const char* key : {"P000471", "P000472", "P003000", "P003001", "Q000010"}) {
    Record h = header(key);
    // Values other than zero give the reset something to clear. The comparison of the whole record
    // below then shows that it goes no further than its 13 characters.
    h.put(n::NUMERO_903, "000045000");
    h.put(n::PORCENTCOP_NUM, "1000");
    h.put(n::COPAGOS_NUM, "00000123D");
    store(h);
  }
  const std::string before = raw("P000472");
  // Option 1 works on its fixed range and ignores the invoice sent with it: Q000010 is not listed,
  // nor are P000471 and P003001 just outside the range. It only lists, as the next check shows.
  EXPECT_EQ(lines(tool("bill-copay-fix", {"1", "Q000010"})), key_list({"P000472", "P003000"}));
  EXPECT_EQ(raw("P000472"), before);
  // The reset zeroes the 13 characters at 903 of any invoice given.
  for (const char* key : {"P000472", "Q000010"}) {
    Response r = tool("bill-copay-fix", {"2", key});
    EXPECT_EQ(lines(r), (std::vector<std::string>{"{\"FACTURA\":\"", key, "\"}"})) << r.body;
    // The headers of this test differ only in their keys, so the bytes of P000472 with another key
    // in front are what any of them held before the reset.
    std::string want = before;
    want.replace(0, 7, key);
    want.replace(903, 13, "0000000000000");
    EXPECT_EQ(raw(key), want) << key;
  }
  // The missing invoice is reported under the name bill-totals-rebuild, although the request was
  // for bill-copay-fix.
  expect_error_page(tool("bill-copay-fix", {"2", "P0099"}), "KQ-1", "01", "bill-totals-rebuild");
  // The file was closed on that road: the next reset runs.
  EXPECT_EQ(lines(tool("bill-copay-fix", {"2", "P003000"})).size(), 3u);
  EXPECT_TRUE(lines(tool("bill-copay-fix", {"0", "P003001"})).empty());
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  expect_error_page(tool("bill-copay-fix", {"1"}), "23", kHeaderName, "voucher-window-fix");
}

// ---- bill-file-merge ------------------------------------------------------------------

class InvoiceFileMerge : public InvoiceRepair {
 protected:
  void SetUp() override {
    InvoiceRepair::SetUp();
    // The dates surround the default range of 20210110 to 20210120: A000002 and A000003 share its
    // first day, A000004 has its last, and A000001 and A000005 lie outside. Both ends must be
    // included.
    for (const auto& [key, date] : std::vector<std::pair<std::string, std::string>>{
             {"A000001", "20210105"}, {"A000002", "20210110"}, {"A000003", "20210110"}, {"A000004", "20210120"},
             {"A000005", "20210201"}})
      store(header(key, date));
    // The target already has an A000002 with another payer, which the merge must overwrite, and a
    // B000009 the source lacks, which it must keep.
    Record theirs(rec::ARCHIVO_NUMERACION);
    theirs.initialize();
    theirs.put(n::LLAVE_NUM, "A000002");
    theirs.put(n::DESCRIP_NUM, "OTRO PAGADOR");
    write_records(kOtherHeaders, rec::ARCHIVO_NUMERACION, {std::string(theirs.bytes()), std::string(header("B000009").bytes())});
  }
  static Response merge(const std::string& source, const std::string& target, const std::string& first = "20210110",
                        const std::string& last = "20210120") {
    return tool("bill-file-merge", {source, target, first, last});
  }
};

TEST_F(InvoiceFileMerge, CopiesTheEntryDateRangeWhole) {
  const std::string b9 = raw("B000009", kOtherHeaders);
  // The source is given as a path down to the file and the target as a bare folder name. Both
  // forms are accepted and lead to the header file of that company.
  Response r = merge("EMPRESA\\CONTROL\\KQ-NUMER.DAT", "OTRA");
  EXPECT_EQ(lines(r, "bill-file-merge"),
            key_list({"A000002", "A000003", "A000004"}, "LLAVE", "{\"NUMERACION\":[")) << r.body;
  // Comparing whole records shows that nothing of the target's old A000002 is left mixed in with
  // the copy.
  for (const char* key : {"A000002", "A000003", "A000004"}) EXPECT_EQ(raw(key, kOtherHeaders), raw(key)) << key;
  EXPECT_EQ(raw("A000001", kOtherHeaders), "");
  EXPECT_EQ(raw("A000005", kOtherHeaders), "");
  EXPECT_EQ(raw("B000009", kOtherHeaders), b9);
  // A range whose first header is past the last date: no line.
  EXPECT_EQ(lines(merge("EMPRESA", "OTRA", "20210111", "20210110"), "bill-file-merge"),
            key_list({}, "LLAVE", "{\"NUMERACION\":["));
}

// The paths name a company folder's invoice header file and nothing else;
// source and target differ.  A refusal comes before anything is opened.
TEST_F(InvoiceFileMerge, GuardRefusesOtherPaths) {
  // The rows cover steps to a parent folder, other files, a drive and an empty name. In the last
  // two, source and target are the same file, once because EMPRESA stands for the full path given
  // beside it and once because OTRA and otra differ only in case.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"..\\EMPRESA", "OTRA"},
      {"EMPRESA", "..\\..\\OTRA"},
      {"EMPRESA\\CONTROL\\KQ-ARCHUSU.DAT", "OTRA"},
      {"EMPRESA", "OTRA\\CONTROL\\KQ-FACSA.DAT"},
      {"EMPRESA", "C:\\OTRA"},
      {"", "OTRA"},
      {"EMPRESA", "EMPRESA\\CONTROL\\KQ-NUMER.DAT"},
      {"OTRA", "otra"},
  };
  const std::vector<std::string> before = records_of(kOtherHeaders, rec::ARCHIVO_NUMERACION);
  for (const auto& [source, target] : refused) {
    expect_error_page_of(merge(source, target), "KQ-1", "02", "bill-file-merge", source + " -> " + target);
    EXPECT_EQ(records_of(kOtherHeaders, rec::ARCHIVO_NUMERACION), before);
  }
}

TEST_F(InvoiceFileMerge, MissingTargetAndEmptyRange) {
  expect_error_page(merge("EMPRESA", "NINGUNA"), "35", "//DEMO/DATOS/NINGUNA/CONTROL/KQ-NUMER.DAT", "voucher-window-fix");
  // The latest entry date is 20210201, so nothing lies at or after 20210202 and the answer is the
  // error 08. When a later header exists but is past the last date, the answer is an empty list
  // instead.
  expect_error_page(merge("EMPRESA", "OTRA", "20210202", "20211231"), "KQ-1", "08", "bill-file-merge");
}

// ---- bill-patient-fix ------------------------------------------------------------------

TEST_F(InvoiceRepair, PatientFixZeroFillsEveryIdentification) {
  // Blanks are taken out wherever they stand and the rest is moved right behind zeros, up to 15
  // characters: "  12 345 678   " becomes 000000012345678. Letters are kept, zero bytes are
  // dropped like blanks, and an empty identification becomes all zeros.
  const std::vector<std::pair<std::string, std::string>> ids = {
      {"12345678       ", "000000012345678"},
      {"  12 345 678   ", "000000012345678"},
      {"               ", "000000000000000"},
      {"AB12345        ", "00000000AB12345"},
      {std::string("1234") + std::string(11, '\0'), "000000000001234"},
  };
  std::vector<std::string> before;
  for (size_t i = 0; i < ids.size(); ++i) {
    Record h = header("C00000" + std::to_string(i));
    h.put(n::IDPAC_NUM, ids[i].first);
    store(h);
    before.push_back(raw("C00000" + std::to_string(i)));
  }
  // The second run must leave the same bytes as the first, so an identification that is already
  // filled is not changed again.
  for (int run = 0; run < 2; ++run) {
    Response r = tool("bill-patient-fix");
    EXPECT_EQ(lines(r), (std::vector<std::string>{"\"PROCESO TERMINADO\""})) << r.body;
    for (size_t i = 0; i < ids.size(); ++i) {
      std::string want = before[i];
      // The identification takes the 15 characters at offset 111. The rest of the expected record
      // is the copy made before the run.
      want.replace(111, 15, ids[i].second);
      EXPECT_EQ(raw("C00000" + std::to_string(i)), want) << i;
    }
  }
  // A missing invoice header file is its error answer.
  remove_file(kHeaders);
  expect_error_page(tool("bill-patient-fix"), "35", kHeaderName, kId);
}

// ---- each invoice a step of its own ---------------------------------------------------

CrashTool header_tool(const std::string& module, std::vector<std::string> own, std::function<void()> seed,
                      std::string file = kHeaders) {
  // The values are captured by copy because these functions are called long after header_tool has
  // returned, and the request is posted more than once.
  return CrashTool{.settings = {},
                   .seed = std::move(seed),
                   .post =
                       [module, own](Host& h) {
                         std::string d = kSession + "|" + kCompany + "|\\CONTROL\\";
                         for (const std::string& o : own) d += "|" + o;
                         return h.post(module, {{"datosh", d}});
                       },
                   .stored = [file] { return Stored{{file, records_of(file, rec::ARCHIVO_NUMERACION)}}; }};
}

std::function<size_t(const Stored&)> headers_where(std::function<bool(const Record&)> done,
                                                   std::string file = kHeaders) {
  return [done, file](const Stored& s) {
    size_t n = 0;
    // The file name is the key of the snapshot, so it must be the same one given to header_tool. A
    // different name makes at() throw.
    for (const std::string& raw : s.at(file)) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.assign(raw);
      n += done(h);
    }
    return n;
  };
}

// Four headers P000001 to P000004 as `as` leaves them, the file's only ones.
void four_headers(const std::function<void(Record&)>& as) {
  std::vector<std::string> raw;
  // The entry date 20210315 suits the date repair as well as the 2021 range that the merge case
  // asks for, so one set of headers serves all the cases.
  for (int i = 1; i <= 4; ++i) {
    Record h = header("P00000" + std::to_string(i), "20210315");
    as(h);
    raw.emplace_back(h.bytes());
  }
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, raw);
}

// Each tool commits every invoice it changes: killed in its walk, it leaves
// the invoices changed before the kill as changed and the others as they
// were; the same request posted again changes the rest, each once.
TEST(InvoiceRepairKilled, EachInvoiceChangedBeforeTheKillStaysAndTheRerunFinishes) {
  // The three numbers closing each case are the invoices to change, the change at which the tool
  // is killed and the invoices already done by then. With 4, 3, 2 the kill comes at the third
  // header and the first two must stay changed.
  const KeptSteps cases[] = {
      {"bill-date-fix",
       header_tool("bill-date-fix", {},
                   [] {
                     // Without any voucher all four closed invoices are annulled, so state 2 marks
                     // the ones that are done.
                     write_records(kVouchers, rec::FACTURA_SERVICIOS, {});
                     four_headers([](Record& h) { h.put(n::ESTADO_NUM, "1"); });
                   }),
       headers_where([](const Record& h) { return h.get(n::ESTADO_NUM) == "2"; }), 4, 3, 2},
      {"bill-patient-fix",
       header_tool("bill-patient-fix", {}, [] { four_headers([](Record& h) { h.put(n::IDPAC_NUM, "12345"); }); }),
       headers_where([](const Record& h) { return h.get(n::IDPAC_NUM) == "000000000012345"; }), 4, 3, 2},
      {"bill-file-merge",
       header_tool("bill-file-merge", {"EMPRESA\\CONTROL\\KQ-NUMER.DAT", "OTRA", "20210101", "20211231"},
                   [] {
                     four_headers([](Record&) {});
                     // The target starts empty, so every header found in it was copied by the
                     // tool. That is why the condition for this case can simply be true.
                     write_records(kOtherHeaders, rec::ARCHIVO_NUMERACION, {});
                   },
                   kOtherHeaders),
       headers_where([](const Record&) { return true; }, kOtherHeaders), 4, 3, 2},
      {"bill-totals-rebuild-two",
       header_tool("bill-totals-rebuild-two", {"P", "1", "4"},
                   [] {
                     four_headers([](Record&) {});
                     // Each invoice gets one voucher of 123.45 and the headers start without
                     // totals, so that value in the first period marks an invoice as done.
                     write_records(class_file('0'), rec::FACTURA_SERVICIOS, {});
                     for (int i = 1; i <= 4; ++i)
                       voucher(class_file('0'), "01000000" + std::to_string(i), "P00000" + std::to_string(i),
                               "20210120", 12345);
                   }),
       headers_where([](const Record& h) { return h.num(n::VLR_FACT(1)) == Decimal(12345, 2); }), 4, 3, 2},
  };
  for (const KeptSteps& k : cases) expect_steps_kept(k);
}

}  // namespace
}  // namespace ips::test
