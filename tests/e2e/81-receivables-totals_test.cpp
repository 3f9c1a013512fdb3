// The receivables listings with totals over HTTP on the demo root: the late
// interest by customer (day and balance cases, single and all customers,
// the rate's last two digits), the invoices by third party, prefix and
// activity (date modes, the activity remap, cents dropped per addition) and
// the trial receivables list (the "4R" switch, the edits, KQ-LETTER).
#include <gtest/gtest.h>

#include "records/archivo-actividad.h"
#include "tests/e2e/aging_activity_support.h"

namespace ips::test {
namespace {

using namespace activity;
namespace t = rec::terceros;
const std::string kActivities = demo::Writer::data(rec::ARCHIVO_ACTIVIDAD.default_name);

// kNobody is given invoices but is left out of lay_customers, so listings meet it as a customer
// without a third-party record. kFiltered is the reverse: a third party that stays without a
// listed line. The numeric order matters too, as the expected rows come by ascending customer
// number, with kNinety last.
constexpr long long kOne = 800100100, kNinety = 900900900, kNobody = 800300300, kFiltered = 800400400,
                    kMerged = 800600600;

// Stores one third party under its number. The group is what the listings report and filter as the
// activity, so "90" and "44" in lay_customers select special cases further down.
void customer(long long nit, std::string_view name, std::string_view group) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(t::NIT, nit);
  r.put(t::NOMBRE, name);
  r.put(t::GRUPO, group);
  put_record(kParties, rec::ARCHIVO_TERCEROS, r.bytes());
}

// Shared by the three fixtures. The backslash in the first name must come out as "/" in the
// listings; changing a name or group here breaks expectations in several tests.
void lay_customers() {
  customer(kOne, "CLIENTE UNO \\ SUR", "21");
  customer(kNinety, "CLIENTE NOVENTA", "90");
  customer(kFiltered, "CLIENTE SIN FACTURAS", "21");
  customer(kMerged, "CLIENTE CUARENTA Y CUATRO", "44");
}

// "-" and the blanks of a field of `width` before the digits, trimmed.
std::string neg(const std::string& digits, size_t width) { return "-" + std::string(width - 1 - digits.size(), ' ') + digits; }

// Turns the records into raw byte strings and writes them as the content of the invoice header
// file. A test's invoices therefore go in one call, as a list and not one by one.
void write(std::vector<Record> rows) {
  std::vector<std::string> raw;
  for (const Record& r : rows) raw.emplace_back(r.bytes());
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, raw);
}

// ---- late interest by customer -------------------------------------------------------

const char* kInterest = "customer-invoice-totals";

// The defaults ask for all customers ("99") at rate "0250". Just the last two digits count, so the
// interest is worked with 50, not 250.
std::string interest_request(std::string_view customer = "99", std::string_view rate = "0250") {
  return joined({kSession, kCompany, "\\CONTROL\\", "20210101", "20210331", std::string(customer), std::string(rate)});
}

// The period asked for is January to March 2021. Beside the plain invoices, the set holds one for
// each reason to be left out: state "0" (H000003), value in April only (H000004), activity 90
// (K000001) and a closing date before the period (M000001).
class CustomerInvoiceTotals : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    lay_customers();
    // This invoice has a value and dates inside the period, so its state "0" is the one thing that
    // keeps it off the list.
    Record open = closed_header("H000003", kOne, "20210301", "00000000", {{"202103", 100}});
    open.put(n::ESTADO_NUM, "0");
    // A value of 100.00 less a co-payment of 300 leaves -200, which gives a negative overdue
    // balance and negative interest.
    Record negative = closed_header("H000006", kOne, "20210110", "00000000", {{"202101", 10000}});
    negative.set(n::COPAGOS_NUM, 300);
    write({closed_header("H000001", kOne, "20210228", "20210301", {{"202102", 100000}}),
           closed_header("H000002", kOne, "20210301", "00000000", {{"202103", 123456789}}), open,
           closed_header("H000004", kOne, "20210301", "00000000", {{"202104", 100}}),
           closed_header("H000005", kOne, "20210310", "00000000", {{"202103", 40}}), negative,
           closed_header("J000001", kNobody, "20210315", "00000000", {{"202103", 50000}}),
           closed_header("K000001", kNinety, "20210315", "00000000", {{"202103", 50000}}),
           closed_header("M000001", kFiltered, "20201201", "00000000", {{"202012", 50000}})});
  }
  // The check on the raw lines comes before the parsing, so a response without list lines is
  // reported as such. The same pattern serves the other two fixtures.
  static json items(const std::string& datosh) {
    Response r = call(kInterest, datosh);
    EXPECT_FALSE(list_lines(r, kInterest).empty());
    return list_items(r, "LISTADO");
  }
};

