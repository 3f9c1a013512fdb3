// The objection state update over HTTP on the demo root: the endpoint
// objection-state-update for one invoice (the latest-state decision, the
// header comparison, the configured client's filing number, its refusals),
// and objection-state-batch, which runs the same update through the linked
// routine for every objection from the control year on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

namespace g = rec::glosas;
namespace h = rec::numeracion;

// These paths go through the same company-directory helper as the demo data, so the tests read and
// replace the very files the endpoints open.
const std::string kObjections = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
const std::string kHeaders = demo::Writer::company(rec::ARCHIVO_NUMERACION.default_name);
const std::string kRegcont = demo::Writer::company(rec::REGCONT.default_name);
// The body of a successful call, quotes included. Success carries no detail, so the tests look at
// the files to learn what an update did.
const std::string kDone = "\"PROCESO TERMINADO\"";

// Trims trailing blanks from each line and then demands exactly one line, so an error page or
// extra output after the closing message fails too. The start of the body goes into the failure
// text because an error page is the usual cause.
void expect_done(const Response& r, const std::string& what = "") {
  std::vector<std::string> lines;
  for (const std::string& l : lines_of(r.body)) lines.emplace_back(rtrim(l));
  EXPECT_EQ(lines, std::vector<std::string>{kDone}) << what << ": " << r.body.substr(0, 300);
}

// Scans the whole file and returns the first record whose leading bytes equal the key. It
// therefore works only for a key at the start of the record, and a shortened key would match the
// first record sharing that prefix.
std::optional<Record> find(const std::string& file, const Layout& layout, std::string_view key) {
  for (const std::string& raw : records_of(file, layout))
    if (raw.compare(0, key.size(), key) == 0) {
      Record r(layout);
      r.assign(raw);
      return r;
    }
  return std::nullopt;
}
// Callers mostly dereference the result without a check, so the invoice must already have a
// header, from the demo data or from add_header.
std::optional<Record> header_of(std::string_view invoice) { return find(kHeaders, rec::ARCHIVO_NUMERACION, invoice); }
std::optional<Record> objection_of(std::string_view llave) { return find(kObjections, rec::ARCHIVO_GLOSAS, llave); }

// A header of the invoice, its objection summary blank and zero and its
// cleared mark "XX", so that a rewrite shows.
void add_header(std::string_view invoice) {
  Record r(rec::ARCHIVO_NUMERACION);
  r.initialize();
  r.put(h::LLAVE_NUM, invoice);
  r.put(h::RADIC_NUM, "     ");
  r.put(h::FECHALEV_FIN, "XX");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, r.bytes());
}
// An update that writes the header blanks the cleared mark, while one that finds it unchanged
// leaves "XX" in place. The answer means something only if the mark was "XX" before the call,
// through add_header, mark or an explicit put.
bool rewritten(std::string_view invoice) { return header_of(invoice)->get(h::FECHALEV_FIN) == "  "; }
// Puts the mark back after a rewrite and keeps the rest of the header, so that a second update is
// compared with what the first one stored.
void mark(std::string_view invoice) {
  Record r = *header_of(invoice);
  r.put(h::FECHALEV_FIN, "XX");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, r.bytes());
}

// Values of one state of a reason line, in pesos and cents.
struct Values {
  int state;
  std::string date;
  long long objected = 0, accepted = 0, answered = 0;  // cents
};

