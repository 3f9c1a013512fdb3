// The glosa accounting over HTTP on the demo root: objection-accounting-by-bill
// (one invoice) and objection-accounting-post (a period) post their glosas
// to the journal of the period folder through objection-accounting-post-A,
// -B and -D.  Golden journals of the accepted and answered paths, a run
// twice, a period run beside another period's entries, the line reference
// letters, the accounts of a company class and group that has none, the
// CREE bounds, the split spreads and a full split table, a full payment
// table in the invoice header, and the lists as JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/detalle-glosas.h"
#include "tests/e2e/posting_support.h"

namespace ips::test {
namespace {

namespace g = rec::glosas;
namespace m = rec::movimiento_diario;
using namespace posting_data;

const std::string kGlosas = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
const std::string kThirdParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
constexpr const char* kByBill = "objection-accounting-by-bill";
constexpr const char* kByPeriod = "objection-accounting-post";
constexpr long long kShortKeyCompany = 900999999;

// One state of a glosa line: date, objected, accepted and answered (cents).
struct Stage {
  int line, state;
  const char* date;
  long long objected, accepted, answered;
};
// One entry of the split: concept, cost centre, first and later amounts (cents).
struct Split {
  int concept_code;
  const char* centre;
  long long first, later;
};

Record glosa(long long number, std::string_view invoice, std::initializer_list<Stage> stages,
             std::initializer_list<Split> split = {}, std::string_view reason = "101", int state = 2,
             std::string_view date = "20210301", std::string_view patient = "") {
  Record r(rec::ARCHIVO_GLOSAS);
  r.initialize();
  r.put(g::LLAVE, "0001" + digits(number, 6));
  r.set(g::NIT, kPayer);
  r.put(g::CTA_PACIENTE, fit(invoice, 7) + (patient.empty() ? "10" + digits(number, 8) : std::string(patient)));
  r.put(g::FECHA, date);
  r.set(g::ESTADO, state);
  r.put(g::MOTIVO(1), reason);
  for (const Stage& s : stages) {
    r.put(g::FECHARESP(s.line, s.state), s.date);
    r.set(g::VLRGLOSA(s.line, s.state), Decimal(s.objected, 2));
    r.set(g::VLRACEPT(s.line, s.state), Decimal(s.accepted, 2));
    r.set(g::VLRRESPU(s.line, s.state), Decimal(s.answered, 2));
  }
  int k = 1;
  for (const Split& s : split) {
    r.set(g::CTACONTAB(k), s.concept_code);
    r.put(g::COSTO(k), s.centre);
    r.set(g::VLRCONTAB(k), Decimal(s.first, 2));
    r.set(g::VLRCONTAB2(k), Decimal(s.later, 2));
    ++k;
  }
  return r;
}

void lay_glosas(const std::vector<Record>& glosas) {
  std::vector<std::string> raw;
  for (const Record& r : glosas) raw.emplace_back(r.bytes());
  write_records(kGlosas, rec::ARCHIVO_GLOSAS, raw);
}

void lay_header(std::string_view key, std::string_view period_year = "2021", std::string_view period = "03") {
  Record h = header(key, "20210301", "20210310");
  h.put(n::ANO_PRE, period_year);
  h.put(n::MES_PRE, period);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}

// A journal line as "reference account amount cost-centre".
std::string shown(const Record& r) {
  return r.str(m::COMPROBANTE) + " " + r.str(m::CUENTA) + " " + r.num(m::VALOR).str() + " " + r.str(m::COSTO);
}
// The journal's lines, in line-reference order.
std::vector<std::string> journal_lines() {
  std::vector<std::pair<std::string, std::string>> by_reference;
  for (const Record& r : records_in(kJournal, rec::MOVIMIENTO_DIARIO))
    by_reference.emplace_back(r.str(m::COMPROBANTE), shown(r));
  std::sort(by_reference.begin(), by_reference.end());
  std::vector<std::string> out;
  for (auto& [ref, line] : by_reference) out.push_back(line);
  return out;
}
Record journal_entry(std::string_view reference, std::string_view date) {
  Record r(rec::MOVIMIENTO_DIARIO);
  r.initialize();
  r.put(m::CUENTA, "13012506010");
  r.put(m::COMPROBANTE, reference);
  r.put(m::FECHA, date);
  return r;
}

nlohmann::json parsed(const Response& r) { return nlohmann::json::parse(latin1_to_utf8(r.body)); }

class ObjectionAccounting : public DemoTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20210320101500"},
                             {"glosa-control-companies", "900123456, 900999999"},
                             {"glosa-lowercase-reference-company", "900123456"},
                             {"glosa-short-key-client", "900999999"}}});
  }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_company('5');
    lay_control("210315");
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS,
                  {std::string(third_party(kPayer, "EPS DEMO", 10).bytes())});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    write_records(demo::Writer::company(rec::DETALLE_GLOSAS.default_name), rec::DETALLE_GLOSAS, {});
    write_records(demo::Writer::data(rec::ARCHIVO_MOTIVOS_GLOSA.default_name), rec::ARCHIVO_MOTIVOS_GLOSA, {});
    lay_header("A000100");
  }
  static Response by_bill(std::string_view invoice, std::string_view run = "2", std::string_view first = "20210301",
                          std::string_view last = "20210331") {
    return call(kByBill, datosh({kSession, kCompany, "\\CONTROL\\", run, invoice, first, last, "210315", "OPER"}));
  }
  static Response by_period(std::string_view first = "20210301", std::string_view last = "20210331") {
    return call(kByPeriod, datosh({kSession, kCompany, "\\CONTROL\\", first, last, "210315", "OPER"}));
  }
  static void expect_list(const Response& r, const std::string& what = "") {
    ASSERT_EQ(r.status, 200) << what;
    ASSERT_NO_THROW(parsed(r)) << what << ": " << r.body.substr(0, 400);
  }
};