// Closed on 10 January, H000006 counts 81 days to 31 March with months of 30 days: 2 x 30 + 21.
// Less the term of 30, that leaves the 51 days in its interest.
TEST_F(CustomerInvoiceTotals, DaysBalancesAndInterest) {
  json list = items(interest_request());
  // Keyed by invoice reference. The length test of seven lets invoice lines in and keeps headings,
  // totals and the blank closing object out, since their reference is empty.
  std::map<std::string, std::map<std::string, std::string>> d;
  for (const json& it : list)
    if (trimmed(it["FACT_LN"]).size() == 7) d[trimmed(it["FACT_LN"])] = values_of(it);
  // 28 February to 31 March: 33 days, 3 beyond the term; 1000 x 3 x 50 / 3000.
  EXPECT_EQ(d["H000001"]["DIAS_VEN_LN"], "33");
  EXPECT_EQ(d["H000001"]["DIAS_INT_LN"], "3");
  EXPECT_EQ(d["H000001"]["SALDO_VENCIDO_LN"], "1000");
  EXPECT_EQ(d["H000001"]["SALDO_X_VENC_LN"], "");
  EXPECT_EQ(d["H000001"]["INTERESES_LN"], "50");
  // 1 March: 30 days, not yet due; the cents dropped.
  EXPECT_EQ(d["H000002"]["DIAS_VEN_LN"], "30");
  EXPECT_EQ(d["H000002"]["DIAS_INT_LN"], "");
  EXPECT_EQ(d["H000002"]["SALDO_X_VENC_LN"], "1234567");
  EXPECT_EQ(d["H000002"]["INTERESES_LN"], "");
  EXPECT_EQ(d["H000005"]["SALDO_X_VENC_LN"], "");  // 0.40: a zero integer part
  EXPECT_EQ(d["H000006"]["SALDO_VENCIDO_LN"], neg("200", 16));  // the co-payment beyond the value
  EXPECT_EQ(d["H000006"]["INTERESES_LN"], neg("170", 12));      // -200 x 51 x 50 / 3000
  for (const char* never : {"H000003", "H000004", "K000001", "M000001"}) EXPECT_EQ(d.count(never), 0u) << never;
  // The line is there with a blank patient; had it been dropped, the lookup would also give "",
  // but the 800300300 heading checked below proves the customer is listed.
  EXPECT_EQ(d["J000001"]["PACIENTE_LN"], "");  // a customer missing from the third parties is listed

  // The customers' headings and totals, the grand total and the blank closing.
  std::vector<std::string> shape;
  // Collects the lines without an invoice reference, in order. Headings reuse invoice columns: the
  // customer number stands in the patient column and the name in the days column, while totals
  // carry the name in the patient column.
  for (const json& it : list) {
    const std::string fact = trimmed(it["FACT_LN"]), date = trimmed(it["FECHA_LN"]);
    if (!fact.empty()) continue;
    shape.push_back(date + "|" + trimmed(it["PACIENTE_LN"]) + "|" + trimmed(it["DIAS_VEN_LN"]));
  }
  // A customer without a third-party record shows asterisks for a name, 30 in the heading and 40
  // in the total. kNinety and kFiltered get neither heading nor total, as no invoice of theirs is
  // listed.
  EXPECT_EQ(shape, (std::vector<std::string>{"|800100100|CLIENTE UNO / SUR", "* TOTAL|CLIENTE UNO / SUR|",
                                             "|800300300|" + std::string(30, '*'), "* TOTAL|" + std::string(40, '*') + "|",
                                             "|TOTAL GENERAL:|", "||"}));
  // The grand total is the last object but one, before the blank closing. Overdue is 1000 - 200 =
  // 800 and interest 50 - 170 = -120.
  const json& grand = list[list.size() - 2];
  EXPECT_EQ(trimmed(grand["SALDO_X_VENC_LN"]), "1235068");  // 1234567.89 + 0.40 + 500, cut
  EXPECT_EQ(trimmed(grand["SALDO_VENCIDO_LN"]), "800");
  EXPECT_EQ(trimmed(grand["INTERESES_LN"]), neg("120", 12));
}