Record objection(std::string_view llave, std::string_view invoice, std::string_view patient,
                 std::initializer_list<Values> line1, std::string_view levanta = " ", std::string_view fecha = "20240101") {
  Record r(rec::ARCHIVO_GLOSAS);
  r.initialize();
  r.put(g::LLAVE, llave);
  // The invoice takes the first seven characters of this field and the patient follows, so the
  // invoice has to keep its full width for the objection to be found under it.
  r.put(g::CTA_PACIENTE, fit(invoice, 7) + std::string(patient));
  r.put(g::FECHA, fecha);
  r.put(g::LEVANTA, levanta);
  for (const Values& v : line1) {
    // The first subscript is the reason line and the second the state. The amounts go in with two
    // decimals, so 100000 is stored as 1000.00.
    r.put(g::FECHARESP(1, v.state), v.date);
    r.set(g::VLRGLOSA(1, v.state), Decimal(v.objected, 2));
    r.set(g::VLRACEPT(1, v.state), Decimal(v.accepted, 2));
    r.set(g::VLRRESPU(1, v.state), Decimal(v.answered, 2));
  }
  return r;
}
// Storing a changed copy under the same LLAVE replaces the earlier record, which lets a test alter
// an objection between two calls.
void store(const Record& r) { put_record(kObjections, rec::ARCHIVO_GLOSAS, r.bytes()); }

// The objection summary of a header.
struct Summary {
  // The four totals are whole pesos, unlike the cents of Values. An objection of 100050 cents
  // therefore shows here as 1000.
  long long objected, answered, accepted, balance;
  std::string date;
  Decimal lifted;
  std::string lifting_date, filing;
};
Summary summary(std::string_view invoice) {
  Record r = *header_of(invoice);
  return {r.whole(h::GLOSA_NUM),     r.whole(h::RESPGLOSA_NUM), r.whole(h::TRASLGLOSA_NUM),
          r.whole(h::GLOSADISC_NUM), r.str(h::FECHAGLOSA_NUM),  r.num(h::VLRLEV_NUM),
          r.str(h::FECHALEV_NUM),    r.str(h::RADIC_NUM)};
}

class ObjectionStateUpdate : public DemoTest {
 public:
  // The fixed clock makes 2024 the current year, which the batch falls back on when the control
  // file is empty.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315101500"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Every objection of an invoice counts towards its header, so leftovers from the demo data or
    // another test would change the expected sums.
    write_records(kObjections, rec::ARCHIVO_GLOSAS, {});
  }
  static Response update(std::string_view invoice) {
    return call("objection-state-update", datosh({kSession, kCompany, "\\CONTROL\\", invoice}));
  }
};

// The latest state an objection reached decides its date and what it adds to
// the answered total; accepted values of states 2, 4 and 5 count.
struct StateCase {
  // The line amounts are in cents but the expected answered, accepted and lifted values are in
  // pesos. The lifting date has six digits, yymmdd, and is all zeros when nothing is lifted.
  const char* what;
  std::vector<Values> line1;
  const char* levanta;
  long long answered, accepted;
  const char* date;
  long long lifted;  // pesos
  const char* lifting_date;
};

// Answered values replace one another while accepted values add up: with 300 answered and 100
// accepted in state 2, then 400 and 50 in state 4, the result is 400 answered and 150 accepted.
// State 2 without an answer leaves the date of state 1, but state 5 with only an accepted value
// brings its own date. The "S" mark takes effect only together with state 5: then the full 1000
// counts as answered and the accepted 100 of state 2 is dropped.
const StateCase kStateCases[] = {
    {"state 1 only", {{1, "20240101", 100000}}, " ", 0, 0, "20240101", 0, "000000"},
    {"state 2 answered", {{1, "20240101", 100000}, {2, "20240201", 0, 10000, 30000}}, " ", 300, 100, "20240201", 0,
     "000000"},
    {"state 2 accepted, nothing answered", {{1, "20240101", 100000}, {2, "20240201", 0, 10000}}, " ", 0, 100,
     "20240101", 0, "000000"},
    {"state 4 answered over state 2",
     {{1, "20240101", 100000}, {2, "20240201", 0, 10000, 30000}, {4, "20240401", 0, 5000, 40000}},
     " ", 400, 150, "20240401", 0, "000000"},
    {"state 3 is not consulted", {{1, "20240101", 100000}, {3, "20240301", 0, 7000, 70000}}, " ", 0, 0, "20240101", 0,
     "000000"},
    {"state 5 answered", {{1, "20240101", 100000}, {4, "20240401", 0, 0, 40000}, {5, "20240501", 0, 2000, 50000}},
     " ", 500, 20, "20240501", 0, "000000"},
    {"state 5 accepted only", {{1, "20240101", 100000}, {5, "20240501", 0, 2000}}, " ", 0, 20, "20240501", 0,
     "000000"},
    {"state 5 lifted", {{1, "20240101", 100000}, {2, "20240201", 0, 10000, 30000}, {5, "20240502", 0, 0, 50000}},
     "S", 1000, 0, "20240502", 1000, "240502"},
    {"lifted without state 5", {{1, "20240101", 100000}, {4, "20240401", 0, 0, 40000}}, "S", 400, 0, "20240401", 0,
     "000000"},
    {"answered above objected", {{1, "20240101", 100000}, {2, "20240201", 0, 0, 150000}}, " ", 1500, 0, "20240201",
     0, "000000"},
};