// The accepted path of a class-5 glosa control company: receipt lines, one
// concept line per split entry, the receivable line (recorded in the
// invoice header), the answer lines and the CREE pair.
const std::vector<std::string> kAcceptedGolden = {
    "GA000100021 41150106001 200.00 0101",  "GA000100022 41102706001 100.00 0102",
    "GA00010002U 89010100001 1000.00 00  ", "GA00010002V 89151700001 -1000.00 00  ",
    "GA00010002W 13012506010 -300.00 0102", "GA00010002a 13140706002 -2.00 0102",
    "GA00010002b 22011406001 2.00 0102",    "gA00010002X 89010100001 -1000.00 0102",
    "gA00010002Y 89151700001 1000.00 0102",
};

// An amount as the lists edit it: twelve positions, the point, two decimals, a sign.
std::string edited16(std::string_view digits_and_point) {
  return std::string(15 - digits_and_point.size(), ' ') + std::string(digits_and_point) + " ";
}

Record accepted_glosa() {
  return glosa(1, "A000100", {{1, 1, "20210301", 100000, 0, 0}, {1, 2, "20210310", 100000, 30000, 70000}},
               {{15, "0101", 20000, 0}, {10, "0102", 10000, 0}}, "122");
}

TEST_F(ObjectionAccounting, ByBillPostsTheAcceptedPathAndListsTheWorkFile) {
  lay_glosas({accepted_glosa()});
  const Response r = by_bill("A000100");
  expect_list(r);
  EXPECT_EQ(journal_lines(), kAcceptedGolden);

  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u + 33u + 2u);
  EXPECT_EQ(lines[0], "{\"GLOSAS\":[");
  EXPECT_EQ(lines[1].size(), 208u);
  EXPECT_EQ(lines[1],
            "{\"LLAVE\":\"A0001002\",\"MOTIVO\":\"20210301\",\"NIT\":\"0800111222\",\"GLOSA\":\"" + edited16("1000.00") +
                "\",\"RESPU\":\"" + edited16("700.00") + "\",\"ACEPT\":\"" + edited16("300.00") +
                "\",\"PENDI\":\"" + std::string(16, ' ') + "\",\"REFACT\":\"S\",\"ESTADO\":\"2\",\"TABLACONTAB\":[");
  EXPECT_EQ(lines[2], "{\"CTA\":\"15\",\"COSTO\":\"0101\",\"VALOR\":\"" + edited16("200.00") + "\"},");
  EXPECT_EQ(lines[4], "{\"CTA\":\"00\",\"COSTO\":\"    \",\"VALOR\":\"                \"},");
  EXPECT_EQ(lines[31].size(), 55u);
  EXPECT_EQ(lines.back(), "]}]}");

  // The common fields of every line, and the header's payment entry.
  for (const Record& e : records_in(kJournal, rec::MOVIMIENTO_DIARIO)) {
    EXPECT_EQ(e.whole(m::NIT), kPayer);
    EXPECT_EQ(e.str(m::DOCUMENTO), "A000100");
    EXPECT_EQ(e.str(m::FECHA), "210310") << "the state date";
    EXPECT_EQ(e.str(m::TIPO_DOC), "GLOSA2");
    EXPECT_EQ(e.str(m::FECHA_ULT), "210310") << "the invoice date";
    EXPECT_EQ(e.str(m::OPERADOR), "OPER");
    EXPECT_EQ(e.str(m::FECHA_2201), "210320");
    EXPECT_EQ(e.str(m::PREFIJO_FACT), "A") << "the by-invoice build";
  }
  const Record h = records_in(kHeaders, rec::ARCHIVO_NUMERACION).front();
  EXPECT_EQ(h.str(n::SECU_ABON(1)), "GA00010002W");
  EXPECT_EQ(h.num(n::VLR_ABON(1)), Decimal(-30000, 2));

  // The work file went with the request.
  for (const auto& f : std::filesystem::directory_iterator(local("C:\\ZELTRIO\\TEMP\\")))
    EXPECT_NE(f.path().filename().string().rfind("OPER", 0), 0u) << f.path();
}