TEST_F(CustomerInvoiceTotals, OneCustomerAndTheRate) {
  // The selector is read as a number, so a leading zero still means all customers. The two totals
  // counted are those of 800100100 and 800300300.
  for (const char* all : {"99", "099"}) {
    size_t customers = 0;
    for (const json& it : items(interest_request(all))) customers += trimmed(it["FECHA_LN"]) == "* TOTAL";
    EXPECT_EQ(customers, 2u) << all;
  }
  // With one customer, index 0 is the heading and index 1 is H000001, the first invoice.
  json one = items(interest_request("800100100", "0002"));
  std::vector<std::string> keys;
  for (const json& it : one)
    if (trimmed(it["FACT_LN"]).size() == 7) keys.push_back(trimmed(it["FACT_LN"]));
  EXPECT_EQ(keys, (std::vector<std::string>{"H000001", "H000002", "H000005", "H000006"}));
  EXPECT_EQ(trimmed(one[1]["INTERESES_LN"]), "2");  // 1000 x 3 x 2 / 3000
  EXPECT_EQ(trimmed(one[one.size() - 2]["FECHA_LN"]), "* TOTAL");  // the last total's date stays
  // A zero rate leaves the interest blank on every object, totals included, and not "0".
  for (const json& it : items(interest_request("99", "0000"))) EXPECT_EQ(trimmed(it["INTERESES_LN"]), "");
  ErrorPage p = error_page(call(kInterest, interest_request("800555555")).body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "08");
  EXPECT_EQ(p.programa_id, kInterest);
}

// ---- invoices by third party, prefix and activity -----------------------------------

const char* kActivity = "activity-invoice-totals";

// Defaults: mode "2", all activities ("**"), all prefixes ("*") and all third parties ("99"). The
// prefix goes before the dates in the request, unlike the order of the parameters here.
std::string activity_request(std::string_view mode = "2", std::string_view activity = "**",
                             std::string_view prefix = "*", std::string_view third = "99") {
  return joined({kSession, kCompany, "\\CONTROL\\", std::string(prefix), "20210101", "20210331", std::string(third),
                 std::string(activity), std::string(mode)});
}