Record state_case_objection(const StateCase& c, std::string_view llave, std::string_view invoice) {
  // The line starts empty and is filled below because objection takes an initializer list, which
  // cannot be made from the vector a case holds.
  Record o = objection(llave, invoice, "1012345678", {}, c.levanta);
  for (const Values& v : c.line1) {
    o.put(g::FECHARESP(1, v.state), v.date);
    o.set(g::VLRGLOSA(1, v.state), Decimal(v.objected, 2));
    o.set(g::VLRACEPT(1, v.state), Decimal(v.accepted, 2));
    o.set(g::VLRRESPU(1, v.state), Decimal(v.answered, 2));
  }
  return o;
}

// Each case objects 1000.00 in state 1, so that total is fixed here. The balance is objected less
// answered, with accepted values left out: 1000 objected and 1500 answered gives -500.
void expect_state_case(const StateCase& c, std::string_view invoice) {
  Summary s = summary(invoice);
  EXPECT_EQ(s.objected, 1000) << c.what;
  EXPECT_EQ(s.answered, c.answered) << c.what;
  EXPECT_EQ(s.accepted, c.accepted) << c.what;
  EXPECT_EQ(s.balance, 1000 - c.answered) << c.what;
  EXPECT_EQ(s.date, c.date) << c.what;
  EXPECT_EQ(s.lifted, Decimal::whole(c.lifted)) << c.what;
  EXPECT_EQ(s.lifting_date, c.lifting_date) << c.what;
}

TEST_F(ObjectionStateUpdate, TheLatestStateDecides) {
  for (const StateCase& c : kStateCases) {
    // Only the objections are reset between cases; the header keeps the result of the case before.
    // The case after "state 5 lifted" thus also proves that an earlier lifted value and lifting
    // date are cleared.
    write_records(kObjections, rec::ARCHIVO_GLOSAS, {});
    store(state_case_objection(c, "0001000123", "A000041"));
    expect_done(update("A000041"), c.what);
    expect_state_case(c, "A000041");
    EXPECT_EQ(summary("A000041").filing, "00123") << c.what << ": the last five digits of the objection number";
  }
}