// A second run removes the invoice's "G" and "g" entries of the period
// before it writes them again: the same journal, no duplicate.
TEST_F(ObjectionAccounting, ARunTwiceGivesTheSameJournal) {
  lay_glosas({accepted_glosa(), glosa(2, "A000100", {{1, 4, "20210312", 5000, 0, 15000}})});
  expect_list(by_bill("A000100"));
  const std::vector<std::string> once = journal_lines();
  ASSERT_EQ(once.size(), kAcceptedGolden.size() + 4) << "state 4: receipt and answer lines";
  expect_list(by_bill("A000100"));
  EXPECT_EQ(journal_lines(), once);
  expect_list(by_period());
  EXPECT_EQ(journal_lines(), once) << "the period run posts the same lines";
  expect_list(by_period());
  EXPECT_EQ(journal_lines(), once);
}

// ---- the invoice header's glosa credits follow the journal ----

// A class-5 glosa control company in 2024 that checks its invoices' balances
// (the receipts credit the headers): invoices P000501 and P000502 of the
// payer, a glosa of P000501 accepted whole at state 2 on 15 March
// (100,000.00) and a receipt of 30,000.00 for it on 20 March, posted through
// the cash receipt screen.
class GlosaHeaderCredits : public ObjectionAccounting {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240410101500"}, {"glosa-control-companies", "900123456"}}});
  }

 protected:
  void SetUp() override {
    ObjectionAccounting::SetUp();
    Record c = records_in(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS).front();
    c.put(u::CONTROL_FACTURA, "S");
    write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
    lay_control("240410");
    lay_invoices();
  }
  static void lay_invoices() {
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    for (const char* key : {"P000501", "P000502"}) {
      Record h = header(key, "20240301", "20240305");
      h.put(n::ANO_PRE, "2024");
      h.put(n::MES_PRE, "03");
      put_header(h);
    }
  }
  static Record glosa_of(long long number, std::string_view invoice, const char* date, long long cents) {
    return glosa(number, invoice, {{1, 2, date, cents, cents, 0}}, {}, "101", 2, "20240301");
  }
  static void post_receipt() {
    const std::string items = datosh({kSession, kCompany, "\\CONTROL\\", "7", "CJ", "", "", "P000501", "", "", "",
                                      "000777", "CAJA", "", "", "", "240320", "", ""});
    const Response r = post("cash-receipt-posting",
                            {{"datosh", items},
                             {"LIN-001", "11010106001|0000|0800111222|P|000501|30000|0|RECIBO"},
                             {"LIN-002", "13012506010|0000|0800111222|P|000501|-30000|0|RECIBO"}});
    ASSERT_EQ(filled_lines_of(r.body), std::vector<std::string>{"\"PROCESO TERMINADO\""}) << r.body.substr(0, 400);
  }
  static Response period(std::string_view first, std::string_view last, std::string_view posting) {
    return call(kByPeriod, datosh({kSession, kCompany, "\\CONTROL\\", first, last, posting, "OPER"}));
  }
  static Response invoice_run(std::string_view invoice, std::string_view first, std::string_view last,
                              std::string_view posting) {
    return call(kByBill, datosh({kSession, kCompany, "\\CONTROL\\", "2", invoice, first, last, posting, "OPER"}));
  }
  // The journal's credits of an invoice's accepted glosas (line letter "W"),
  // as "reference date amount".
  static std::vector<std::string> journal_credits(std::string_view invoice) {
    std::vector<std::string> out;
    for (const Record& r : records_in(kJournal, rec::MOVIMIENTO_DIARIO)) {
      const std::string ref = r.str(m::COMPROBANTE);
      if (ref.substr(0, 8) == "G" + std::string(invoice) && ref[10] == 'W')
        out.push_back(ref + " " + r.str(m::FECHA) + " " + r.num(m::VALOR).str());
    }
    return out;
  }
  // An invoice header's entries that hold an amount, as "date voucher amount".
  static std::vector<std::string> header_entries(std::string_view invoice) {
    std::vector<std::string> out;
    for (const Record& h : records_in(kHeaders, rec::ARCHIVO_NUMERACION)) {
      if (h.str(n::LLAVE_NUM) != invoice) continue;
      for (int e = 1; e <= n::kPayments; ++e)
        if (!h.num(n::VLR_ABON(e)).is_zero())
          out.push_back(h.str(n::FECHA_ABON(e)) + " " + h.str(n::SECU_ABON(e)) + " " + h.num(n::VLR_ABON(e)).str());
    }
    return out;
  }
};

