// The glosa reports and lists of the response documents over HTTP:
// objection-totals-report (the values by state as a table of cases, lifted
// glosas, the invoice's payments and net, the operator filter, records not
// on file), objection-period-list (two states of one invoice, a glosa read
// or not by its date, a missing invoice, month dates, the work file gone),
// objection-response-list and objection-bill-list.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/glosa_support.h"

namespace ips::test {
namespace {

using namespace glosa;
using nlohmann::json;

constexpr const char* kTotals = "objection-totals-report";
constexpr const char* kPeriod = "objection-period-list";
constexpr const char* kResponses = "objection-response-list";
constexpr const char* kBill = "objection-bill-list";

// The fixture puts one payer, one activity, one reason and one patient on file. Tests use other
// codes, such as reason 999 or patient 1012345679, precisely because they are absent, so adding
// them here would break those checks.
class GlosaReports : public GlosaTest {
 protected:
  void SetUp() override {
    GlosaTest::SetUp();
    party("0800100200", "EPS UNO SALUD");
    activity("05", "SALUD");
    reason("101", "TARIFAS");
    patient("1012345678", "PEREZ", "GOMEZ", "JUAN", "CARLOS");
  }
  // The operator "****" selects the glosas of all operators; a code such as "0001" narrows the
  // report to those created by it.
  static Response totals(std::string_view mode, std::string_view from, std::string_view to, std::string_view op) {
    return call(kTotals, datosh({kSession, kCompany, "\\CONTROL\\", mode, from, to, op}));
  }
  // Two different ranges are at work: scan is the glosa date from which reading starts, while
  // first and last bound the response dates that count. The operator code also begins the name of
  // the work file, which is why the default matches the prefix work_files looks for.
  static Response period(std::string_view mode, std::string_view scan, std::string_view first, std::string_view last,
                         std::string_view op = "ADMI") {
    return call(kPeriod, datosh({kSession, kCompany, "\\CONTROL\\", mode, scan, first, last, op}));
  }
};

// ---- objection-totals-report ------------------------------------------------

TEST_F(GlosaReports, TotalsReportValuesByState) {
  // The payments are in cents but the deduction is in whole pesos: 100.00 + 50.00 - 10 gives the
  // 140.00 expected in ABONOS, and the invoice's 1000.00 plus that gives 1140.00 in NETO.
  Header h;
  h.value = 100000;
  h.entries = {{"20210315", 10000}, {"20210320", 5000}};
  h.deducted = 10;
  lay(h);
  // In each row acep is acep2 + acep5, and soport is glosa - acep - pend. For "answered in range"
  // pend is 100.00 - 30.00 - 50.00 = 20.00, leaving soport 50.00. Pending may go negative, as in
  // the last row, but stays zero when nothing was objected.
  struct Case {
    const char* what;
    std::vector<Stage> stages;
    bool lifted;
    const char* state;
    long long glosa, acep2, acep5, acep, pend, soport, levan;
  } cases[] = {
      {"answered in range", {{1, 1, 10000, 0, 0}, {1, 2, 10000, 3000, 5000}}, false, "2", 10000, 3000, 0, 3000, 2000,
       5000, 0},
      {"answer after the end", {{1, 1, 10000, 0, 0}, {1, 2, 10000, 3000, 5000, "20210405"}}, false, "2", 10000, 0, 0,
       0, 0, 10000, 0},
      {"nothing objected", {{1, 2, 0, 3000, 0}}, false, "0", 0, 3000, 0, 3000, 0, -3000, 0},
      {"conciliated", {{1, 1, 10000, 0, 0}, {1, 5, 10000, 4000, 6000}}, false, "5", 10000, 0, 4000, 4000, 0, 6000, 0},
      {"lifted", {{1, 1, 10000, 0, 0}, {1, 5, 10000, 4000, 6000}}, true, "5", 10000, 0, 0, 0, 0, 10000, 10000},
      {"lifted, every line's state 5 after the end", {{1, 1, 10000, 0, 0}, {1, 5, 10000, 4000, 6000, "20210405"}},
       true, "5", 10000, 0, 0, 0, 0, 10000, 0},
      {"accepted over objected", {{1, 1, 10000, 0, 0}, {1, 2, 10000, 9000, 5000}}, false, "2", 10000, 9000, 0, 9000,
       -4000, 5000, 0},
  };
  for (const Case& c : cases) {
    // Emptying the file makes the case's glosa the single one, so the line counts and the first
    // object below belong to it.
    write_records(kGlosas, rec::ARCHIVO_GLOSAS, {});
    Objection s;
    s.stages = c.stages;
    s.lifted = c.lifted;
    // Comparing with a string_view compares the text of the date. For the lifted case dated late,
    // the remaining lines also get a state 5 date after the period, with zero values, so that no
    // line has one inside it; the lifted value must then be zero.
    if (c.lifted && c.stages.back().date != std::string_view("20210310"))
      for (int line = 2; line <= g::kLines; ++line) s.stages.push_back({line, 5, 0, 0, 0, "20210405"});
    s.reasons = {{1, "101"}};
    store(s);
    const Response r = totals("2", "20210301", "20210331", "****");
    const std::vector<std::string> lines = filled_lines_of(r.body);
    ASSERT_EQ(lines.size(), 7u) << c.what << "\n" << r.body.substr(0, 300);
    EXPECT_EQ(lines[1].size(), 757u) << c.what;
    EXPECT_EQ(lines[5].size(), 338u) << c.what << ": the closing totals object ends in a blank";
    const json o = list_of(r, "GLOSAS").at(0);
    EXPECT_EQ(o["ESTADO"], c.state) << c.what;
    EXPECT_EQ(o["VLR_GLOSA"], amount(c.glosa)) << c.what;
    EXPECT_EQ(o["VLR_ACEP2"], amount(c.acep2)) << c.what;
    EXPECT_EQ(o["VLR_ACEP5"], amount(c.acep5)) << c.what;
    EXPECT_EQ(o["VLR_ACEP"], amount(c.acep)) << c.what;
    EXPECT_EQ(o["VLR_PEND"], amount(c.pend)) << c.what;
    EXPECT_EQ(o["VLR_SOPORT"], amount(c.soport)) << c.what;
    EXPECT_EQ(o["VLR_LEVAN"], amount(c.levan)) << c.what;
    EXPECT_EQ(o["VLR_FACTURA"], amount(100000)) << c.what;
    EXPECT_EQ(o["ABONOS"], amount(14000)) << c.what;
    // NETO is one character wider than the other amounts, hence the extra blank in front.
    EXPECT_EQ(o["NETO"], " " + amount(114000)) << c.what;
    // The date shown is that of the later of the two payments.
    EXPECT_EQ(o["FECHA_ABONO"], "20210320") << c.what;
    EXPECT_EQ(o["DESCRIPNIT"], fit("EPS UNO SALUD", 45)) << c.what;
    EXPECT_EQ(o["DESCRIP_MOT"], fit("TARIFAS", 40)) << c.what;
    EXPECT_EQ(o["ACTIVIDAD"], fit("SALUD", 30)) << c.what;
    EXPECT_EQ(o["FECHA_PRE"], "20210110") << c.what;
  }
}

TEST_F(GlosaReports, TotalsReportSelectionAndRecordsNotOnFile) {
  Header h;
  h.value = 100000;
  lay(h);
  // The three glosas sit on the edges of the period: its first day, its last day, and one day past
  // it.
  Objection first;  // on the start date
  first.date = "20210301";
  first.created = "0001";
  first.reasons = {{1, "101"}};
  first.stages = {{1, 1, 10000, 0, 0}};
  store(first);
  Objection second;  // on the end date, same invoice; its invoice header, payer and reason are not on file
  second.key = "2021000002";
  second.date = "20210331";
  second.patient = "1012345679";
  second.invoice = "A000999";
  second.nit = "0877777777";
  second.reasons = {{1, "999"}};
  second.stages = {{1, 1, 5000, 0, 0}};
  store(second);
  Objection later;
  later.key = "2021000003";
  later.date = "20210401";
  later.patient = "1012345680";
  later.stages = {{1, 1, 7000, 0, 0}};
  store(later);

  // Both ends of the period are inclusive, so the glosas of March 1 and March 31 are listed and
  // that of April 1 is not.
  const json all = list_of(totals("2", "20210301", "20210331", "****"), "GLOSAS");
  ASSERT_EQ(all.size(), 3u) << "two glosas and the closing object";
  EXPECT_EQ(all[1]["GLOSA"], "2021000002");
  EXPECT_EQ(all[1]["DESCRIPNIT"], std::string(45, ' '));
  // A missing activity is spelled out as "NO EXISTE", whereas a missing payer, reason or invoice
  // leaves blanks of the field's width.
  EXPECT_EQ(all[1]["ACTIVIDAD"], fit("NO EXISTE", 30));
  EXPECT_EQ(all[1]["DESCRIP_MOT"], std::string(40, ' '));
  EXPECT_EQ(all[1]["VLR_FACTURA"], std::string(15, ' ')) << "not the invoice read before";
  EXPECT_EQ(all[1]["FECHA_PRE"], std::string(8, ' '));
  EXPECT_EQ(all[1]["FECHA_ING"], std::string(8, ' '));
  // The closing object is recognisable by a NIT of zeros and a blank glosa number; it counts in
  // the size of the array.
  EXPECT_EQ(all[2]["NIT"], "0000000000");
  EXPECT_EQ(all[2]["GLOSA"], std::string(10, ' '));
  const json t = list_of(totals("2", "20210301", "20210331", "****"), "TOTALES");
  EXPECT_EQ(t[0]["VLRT_GLOSA"], amount(15000));
  // The invoice total is 1000.00 and not more, since A000999 has no header to add a value,
  // although its glosa's 50.00 is in the sum above.
  EXPECT_EQ(t[0]["VLRT_TOTAL"], amount(100000));
  EXPECT_EQ(t[1]["VLRT_GLOSA"], std::string(15, ' '));

  // One operator's glosas only, in the objects and the totals.
  const Response mine = totals("2", "20210301", "20210331", "0001");
  // One glosa and the closing object: the filter drops the second glosa, so the objected total
  // falls from 150.00 to 100.00.
  EXPECT_EQ(list_of(mine, "GLOSAS").size(), 2u);
  EXPECT_EQ(list_of(mine, "TOTALES")[0]["VLRT_GLOSA"], amount(10000));
  // A start after the end: the closing objects and blank totals.
  const Response none = totals("2", "20210331", "20210301", "****");
  EXPECT_EQ(list_of(none, "GLOSAS").size(), 1u);
  EXPECT_EQ(list_of(none, "TOTALES")[0]["VLRT_TOTAL"], std::string(15, ' '));
  // Another mode only checks that a glosa is dated from the start on.
  for (const char* mode : {"1", ""})
    EXPECT_EQ(filled_lines_of(totals(mode, "20210301", "20210331", "****").body),
              std::vector<std::string>{"\"PROCESO TERMINADO\""});
  // The latest glosa is dated 20210401, so a start one day later finds nothing, and both modes
  // answer with the same error.
  expect_error_page(totals("1", "20210402", "20210430", "****"), "KQ-1", "08", kTotals);
  expect_error_page(totals("2", "20210402", "20210430", "****"), "KQ-1", "08", kTotals);
}

// ---- objection-period-list --------------------------------------------------

std::vector<std::string> work_files() {
  // Passing the error code makes a folder that is missing or unreadable give an empty list instead
  // of an exception. The comparison of rfind with 0 accepts names that begin with the prefix, not
  // those that merely contain it.
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(local("C:\\ZELTRIO\\TEMP\\"), ec))
    if (e.path().filename().string().rfind("ADMI", 0) == 0) names.push_back(e.path().filename().string());
  return names;
}

TEST_F(GlosaReports, PeriodListByInvoiceAndState) {
  Header h;
  // VLRCONTAB is expected as 22.00: the February payment is outside the month, and of the two in
  // March the first is shown, not their sum of 55.00.
  h.entries = {{"20210215", 1100}, {"20210305", 2200}, {"20210320", 3300}};
  lay(h);
  Objection first;
  first.date = "20210301";
  first.stages = {{1, 5, 10000, 3000, 5000, "20210405"},  // after the period: state 4 counts
                  {1, 4, 10000, 3000, 5000, "20210315"},
                  {2, 2, 10000, 8000, 5000, "20210331"},
                  {3, 1, 10000, 0, 0, "20210310"},  // states 1 and 3 never count
                  {3, 3, 10000, 0, 0, "20210310"}};
  store(first);
  Objection after;  // dated after the period, answered within it: counted
  after.key = "2021000002";
  after.date = "20210401";
  after.patient = "1012345679";
  after.stages = {{1, 4, 5000, 0, 5000, "20210301"}, {2, 5, 1000, 0, 1000, "20210815"}};
  store(after);
  Objection missing;  // its invoice header is not on file: not answered
  missing.key = "2021000003";
  missing.invoice = "A000999";
  missing.stages = {{1, 2, 100, 0, 100, "20210310"}};
  store(missing);
  Objection early;  // dated before the scan: never read
  early.key = "2021000004";
  early.date = "20210101";
  early.patient = "1012345680";
  early.stages = {{1, 2, 100, 0, 100, "20210310"}};
  store(early);

  const Response r = period("2", "20210201", "20210301", "20210331");
  const std::vector<std::string> lines = filled_lines_of(r.body);
  // The opening, one record for state 2, one for state 4, the closing object and the end.
  ASSERT_EQ(lines.size(), 5u) << r.body.substr(0, 600);
  EXPECT_EQ(lines[1].size(), 296u);
  // PENDI carries no sign: 100.00 - 50.00 - 80.00 is -30.00 and is shown as 30.00. The NIT has
  // nine characters, the first nine of the payer's ten.
  EXPECT_EQ(lines[1], "{\"LLAVE\":\"A000100\",\"NIT\":\"080010020\",\"ENTIDAD\":\"" + fit("EPS UNO SALUD", 40) +
                          "\",\"ESTADO\":\"2\",\"GLOSA\":\"" + amount(10000) + "\",\"RESPU\":\"" + amount(5000) +
                          "\",\"ACEPT\":\"" + amount(8000) + "\",\"PENDI\":\"" + amount(3000) +
                          "\",\"VLRCONTAB\":\"" + amount(2200) + "\",\"FECHAINI\":\"MAR 01/2021    \",\"FECHAFIN\":\"" +
                          "MAR 31/2021    \"},");
  const json o = list_of(r, "GLOSAS");
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[1]["ESTADO"], "4");
  // State 4 adds up both glosas: 100.00 + 50.00 objected, 50.00 + 50.00 answered, 30.00 accepted,
  // which leaves 20.00 pending.
  EXPECT_EQ(o[1]["GLOSA"], amount(15000)) << "two glosas of one invoice in one record";
  EXPECT_EQ(o[1]["RESPU"], amount(10000));
  EXPECT_EQ(o[1]["ACEPT"], amount(3000));
  EXPECT_EQ(o[1]["PENDI"], amount(2000));
  EXPECT_EQ(o[2]["LLAVE"], std::string(7, ' '));
  EXPECT_TRUE(work_files().empty()) << "the work file is removed";