TEST_F(ObjectionStateUpdate, TheStateTotalsAreRecomputedFromLinesOneToTwenty) {
  Record o = objection("0001000001", "A000041", "1012345678", {{1, "20240101", 100050}, {3, "20240301", 7, 8, 9}});
  o.set(g::VLRGLOSA(20, 1), Decimal(25, 2));
  o.set(g::VLRGLOSA(21, 1), Decimal(99900, 2));  // line 21 does not count
  o.set(g::VLRACEPT(2, 6), Decimal(5, 0));        // nor state 6
  o.set(g::TOTGLOSA(2), Decimal(1, 0));            // a stale total
  store(o);
  expect_done(update("A000041"));
  Record r = *objection_of("0001000001");
  EXPECT_EQ(r.num(g::TOTGLOSA(1)), Decimal(100075, 2));
  // Compared as stored characters: the last one carries both the final digit and the sign, and "@"
  // is a positive zero. The stale 1 is gone although no line holds a state 2 amount.
  EXPECT_EQ(r.get(g::TOTGLOSA(2)), "0000000000000@");
  // State 3 gets its totals like the others, even though the choice of the latest state passes it
  // over.
  EXPECT_EQ(r.num(g::TOTGLOSA(3)), Decimal(7, 2));
  EXPECT_EQ(r.num(g::TOTACEPT(3)), Decimal(8, 2));
  EXPECT_EQ(r.num(g::TOTRESPU(3)), Decimal(9, 2));
  EXPECT_EQ(r.get(g::FECHA), "20240101") << "nothing else of the objection changes";
  EXPECT_EQ(summary("A000041").objected, 1000) << "whole pesos, cents dropped";
}

// A lifted objection adds its objected total as answered and nothing as
// accepted; what the invoice's other objections added stays.
TEST_F(ObjectionStateUpdate, ALiftedObjectionKeepsTheOthersShare) {
  store(objection("0001000001", "A000041", "1", {{1, "20240101", 100000}, {2, "20240201", 0, 10000, 30000}}));
  // The second objection is lifted in state 5, so its whole 2000 counts as answered instead of the
  // 50 on the line, and its accepted 30 stays out of the header.
  store(objection("0001000002", "A000041", "2", {{1, "20240102", 200000}, {5, "20240601", 0, 3000, 5000}}, "S"));
  expect_done(update("A000041"));
  Summary s = summary("A000041");
  EXPECT_EQ(s.objected, 3000);
  EXPECT_EQ(s.answered, 300 + 2000);
  EXPECT_EQ(s.accepted, 100);
  // 3000 objected less 2300 answered; the accepted 100 is not taken off.
  EXPECT_EQ(s.balance, 700);
  EXPECT_EQ(s.lifted, Decimal::whole(2000));
  EXPECT_EQ(s.lifting_date, "240601");
  EXPECT_EQ(s.date, "20240601") << "the last objection's state date";
  EXPECT_EQ(s.filing, "00002");
  // Only the header leaves out the accepted value of a lifted objection; the objection's own total
  // still holds the 30.00.
  EXPECT_EQ(objection_of("0001000002")->num(g::TOTACEPT(5)), Decimal(3000, 2));
}

TEST_F(ObjectionStateUpdate, AnInvoiceWithoutObjections) {
  add_header("A000050");
  expect_done(update("A000050"));
  EXPECT_FALSE(rewritten("A000050")) << "zero totals, no date and a blank filing number: nothing changed";
  // The first call wrote nothing, so this header still carries "XX" and needs no new mark. The
  // values put in below differ from the zero results and force a rewrite.
  Record r = *header_of("A000050");
  r.set(h::GLOSA_NUM, 5);
  r.put(h::FECHAGLOSA_NUM, "20200101");
  r.set(h::VLRLEV_NUM, 7);
  r.put(h::FECHALEV_NUM, "200101");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, r.bytes());
  expect_done(update("A000050"));
  EXPECT_TRUE(rewritten("A000050"));
  Summary s = summary("A000050");
  EXPECT_EQ(s.objected, 0);
  EXPECT_EQ(s.balance, 0);
  EXPECT_EQ(header_of("A000050")->get(h::GLOSADISC_NUM), "00000000@");
  EXPECT_EQ(s.date, "00000000");
  EXPECT_EQ(s.lifted, Decimal());
  EXPECT_EQ(s.lifting_date, "000000");
  // With no objection to take a number from, a rewrite stores four blanks and a zero, not the five
  // blanks add_header began with.
  EXPECT_EQ(s.filing, "    0");
}