const char* const kReceiptEntry = "20240320 CJ000777002 -30000.00";

// Posted, deleted on the glosa screen, the invoice's objection state brought
// up to date and the period posted again: the glosa's credit leaves the
// journal and the header together; the receipt's entry and the other
// invoice's glosa stay.
TEST_F(GlosaHeaderCredits, ADeletedGlosaLeavesTheHeaderWithTheJournal) {
  lay_glosas({glosa_of(1, "P000501", "20240315", 10000000), glosa_of(2, "P000502", "20240320", 5000000)});
  post_receipt();
  expect_list(period("20240301", "20240331", "240331"));
  EXPECT_EQ(journal_credits("P000501"), std::vector<std::string>{"GP00050102W 240315 -100000.00"});
  EXPECT_EQ(header_entries("P000501"),
            (std::vector<std::string>{kReceiptEntry, "20240315 GP00050102W -100000.00"}));

  EXPECT_EQ(filled_lines_of(call("objection-record-save",
                                 datosh({kSession, kCompany, "\\CONTROL\\", "4", "0001000001", "", ""}))
                                .body),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_EQ(filled_lines_of(
                call("objection-state-update", datosh({kSession, kCompany, "\\CONTROL\\", "P000501"})).body),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  expect_list(period("20240301", "20240331", "240331"));
  EXPECT_TRUE(journal_credits("P000501").empty());
  EXPECT_EQ(header_entries("P000501"), std::vector<std::string>{kReceiptEntry})
      << "the receivables credit no glosa that is gone";
  EXPECT_EQ(journal_credits("P000502"), std::vector<std::string>{"GP00050202W 240320 -50000.00"});
  EXPECT_EQ(header_entries("P000502"), std::vector<std::string>{"20240320 GP00050202W -50000.00"});
  std::vector<std::string> others;  // every line but the glosa lines of P000502
  for (const Record& r : records_in(kJournal, rec::MOVIMIENTO_DIARIO))
    if (r.str(m::COMPROBANTE).substr(1, 7) != "P000502") others.push_back(r.str(m::COMPROBANTE));
  std::sort(others.begin(), others.end());
  EXPECT_EQ(others, (std::vector<std::string>{"CJ000777001", "CJ000777002"})) << "the receipt's two lines";
}

// The answer's date corrected from March to April on the glosa screen, then
// March posted again and April posted, by period and by invoice: the journal
// credits the glosa once, in April, and so does the header.
TEST_F(GlosaHeaderCredits, AGlosaMovedToAnotherMonthIsCreditedOnce) {
  for (const bool by_invoice : {false, true}) {
    const std::string what = by_invoice ? "by invoice" : "by period";
    lay_invoices();
    lay_glosas({glosa_of(1, "P000501", "20240315", 10000000)});
    post_receipt();
    auto run = [&](std::string_view first, std::string_view last, std::string_view posting) {
      expect_list(by_invoice ? invoice_run("P000501", first, last, posting) : period(first, last, posting), what);
    };
    run("20240301", "20240331", "240331");
    ASSERT_EQ(header_entries("P000501"),
              (std::vector<std::string>{kReceiptEntry, "20240315 GP00050102W -100000.00"}))
        << what;

    const std::string entry = fit("20240405", 8) + fit("100000", 15) + fit("100000", 15) + fit("0", 15);
    const Response saved = post(
        "objection-record-save",
        {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "3", "0001000001", "0800111222",
                            "P000501" + fit("1000000001", 15), " ", "20240301", "", "20240301", "2", "20240405", "",
                            " ", "", "", "", "", "", "", "", "", "OPER", "0"})},
         {"LIN-001", "101|CORREGIDA|" + std::string(53, ' ') + entry}});
    ASSERT_EQ(filled_lines_of(saved.body), std::vector<std::string>{"\"PROCESO TERMINADO\""}) << saved.body;

    run("20240301", "20240331", "240331");
    run("20240401", "20240430", "240430");
    EXPECT_EQ(journal_credits("P000501"), std::vector<std::string>{"GP00050102W 240405 -100000.00"}) << what;
    EXPECT_EQ(header_entries("P000501"),
              (std::vector<std::string>{kReceiptEntry, "20240405 GP00050102W -100000.00"}))
        << what;
  }
}