  // A period in August: month "AGT".
  const json august = list_of(period("2", "20210201", "20210801", "20210831"), "GLOSAS");
  ASSERT_EQ(august.size(), 2u);
  EXPECT_EQ(august[0]["FECHAINI"], "AGT 01/2021    ");
  EXPECT_EQ(august[0]["FECHAFIN"], "AGT 31/2021    ");
  EXPECT_EQ(august[0]["GLOSA"], amount(1000));
  // A period end whose month is no month: blanks, and no entry of its month.
  const json odd = list_of(period("2", "20210201", "20210801", "20211301"), "GLOSAS");
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(odd[0]["FECHAINI"], "AGT 01/2021    ");
  EXPECT_EQ(odd[0]["FECHAFIN"], std::string(15, ' '));
  EXPECT_EQ(odd[0]["VLRCONTAB"], std::string(15, ' '));
  // The odd end date still works as an upper bound, so the answer of August 15 is found; what
  // suffers is the month name and the payment lookup.
  EXPECT_EQ(odd[0]["ESTADO"], "5");

  EXPECT_EQ(filled_lines_of(period("1", "20210201", "20210301", "20210331").body),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  // The scan starts after the latest glosa date, 20210401, so nothing is read and both modes give
  // the error, whatever the response period.
  expect_error_page(period("2", "20210501", "20210301", "20210331"), "KQ-1", "08", kPeriod);
  expect_error_page(period("1", "20210501", "20210301", "20210331"), "KQ-1", "08", kPeriod);
  // An operator code that would leave the temp folder names no work file.
  EXPECT_EQ(error_page(period("2", "20210201", "20210301", "20210331", "..\\X").body).statuscode, "35");
}

// ---- objection-response-list ------------------------------------------------

TEST_F(GlosaReports, ResponseListShowsTheLastTakenRow) {
  lay(Header{});
  Objection first;  // state 3: entry 2
  first.state = 3;
  first.reasons = {{1, "101"}, {7, "999"}};
  first.stages = {{1, 2, 10000, 3000, 5000}, {7, 2, 2000, 2000, 0}, {9, 2, -100, 0, 0}, {9, 4, 700, 0, 0}};
  store(first);
  detail("2021000001", 1, 2, {{1, "RESPUESTA UNO"}});
  // Of these three texts the second is the one expected in MOTIVO1: it comes after the first, and
  // the blank third does not wipe it out. It is cut into fifty characters, a blank and forty more,
  // 91 in total.
  detail("2021000001", 7, 1, {{1, "OBJECION"}, {2, fit("OBJECION SIETE", 50) + "FIN"}, {3, std::string(90, ' ')}});
  detail("2021000001", 7, 2, {{4, "RESPUESTA SIETE"}});
  Objection second;  // state 4 without a row valued at entry 4; its patient not on file
  second.key = "2021000002";
  second.patient = "1012345679";
  second.state = 4;
  // The value sits at entry 2 while state 4 looks at entry 4, so no row of this glosa is taken.
  second.stages = {{1, 2, 10000, 0, 0}};
  store(second);
  Objection other;  // another invoice
  other.key = "2021000003";
  other.invoice = "A000101";
  other.stages = {{1, 2, 10000, 0, 0}};
  store(other);

  const Response r = call(kResponses, datosh({kSession, kCompany, "\\CONTROL\\", "A000100", "", "", "", ""}));
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 8u) << r.body.substr(0, 600);
  EXPECT_EQ(lines[1].size(), 545u);
  EXPECT_EQ(lines[5].size(), 95u);
  const json o = list_of(r, "RESPUESTA");
  ASSERT_EQ(o.size(), 3u);
  // The number shown is the last six digits of the key, without the year.
  EXPECT_EQ(o[0]["NRO_GLOSA"], "000001");
  EXPECT_EQ(o[0]["APELLIDO1"], fit("PEREZ", 15));
  EXPECT_EQ(o[0]["MOTIVO"], "999");
  EXPECT_EQ(o[0]["DESCRIP_MOT"], std::string(40, ' ')) << "a reason not on file";
  EXPECT_EQ(o[0]["VLR_GLOSA"], amount(2000));
  EXPECT_EQ(o[0]["VLR_ACEPT"], amount(2000));
  EXPECT_EQ(o[0]["VLR_RESPU"], amount(0));
  EXPECT_EQ(o[0]["MOTIVO1"], fit("OBJECION SIETE", 50) + " " + fit("FIN", 40));
  EXPECT_EQ(o[0]["RESP1"], fit("RESPUESTA SIETE", 91));
  // No row taken: blank reason, values and texts, never the row before.
  EXPECT_EQ(o[1]["NRO_GLOSA"], "000002");
  EXPECT_EQ(o[1]["COD"], fit("1012345679", 15));
  EXPECT_EQ(o[1]["APELLIDO1"], std::string(15, ' '));
  EXPECT_EQ(o[1]["MOTIVO"], "   ");
  EXPECT_EQ(o[1]["VLR_GLOSA"], std::string(15, ' '));
  EXPECT_EQ(o[1]["RESP1"], std::string(91, ' '));
  EXPECT_EQ(o[2]["NRO_GLOSA"], "000000");
  EXPECT_EQ(o[2]["MOTIVO"], "000");
  const json t = list_of(r, "TOTALES");
  // The totals add up the taken rows, not just the one shown: 100.00 + 20.00 objected, 30.00 +
  // 20.00 accepted, 50.00 + 0.00 answered.
  EXPECT_EQ(t[0]["VLRT_GLOSA"], amount(12000));
  EXPECT_EQ(t[0]["VLRT_ACEPT"], amount(5000));
  EXPECT_EQ(t[0]["VLRT_RESPT"], amount(5000));
  EXPECT_EQ(t[1]["VLRT_GLOSA"], std::string(15, ' '));

