// The batch postings over HTTP on the demo root, with the real posting
// routines on a small company: invoice-posting-batch (a range in state "1"
// from the control year on), invoice-posting-contab (a range of one payer or
// of all, by header and discharge date) and open-invoice-posting (the open
// invoices of the seven months up to an ended control month).  Ranges,
// skips, the answer lines byte by byte, the routine's failure at the fifth
// invoice, the operator the routines check, the frame's answers.
#include <gtest/gtest.h>

#include "platform/files/record_file.h"
#include "platform/files/windows_name.h"

#include "records/archivo-usunet.h"
#include "tests/e2e/posting_support.h"
#include "tests/e2e/refused_write_support.h"

namespace ips::test {
namespace {

using namespace posting_data;

constexpr long long kOtherPayer = 800999888LL;

// The control record: year and control period.
void lay_control_year(int year, std::string_view yymmdd) {
  Record r(rec::REGCONT);
  r.initialize();
  r.put(rec::regcont::INICIO, "CONTROL DEMO");
  r.set(rec::regcont::ANO_CONTROL, year);
  r.put(rec::regcont::FECHA_CONTROL, yymmdd);
  write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {std::string(r.bytes())});
}

// The journal lines whose document is the invoice.
size_t posted_lines(std::string_view invoice) {
  size_t count = 0;
  Record r(rec::MOVIMIENTO_DIARIO);
  for (const std::string& raw : records_of(kJournal, rec::MOVIMIENTO_DIARIO)) {
    r.assign(raw);
    count += r.get(m::DOCUMENTO) == invoice;
  }
  return count;
}

// The lines of a list answer, each without its trailing blanks.
std::vector<std::string> list(const Response& r) { return filled_lines_of(r.body); }

// An invoice with one service voucher of 500.00 (class `cls`: 5 outpatient,
// 4 hospital).
void invoice(std::string_view key, int n, char cls, std::string_view admission = "20240310",
             std::string_view discharge = "20240314", long long payer = kPayer, char state = '1') {
  Record h = header(key, admission, discharge);
  h.put(n::COSTO_NUM, "05  ");
  h.set(n::NIT_NUM, payer);
  h.put(n::ESTADO_NUM, std::string(1, state));
  put_header(h);
  Record v = voucher(std::string("01") + cls + digits(n, 6), key, "890201", Decimal(50000, 2));
  v.set(fs::NIT, payer);
  put_voucher(v);
}

// A header with a copayment whose payment table is full: the posting
// routine's header update refuses it ("09") after the voucher's lines.
void full_payment_table(std::string_view key) {
  Record h = stored_header(key);
  h.set(n::COPAGOS_NUM, 80000);
  for (int e = 1; e <= n::kPayments; ++e) {
    h.put(n::FECHA_ABON(e), "20230101");
    h.put(n::SECU_ABON(e), "1R" + digits(e, 6) + "001");
    h.set(n::VLR_ABON(e), Decimal(100, 0));
  }
  put_header(h);
}

class BatchPosting : public DemoTest {
 public:
  static Response run(const std::string& module, const std::string& datosh_value) { return call(module, datosh_value); }
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320100000"},
                             {"privileged-posting-operator", "JEFE"},
                             {"posting-company-c4", "900123999"},
                             {"direct-receivable-companies", "900123457"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_company('3', "N");
    lay_control_year(2024, "240315");
    lay_masters();
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  }
};

// ---- invoice-posting-batch -------------------------------------------------------

Response batch(std::string_view first, std::string_view last, std::string_view op = "OPE1") {
  return BatchPosting::run("invoice-posting-batch", datosh({kSession, kCompany, "\\CONTROL\\", first, last, op}));
}

// The posting line as the list sends it: 280 characters (the list's lines
// come without their trailing blanks).
struct Reported {
  std::string fact2, llave2, cuenta, cups;
};
std::string batch_line(std::string_view key, std::string_view state, std::string_view est, std::string_view msj,
                       const Reported& r, char separator) {
  std::string l = "{\"LLAVENUM\":\"" + fit(key, 7) + "\",\"ESTADONUM\": \"" + fit(state, 1) +
                  "\",\"FACT2\":    \"" + fit(r.fact2, 7) + "\",\"LLAVE2\":   \"" + fit(r.llave2, 9) +
                  "\",\"CTACONTAB2\": \"" + fit(r.cuenta, 11) + "\",\"CUPS2\":    \"" + fit(r.cups, 18) +
                  "\",\"EST\":      \"" + fit(est, 2) + "\",\"MSJ\":      \"" + fit(msj, 35) +
                  "\",\"MSJ_DOS\":  \"" + fit("", 25) + "\",\"SECU\":     \"" + fit("", 11) + "\"}" + separator;
  return l;
}
// What the routine reports of an invoice of invoice(): the voucher line
// whose revenue account the demo chart lacks.
Reported reported(std::string_view key, int n) {
  return {std::string(key), "01500000" + std::to_string(n), "41250100001", "890201"};
}

TEST_F(BatchPosting, RangePostsStateOneFromTheControlYearAndSkipsTheRest) {
  invoice("A000001", 1, '5');
  invoice("A000002", 2, '5');
  invoice("A000003", 3, '5', "20240310", "20240314", kPayer, '2');   // state 2
  invoice("A000004", 4, '5', "20231210", "20231214");                // discharged in 2023
  invoice("A000005", 5, '5', "20240310", "00000000");                // not discharged: year 0
  invoice("A000006", 6, '5');
  invoice("A000007", 7, '5');                                        // beyond the range
  const std::string before = std::string(stored_header("A000001").bytes());
  Response r = batch("A000001", "A000006");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> raw = lines_of(r.body);
  ASSERT_EQ(raw.size(), 6u) << r.body;
  EXPECT_EQ(raw[0], "{\"FACTA\":[");
  const std::string first = batch_line("A000001", "1", "00", "CONTABILIZA COMP", reported("A000001", 1), ',');
  EXPECT_EQ(first.size(), 280u);
  EXPECT_EQ(raw[1], first);
  EXPECT_EQ(raw[2], batch_line("A000002", "1", "00", "CONTABILIZA COMP", reported("A000002", 2), ','));
  EXPECT_EQ(raw[3], batch_line("A000006", "1", "00", "CONTABILIZA COMP", reported("A000006", 6), ','));
  EXPECT_EQ(raw[4], rtrim(batch_line(" 000000", " ", "00", "", {}, ' ')));
  EXPECT_EQ(raw[5], "]}");
  // Each posted invoice has its voucher and its header rewritten by the
  // routine: the walk went on past the headers the routine rewrote.
  EXPECT_NE(std::string(stored_header("A000001").bytes()), before);
  for (const char* k : {"A000001", "A000002", "A000006"}) EXPECT_GT(posted_lines(k), 0u) << k;
  for (const char* k : {"A000003", "A000004", "A000005", "A000007"}) EXPECT_EQ(posted_lines(k), 0u) << k;
}

TEST_F(BatchPosting, RangeEdges) {
  invoice("A000001", 1, '5');
  invoice("A000002", 2, '5');
  struct Case {
    const char* first;
    const char* last;
    std::vector<std::string> posted;
  } cases[] = {
      {"A000002", "A000001", {}},                      // last below first
      {"A000001", "", {}},                             // blank last key
      {"", "A000001", {"A000001"}},                    // blank first key: the first invoice
      {"A000002", "A000002", {"A000002"}},             // the last key itself
      {"A000000", "A999999", {"A000001", "A000002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ".." + c.last);
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    std::vector<std::string> l = list(batch(c.first, c.last));
    ASSERT_EQ(l.size(), 3 + c.posted.size());
    for (size_t i = 0; i < c.posted.size(); ++i) EXPECT_EQ(l[1 + i].substr(13, 7), c.posted[i]);
    EXPECT_EQ(l.back(), "]}");
  }
  ErrorPage e = error_page(batch("A000003", "A999999").body);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "08");
  EXPECT_EQ(e.programa_id, "invoice-posting-batch");
}

TEST_F(BatchPosting, TheFirstRoutineFailureAnswersAloneAndTheEarlierPostingsStay) {
  for (int i = 1; i <= 6; ++i) invoice("A00000" + std::to_string(i), i, '5');
  full_payment_table("A000005");
  Response r = batch("A000001", "A000006");
  ErrorPage e = error_page(r.body);
  ASSERT_TRUE(e.parsed) << r.body;
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "09");
  EXPECT_FALSE(e.programa_id.empty());
  for (const char* k : {"A000001", "A000002", "A000003", "A000004"}) EXPECT_GT(posted_lines(k), 0u) << k;
  EXPECT_EQ(posted_lines("A000005"), 0u);
  EXPECT_EQ(posted_lines("A000006"), 0u);
}

// The routines check the operator of the request's session: the
// privileged operator named by the request does not open a locked period.
TEST_F(BatchPosting, TheSessionsOperatorNotTheRequestsPassesTheLock) {
  invoice("A000001", 1, '5');
  Record lock(rec::MOVIMIENTO_DIARIO);
  lock.initialize();
  lock.put(m::COMPROBANTE, "99999999999");
  lock.put(m::COSTO, "1   ");
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, {std::string(lock.bytes())});
  std::vector<std::string> l = list(batch("A000001", "A000001", "JEFE"));
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(posted_lines("A000001"), 0u);
}