TEST_F(ObjectionAccounting, AnsweredPathOfState4) {
  lay_glosas({glosa(2, "A000100", {{1, 4, "20210312", 5000, 0, 15000}})});
  expect_list(by_bill("A000100"));
  EXPECT_EQ(journal_lines(), (std::vector<std::string>{
                                 "GA00010004U 89010100001 50.00 00  ",
                                 "GA00010004V 89151700001 -50.00 00  ",
                                 "gA00010004X 89010100001 -150.00 00  ",
                                 "gA00010004Y 89151700001 150.00 00  ",
                             }));
}

// A period run takes out the glosa entries of its period only: another
// period's entries and other entries stay.
TEST_F(ObjectionAccounting, APeriodRunLeavesOtherPeriods) {
  write_records(kJournal, rec::MOVIMIENTO_DIARIO,
                {std::string(journal_entry("GA00099902W", "200115").bytes()),
                 std::string(journal_entry("gA00099902X", "200115").bytes()),
                 std::string(journal_entry("GA00099902V", "210302").bytes()),
                 std::string(journal_entry("5012345 001", "210305").bytes())});
  lay_glosas({accepted_glosa()});
  const Response r = by_period();
  expect_list(r);
  std::vector<std::string> expected = kAcceptedGolden;
  expected.insert(expected.begin() + 0, "5012345 001 13012506010 0.00 00  ");
  expected.insert(expected.begin() + 1, "GA00099902W 13012506010 0.00 00  ");
  expected.push_back("gA00099902X 13012506010 0.00 00  ");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(journal_lines(), expected);
  for (const Record& e : records_in(kJournal, rec::MOVIMIENTO_DIARIO)) {
    if (e.str(m::FECHA) != "210310") continue;
    EXPECT_EQ(e.str(m::PREFIJO_FACT), " ") << "the by-period build";
  }
  const nlohmann::json j = parsed(r);
  ASSERT_EQ(j["GLOSAS"].size(), 2u);
  EXPECT_EQ(j["GLOSAS"][0]["LLAVE"], "A0001002");
  EXPECT_EQ(j["GLOSAS"][0]["TABLACONTAB"].size(), 31u);
  EXPECT_EQ(j["GLOSAS"][1]["TABLACONTAB"].size(), 0u);
}

TEST_F(ObjectionAccounting, PeriodListKeepsOutStatesOutsideThePeriod) {
  lay_glosas({accepted_glosa(), glosa(3, "A000100", {{1, 5, "20210415", 1000, 0, 1000}})});
  const nlohmann::json j = parsed(by_period());
  std::vector<std::string> keys;
  for (const auto& e : j["GLOSAS"]) keys.push_back(e["LLAVE"]);
  EXPECT_EQ(keys, (std::vector<std::string>{"A0001002", "        "})) << "the stage-0 record is not listed";
}