  // By payer: the response dates bound both ends; a skipped glosa does not
  // end the scan; another payer's glosa does.
  Objection late;
  late.key = "2021000004";
  late.invoice = "A000102";
  late.response = "20210401";
  late.stages = {{1, 2, 100, 0, 0}};
  store(late);
  Objection foreign;
  foreign.key = "2021000005";
  foreign.invoice = "A000103";
  foreign.nit = "0860000111";
  foreign.stages = {{1, 2, 100, 0, 0}};
  store(foreign);
  // Returns the glosa numbers for a payer and a range of response dates, with the closing object's
  // "000000" last. The payer is sent without its leading zero, and the glosas of 0800100200 must
  // still be found.
  auto numbers = [&](std::string_view from, std::string_view to) {
    std::vector<std::string> n;
    for (const json& x : list_of(call(kResponses, datosh({kSession, kCompany, "\\CONTROL\\", "", "", "800100200", from, to})),
                              "RESPUESTA"))
      n.push_back(x["NRO_GLOSA"]);
    return n;
  };
  EXPECT_EQ(numbers("20210305", "20210401"),
            (std::vector<std::string>{"000001", "000002", "000003", "000004", "000000"}));
  // The first three glosas were answered on the 5th, so moving the start to the 6th drops them
  // while the scan still goes on to reach the fourth.
  EXPECT_EQ(numbers("20210306", "20210401"), (std::vector<std::string>{"000004", "000000"}));
  // A payer with glosas but none in the range gets an empty list with its closing object. The
  // error below is for a payer or an invoice without glosas.
  EXPECT_EQ(numbers("20210306", "20210331"), (std::vector<std::string>{"000000"}));
  expect_error_page(call(kResponses, datosh({kSession, kCompany, "\\CONTROL\\", "A000999"})), "KQ-1", "08",
                    kResponses);
  expect_error_page(call(kResponses, datosh({kSession, kCompany, "\\CONTROL\\", "", "", "900000001"})), "KQ-1",
                    "08", kResponses);
}