class ActivityInvoiceTotals : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    lay_customers();
    scheme("4");
    // Two months of value and two payments of 0.60 expose the cutting: 100.75 becomes 100, then
    // 300.50 becomes 300, whereas each 0.60 is cut to 0 before the next is added.
    Record a = closed_header("L000001", kOne, "20210115", "00000000", {{"202101", 10075}, {"202102", 20050}},
                       {{"20210201", "1R", -60}, {"20210202", "1R", -60}, {"20210203", "1R", -10000},
                        {"20210401", "1R", -500}});
    a.set(n::COPAGOS_NUM, 50);
    a.put(n::DESCRIP_NUM, "ENTIDAD \"UNO\"");
    // Closed in 2020 but with 70.00 in February 2021: absent in mode "2", listed with 70 in the
    // other mode, where its December 2019 value still stays out.
    Record old = closed_header("L000002", kOne, "20200115", "00000000", {{"201912", 50000}, {"202102", 7000}});
    Record linked = closed_header("L000006", kOne, "20210115", "00000000", {{"202101", 100}});
    // An invoice that names another one in this field is left out altogether. Its 1.00 would
    // otherwise raise the gross total from 319 to 320.
    linked.put(n::FACTCAPIT_NUM, "L000001");
    write({a, old, closed_header("L000003", kNinety, "20210115", "00000000", {{"202101", -8000}}),
           closed_header("L000004", kMerged, "20210115", "00000000", {{"202101", 4000}}),
           closed_header("L000005", kNobody, "20210115", "00000000", {{"202101", 5000}}), linked,
           closed_header("Q000001", kOne, "20210115", "00000000", {{"202101", 900}})});
    // Code "31" alone is on file, so group 21 has to fall back to showing its code.
    Record act(rec::ARCHIVO_ACTIVIDAD);
    act.initialize();
    act.put(rec::actividad::CODIGO, "31");
    act.put(rec::actividad::NOMBRE, "ACTIVIDAD TREINTA Y UNO");
    write_records(kActivities, rec::ARCHIVO_ACTIVIDAD, {std::string(act.bytes())});
  }
  static json items(const std::string& datosh) {
    Response r = call(kActivity, datosh);
    EXPECT_FALSE(list_lines(r, kActivity).empty());
    return list_items(r, "LISTADO");
  }
};

TEST_F(ActivityInvoiceTotals, DateModesAndTruncation) {
  // The gross total is 300 + 9 + 50 + 40 - 80 = 319.
  json list = items(activity_request());
  ASSERT_EQ(list.size(), 5u);  // L000001, Q000001, L000005, L000004, the total
  auto a = values_of(list[0]);
  // Each double quote goes out as a blank, hence two blanks inside the name; the last one is
  // trimmed.
  EXPECT_EQ(a["ENTIDAD"], "ENTIDAD  UNO");
  EXPECT_EQ(a["BRUTO"], "300");    // 100.75 then 200.50, each addition cut
  EXPECT_EQ(a["ABONOS"], neg("100", 15));  // two of 0.60 add nothing; April's is out of range
  EXPECT_EQ(a["COPAGOS"], "50");
  EXPECT_EQ(a["NETO"], "150");
  EXPECT_EQ(a["ACTIVIDAD"], "21");  // a code missing from the activities: the code
  auto total = values_of(list.back());
  EXPECT_EQ(total["ENTIDAD"], "TOTAL");
  EXPECT_EQ(total["BRUTO"], "319");  // the negative gross of L000003 counts in the total only
  EXPECT_EQ(total["ACTIVIDAD"], "90");  // the last invoice read up to its activity (L000003)
  // Any other mode: the date at 131 up to the to-date, the range's months only.
  json other = items(activity_request("1"));
  std::vector<std::string> names;
  for (const json& it : other) names.push_back(trimmed(it["BRUTO"]));
  // L000002 adds its 70, so the total rises from 319 to 389.
  EXPECT_EQ(names, (std::vector<std::string>{"300", "70", "9", "50", "40", "389"}));
}