TEST_F(ObjectionAccounting, ShortKeyClientShowsTheInvoiceAndABlank) {
  lay_company('5', " ", kShortKeyCompany);
  lay_glosas({accepted_glosa()});
  const nlohmann::json j = parsed(by_period());
  EXPECT_EQ(j["GLOSAS"][0]["LLAVE"], "A000100 ");
  EXPECT_EQ(j["GLOSAS"][0]["ESTADO"], "2");
}

// The lower-case reference letter above the threshold, for A, P and T only.
TEST_F(ObjectionAccounting, ReferenceLetterAboveTheThreshold) {
  struct Case {
    const char* invoice;
    const char* reference;  // mark and reference letter
  } cases[] = {{"A499000", "GA"}, {"A499001", "Ga"}, {"P499001", "Gp"}, {"T499001", "Gt"}, {"B499001", "GB"}};
  for (const Case& c : cases) {
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    lay_header(c.invoice);
    lay_glosas({glosa(2, c.invoice, {{1, 4, "20210312", 5000, 0, 0}})});
    expect_list(by_bill(c.invoice), c.invoice);
    const std::vector<std::string> lines = journal_lines();
    ASSERT_FALSE(lines.empty()) << c.invoice;
    EXPECT_EQ(lines.front().substr(0, 2), c.reference) << c.invoice;
    EXPECT_EQ(lines.front().substr(2, 8), std::string(c.invoice).substr(1) + "04") << c.invoice;
  }
}

// Company classes and groups: the accounts of group 43 read as 31 for a
// class-4 company, a third party not on file takes group 01, and a class-6
// group without a receivable account is refused before any line.
TEST_F(ObjectionAccounting, AccountsByClassAndGroup) {
  lay_company('4');
  write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {std::string(third_party(kPayer, "EPS DEMO", 43).bytes())});
  lay_glosas({glosa(1, "A000100", {{1, 2, "20210310", 10000, 10000, 0}})});
  expect_list(by_bill("A000100"));
  EXPECT_EQ(journal_lines(), (std::vector<std::string>{
                                 "GA000100021 58080200090 100.00 00  ",
                                 "GA00010002U 83331100001 100.00 00  ",
                                 "GA00010002V 89151700001 -100.00 00  ",
                                 "GA00010002W 14092700001 -100.00 00  ",
                                 "gA00010002X 83331100001 -100.00 00  ",
                                 "gA00010002Y 89151700001 100.00 00  ",
                             }));

  write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {});
  lay_company('5');
  expect_list(by_bill("A000100"));
  EXPECT_EQ(journal_lines()[3], "GA00010002W 13012506025 -100.00 00  ") << "group 01";

  lay_company('6');
  write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {std::string(third_party(kPayer, "EPS DEMO", 47).bytes())});
  const std::vector<std::string> before = journal_lines();
  expect_error_page(by_bill("A000100"), "KQ-2", "SIN CUENTA FACTURA A000100 CLASE 6 GRUPO 47",
                    "objection-accounting-post-A");
  EXPECT_EQ(journal_lines(), before) << "nothing of the refused record is removed or written";
}