// ---- objection-bill-list ----------------------------------------------------

TEST_F(GlosaReports, BillListCutsToWholePesos) {
  Header h;
  h.value = 123456789;  // 1,234,567.89
  // The header's NIT is one digit short and ends in a blank, yet the lines are expected to show
  // the full 0800100200 and the payer's name.
  h.nit = "080010020 ";
  lay(h);
  Objection first;
  // Objected adds 99.99 + 100.00 + 50.00 = 249.99, shown as 249.00. Accepted adds 100.00 - 0.50 =
  // 99.50, shown as 99.00: the sum is cut, since cutting the parts first would give 100.00.
  first.stages = {{1, 5, 9999, 0, 0},  {1, 2, 50000, 50000, 50000},  // entry 5 decides; lower ones not looked at
                  {2, 1, 10000, 10000, 0},                            // entry 1
                  {3, 2, 5000, -50, 0},                               // a negative accepted value counts
                  {4, 2, -100, 0, 0}};                                // nothing above zero
  store(first);
  Objection second;
  second.key = "2021000002";
  second.patient = "1012345679";
  second.date = "20210306";
  // Nothing is objected at entry 4, but the answered 25.00 alone is enough for the entry to be
  // taken.
  second.stages = {{1, 4, 0, 0, 2500}};
  store(second);
  Objection other;
  other.key = "2021000003";
  other.invoice = "A000101";
  other.stages = {{1, 2, 100, 0, 0}};
  store(other);

  // Three characters too many are sent after the invoice; the key is its first seven, so the
  // search still finds A000100.
  const Response r = call(kBill, datosh({kSession, kCompany, "\\CONTROL\\", "A000100XYZ"}));
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u) << r.body.substr(0, 400);
  EXPECT_EQ(lines[0], "{\"GLOSAFACT\":[");
  EXPECT_EQ(lines[1], "{\"NITFACT\":\"0800100200\",\"VLRFACT\":\"     1234567.00\",\"DESCRIPNIT\":\"" +
                          fit("EPS UNO SALUD", 40) + "\",\"GLOSA\":\"2021000001\",\"FECHAGLOSA\":\"20210305\"," +
                          "\"VLRGLOSA\":\"" + amount(24900) + "\",\"VLRRESP\":\"" + amount(0) + "\",\"VLRACEP\":\"" +
                          amount(9900) + "\"},");
  EXPECT_EQ(lines[1].size(), 239u);
  const json o = list_of(r, "GLOSAFACT");
  // Two glosas and the closing object; the one of invoice A000101 must not appear.
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[1]["GLOSA"], "2021000002");
  EXPECT_EQ(o[1]["VLRRESP"], amount(2500));
  EXPECT_EQ(o[1]["VLRFACT"], "     1234567.00") << "the header's on every line";
  EXPECT_EQ(o[2]["NITFACT"], "0000000000");
  EXPECT_EQ(o[2]["VLRFACT"], std::string(15, ' '));

  // The header is required first: without it the code is "01", while an invoice with a header but
  // no glosas, as laid below, gives "08".
  expect_error_page(call(kBill, datosh({kSession, kCompany, "\\CONTROL\\", "A000999"})), "KQ-1", "01", kBill);
  Header lonely;
  lonely.key = "A000500";
  lay(lonely);
  expect_error_page(call(kBill, datosh({kSession, kCompany, "\\CONTROL\\", "A000500"})), "KQ-1", "08", kBill);
}

}  // namespace
}  // namespace ips::test