TEST_F(ActivityInvoiceTotals, ActivitiesPrefixesAndErrors) {
  // Under scheme "4" group 44 is taken as activity 31, so kMerged's invoice answers this filter.
  json list = items(activity_request("2", "31"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(trimmed(list[0]["ACTIVIDAD"]), "ACTIVIDAD TREINTA Y UNO");  // group 44 as 31
  EXPECT_EQ(items(activity_request("2", "00")).size(), 2u);  // the customer without third party
  EXPECT_EQ(items(activity_request("2", "**", "Q")).size(), 2u);
  // The scheme stays changed for the requests below; the filter on "31" then finds no invoice.
  scheme("5");
  EXPECT_EQ(items(activity_request("2", "31")).size(), 1u);  // no remap: the total alone
  EXPECT_EQ(items(activity_request("2", "**", "*", "800100100")).size(), 3u);
  ErrorPage p = error_page(call(kActivity, activity_request("2", "**", "*", "800555555")).body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "08");
}

// ---- the trial receivables list -------------------------------------------------------

const char* kTrial = "receivables-list-trial";
// The program answers under this name, not under the one it is called by, so both the list lines
// and the error pages are checked against it.
const char* kTrialId = "receivables-by-customer";

std::string trial_request() {
  return joined({kSession, kCompany, "\\CONTROL\\", "19990101", "20210331", "20210331"});
}

class ReceivablesListTrial : public ListingDemoTest {
 public:
  // This setting names the client whose "4R" movements are ignored. It takes effect once scheme()
  // gives the company the same tax number, as at the end of FiguresAndNames.
  static void SetUpTestSuite() { start_listing({.settings = {{"type-4r-client-tax-number", "900111222"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    lay_customers();
    Record a = closed_header("T000001", kOne, "20210115", "20210201", {{"202103", 100000}, {"202104", 99900}},
                       {{"20210201", "G1", -10000}, {"20210202", "4R", -5000}, {"20210203", "1R", -20000},
                        {"20210401", "1R", -700}});
    a.set(n::COPAGOS_NUM, 10);
    a.put(n::PACIENTE_NUM, "PACIENTE \\ UNO");
    write({a, closed_header("T000002", kNobody, "20210115", "00000000", {{"202101", 50}}),
           closed_header("T000003", kOne, "20210115", "00000000", {{"202101", -123450}})});
    // An empty activity file is enough for the listing to run; a missing one ends it with status
    // 35.
    write_records(kActivities, rec::ARCHIVO_ACTIVIDAD, {});
  }
  static json items() {
    Response r = call(kTrial, trial_request());
    EXPECT_FALSE(list_lines(r, kTrialId).empty());
    return list_items(r, "LISTADO");
  }
};

TEST_F(ReceivablesListTrial, FiguresAndNames) {
  json list = items();
  ASSERT_EQ(list.size(), 4u);
  auto a = values_of(list[0]);
  EXPECT_EQ(a["FACT_LN"], "T000001");
  EXPECT_EQ(a["VLR_CARTERA_LN"], "640.00");  // 1000 - 100 - 50 - 200 - 10
  EXPECT_EQ(a["FECHA_CIERRE_LN"], "20210115");
  EXPECT_EQ(a["FECHA_RET_LN"], "20210115");
  EXPECT_EQ(a["FECHA_PRE_LN"], "20210201");
  EXPECT_EQ(a["DESCRIP_TER_LN"], "CLIENTE UNO / SUR");
  EXPECT_EQ(a["DESCRIP_PACI_LN"], "PACIENTE / UNO");
  // T000003 comes before T000002 because the rows follow the customer number, not the invoice
  // number.
  EXPECT_EQ(values_of(list[1])["VLR_CARTERA_LN"], neg("1234.50", 16));
  EXPECT_EQ(values_of(list[2])["VLR_CARTERA_LN"], ".50");
  EXPECT_EQ(values_of(list[2])["DESCRIP_TER_LN"], "");  // no third party
  for (auto& [k, v] : values_of(list.back())) EXPECT_EQ(v, "") << k;

  scheme("4", 900111222);  // the 4R client: its "4R" movements left out
  // Without the 50.00 of "4R" the balance is 1000 - 100 - 200 - 10 = 690.
  EXPECT_EQ(values_of(items()[0])["VLR_CARTERA_LN"], "690.00");
}

TEST_F(ReceivablesListTrial, Errors) {
  remove_file(kActivities);
  ErrorPage p = error_page(call(kTrial, trial_request()).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_NE(p.datosrecibidos.find("KQARCHACT.DAT"), std::string::npos) << p.datosrecibidos;
  EXPECT_EQ(p.programa_id, kTrialId);
  // The activity file must be back first, or the request would stop again at status 35 before
  // reaching the case of no invoices.
  write_records(kActivities, rec::ARCHIVO_ACTIVIDAD, {});
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  p = error_page(call(kTrial, trial_request()).body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "08");
}

}  // namespace
}  // namespace ips::test