// A period run refused for a record whose account is looked for after the
// run took the period's glosa entries out (the room of the headers is
// checked before): the answer names the record, and the journal, the
// headers and the glosas stand as the earlier run left them, the other
// invoice's glosa lines and its header entry among them.  Both invoices'
// glosas are first posted; then the first payer's group becomes one that
// has no receivable account under the company's class.
TEST_F(ObjectionAccounting, ARefusedPeriodRunLeavesTheEarlierGlosaLinesAndHeaderEntries) {
  constexpr long long kSecondPayer = 800222333;
  lay_company('6');
  write_records(kThirdParties, rec::ARCHIVO_TERCEROS,
                {std::string(third_party(kPayer, "EPS DEMO", 21).bytes()),
                 std::string(third_party(kSecondPayer, "EPS OTRA", 21).bytes())});
  lay_header("P000301");
  Record second = glosa(3, "P000301", {{1, 2, "20210310", 50000, 20000, 30000}});
  second.set(g::NIT, kSecondPayer);
  lay_glosas({accepted_glosa(), second});
  expect_list(by_period());
  auto entry = [](std::string_view invoice) {
    for (const Record& h : records_in(kHeaders, rec::ARCHIVO_NUMERACION))
      if (h.get(n::LLAVE_NUM) == invoice) return h.str(n::SECU_ABON(1));
    return std::string();
  };
  ASSERT_EQ(entry("A000100"), "GA00010002W");
  ASSERT_EQ(entry("P000301"), "GP00030102W");
  const std::vector<std::string> posted = journal_lines();

  write_records(kThirdParties, rec::ARCHIVO_TERCEROS,
                {std::string(third_party(kPayer, "EPS DEMO", 10).bytes()),
                 std::string(third_party(kSecondPayer, "EPS OTRA", 21).bytes())});
  const std::vector<StoredFile> files{{kJournal, &rec::MOVIMIENTO_DIARIO},
                                      {kHeaders, &rec::ARCHIVO_NUMERACION},
                                      {kGlosas, &rec::ARCHIVO_GLOSAS},
                                      {demo::Writer::company(rec::DETALLE_GLOSAS.default_name), &rec::DETALLE_GLOSAS}};
  const StorePicture before = picture_of(files);
  expect_error_page(by_period(), "KQ-2", "SIN CUENTA FACTURA A000100 CLASE 6 GRUPO 10", "objection-accounting-post-A");
  EXPECT_EQ(picture_differences(picture_of(files), before), "");
  EXPECT_EQ(journal_lines(), posted);
  EXPECT_EQ(entry("P000301"), "GP00030102W");
}

TEST_F(ObjectionAccounting, SelfWithholdingBounds) {
  lay_header("A000200");
  lay_glosas({glosa(1, "A000100", {{1, 2, "20210310", 6249, 6249, 0}}),
              glosa(2, "A000200", {{1, 2, "20210310", 6250, 6250, 0}})});
  expect_list(by_period());
  std::vector<std::string> cree;
  for (const std::string& l : journal_lines())
    if (l[10] == 'a' || l[10] == 'b') cree.push_back(l);
  EXPECT_EQ(cree, (std::vector<std::string>{"GA00020002a 13140706002 -1.00 00  ", "GA00020002b 22011406001 1.00 00  "}))
      << "62.49 writes none, 62.50 one peso";
}

// The split is made to add up to the accepted total by whole percents, the
// rounding on the first entry with a share; amounts of one concept and cost
// centre merge.
TEST_F(ObjectionAccounting, SplitSpreads) {
  struct Case {
    const char* what;
    long long accepted;
    std::vector<Split> split;
    std::vector<std::string> values;  // the entries' VALOR, trimmed
  } cases[] = {
      {"600 and 400 to 300", 30000, {{10, "0101", 60000, 0}, {15, "0102", 40000, 0}}, {"180.00", "120.00"}},
      {"three thirds of 100",
       10000,
       {{10, "0101", 10000, 0}, {15, "0102", 10000, 0}, {20, "0103", 10000, 0}},
       {"34.00", "33.00", "33.00"}},
      {"100 and 200 to 90", 9000, {{10, "0101", 10000, 0}, {15, "0102", 20000, 0}}, {"29.70", "60.30"}},
      {"no split", 50000, {}, {"500.00"}},
      {"one concept twice", 30000, {{10, "0101", 10000, 0}, {10, "0101", 20000, 0}}, {"300.00"}},
  };
  for (const Case& c : cases) {
    Record r = glosa(1, "A000100", {{1, 2, "20210310", c.accepted, c.accepted, 0}});
    int k = 1;
    for (const Split& s : c.split) {
      r.set(g::CTACONTAB(k), s.concept_code);
      r.put(g::COSTO(k), s.centre);
      r.set(g::VLRCONTAB(k), Decimal(s.first, 2));
      ++k;
    }
    lay_glosas({r});
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    const Response resp = by_bill("A000100");
    expect_list(resp, c.what);
    std::vector<std::string> values;
    const nlohmann::json j = parsed(resp);
    for (const auto& e : j["GLOSAS"][0]["TABLACONTAB"]) {
      const std::string v(trim(e["VALOR"].get<std::string>()));
      if (!v.empty()) values.push_back(v);
    }
    EXPECT_EQ(values, c.values) << c.what;
  }
}