TEST_F(ObjectionStateUpdate, ASixDigitObjectionNumberRewritesTheHeaderEveryTime) {
  store(objection("0001000001", "A000041", "1", {{1, "20240101", 100000}}));
  expect_done(update("A000041"));
  // The objection is the same for both calls, so only the filing number can differ: the six digits
  // "000001" are compared with the five characters "00001" the header can hold, and they never
  // match.
  mark("A000041");
  expect_done(update("A000041"));
  EXPECT_TRUE(rewritten("A000041"));
  EXPECT_EQ(summary("A000041").filing, "00001");
}

TEST_F(ObjectionStateUpdate, ANegativeBalanceAndABlankStateDate) {
  store(objection("0001000001", "A000041", "1", {{1, "        ", 100000}, {2, "20240201", 0, 0, 150000}}));
  expect_done(update("A000041"));
  // 1000 objected less 1500 answered is -500. The digits "00000050" are followed by "P", which
  // stands for a final 0 with a negative sign.
  EXPECT_EQ(header_of("A000041")->get(h::GLOSADISC_NUM), "00000050P");
  write_records(kObjections, rec::ARCHIVO_GLOSAS, {});
  // Without state 2 the date has to come from state 1, where it is blank, and the header receives
  // zeros in its place.
  store(objection("0001000001", "A000041", "1", {{1, "        ", 100000}}));
  expect_done(update("A000041"));
  EXPECT_EQ(summary("A000041").date, "00000000");
}

TEST_F(ObjectionStateUpdate, ABillionPesosIsRefusedAndTheHeaderKept) {
  // 600 million and 400 million pesos: each fits the nine digits of the header's total, but their
  // sum of 1,000,000,000 needs ten.
  store(objection("0001000001", "A000041", "1", {{1, "20240101", 60000000000LL}}));
  store(objection("0001000002", "A000041", "2", {{1, "20240101", 40000000000LL}}));
  const std::string before(header_of("A000041")->bytes());
  expect_error_page_of(update("A000041"), "KQ-1", "09", "objection-state-update");
  EXPECT_EQ(header_of("A000041")->bytes(), before);
  // The objections are rewritten while they are being summed, before the sum is checked, so a
  // refusal does not undo their new totals.
  EXPECT_EQ(objection_of("0001000002")->num(g::TOTGLOSA(1)), Decimal(40000000000LL, 2)) << "the objections are updated";
  // Just below a billion is carried.
  Record o = *objection_of("0001000002");
  // One cent less gives 999,999,999.99, which fits once the cents are dropped.
  o.set(g::VLRGLOSA(1, 1), Decimal(39999999999LL, 2));
  store(o);
  expect_done(update("A000041"));
  EXPECT_EQ(summary("A000041").objected, 999999999);
}