TEST_F(BatchPosting, FileAnswersCarryTheFilesTags) {
  invoice("A000001", 1, '5');
  write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {});
  ErrorPage e = error_page(batch("A000001", "A000001").body);
  EXPECT_EQ(e.statuscode, "10");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT");
  EXPECT_EQ(e.programa_id, "FDREGC");
  EXPECT_EQ(posted_lines("A000001"), 0u);
  remove_file(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"));
  e = error_page(batch("A000001", "A000001").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "FDREGC");
  lay_control_year(2024, "240315");
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {});
  e = error_page(batch("A000001", "A000001").body);
  EXPECT_EQ(e.statuscode, "10");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT");
  EXPECT_EQ(e.programa_id, "FDUSU");
  lay_company('3', "N");
  remove_file(kHeaders);
  e = error_page(batch("A000001", "A000001").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "FDNUMER");
  // A path piece that leaves the company root names no file.
  e = error_page(call("invoice-posting-batch", datosh({kSession, kCompany, "\\..\\..\\", "A000001", "A000001"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "FDREGC");
}

TEST_F(BatchPosting, AMissingWebConfigurationIsCreatedAndAnswered) {
  remove_file(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT");
  ErrorPage e = error_page(batch("A000001", "A000001").body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "Kq");
  std::vector<std::string> made = records_of(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].substr(0, 3), "0. ");
  e = error_page(call("invoice-posting-batch", datosh({"999999999999999XXXXXXXXXXXXXX", kCompany})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
}

// ---- invoice-posting-contab --------------------------------------------------------

Response contab(std::string_view first, std::string_view last, std::string_view start, std::string_view end,
                std::string_view selector) {
  return BatchPosting::run("invoice-posting-contab",
                        datosh({kSession, kCompany, "\\CONTROL\\", first, last, start, end, selector, "XXXX"}));
}

std::string contab_line(std::string_view key, std::string_view admission, std::string_view discharge,
                        std::string_view est, std::string_view msj, std::string_view last_account,
                        std::string_view digit, char separator) {
  return "{\"ESTADO\":\"  \",\"LLAVENUM\":  \"" + fit(key, 7) + "\",\"FECHAING\": \"" + fit(admission, 8) +
         "\",\"FECHARET\": \"" + fit(discharge, 8) + "\",\"FACT2\":    \"" + fit("", 7) + "\",\"LLAVE2\":   \"" +
         fit("", 9) + "\",\"CTACONTAB2\":\"" + fit("", 12) + "\",\"CUPS2\":    \"" + fit("", 18) +
         "\",\"EST\":      \"" + fit(est, 2) + "\",\"MSJ\":      \"" + fit(msj, 35) + "\",\"CONTAB_TAB\":\"" +
         fit(last_account, 11) + "\",\"CONTAB_TAB\":\"" + fit(digit, 1) + "\"}" + separator;
}

TEST_F(BatchPosting, ContabSelectsByPayerAndDatesWhateverTheState) {
  invoice("P000001", 1, '4', "20240310", "20240314");
  invoice("P000002", 2, '4', "20240310", "20240314", kOtherPayer);
  invoice("P000003", 3, '4', "20240331", "00000000", kPayer, '2');  // header date on the range end, state 2
  invoice("P000004", 4, '4', "20240401", "20240402");               // header date after the range end
  invoice("P000005", 5, '4', "20240201", "20240229");               // discharged before the range start
  invoice("P000006", 6, '4', "20240201", "20240301");               // discharged on the range start
  struct Case {
    const char* selector;
    std::vector<std::string> posted;
  } cases[] = {{"99", {"P000001", "P000002", "P000003", "P000006"}},
               {"0000000099", {"P000001", "P000002", "P000003", "P000006"}},
               {"800999888", {"P000002"}},
               {"", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    std::vector<std::string> l = list(contab("P000001", "P999999", "20240301", "20240331", c.selector));
    ASSERT_EQ(l.size(), 3 + c.posted.size());
    for (size_t i = 0; i < c.posted.size(); ++i) {
      EXPECT_EQ(l[1 + i].substr(29, 7), c.posted[i]);
      EXPECT_GT(posted_lines(c.posted[i]), 0u) << c.posted[i];
    }
    EXPECT_EQ(l.back(), "]}");
  }
}

TEST_F(BatchPosting, ContabLinesCarryBothContabTabs) {
  invoice("P000001", 1, '4');
  Response r = contab("P000001", "P000001", "20240301", "20240331", "99");
  std::vector<std::string> raw = lines_of(r.body);
  ASSERT_EQ(raw.size(), 4u) << r.body;
  EXPECT_EQ(raw[0], "{\"CONTAB\":[");
  const std::string line = raw[1];
  ASSERT_EQ(line.size(), 303u);
  EXPECT_EQ(line.substr(0, 256), contab_line("P000001", "20240310", "20240314", "00", "CONTABILIZA COMP", "", "0", ',')
                                     .substr(0, 256));
  EXPECT_EQ(line.substr(256, 16), "\",\"CONTAB_TAB\":\"");
  EXPECT_EQ(line.substr(283, 20), "\",\"CONTAB_TAB\":\"0\"},");
  EXPECT_EQ(raw[2], rtrim(contab_line(" 000000", "00000000", "00000000", "00", "", "", "0", ' ')));
  EXPECT_EQ(raw[3], "]}");
}

TEST_F(BatchPosting, ContabDefaultPrefixAndItsErrors) {
  invoice("P000001", 1, '4');
  invoice("Q000001", 2, '4');
  // A first key without prefix letter starts at "P" (or "Q" for C4); a last
  // key without one stops at the first invoice.
  std::vector<std::string> l = list(contab(" 000001", "Z999999", "20240301", "20240331", "99"));
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[1].substr(29, 7), "P000001");
  l = list(contab("P000001", " 999999", "20240301", "20240331", "99"));
  EXPECT_EQ(l.size(), 3u);
  lay_company('3', "N", 900123999LL);
  l = list(contab(" 000001", "Z999999", "20240301", "20240331", "99"));
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[1].substr(29, 7), "Q000001");
  ErrorPage e = error_page(contab("R000001", "Z999999", "20240301", "20240331", "99").body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "08");
  EXPECT_EQ(e.programa_id, "invoice-posting-contab");
}

// Under scheme 2 a company of direct receivables posts a capitation child's
// total on the capitation account, which that scheme lacks: the hospital
// routine refuses the invoice ("09").
void capitation_child(std::string_view key) {
  Record h = stored_header(key);
  h.put(n::FACTCAPIT_NUM, "P000099");
  put_header(h);
}

TEST_F(BatchPosting, ContabRoutineFailureAtTheFifthInvoice) {
  lay_company('2', "N", 900123457LL);
  for (int i = 1; i <= 6; ++i) invoice("P00000" + std::to_string(i), i, '4');
  capitation_child("P000005");
  ErrorPage e = error_page(contab("P000001", "P999999", "20240301", "20240331", "99").body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "09");
  for (const char* k : {"P000001", "P000002", "P000003", "P000004"}) EXPECT_GT(posted_lines(k), 0u) << k;
  // The refused invoice keeps no line of the posting refused: its revenue
  // line, written before the refusal of its total, is taken back.
  EXPECT_EQ(posted_lines("P000005"), 0u);
  EXPECT_EQ(posted_lines("P000004"), 2u);
  EXPECT_EQ(posted_lines("P000006"), 0u);
}

// A run commits its postings invoice by invoice: whichever invoice is
// refused, the first of a run, the sixteenth or the seventeenth, every
// invoice before it stays posted whole, the refused one keeps no line of
// the posting refused and none after it is posted; a run without a refusal
// posts every invoice.
TEST_F(BatchPosting, ContabRefusalAnywhereLeavesEveryInvoiceBeforeItPosted) {
  lay_company('2', "N", 900123457LL);
  constexpr int kInvoices = 20;
  auto key = [](int i) { return "P" + digits(i, 6); };
  for (int i = 1; i <= kInvoices; ++i) invoice(key(i), i, '4');
  for (int refused : {1, 16, 17, 0}) {
    SCOPED_TRACE(refused);
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    Record kept = refused ? stored_header(key(refused)) : Record(rec::ARCHIVO_NUMERACION);
    if (refused) capitation_child(key(refused));
    Response r = contab("P000001", "P999999", "20240301", "20240331", "99");
    if (refused) {
      EXPECT_EQ(error_page(r.body).datosrecibidos, "09");
      put_header(kept);
    } else {
      EXPECT_EQ(list(r).size(), 3u + kInvoices);
    }
    std::string lines;
    for (int i = 1; i <= kInvoices; ++i) lines += std::to_string(posted_lines(key(i)));
    const int posted = refused ? refused - 1 : kInvoices;
    EXPECT_EQ(lines, std::string(posted, '2') + std::string(kInvoices - posted, '0'));
  }
}

// At every commit of a run the journal lines go in one transaction with the
// headers that record them, so that a journal that cannot be written, or a
// header, never leaves a header posted without its lines or lines without
// their header: a header the store refuses fails its invoice's commit
// whole, the invoices before it posted whole.
TEST_F(BatchPosting, ContabCommitsTheJournalWithTheHeadersThatRecordIt) {
  lay_company('2', "N", 900123457LL);
  for (int i = 1; i <= 16; ++i) invoice("P" + digits(i, 6), i, '4');
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
  const Record last = stored_header("P000016");
  {
    RefusedWrite refused(kHeaders, "P000016");
    ErrorPage e = error_page(contab("P000001", "P999999", "20240301", "20240331", "99").body);
    ASSERT_TRUE(e.parsed);
    EXPECT_NE(e.statuscode, "00");
  }
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(posted_lines("P" + digits(i, 6)), 2u) << i;
  EXPECT_EQ(posted_lines("P000016"), 0u);
  EXPECT_EQ(stored_header("P000016").bytes(), last.bytes());
  // Sent again, the run posts the last invoice whole.
  EXPECT_EQ(list(contab("P000001", "P999999", "20240301", "20240331", "99")).size(), 3u + 16);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(posted_lines("P" + digits(i, 6)), 2u) << i;
}

// ---- open-invoice-posting ---------------------------------------------------------------

Response open_posting(std::string_view reference) {
  return BatchPosting::run("open-invoice-posting", datosh({kSession, kCompany, "\\CONTROL\\", reference, "XXXX"}));
}

TEST_F(BatchPosting, OpenPostingWalkStartsSixMonthsBeforeTheControlMonth) {
  struct Case {
    int year;
    const char* period;
    const char* start;
  } cases[] = {{2024, "240615", "20231201"}, {2024, "240731", "20240101"}, {2024, "241231", "20240601"},
               {2024, "240131", "20230701"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    lay_control_year(c.year, c.period);
    std::vector<std::string> l = list(open_posting("20991231"));
    // No header at or after the walk start: the "8 " line alone.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], "{\"FACTABIERTAS\":[");
    EXPECT_EQ(l[1].substr(0, 37), std::string("{\"ESTADO\":\"8 \",\"FECHAINI\":  \"") + c.start);
    EXPECT_NE(l[1].find("\"FECHAALFA\":\"CONTROL DEMO    " + std::to_string(c.year) + "\""), std::string::npos);
    EXPECT_EQ(l[1].substr(l[1].size() - 27),
              std::string("\"FECHAFIN\":     \"") + std::to_string(c.year) + std::string(c.period).substr(2) + "\"}");
    EXPECT_EQ(l[2], "]}");
  }
}

// Stored quotes, backslashes and control bytes of the control text go out
// by the JSON value rule; its "*" stays a "*".
TEST_F(BatchPosting, OpenPostingLineValuesStayJson) {
  Record r(rec::REGCONT);
  r.initialize();
  r.put(rec::regcont::INICIO, std::string("CT\"R*L\\X\0Y", 10));
  r.set(rec::regcont::ANO_CONTROL, 2024);
  r.put(rec::regcont::FECHA_CONTROL, "240331");
  write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {std::string(r.bytes())});
  std::vector<std::string> l = list(open_posting("20991231"));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_NE(l[1].find("\"FECHAALFA\":\"CT R*L/X Y      2024\""), std::string::npos) << l[1];
}

TEST_F(BatchPosting, OpenPostingRefusesAMonthNotEnded) {
  lay_control_year(2024, "240331");
  for (const char* reference : {"20240331", "20240301", ""}) {
    ErrorPage e = error_page(open_posting(reference).body);
    EXPECT_EQ(e.statuscode, "KQ-2") << reference;
    EXPECT_EQ(e.datosrecibidos, "Este mes aun no ha terminado!");
    EXPECT_EQ(e.programa_id, "open-invoice-posting");
  }
  // Only the first 100 characters of "datosh" are read: a reference date
  // behind them is blank.
  const std::string path = "\\CONTROL\\" + std::string(40, ' ');
  EXPECT_EQ(list(call("open-invoice-posting", datosh({kSession, kCompany, path, "20240401"}))).size(), 3u);
  const std::string beyond = datosh({kSession, kCompany, path + std::string(15, ' '), "20240401"});
  ErrorPage e = error_page(call("open-invoice-posting", beyond).body);
  EXPECT_EQ(e.datosrecibidos, "Este mes aun no ha terminado!");
}

TEST_F(BatchPosting, OpenPostingSelectsTheOpenInvoices) {
  lay_control_year(2024, "240331");  // walk from 20230901
  invoice("P000001", 1, '4', "20230901", "20231120");  // on the walk start: posted
  invoice("A000002", 2, '4', "20240110", "20240220");  // prefix A: never
  invoice("P000003", 3, '4', "20240401", "20240410");  // after the control date
  invoice("P000004", 4, '4', "20240110", "20230820");  // discharged before the walk
  invoice("P000005", 5, '4', "20240110", "20000101");  // discharge before 2001: none
  invoice("P000006", 6, '4', "20240110", "20240315");  // discharged in the control month
  invoice("P000007", 7, '4', "20240110", "20240125");  // discharged in its own month
  invoice("Z000008", 8, '4', "20240331", "00000000");  // on the control date, not discharged
  invoice("T000009", 9, '4', "20240210", "20240410");  // discharged after the control month
  invoice("P000010", 10, '4', "20230831", "20231120"); // before the walk start
  Response r = open_posting("20240401");
  std::vector<std::string> raw = lines_of(r.body);
  std::vector<std::string> posted;
  for (size_t i = 1; i + 2 < raw.size(); ++i) {
    posted.push_back(raw[i].substr(53, 7));
    EXPECT_EQ(raw[i].substr(0, 37), "{\"ESTADO\":\"00\",\"FECHAINI\":  \"20230901");
    EXPECT_EQ(raw[i].substr(400, 2), "},");
  }
  EXPECT_EQ(posted, (std::vector<std::string>{"P000001", "P000005", "T000009", "Z000008"}));
  for (const std::string& k : posted) EXPECT_GT(posted_lines(k), 0u) << k;
  for (const char* k : {"A000002", "P000003", "P000004", "P000006", "P000007", "P000010"})
    EXPECT_EQ(posted_lines(k), 0u) << k;
  ASSERT_GE(raw.size(), 3u);
  const std::string closing = raw[raw.size() - 2];
  EXPECT_EQ(closing.substr(0, 37), "{\"ESTADO\":\"  \",\"FECHAINI\":  \"00000000");
  EXPECT_NE(closing.find("\"FECHAALFA\":\"                0000\""), std::string::npos);
  EXPECT_EQ(closing.substr(390), "\"00000000\"}");
  EXPECT_EQ(rtrim(raw.back()), "]}");
}

TEST_F(BatchPosting, OpenPostingRoutineFailure) {
  lay_control_year(2024, "240331");
  lay_company('2', "N", 900123457LL);
  for (int i = 1; i <= 6; ++i) invoice("P00000" + std::to_string(i), i, '4', "20240110", "20240220");
  capitation_child("P000005");
  ErrorPage e = error_page(open_posting("20240401").body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "09");
  for (const char* k : {"P000001", "P000002", "P000003", "P000004"}) EXPECT_GT(posted_lines(k), 0u) << k;
  // The refused invoice keeps no line of the posting refused: its revenue
  // line, written before the refusal of its total, is taken back.
  EXPECT_EQ(posted_lines("P000005"), 0u);
  EXPECT_EQ(posted_lines("P000004"), 2u);
  EXPECT_EQ(posted_lines("P000006"), 0u);
}

// ---- a refusal after the first change, in each of the three -----------------

// The journal lines of an invoice (their document) and its header, as stored.
std::vector<std::string> document_lines(std::string_view invoice) {
  std::vector<std::string> out;
  Record r(rec::MOVIMIENTO_DIARIO);
  for (const std::string& raw : records_of(kJournal, rec::MOVIMIENTO_DIARIO)) {
    r.assign(raw);
    if (r.get(m::DOCUMENTO) == invoice) out.push_back(raw);
  }
  return out;
}
std::string header_bytes(std::string_view invoice) { return std::string(stored_header(invoice).bytes()); }

// Each run first posts its three invoices.  Then the first invoice's voucher
// changes, so that its posting anew differs, and the second gets vouchers
// whose shares need more entries than the posting routine's table holds
// (a cost centre of their own each, thirty procedures each on its own
// account).  The run is refused at the second invoice with the routine's
// "09" and its text: the first invoice stays posted anew; the refused one
// keeps its earlier posting and its header, the third was not reached; the
// vouchers are as they were.
TEST_F(BatchPosting, ARefusalAfterTheFirstChangeKeepsTheRefusedInvoicesEarlierPosting) {
  struct Case {
    const char* module;
    const char* keys[3];
    char cls;
    const char *admission, *discharge, *control;
    int more_vouchers;
    const char* refusal;
    Response (*run)();
  } cases[] = {
      {"invoice-posting-batch", {"A000001", "A000002", "A000003"}, '5', "20240310", "20240314", "240315", 62,
       "TABLA DE CONTABILIZACION LLENA", [] { return batch("A000001", "A000003"); }},
      {"invoice-posting-contab", {"P000001", "P000002", "P000003"}, '4', "20240310", "20240314", "240315", 32,
       "TABLA DE CUENTAS LLENA", [] { return contab("P000001", "P999999", "20240301", "20240331", "99"); }},
      {"open-invoice-posting", {"P000001", "P000002", "P000003"}, '4', "20240110", "20240220", "240331", 32,
       "TABLA DE CUENTAS LLENA", [] { return open_posting("20240401"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    lay_control_year(2024, c.control);
    lay_masters();
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    for (int i = 0; i < 3; ++i) invoice(c.keys[i], i + 1, c.cls, c.admission, c.discharge);
    ASSERT_EQ(list(c.run()).size(), 6u);
    for (const char* k : c.keys) ASSERT_GT(posted_lines(k), 0u) << k;

    const std::string first_earlier = header_bytes(c.keys[0]);
    const std::vector<std::string> first_lines = document_lines(c.keys[0]);
    Record v = voucher(std::string("01") + c.cls + digits(1, 6), c.keys[0], "890201", Decimal(70000, 2));
    v.set(fs::NIT, kPayer);
    put_voucher(v);
    Record h = stored_header(c.keys[1]);
    h.put(n::COSTO_NUM, "00  ");
    put_header(h);
    put_procedures(std::string("I") + c.cls + c.cls);
    put_catalogue_procedures();
    put_vouchers_of_many_shares(c.keys[1], c.cls, 100, c.more_vouchers);
    std::vector<StoredFile> vouchers = posting_files();
    vouchers.erase(vouchers.begin(), vouchers.begin() + 2);
    const StorePicture vouchers_before = picture_of(vouchers);
    std::vector<std::string> lines_before[3];
    std::string headers_before[3];
    for (int i = 1; i < 3; ++i) {
      lines_before[i] = document_lines(c.keys[i]);
      headers_before[i] = header_bytes(c.keys[i]);
    }

    ErrorPage e = error_page(c.run().body);
    ASSERT_TRUE(e.parsed);
    EXPECT_EQ(e.statuscode, "KQ-2");
    EXPECT_EQ(e.datosrecibidos, "09");
    EXPECT_EQ(e.programa_id, c.refusal);
    EXPECT_NE(document_lines(c.keys[0]), first_lines);
    EXPECT_EQ(document_lines(c.keys[0]).size(), first_lines.size());
    EXPECT_NE(header_bytes(c.keys[0]), first_earlier);
    for (int i = 1; i < 3; ++i) {
      EXPECT_EQ(document_lines(c.keys[i]), lines_before[i]) << c.keys[i];
      EXPECT_EQ(header_bytes(c.keys[i]), headers_before[i]) << c.keys[i];
    }
    EXPECT_EQ(picture_differences(picture_of(vouchers), vouchers_before), "");
  }
}

}  // namespace
}  // namespace ips::test
