// The objections report and the objections list over HTTP on the demo root:
// the header pass's filters, the customer groups by company type, the
// reason-code columns, the objection states of two glosas of one invoice,
// the quarter's closing dates, the line's form and its closing object, two
// reports of one operator in one second and the error answers; the list's
// start at the control date, its lines and its activity check.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-actividad.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace n = rec::numeracion;
namespace g = rec::glosas;
namespace t = rec::terceros;

// The paths are built once from the records' default names. The activity file is looked up with
// data() and the other four with company(), so the two kinds are not interchangeable when a file
// is written or removed.
const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kGlosas = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
const std::string kControl = demo::Writer::company(rec::REGCONT.default_name);
const std::string kActivities = demo::Writer::data(rec::ARCHIVO_ACTIVIDAD.default_name);
const char* kReport = "objections-report";
const char* kList = "objections-list";

// These tax numbers are distinct because the server receives them as separate settings at the
// start of the suite. A test switches to a company's special rules by writing its number into the
// company record with company().
constexpr long long kCompanyNit = 900123456;  // the demo company
constexpr long long k3gCompany = 900999999;
constexpr long long kStateCompany1 = 900555555;
constexpr long long kStateCompany2 = 900777777;
constexpr long long kDepartment = 899999001;

// Amounts are signed: a negative one lowers the invoice's balance and a positive one raises it. So
// -20000 is 200.00 off the balance.
struct Movement {
  const char* date;
  const char* code;
  long long cents;
};

// A closed invoice of customer `nit`, admitted and discharged on `dated`,
// filed on `filed`, with 1,000.00 billed in its month and `moves`.
Record invoice(std::string_view key, long long nit, std::string_view dated, std::string_view filed,
               std::vector<Movement> moves = {}) {
  // The same date goes into admission and discharge, so a test that needs them apart overwrites
  // one afterwards. The filing date "00000000" stands for an invoice not yet filed.
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, nit);
  h.put(n::FECHA_ING, dated);
  h.put(n::FECHA_RET, dated);
  h.put(n::FECHA_PRE, filed);
  // The billed entry is keyed by month, so only YYYYMM is kept: "20210110" gives "202101". Its
  // value is 100000 cents, or 1000.00, the base for the balances expected below.
  h.put(n::FECHA_FACT(1), dated.substr(0, 6));
  h.set(n::VLR_FACT(1), Decimal(100000, 2));
  int i = 1;
  for (const Movement& m : moves) {
    h.put(n::FECHA_ABON(i), m.date);
    h.put(n::CLASE_ABON(i), m.code);
    // The index advances in the last of the three statements, so date, code and amount of a
    // movement land in the same entry. Reordering these lines would split a movement over two
    // entries.
    h.set(n::VLR_ABON(i++), Decimal(m.cents, 2));
  }
  return h;
}

// Rewrites the header file whole, so a second call within a test drops the invoices of the first.
// Tests rely on this when they go on to expect a single line.
void lay(const std::vector<Record>& headers) {
  std::vector<std::string> raw;
  for (const Record& h : headers) raw.emplace_back(h.bytes());
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, raw);
}

// Adds one third party, or replaces the one with the same number: tests call it again for kInsurer
// to give it a related number. With `related` left at 0 the report finds no related party and
// prints asterisks for the name.
void party(long long nit, std::string_view name, std::string_view group, long long related = 0,
           std::string_view city = "05001") {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(t::NIT, nit);
  r.put(t::NOMBRE, name);
  r.put(t::GRUPO, group);
  r.set(t::NIT_FACTURA, related);
  r.put(t::CIUDAD, city);
  put_record(kParties, rec::ARCHIVO_TERCEROS, r.bytes());
}

// Takes the first company record as it stands and changes just its type and tax number, so its
// other fields stay valid for the server. The file is left with this single record.
void company(std::string_view type, long long nit = kCompanyNit) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::TIPO_EMPRESA, type);
  c.set(rec::usuarios::NIT, nit);
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

// `line` and `state` pick one cell of the glosa's table. The initializers run in the order
// objected, accepted, answered, so {1, 2, "20210205", 0, 10000} means 100.00 accepted, not
// objected.
struct Stage {
  int line, state;
  const char* date;
  long long objected = 0, accepted = 0, answered = 0;  // cents
};

Record glosa(long long llave, std::string_view invoice, std::string_view dated, std::vector<Stage> stages,
             std::string_view received = "20210101") {
  Record r(rec::ARCHIVO_GLOSAS);
  r.initialize();
  r.set(g::LLAVE, llave);
  // The invoice key, fitted to 7 characters, comes first and the glosa's own number follows, so
  // several glosas can belong to one invoice: glosa 2 of A000001 gets "A0000012".
  r.put(g::CTA_PACIENTE, fit(invoice, 7) + std::to_string(llave));
  r.put(g::FECHA, dated);
  r.put(g::FECHARECEP, received);
  for (const Stage& s : stages) {
    r.put(g::FECHARESP(s.line, s.state), s.date);
    r.set(g::VLRGLOSA(s.line, s.state), Decimal(s.objected, 2));
    r.set(g::VLRACEPT(s.line, s.state), Decimal(s.accepted, 2));
    r.set(g::VLRRESPU(s.line, s.state), Decimal(s.answered, 2));
  }
  return r;
}