TEST_F(ObjectionStateUpdate, AMissingHeaderAndMissingFiles) {
  store(objection("0001000001", "A000099", "1", {{1, "20240101", 100000}}));
  expect_error_page_of(update("A000099"), "KQ-1", "01", "objection-state-update");
  // The header is looked for only after the objections have been summed, so their totals are on
  // file even though the call ends in an error.
  EXPECT_EQ(objection_of("0001000001")->num(g::TOTGLOSA(1)), Decimal(100000, 2));
  // The files are removed in the reverse of the order they are opened, and earlier ones stay
  // missing. Each page names the newly removed file, which shows that KQ-REGCONT is opened first,
  // then KQ-AR-GLOSA, then KQ-NUMER.
  remove_file(kHeaders);
  expect_error_page_of(update("A000041"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT", "objection-state-update");
  remove_file(kObjections);
  expect_error_page_of(update("A000041"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-AR-GLOSA.DAT", "objection-state-update");
  remove_file(kRegcont);
  expect_error_page_of(update("A000041"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT", "objection-state-update");
}

// ---- the configured client ----------------------------------------------------------

class ObjectionStateClient : public ObjectionStateUpdate {
 public:
  // Hides the base suite's setup so that the server starts with the client's tax number
  // configured; the fixture's other helpers and its per-test reset stay the same.
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240315101500"}, {"radication-client-tax-number", "900123456"}}});
  }
};

TEST_F(ObjectionStateClient, TheFilingNumberComesFromTheFilingReference) {
  // The header keeps the last five of the reference's first six characters,
  // so that it counts as changed on every call.
  Record o = objection("0001000001", "A000041", "1", {{1, "20240101", 100000}});
  // The first six characters are "912345", and the last five of those, "12345", are what the
  // header keeps.
  o.put(g::RADICACION, "912345RESTO");
  store(o);
  expect_done(update("A000041"));
  EXPECT_EQ(summary("A000041").filing, "12345");
  mark("A000041");
  expect_done(update("A000041"));
  EXPECT_TRUE(rewritten("A000041"));

  // A header that already holds the first five characters of a reference of
  // five, the whole-peso totals, the date and the lifted value is unchanged;
  // a sum with cents never equals the whole pesos kept.
  o.put(g::RADICACION, "12345");
  store(o);
  Record r = *header_of("A000041");
  r.put(h::RADIC_NUM, "12345");
  // The calls before this one blanked the mark, so it has to be set again for an untouched header
  // to show.
  r.put(h::FECHALEV_FIN, "XX");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, r.bytes());
  expect_done(update("A000041"));
  EXPECT_FALSE(rewritten("A000041"));
  // The sum becomes 1000.50 while the header holds 1000. The mark is still "XX" because the
  // previous call wrote nothing.
  o.set(g::VLRGLOSA(1, 1), Decimal(100050, 2));
  store(o);
  expect_done(update("A000041"));
  EXPECT_TRUE(rewritten("A000041"));

  // Invoices of prefix C, E and U take the objection number.
  for (const char* invoice : {"C000001", "E000001", "U000001"}) {
    add_header(invoice);
    Record c = objection("0001000777", invoice, "1", {{1, "20240101", 100}});
    // A reference unlike the objection number, so that "00777" can only have come from the
    // objection's key.
    c.put(g::RADICACION, "99999");
    store(c);
    expect_done(update(invoice));
    EXPECT_EQ(summary(invoice).filing, "00777") << invoice;
  }
}

// The header counts as unchanged only when its totals, filing number, date
// and lifted value all equal what the update worked out; the balance and the
// lifting date are written, never compared.
TEST_F(ObjectionStateClient, TheHeaderComparison) {
  Record o = objection("0001000001", "A000041", "1", {{1, "20240101", 100000}, {2, "20240201", 0, 10000, 30000}});
  o.put(g::RADICACION, "12345");
  store(o);
  expect_done(update("A000041"));
  // Taken after a real update, so it already holds what the next one works out: 1000 objected, 300
  // answered, 100 accepted and the date 20240201. Each case then spoils a single field.
  Record base = *header_of("A000041");
  base.put(h::RADIC_NUM, "12345");
  base.put(h::FECHALEV_FIN, "XX");
  struct Case {
    const char* what;
    // The value is written as the field's stored characters, sign included, which is why signed
    // fields end in a letter or "@".
    Field field;
    std::string value;
    bool rewritten;
  } cases[] = {
      {"as worked out", h::RADIC_NUM, "12345", false},
      {"objected total", h::GLOSA_NUM, "000000999", true},
      {"answered total", h::RESPGLOSA_NUM, "000000001", true},
      {"accepted total", h::TRASLGLOSA_NUM, "000000001", true},
      {"filing number", h::RADIC_NUM, "12346", true},
      {"objection date", h::FECHAGLOSA_NUM, "20240202", true},
      {"lifted value", h::VLRLEV_NUM, "0000000000001@", true},
      {"balance", h::GLOSADISC_NUM, "00000000A", false},
      {"lifting date", h::FECHALEV_NUM, "991231", false},
  };
  for (const Case& c : cases) {
    // A fresh copy for every case, so that a rewrite or a spoiled field cannot carry over into the
    // next one.
    Record r = base;
    r.put(c.field, c.value);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, r.bytes());
    expect_done(update("A000041"), c.what);
    EXPECT_EQ(rewritten("A000041"), c.rewritten) << c.what;
    if (c.rewritten) {
      // A rewrite restores the whole summary, so the right answered total is back even in the case
      // that spoiled it.
      EXPECT_EQ(summary("A000041").answered, 300) << c.what;
    }
  }
  // A sixth character in the reference, or cents in a sum, never compare equal.
  for (auto [reference, cents] : {std::pair{"123456", 100000LL}, std::pair{"12345", 100050LL}}) {
    Record x = o;
    x.put(g::RADICACION, reference);
    x.set(g::VLRGLOSA(1, 1), Decimal(cents, 2));
    store(x);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, base.bytes());
    expect_done(update("A000041"), reference);
    EXPECT_TRUE(rewritten("A000041")) << reference << " " << cents;
  }
}

// ---- the batch -----------------------------------------------------------------------------

class ObjectionStateBatch : public ObjectionStateUpdate {
 protected:
  static Response batch(std::string_view run) {
    return call("objection-state-batch", datosh({kSession, kCompany, "\\CONTROL\\", run}));
  }
  // Replaces the control file with a single record whose date, yymmdd, follows twenty filler
  // digits. Only the two-digit year varies between tests.
  static void control_year(std::string_view yy) {
    write_records(kRegcont, rec::REGCONT, {std::string(20, '0') + std::string(yy) + "0101"});
  }
};

TEST_F(ObjectionStateBatch, WalksFromTheFirstOfJanuaryOfTheControlYear) {
  control_year("21");
  for (const char* invoice : {"A000060", "A000061", "A000062"}) add_header(invoice);
  // Objections 1 and 2 lie on either side of the start date, 1 January 2021. Objection 3 is also
  // too old to be handed over, but it shares its invoice with objection 2.
  store(objection("0001000001", "A000060", "1", {{1, "20201231", 100000}}, " ", "20201231"));
  store(objection("0001000002", "A000061", "1", {{1, "20210101", 200000}}, " ", "20210101"));
  store(objection("0001000003", "A000061", "2", {{1, "20201231", 300000}}, " ", "20201231"));
  store(objection("0001000004", "A000062", "1", {{1, "20301231", 400000}}, " ", "20301231"));
  for (const char* run : {"1", "", " "}) {
    expect_done(batch(run), run);
    EXPECT_FALSE(rewritten("A000061")) << "run flag '" << run << "' runs nothing";
  }
  // A flag that starts with "2" runs the update, and the extra character does not prevent it.
  expect_done(batch("23"));
  EXPECT_FALSE(rewritten("A000060")) << "an objection of the year before is not handed over";
  // The update works on a whole invoice, so handing over objection 2 also sums objection 3: 2000 +
  // 3000.
  EXPECT_EQ(summary("A000061").objected, 5000) << "its invoice's objections of the year before count";
  EXPECT_EQ(objection_of("0001000003")->num(g::TOTGLOSA(1)), Decimal(300000, 2));
  EXPECT_EQ(summary("A000062").objected, 4000) << "later years too, to the end of the file";

  // Year 99 is read as 2099 and refused. The same error under flag "1" shows that the year is
  // checked before the flag is looked at.
  control_year("99");
  expect_error_page_of(batch("2"), "KQ-1", "08", "objection-response-letter", "2099");
  expect_error_page_of(batch("1"), "KQ-1", "08", "objection-response-letter", "2099, whatever the flag");
}

// The routine decides as the endpoint does: the same cases, one invoice
// each, in one run of the batch.
TEST_F(ObjectionStateBatch, TheLatestStateDecidesAsInTheEndpoint) {
  int k = 0;
  for (const StateCase& c : kStateCases) {
    const std::string invoice = "B" + digits(++k, 6);
    add_header(invoice);
    store(state_case_objection(c, "0002" + digits(k, 6), invoice));
  }
  // One run handles all the cases in turn, so a lifted value or accepted sum left over from one
  // invoice would show in the next.
  expect_done(batch("2"));
  // Counting starts again from the beginning so that each case is paired with the invoice number
  // it was given in the first loop.
  k = 0;
  for (const StateCase& c : kStateCases) expect_state_case(c, "B" + digits(++k, 6));
}

TEST_F(ObjectionStateBatch, AnEmptyControlFileStartsInTheCurrentYear) {
  write_records(kRegcont, rec::REGCONT, {});
  for (const char* invoice : {"A000060", "A000061"}) add_header(invoice);
  // The two dates are one day apart around 1 January 2024, the start of the year the fixed clock
  // gives.
  store(objection("0001000001", "A000060", "1", {{1, "20231231", 100000}}, " ", "20231231"));
  store(objection("0001000002", "A000061", "1", {{1, "20240101", 200000}}, " ", "20240101"));
  expect_done(batch("2"));
  EXPECT_FALSE(rewritten("A000060"));
  EXPECT_TRUE(rewritten("A000061"));
}

TEST_F(ObjectionStateBatch, TheFirstFailingCallStopsTheWalk) {
  control_year("21");
  for (int i = 1; i <= 6; ++i) {
    std::string invoice = "A00007" + std::to_string(i);
    add_header(invoice);
    long long cents = i == 5 ? 100000000000LL : 100000;  // the fifth a billion pesos
    // The rising dates set the order of the walk, so the failing fifth invoice comes after four
    // good ones and before one that must stay untouched.
    store(objection("000100000" + std::to_string(i), invoice, "1", {{1, "20210101", cents}}, " ",
                    "2021010" + std::to_string(i)));
  }
  // Dated with the first objection, so the walk meets it before the failing one. The endpoint
  // answers error 01 for such an invoice, but here the walk goes on.
  store(objection("0001000009", "A000099", "1", {{1, "20210101", 1}}, " ", "20210101"));  // no header: no failure
  expect_error_page_of(batch("2"), "KQ-2", "09", "NOM-NUMER-LNK");
  // Headers written before the failure stay written; the batch does not roll back earlier calls.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(rewritten("A00007" + std::to_string(i))) << i;
  EXPECT_FALSE(rewritten("A000075"));
  EXPECT_FALSE(rewritten("A000076")) << "no call after the failure";
  EXPECT_EQ(objection_of("0001000005")->num(g::TOTGLOSA(1)), Decimal(100000000000LL, 2))
      << "the failing call's objections stay brought up to date";
  EXPECT_TRUE(objection_of("0001000006")->num(g::TOTGLOSA(1)).is_zero()) << "the objection after it is not";

  remove_file(kHeaders);
  expect_error_page_of(batch("2"), "KQ-2", "35", "NOM-NUMER-LNK", "a file failure of the routine");
  // The headers are still missing, yet the page names this file: the batch fails on its own files
  // before it calls the routine. Such a failure shows the file's path, while one inside the
  // routine is reported under KQ-2.
  remove_file(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"));
  expect_error_page_of(batch("2"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT", "objection-response-letter");
}

TEST_F(ObjectionStateBatch, MissingFilesOfTheBatch) {
  remove_file(kObjections);
  expect_error_page_of(batch("2"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-AR-GLOSA.DAT", "objection-response-letter");
  // KQ-AR-GLOSA is still missing, so naming KQ-REGCONT here shows that the batch opens the control
  // file first.
  remove_file(kRegcont);
  expect_error_page_of(batch("2"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT", "objection-response-letter");
}

}  // namespace
}  // namespace ips::test