// 31 concept and cost-centre pairs for one record: the request ends before
// anything is posted or removed.
TEST_F(ObjectionAccounting, AFullSplitTableRefusesTheRun) {
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, {std::string(journal_entry("GA00010002W", "210302").bytes())});
  std::vector<Record> glosas;
  for (int n = 0; n < 3; ++n) {
    Record r = glosa(n + 1, "A000100", {{1, 2, "20210310", 150000, 150000, 0}}, {}, "101", 2, "20210301",
                     "10123456" + std::to_string(n));
    for (int k = 1; k <= 15; ++k) {
      r.set(g::CTACONTAB(k), 10 + n);
      r.put(g::COSTO(k), digits(k, 4));
      r.set(g::VLRCONTAB(k), Decimal(10000, 2));
    }
    glosas.push_back(r);
  }
  lay_glosas(glosas);
  const std::vector<std::string> before = journal_lines();
  for (const char* module : {kByBill, kByPeriod}) {
    const Response r = std::string(module) == kByBill ? by_bill("A000100") : by_period();
    const ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, "KQ-2") << module;
    EXPECT_EQ(rtrim(e.datosrecibidos), "TABLA CONTABLE LLENA FACTURA A000100 ESTADO 2 GLOSA 000003") << module;
    EXPECT_EQ(journal_lines(), before) << module;
  }
}

// The invoice header's payment table full: "09" from the header update's
// room, found before anything is removed or written, by invoice and by
// period; once an entry is free the same request posts the glosa and the
// header records its receivable line there.
TEST_F(ObjectionAccounting, AFullPaymentTableRefusesTheRunBeforeAnyChange) {
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, {std::string(journal_entry("GA00010002W", "210302").bytes())});
  Record h = records_in(kHeaders, rec::ARCHIVO_NUMERACION).front();
  for (int e = 1; e <= n::kPayments; ++e) {
    h.put(n::FECHA_ABON(e), "20210101");
    h.put(n::SECU_ABON(e), "1A" + digits(e, 6) + "001");
    h.set(n::VLR_ABON(e), Decimal(100, 2));
  }
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  lay_glosas({accepted_glosa()});
  const std::vector<std::string> before = journal_lines();
  for (const char* module : {kByBill, kByPeriod}) {
    const Response r = std::string(module) == kByBill ? by_bill("A000100") : by_period();
    expect_error_page(r, "KQ-2", "09", "objection-accounting-post-A");
    EXPECT_EQ(journal_lines(), before) << module;
    EXPECT_EQ(records_in(kHeaders, rec::ARCHIVO_NUMERACION).front().bytes(), h.bytes()) << module;
  }

  h.set(n::VLR_ABON(50), Decimal());
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  expect_list(by_bill("A000100"));
  EXPECT_EQ(journal_lines(), kAcceptedGolden);
  const Record stored = records_in(kHeaders, rec::ARCHIVO_NUMERACION).front();
  EXPECT_EQ(stored.str(n::SECU_ABON(50)), "GA00010002W");
  EXPECT_EQ(stored.num(n::VLR_ABON(50)), Decimal(-30000, 2));
  // Run again over the table now full: the line keeps its entry.
  expect_list(by_bill("A000100"));
  EXPECT_EQ(journal_lines(), kAcceptedGolden);
  EXPECT_EQ(records_in(kHeaders, rec::ARCHIVO_NUMERACION).front().bytes(), stored.bytes());
}

TEST_F(ObjectionAccounting, CheckAndMissingGlosas) {
  lay_glosas({glosa(1, "A000100", {{1, 2, "20210310", 100, 0, 0}})});
  for (const char* run : {"1", "0", " "})
    EXPECT_EQ(filled_lines_of(by_bill("A000100", run).body), std::vector<std::string>{"\"PROCESO TERMINADO\""})
        << run;
  expect_error_page(by_bill("A000101", "1"), "KQ-1", "08", kByBill);
  expect_error_page(by_bill("A000101"), "KQ-1", "08", kByBill);
  lay_glosas({glosa(1, "A000100", {{1, 2, "20210310", 100, 0, 0}}, {}, "101", 2, "20081231")});
  expect_error_page(by_period(), "KQ-1", "08", kByPeriod);
  EXPECT_TRUE(journal_lines().empty());
}

}  // namespace
}  // namespace ips::test