// An empty list still leaves a file, one without records. That differs from a removed file, which
// the report answers with an error page.
void lay_glosas(const std::vector<Record>& glosas) {
  std::vector<std::string> raw;
  for (const Record& r : glosas) raw.emplace_back(r.bytes());
  write_records(kGlosas, rec::ARCHIVO_GLOSAS, raw);
}

// The defaults ask for the first quarter of 2021, all groups and quarter "0". A case names just
// the options it changes, so altering a default here shifts the expectations of many cases.
struct Ask {
  std::string first = "20210101", last = "20210331", cut = "20210331", group = "**", filing = "S", quarter = "0",
              unfiled = "N", op = "ABCD";
};
// The values are positional: their order in this list is the request's layout, and swapping two of
// them would send valid-looking but wrong options.
std::string report_request(const Ask& a) {
  return datosh({kSession, kCompany, "\\CONTROL\\", a.first, a.last, a.cut, a.group, a.filing, a.quarter, a.unfiled,
                 a.op});
}

// Keeps the padding, for checks on width and alignment; trimmed() is for checks on content alone.
// A missing key throws, which fails the test.
std::string value(const json& o, const char* key) { return o.at(key).get<std::string>(); }
std::string trimmed(const json& o, const char* key) { return std::string(trim(value(o, key))); }

// kMissing is never given a third-party record, and kLeftOut gets one in group 24. Both are there
// to show invoices that the report drops.
constexpr long long kInsurer = 800100100, kCity = 800200200, kMissing = 800300300, kLeftOut = 800400400;

class ObjectionsReport : public ListingDemoTest {
 public:
  // The settings belong to the server's start and so hold for the whole suite; what varies by test
  // goes into the data files. The clock stands still at 10:15:30, which puts any two reports in
  // the same second.
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20210415101530"},
                                {"special-company-tax-number", std::to_string(kCompanyNit)},
                                {"reason-3g-company-tax-number", std::to_string(k3gCompany)},
                                {"de-customer-tax-numbers", std::to_string(kDepartment)},
                                {"objections-report-state-company-1", std::to_string(kStateCompany1)},
                                {"objections-report-state-company-2", std::to_string(kStateCompany2)}}});
  }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // Tests change the company's type and number, so the plain case is written again before each
    // one. The empty glosas file is laid for the same reason, as the report fails without that
    // file.
    company("1");
    party(kInsurer, "EPS UNO", "21", 0);
    party(kCity, "MUNICIPIO DOS", "31", 0, "05001");
    party(kDepartment, "DEPARTAMENTO", "31", 0, "08001");
    party(kLeftOut, "RETIRADA", "24");
    lay_glosas({});
  }

  // The answer's lines: the report lines and, last, the closing object.
  static std::vector<std::string> lines(const Response& r) {
    std::vector<std::string> l = list_lines(r, kReport);
    // gtest's ASSERT macros need a function returning void, so the check here is an EXPECT
    // followed by a guard. Without the guard, front() on an empty vector would be undefined.
    EXPECT_FALSE(l.empty());
    if (!l.empty()) {
      EXPECT_EQ(rtrim(l.front()), "{\"informe\":[");
      l.erase(l.begin());
    }
    return l;
  }
  static json objects(const Response& r) {
    // The body is Latin-1 and the JSON parser accepts UTF-8 only, so it is converted first. With
    // exceptions turned off, bad JSON comes back as a discarded value, and the start of the body
    // is shown in the failure.
    json j = json::parse(latin1_to_utf8(list_json(r)), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 3000);
    if (j.is_discarded()) return json::array();
    json items = j.at("informe");
    EXPECT_FALSE(items.empty());
    // The last element is the blank template that ends the array, not an invoice, so it is dropped
    // before anything is counted.
    if (!items.empty()) items.erase(items.size() - 1);  // the closing object
    return items;
  }
  static json report(const Ask& a) { return objects(call(kReport, report_request(a))); }
  static std::vector<std::string> invoices(const Ask& a) {
    std::vector<std::string> keys;
    // Joins the prefix and the number without its padding: key A000013 becomes "A13".
    for (const json& o : report(a)) keys.push_back(value(o, "prefijo") + trimmed(o, "nro_fact"));
    return keys;
  }
  static json only(const Ask& a = {}) {
    json o = report(a);
    EXPECT_EQ(o.size(), 1u) << o.dump();
    // On an empty report the count check has already failed, and the empty object avoids indexing
    // past the end. The caller's next lookup then throws and ends the test.
    return o.empty() ? json::object() : o[0];
  }
};

TEST_F(ObjectionsReport, HeaderPassKeepsTheClosedInvoicesOfThePeriod) {
  // The two capitation cases differ in what the field names: A000008 names itself and is kept,
  // A000007 names A000001 and is left out.
  Record own_capitation = invoice("A000008", kInsurer, "20210110", "20210120");
  own_capitation.put(n::FACTCAPIT_NUM, "A000008");
  Record other_capitation = invoice("A000007", kInsurer, "20210110", "20210120");
  other_capitation.put(n::FACTCAPIT_NUM, "A000001");
  Record open = invoice("A000005", kInsurer, "20210110", "20210120");
  open.put(n::ESTADO_NUM, "0");
  Record admitted_before = invoice("A000006", kInsurer, "20210105", "20210120");
  // Only the admission moves before the period; the discharge stays on 2021-01-05, inside it. The
  // case shows that a discharge within the dates is not enough.
  admitted_before.put(n::FECHA_ING, "20201220");
  Record no_month = invoice("A000014", kInsurer, "20210110", "20210120");
  // This one field is what drops A000014: its dates are otherwise those of A000008, which is
  // shown.
  no_month.put(n::MES_RET, "00");
  // A000003 and A000004 lie just outside the two ends of the period, and A000009 is filed a day
  // after the cut-off. E000010 differs from kept invoices by its prefix, while A000011 and A000012
  // fall out through their customer. A000002 and A000013 are unfiled, one of February and one of
  // March.
  lay({invoice("A000001", kInsurer, "20210101", "20210131"),
       invoice("A000002", kInsurer, "20210215", "00000000", {{"20210310", "1R", -10000}}),
       invoice("A000003", kInsurer, "20201231", "20210105"), invoice("A000004", kInsurer, "20210401", "20210401"),
       open, admitted_before, other_capitation, own_capitation, invoice("A000009", kInsurer, "20210110", "20210401"),
       invoice("E000010", kInsurer, "20210110", "20210120"), invoice("A000011", kMissing, "20210110", "20210120"),
       invoice("A000012", kLeftOut, "20210110", "20210120"),
       invoice("A000013", kInsurer, "20210331", "00000000", {{"20210310", "1R", -10000}}), no_month});

  struct Case {
    Ask ask;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{
      {{}, {"A1", "A2", "A8", "A13"}},
      // Filed only: the unfiled invoices out.
      {{.filing = "N", .quarter = "0", .unfiled = "N"}, {"A1", "A8"}},
      // Unfiled too, quarter 1: the unfiled March invoice out, the February one kept.
      {{.filing = "N", .quarter = "1", .unfiled = "S"}, {"A1", "A2", "A8"}},
      // Quarter 1 leaves the unfiled March invoice out whatever the filing option.
      {{.quarter = "1"}, {"A1", "A2", "A8"}},
      // Only the last digit of the quarter counts.
      {{.quarter = "11"}, {"A1", "A2", "A8"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got = invoices(c.ask);
    // Order is not at stake here, so both sides are sorted. The expected list needs it too, since
    // as text "A13" comes before "A2".
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = c.expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "filing " << c.ask.filing << " quarter " << c.ask.quarter << " unfiled " << c.ask.unfiled;
  }
}

TEST_F(ObjectionsReport, GroupsFollowTheCompanyType) {
  // The names matter as much as the groups: they decide the order where two groups become one. For
  // type 4, groups 43 and 38 both end as 11, and DEPTO puts A3 before MUNICIPIO's A2.
  party(800500500, "PROVEEDOR CINCO", "05");
  party(800600600, "MUNICIPIO TREINTA Y OCHO", "38");
  party(800700700, "DEPTO CUARENTA Y TRES", "43");
  party(800800800, "ASEGURADORA CINCUENTA Y CINCO", "55");
  party(800900900, "ENTIDAD TRES", "03");
  lay({invoice("A000001", 800500500, "20210110", "20210120"), invoice("A000002", 800600600, "20210110", "20210120"),
       invoice("A000003", 800700700, "20210110", "20210120"), invoice("A000004", 800800800, "20210110", "20210120"),
       invoice("A000005", 800900900, "20210110", "20210120")});
  struct Case {
    // `order` is the exact sequence of lines, compared unsorted. An empty one stands for a
    // selection with no invoices, which is answered by an error page.
    const char* type;
    const char* group;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases{
      // Kept groups: 03, 05, 38, 43, 55.
      {"1", "**", {"A5", "A1", "A2", "A3", "A4"}},
      // 43 is 31 for types 4 and 6; renumbered, 38 and 31 give 11, 03, 05 and 55 give 90
      // (by name within a group).
      {"4", "**", {"A3", "A2", "A4", "A5", "A1"}},
      {"6", "31", {"A3"}},
      {"4", "43", {}},
      {"1", "43", {"A3"}},
      // Type 3: 55 becomes 05, 03 becomes 20, 05 becomes 70, 38 and 43 become 25.
      {"3", "**", {"A4", "A5", "A3", "A2", "A1"}},
  };
  for (const Case& c : cases) {
    // The type is read from the company record, so it has to be written before the report is asked
    // for. The invoices and customers stay the same over the cases.
    company(c.type);
    Ask a;
    a.group = c.group;
    Response r = call(kReport, report_request(a));
    std::vector<std::string> got;
    // For this case `got` stays empty, so the comparison below holds as well and the error page is
    // the real check.
    if (c.order.empty()) {
      expect_error_page(r, "KQ-2", "08", kReport);
    } else {
      for (const json& o : objects(r)) got.push_back(value(o, "prefijo") + trimmed(o, "nro_fact"));
    }
    EXPECT_EQ(got, c.order) << "type " << c.type << " group " << c.group;
  }
  // The identification type comes from the group before renumbering.
  company("4");
  // Under type 4 the filter 31 picks the customer of group 43 alone, since 43 counts as 31 there.
  // It is then renumbered to 11 for the ordering, yet still identifies itself as a municipality.
  Ask a;
  a.group = "31";
  EXPECT_EQ(trimmed(only(a), "tipo_id"), "MU");
}

TEST_F(ObjectionsReport, IdentificationByType) {
  party(kCity, "MUNICIPIO DOS", "31", 0, "05001");
  // Gives the insurer a related party, whose number and name should appear in place of the
  // insurer's own. The record of that party follows on the next line.
  party(kInsurer, "EPS UNO", "21", 890100200);
  party(890100200, "EPS UNO SEDE", "21");
  party(800600600, "SIN PAR", "22", 800999000);  // its related third party is missing
  lay({invoice("A000001", kCity, "20210110", "20210120"), invoice("A000002", kDepartment, "20210110", "20210120"),
       invoice("A000003", kInsurer, "20210110", "20210120"), invoice("A000004", 800600600, "20210110", "20210120")});
  json o = report({});
  ASSERT_EQ(o.size(), 4u);
  std::map<std::string, json> by;
  // Lines are looked up by invoice because the report orders them by customer group and name, not
  // by key.
  for (const json& x : o) by[value(x, "prefijo") + trimmed(x, "nro_fact")] = x;
  EXPECT_EQ(value(by["A1"], "tipo_id"), "MU");
  // The field is 12 wide and its alignment depends on the type: a city code stands at the left,
  // while the department's 8 and the tax numbers stand at the right.
  EXPECT_EQ(value(by["A1"], "nit_entidad"), "05001       ");
  EXPECT_EQ(value(by["A2"], "tipo_id"), "DE");
  // The department has the same group 31 as the city. It is the list of tax numbers in the
  // server's settings that makes it DE, with 8 from a third party whose city is 08001.
  EXPECT_EQ(value(by["A2"], "nit_entidad"), std::string(11, ' ') + "8");
  EXPECT_EQ(value(by["A3"], "tipo_id"), "NI");
  EXPECT_EQ(value(by["A3"], "nit_entidad"), "   890100200");
  EXPECT_EQ(trimmed(by["A3"], "nombre_ips"), "EPS UNO SEDE");
  // A missing related party costs only the name. The number is still printed, as it comes from the
  // customer's own record.
  EXPECT_EQ(value(by["A4"], "nombre_ips"), std::string(50, '*'));
  EXPECT_EQ(value(by["A4"], "nit_entidad"), "   800999000");
  // The company's number is padded to ten digits with a zero and then to 12 places with blanks.
  EXPECT_EQ(value(by["A1"], "nit_ips"), "0900123456  ");
}

TEST_F(ObjectionsReport, ReasonColumns) {
  struct Case {
    const char* what;
    long long company;
    Movement move;
    const char *abonos, *glosa, *saldo, *indic;
  };
  // Each case has one movement against 1000.00 billed. The receipt of 200.50 shows that the column
  // drops the cents while the balance keeps them: 200.00 and 799.50. A movement after the cut-off
  // of 2021-03-31 changes nothing, but one dated "00000000" still counts.
  const std::vector<Case> cases{
      {"receipt", kCompanyNit, {"20210115", "1R", -20050}, "200.00", "0", "799.50", "I"},
      {"payment", kCompanyNit, {"20210115", "BT", -20000}, "200.00", "0", "800.00", "E"},
      {"objected", kCompanyNit, {"20210115", "GT", -30000}, "0", "300.00", "700.00", "I"},
      {"answer", kCompanyNit, {"20210115", "1G", 5000}, "50.00", "0", "1050.00", "I"},
      {"after the cut-off", kCompanyNit, {"20210401", "1R", -20000}, "0", "0", "1000.00", "I"},
      {"unknown code", kCompanyNit, {"20210115", "GC", -20000}, "0", "0", "1000.00", "I"},
      {"3G elsewhere", kCompanyNit, {"20210115", "3G", 5000}, "50.00", "0", "1050.00", "I"},
      {"3G company", k3gCompany, {"20210115", "3G", -5000}, "50.00", "0", "950.00", "I"},
      {"1G at the 3G company", k3gCompany, {"20210115", "1G", 5000}, "0", "0", "1000.00", "I"},
      {"no date", kCompanyNit, {"00000000", "1R", -20000}, "200.00", "0", "800.00", "I"},
  };
  for (const Case& c : cases) {
    // The company number selects the rules for 1G and 3G: at the 3G company, 3G counts and 1G does
    // not. Elsewhere both count.
    company("1", c.company);
    lay({invoice("A000001", kInsurer, "20210110", "20210120", {c.move})});
    json o = only();
    EXPECT_EQ(trimmed(o, "abonos"), c.abonos) << c.what;
    EXPECT_EQ(trimmed(o, "glosa"), c.glosa) << c.what;
    // The answer flag follows the objected column: "SI" when it holds an amount, "NO" when it is
    // "0".
    EXPECT_EQ(trimmed(o, "rta_glosa"), std::string(c.glosa) == "0" ? "NO" : "SI") << c.what;
    EXPECT_EQ(trimmed(o, "saldo"), c.saldo) << c.what;
    EXPECT_EQ(value(o, "indic_fact"), c.indic) << c.what;
  }
}

TEST_F(ObjectionsReport, ValueAndBalanceBase) {
  // The value is 1000.00 plus the 500.00 of April, or 1500.00. The balance starts from the 1000.00
  // up to March and loses 100 and 30 of copayments, which leaves 870.00; those 130.00 appear as
  // payments.
  Record h = invoice("A000001", kInsurer, "20210110", "20210120");
  h.put(n::FECHA_FACT(2), "202104");  // after the last month: in the value, not in the balance
  h.set(n::VLR_FACT(2), Decimal(50000, 2));
  h.put(n::FECHA_FACT(11), "202101");  // the eleventh entry never counts
  h.set(n::VLR_FACT(11), Decimal(99900, 2));
  h.set(n::COPAGOS_NUM, -100);          // taken without its sign
  h.set(n::COPAGO_NUM, 30);             // added for the configured company
  lay({h});
  json o = only();
  EXPECT_EQ(trimmed(o, "valor_fact"), "1500.00");
  EXPECT_EQ(trimmed(o, "saldo"), "870.00");
  EXPECT_EQ(trimmed(o, "abonos"), "130.00");
  // Another company does not add it.
  company("1", 800000001);
  EXPECT_EQ(trimmed(only(), "saldo"), "900.00");
}

TEST_F(ObjectionsReport, StateDatesFromTwoGlosas) {
  // Both invoices carry an objection of 100.00, so the state without any glosa is "2". The glosas
  // then move it on by the dates of their states.
  lay({invoice("A000001", kInsurer, "20210110", "20210120", {{"20210115", "GT", -10000}}),
       invoice("A000002", kInsurer, "20210110", "20210120", {{"20210115", "GT", -10000}})});
  // State 3 on February 10 is later than state 2 on February 5, which gives "5".
  const Record first = glosa(1, "A000001", "20210201",
                             {{1, 2, "20210205", 0, 10000}, {1, 3, "20210210", 5000}});
  // A later glosa's state 2 does not replace the first one's.
  const Record second = glosa(2, "A000001", "20210301", {{2, 2, "20210220", 0, 0, 100}});
  // An added state 4 within the cut-off gives "6". The same state in `late`, dated April 2, is
  // past the cut-off of March 31 and leaves "5".
  const Record fourth = glosa(3, "A000001", "20210302", {{1, 4, "20210315", 0, -5, 100}});
  const Record late = glosa(4, "A000001", "20210401", {{1, 4, "20210402", 0, 100}});
  // Belongs to an invoice that is not in the report, so it must not affect the two that are.
  const Record unselected = glosa(5, "A000009", "20210201", {{1, 2, "20210202", 0, 100}});
  const Record dateless = glosa(6, "A000002", "20210201", {{1, 2, "00000000", 0, 100}, {1, 3, "20210203", 100}});
  struct Case {
    std::vector<Record> glosas;
    const char* state;
  };
  const std::vector<Case> cases{
      {{}, "2"},
      {{first}, "5"},
      {{first, second}, "5"},
      {{first, second, fourth}, "6"},
      {{first, second, late, unselected}, "5"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    lay_glosas(cases[i].glosas);
    json o = report({});
    // The count has to hold before o[0] and o[1] are read. Both invoices share one customer, and
    // A000001 comes first.
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(value(o[0], "estado_fact"), cases[i].state) << "case " << i;
  }
  // A state entry without a date leaves its state unset: state 3 later than
  // an unset state 2.
  lay_glosas({dateless});
  EXPECT_EQ(value(report({})[1], "estado_fact"), "5");
  // The state companies.
  lay_glosas({});
  // For the two state companies the result is "0", with or without an objection on the invoice.
  // Under the usual company the same objected invoice without glosas gave "2".
  company("1", kStateCompany1);
  EXPECT_EQ(value(report({})[0], "estado_fact"), "0");
  lay({invoice("A000001", kInsurer, "20210110", "20210120")});
  EXPECT_EQ(value(only(), "estado_fact"), "0");
  company("1", kStateCompany2);
  lay_glosas({first});
  EXPECT_EQ(value(only(), "estado_fact"), "0");
}

TEST_F(ObjectionsReport, EachQuarterClosesAtTheEndOfTheOneBefore) {
  struct Case {
    const char* quarter;
    const char* out;  // filed on the closing date: not shown
    const char* in;   // filed a day later: shown
  };
  const std::vector<Case> cases{{"1", "20201231", "20210101"},
                                {"2", "20210331", "20210401"},
                                {"3", "20210630", "20210701"},
                                {"4", "20210930", "20211001"}};
  for (const Case& c : cases) {
    // All three are admitted in January 2020, well before the four closing dates, so the filing
    // date alone decides. A000003, filed on September 15, is still open for quarters 1 to 3 and
    // closed for quarter 4.
    lay({invoice("A000001", kInsurer, "20200115", c.out), invoice("A000002", kInsurer, "20200115", c.in),
         invoice("A000003", kInsurer, "20200115", "20210915")});
    // The period and cut-off run to the end of 2021, so that neither of them removes an invoice
    // filed as late as October 1.
    Ask a{.first = "20200101", .last = "20211231", .cut = "20211231", .filing = "N", .quarter = c.quarter};
    std::vector<std::string> got = invoices(a);
    EXPECT_EQ(std::count(got.begin(), got.end(), "A1"), 0) << c.quarter;
    EXPECT_EQ(std::count(got.begin(), got.end(), "A2"), 1) << c.quarter;
    // September 15 is after the closing of quarter 4 only in quarters 1 to 3.
    EXPECT_EQ(std::count(got.begin(), got.end(), "A3"), std::string(c.quarter) == "4" ? 0 : 1) << c.quarter;
  }
}

TEST_F(ObjectionsReport, ZeroBalance) {
  // Paid in full: shown only when paid after the closing date, with its
  // value when paid after the last date too.
  lay({invoice("A000001", kInsurer, "20200115", "20200120", {{"20200201", "1R", -100000}}),
       invoice("A000002", kInsurer, "20200115", "20200120", {{"20210210", "1R", -100000}}),
       invoice("A000003", kInsurer, "20200115", "20200120", {{"20210320", "1R", -100000}})});
  Ask a{.first = "20200101", .last = "20210228", .cut = "20211231", .filing = "N", .quarter = "1"};
  json o = report(a);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(value(o[0], "nro_fact"), "     2");
  // A000002 was paid by the last date, so its balance is a plain "0" at the left of 18 places.
  // A000003 was paid on March 20, after it, and still shows the full 1000.00.
  EXPECT_EQ(value(o[0], "saldo"), fit("0", 18));
  EXPECT_EQ(trimmed(o[1], "saldo"), "1000.00");
  EXPECT_EQ(trimmed(o[0], "item_reg"), "1");
  EXPECT_EQ(trimmed(o[1], "item_reg"), "2");
  // Invoiced before the closing date and moved after it.
  EXPECT_EQ(value(o[0], "indic_fact"), "A");
  EXPECT_EQ(value(o[1], "indic_fact"), "A");
  // Not yet paid: an open balance of an invoice of the closed quarter.
  lay({invoice("A000004", kInsurer, "20200115", "20210120")});
  // The invoice has no movement, so nothing marks it as changed after the closing and it does not
  // get the "A" of the two above.
  EXPECT_EQ(value(only(a), "indic_fact"), "I");
}

TEST_F(ObjectionsReport, LineFormAndClosingObject) {
  lay({invoice("A000001", kInsurer, "20210110", "20210120"), invoice("A000002", kInsurer, "20210111", "20210120")});
  Response r = call(kReport, report_request({}));
  std::vector<std::string> l = lines(r);
  ASSERT_EQ(l.size(), 3u);
  const std::string& first = l[0];
  // Readers of this line depend on fixed places, so the offsets below are part of the format. The
  // length is 528 characters up to the last value and 3 for the closing quote, brace and comma.
  EXPECT_EQ(rtrim(first).size(), 531u);
  EXPECT_EQ(first.substr(0, 9), "{\"tipo\":\"");
  EXPECT_EQ(first[9], '2');
  // The line number stands at the right of ten places. Dates come out as YYYY-MM-DD, and one that
  // is not set is ten blanks, so the later offsets do not move.
  EXPECT_EQ(first.substr(24, 10), "         1");
  EXPECT_EQ(first.substr(287, 15), "\"fecha_fact\": \"");
  EXPECT_EQ(first.substr(302, 10), "2021-01-10");
  EXPECT_EQ(first.substr(328, 10), "2021-01-20");
  EXPECT_EQ(first.substr(354, 10), std::string(10, ' '));
  EXPECT_EQ(first.substr(522, 6), "000001");
  EXPECT_EQ(first.substr(528, 3), "\"},");
  EXPECT_EQ(first.substr(213, 1), "A");
  EXPECT_EQ(first.substr(228, 6), "     1");
  // The closing object: the template with blank values, then "]}".
  const std::string& closing = l[2];
  EXPECT_EQ(closing.substr(9, 1), " ");
  EXPECT_EQ(closing.substr(24, 10), std::string(10, ' '));
  // In place of the comma there is a blank and then the end of the array and object, so the
  // invoice lines can end in a comma and the whole is still valid JSON.
  EXPECT_EQ(closing.substr(528, 5), "\"} ]}");
  EXPECT_EQ(closing.substr(0, 9), first.substr(0, 9));
  json o = objects(r);
  ASSERT_EQ(o.size(), 2u);
  // No related third party: asterisks.  The related name passes the value
  // rule (a quote as a blank, a backslash as a slash) and KQ-LETTER.
  EXPECT_EQ(value(o[0], "nombre_ips"), std::string(50, '*'));
  party(890100200, "SEDE \\NORTE\" \xA4", "21");
  party(kInsurer, "EPS UNO", "21", 890100200);
  l = lines(call(kReport, report_request({})));
  ASSERT_EQ(l.size(), 3u);
  // The backslash becomes a slash and the quote a blank, next to the blank already there. The byte
  // A4 becomes F1, the Latin-1 letter for the same sound. The replacements are one for one, so the
  // width stays.
  EXPECT_EQ(l[0].substr(94, 14), "SEDE /NORTE  \xF1");
}

TEST_F(ObjectionsReport, TwoReportsOfOneOperatorInOneSecond) {
  std::vector<Record> headers;
  // Forty invoices make the two reports long enough to overlap, with the same operator code and
  // the same fixed clock second. If their work files were shared, lines would be mixed or lost.
  for (int i = 1; i <= 40; ++i) headers.push_back(invoice("A" + digits(i, 6), kInsurer, "20210110", "20210120"));
  lay(headers);
  std::vector<std::string> answers(2);
  std::vector<std::thread> threads;
  // Each thread writes to its own element of a vector that already has its size, so no lock is
  // needed. The answers are read after both threads have been joined.
  for (int k = 0; k < 2; ++k)
    threads.emplace_back([&, k] { answers[k] = call(kReport, report_request({})).body; });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(answers[0], answers[1]);
  // The body has the opening line, 40 invoices, the closing object and one further line that
  // list_lines does not return.
  EXPECT_EQ(lines_of(answers[0]).size(), 43u);
}

TEST_F(ObjectionsReport, ErrorAnswers) {
  lay({invoice("A000001", kInsurer, "20210110", "20210120")});
  Ask later;
  // The period now ends before the invoice's admission on January 10, so the selection is empty.
  // Once `first` is moved to 2022 as well, the dates are in the wrong order and a different code
  // is given.
  later.last = "20210105";
  expect_error_page(call(kReport, report_request(later)), "KQ-2", "08", kReport);
  later.first = "20220101";
  expect_error_page(call(kReport, report_request(later)), "KQ-2", "01", kReport);
  remove_file(kGlosas);
  expect_error_page(call(kReport, report_request({})), "35", "ARCHIVO-GLOSAS", kReport);
  // An operator code that would leave the temporary folder names no work file.
  lay_glosas({});
  // The glosas file has just been laid again, so the same status as above can now come from the
  // operator code alone.
  Ask bad;
  bad.op = "..\\X";
  Response r = call(kReport, report_request(bad));
  EXPECT_EQ(error_page(r.body).statuscode, "35") << r.body.substr(0, 300);
}

// ---- objections-list ---------------------------------------------------------

void control(std::string_view date) {
  // The control date is held in two fields: the year in full as a number and the date with a
  // two-digit year. "20210115" gives 2021 and "210115".
  Record r(rec::REGCONT);
  r.initialize();
  r.set(rec::regcont::ANO_CONTROL, std::stoll(std::string(date.substr(0, 4))));
  r.put(rec::regcont::FECHA_CONTROL, date.substr(2, 6));
  write_records(kControl, rec::REGCONT, {std::string(r.bytes())});
}

class ObjectionsList : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    party(kInsurer, "EPS UNO CON UN NOMBRE DE MAS DE CUARENTA LETRAS", "21", 0, "11001");
    party(kCity, "ALCALDIA *LA* \"VIEJA\"", "31", 0, "05001");
    // A000002 is admitted on the control date itself and is listed, while A000004, from December
    // 31, lies before it and is not. A000003 belongs to a payer without a record.
    lay({invoice("A000001", kInsurer, "20210301", "20210320"), invoice("A000002", kCity, "20210115", "20210120"),
         invoice("A000003", kMissing, "20210201", "00000000"), invoice("A000004", kInsurer, "20201231", "20210105")});
    control("20210115");
  }
  static std::string request(std::string_view activity = "**") {
    return datosh({kSession, kCompany, "\\CONTROL\\", activity, "N", "1", "N"});
  }
  // The start date defaults to one long before the invoices. If it were used, A000004 would be
  // listed too, so the default itself helps to show that the control date rules.
  static Response ask(std::string_view activity = "**", std::string_view from = "19990101") {
    return post(kList, {{"datosh", request(activity)}, {"fecha_ini", std::string(from)}, {"fecha_fin", "20210331"},
                        {"fecha_rec", ""}});
  }
};

TEST_F(ObjectionsList, ListsFromTheControlDate) {
  Response r = ask();
  std::vector<std::string> l = list_lines(r, kList);
  ASSERT_EQ(l.size(), 6u);  // opening, three invoices, the blank line, "]}"
  EXPECT_EQ(rtrim(l[0]), "{\"LISTADO\":[");
  EXPECT_EQ(rtrim(l[5]), "]}");
  // The three invoice lines end in a comma and the blank line, being last, does not, hence one
  // character less.
  for (size_t i = 1; i <= 4; ++i) EXPECT_EQ(rtrim(l[i]).size(), i < 4 ? 837u : 836u) << i;
  // In the order of the admission date, from the control date on.
  EXPECT_EQ(l[1].substr(143, 7), "A000002");
  EXPECT_EQ(l[2].substr(143, 7), "A000003");
  EXPECT_EQ(l[3].substr(143, 7), "A000001");
  EXPECT_EQ(l[1].substr(79, 2), "31");
  // The quotes become blanks, which explains the double space and the one at the end, while the
  // asterisks pass unchanged. Names longer than 40 characters are cut, as the insurer's shows.
  EXPECT_EQ(l[1].substr(94, 40), fit("ALCALDIA *LA*  VIEJA ", 40));
  EXPECT_EQ(l[1].substr(159, 10), "0800200200");
  EXPECT_EQ(l[1].substr(209, 5), "05001");
  EXPECT_EQ(l[1].substr(248, 8), "20210120");
  EXPECT_EQ(l[1].substr(322, 15), "\",\"BRUTO\":\"    ");
  EXPECT_EQ(l[1][836], ',');
  EXPECT_EQ(l[3].substr(94, 40), "EPS UNO CON UN NOMBRE DE MAS DE CUARENTA");
  // A payer missing from the third parties: blank payer values.
  EXPECT_EQ(l[2].substr(79, 2), "  ");
  EXPECT_EQ(l[2].substr(94, 40), std::string(40, ' '));
  // The payer's number comes from the invoice, so it is printed even when the payer's record is
  // missing.
  EXPECT_EQ(l[2].substr(159, 10), "0800300300");
  // Every line has the same texts at the same places.
  EXPECT_EQ(l[4].substr(0, 10), "{\"LLAVE\":\"");
  EXPECT_EQ(l[4].substr(143, 7), std::string(7, ' '));
  json j = json::parse(latin1_to_utf8(list_json(r)), nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << list_json(r).substr(0, 2000);
  // Three invoices and the blank line, which is an element of the array like the others.
  EXPECT_EQ(j["LISTADO"].size(), 4u);
  EXPECT_EQ(j["LISTADO"][0]["DATOS"]["FECHA-RAD"], "20210120");
  // The posted start date changes nothing.
  EXPECT_EQ(ask("**", "20210301").body, r.body);
}

TEST_F(ObjectionsList, ActivityIsOnlyValidated) {
  // Taken before the activity file is written, as the full list to compare with. The payers are of
  // groups 21 and 31, so a filter on "21" would drop a line and show up as a difference.
  const std::string every = ask().body;
  Record a(rec::ARCHIVO_ACTIVIDAD);
  a.initialize();
  a.put(rec::actividad::CODIGO, "21");
  a.put(rec::actividad::NOMBRE, "EPS");
  write_records(kActivities, rec::ARCHIVO_ACTIVIDAD, {std::string(a.bytes())});
  EXPECT_EQ(ask("21").body, every);
  // Code 77 is not in the file, which holds just the one record written above. This is told apart
  // from a missing file, checked at the end.
  expect_error_page(ask("77"), "KQ-1", "01", "ARCHIVO-ACTIVIDAD");
  // "**" never opens the activity file.
  remove_file(kActivities);
  EXPECT_EQ(ask().body, every);
  expect_error_page(ask("21"), "35", "ARCHIVO-ACTIVIDAD", kList);
}

TEST_F(ObjectionsList, ControlRecordErrors) {
  // The control date lies after the admission of the four invoices, so the list has nothing to
  // start from and answers with an error page rather than an empty list.
  control("20220101");
  Response late = ask();
  EXPECT_NE(late.body.find("KQ-1"), std::string::npos) << late.body.substr(0, 300);
  expect_error_page(late, "KQ-1", "23", "ARCHIVO-NUMERACION");
  // An empty control file lists every invoice.
  write_records(kControl, rec::REGCONT, {});
  std::vector<std::string> l = list_lines(ask(), kList);
  // Four invoices now, with the December one included, plus the opening, the blank line and the
  // end.
  EXPECT_EQ(l.size(), 7u);
  remove_file(kControl);
  expect_error_page(ask(), "35", "REGCONT", kList);
}

}  // namespace
}  // namespace ips::test
