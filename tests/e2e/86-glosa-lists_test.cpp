// The glosa lists over HTTP: objection-list (each date criterion with its
// bounds, runs across payers and reasons, an empty row ending a run, the
// payer option, the signed edit), objection-cost-centre-report (a month's
// invoices, the accepted sums by reason, the cost-centre table of mixed
// centres), objection-entity-bill-list, objection-filed-list and
// objection-entity-list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/glosa_support.h"

namespace ips::test {
namespace {

using namespace glosa;
using nlohmann::json;

// Stores invoice headers and glosas as records, calls one list service over HTTP and checks the
// answer twice: as raw lines, where exact text, width and line count matter, and as parsed JSON,
// where single fields are read. A default Header is invoice A000100 and a default Objection is
// glosa 2021000001 of that invoice, payer 0800100200 and patient 1012345678, so a test sets just
// the fields that matter to it and needs a new key for a second glosa. The normal lists end in a
// closing element of blanks or zeros, which is why expected sizes are one above the number of real
// entries. A scan that finds nothing to read gives an error page with "08" instead.
constexpr const char* kList = "objection-list";
constexpr const char* kCentres = "objection-cost-centre-report";
constexpr const char* kEntityBill = "objection-entity-bill-list";
constexpr const char* kFiled = "objection-filed-list";
constexpr const char* kEntityYear = "objection-entity-list";

// Puts a single payer on file for the tests here. Glosas stored under other tax numbers therefore
// exercise the path where no payer name can be found, so adding parties here would change what
// those tests check.
class GlosaLists : public GlosaTest {
 protected:
  void SetUp() override {
    GlosaTest::SetUp();
    party("0800100200", "EPS UNO SALUD");
  }
};

// Builds the 16-character money field of objection-list: the 15 characters of amount() and one
// sign column, "-" below zero and a blank above it. Zero is 16 blanks, not a printed zero.
std::string signed16(long long cents) {
  if (cents == 0) return std::string(16, ' ');
  return amount(cents) + (cents < 0 ? "-" : " ");
}

// ---- objection-list ---------------------------------------------------------

using ListRun = std::tuple<std::string, std::string, std::string>;  // NIT, reason, objected

// Adjoining rows with the same payer and reason are added into one line. The glosas are dated so
// that the three criteria choose different sets from the same records, so moving one date can
// change several expected lists below.
TEST_F(GlosaLists, ListRunsByPayerAndReason) {
  Header first;
  first.discharged = "20210310";
  lay(first);
  Header admitted;
  admitted.key = "A000200";
  admitted.discharged = "20210005";  // month "00": the admission date decides
  admitted.admitted = "20210225";
  lay(admitted);
  Header late;
  late.key = "A000300";
  late.discharged = "20210331";
  lay(late);
  Objection g1;
  g1.date = "20210301";
  g1.received = "20210305";
  // Rows 1 and 2 share reason 101 and adjoin, so their 10000 and 2000 come out as one line of
  // 12000. Row 3 changes the reason and starts a new line.
  g1.reasons = {{1, "101"}, {2, "101"}, {3, "102"}};
  g1.stages = {{1, 2, 10000, 3000, 5000},
               {2, 4, 2000, 0, 0, "20210315"},
               {3, 5, 1000, 0, 0, "20210405"},  // outside the period under criterion 1
               {3, 2, 1000, 0, 1000, "20210320"}};
  store(g1);
  Objection g2;  // the same payer and reason as g1's last row, after its empty rows
  g2.key = "2021000002";
  g2.invoice = "A000200";
  g2.date = "20210302";
  g2.received = "20210401";
  g2.reasons = {{1, "102"}};
  g2.stages = {{1, 2, 500, 0, 0}};
  store(g2);
  Objection g3;  // another payer; its invoice not on file
  g3.key = "2021000003";
  g3.invoice = "A000999";
  g3.nit = "0860000111";
  g3.date = "20210303";
  g3.reasons = {{1, "101"}};
  // Accepting 15000 of an objected 10000 leaves 10000 - 15000 - 0 = -5000 pending, which brings
  // the sign column into play.
  g3.stages = {{1, 2, 10000, 15000, 0}};
  store(g3);
  Objection g5;  // dated after the period, answered within it
  g5.key = "2021000005";
  g5.invoice = "A000300";
  g5.date = "20210401";
  g5.received = "20210402";
  g5.reasons = {{1, "103"}};
  g5.stages = {{1, 2, 700, 0, 0, "20210320"}};
  store(g5);
  Objection early;  // before the initial date: never read
  early.key = "2021000006";
  early.invoice = "A000400";
  early.date = "20210228";
  // This reception date lies inside the period, so criterion 2 would list the glosa if it were
  // read. Its absence there shows that the scan starts at the glosa date, whichever date the
  // criterion selects by.
  early.received = "20210310";
  early.reasons = {{1, "109"}};
  early.stages = {{1, 2, 900, 0, 0}};
  store(early);

  auto ask = [](std::string_view criterion, std::string_view option = "S", std::string_view from = "20210301",
                std::string_view to = "20210331") {
    return call(kList, datosh({kSession, kCompany, "\\CONTROL\\", criterion, option, from, to}));
  };
  // Reduces an answer to payer, reason and objected value per line, after checking that the last
  // element is the closing one with a blank NIT and dropping it.
  auto runs = [&](const Response& r) {
    std::vector<ListRun> out;
    json l = list_of(r, "GLOSAS");
    EXPECT_EQ(l.back()["NIT"], std::string(10, ' '));
    l.erase(l.end() - 1);
    for (const json& x : l) out.emplace_back(x["NIT"], x["MOTIVO"], x["GLOSA"]);
    return out;
  };

  const Response r = ask("1");
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_GE(lines.size(), 3u);
  // Pending is objected less answered less accepted: 12000 - 5000 - 3000 = 4000.
  EXPECT_EQ(lines[1], "{\"NIT\":\"0800100200\",\"MOTIVO\":\"101\",\"GLOSA\":\"" + signed16(12000) + "\",\"RESPU\":\"" +
                          signed16(5000) + "\",\"ACEPT\":\"" + signed16(3000) + "\",\"PENDI\":\"" + signed16(4000) +
                          "\"},");
  EXPECT_EQ(lines[1].size(), 144u);
  // The two lines of reason 102 stay apart although payer and reason match, because the empty rows
  // after g1's row 3 end the run before g2 is read. The last line is g5: the scan goes on past the
  // final date, since a glosa dated later can have a state date within the period.
  const std::vector<ListRun> by_state_dates = {{"0800100200", "101", signed16(12000)},
                                           {"0800100200", "102", signed16(1000)},
                                           {"0800100200", "102", signed16(500)},
                                           {"0860000111", "101", signed16(10000)},
                                           {"0800100200", "103", signed16(700)}};
  EXPECT_EQ(runs(r), by_state_dates);
  EXPECT_EQ(list_of(r, "GLOSAS")[3]["PENDI"], signed16(-5000)) << "a negative pending value ends in \"-\"";
  EXPECT_EQ(runs(ask("9")), by_state_dates) << "another criterion selects as \"1\"";
  // g2 and g5 drop out here, received on 20210401 and 20210402.
  EXPECT_EQ(runs(ask("2")), (std::vector<ListRun>{{"0800100200", "101", signed16(12000)},
                                              {"0800100200", "102", signed16(1000)},
                                              {"0860000111", "101", signed16(10000)}}))
      << "by the received date; the state dates are not looked at";
  // g1 passes by its discharge on 20210310 and g5 by 20210331. g2 falls back to the admission date
  // 20210225 and is out. g3 has no invoice on file, so its own date 20210303 decides.
  EXPECT_EQ(runs(ask("3")), (std::vector<ListRun>{{"0800100200", "101", signed16(12000)},
                                              {"0800100200", "102", signed16(1000)},
                                              {"0860000111", "101", signed16(10000)},
                                              {"0800100200", "103", signed16(700)}}))
      << "by the discharge date, the admission date, the glosa date";
  // Option "N": every line "0000000099", and no row continues a run.
  const std::vector<ListRun> hidden = runs(ask("1", "N"));
  // Three rows of g1 and one each of g2, g3 and g5. The 12000 of the first run is split again into
  // 10000 and 2000.
  ASSERT_EQ(hidden.size(), 6u);
  for (const ListRun& x : hidden) EXPECT_EQ(std::get<0>(x), "0000000099");
  EXPECT_EQ(std::get<2>(hidden[0]), signed16(10000));
  EXPECT_EQ(std::get<2>(hidden[1]), signed16(2000));
  // Nothing answered in the period: only the closing line; nothing from the
  // initial date on: "08".
  EXPECT_TRUE(runs(ask("1", "S", "20210401", "20210401")).empty());
  // The newest glosa is dated 20210401. Starting on that day still reads g5, whose state date
  // 20210320 is then outside the period, so the list is empty but valid. Starting one day later
  // reads no glosa at all.
  expect_error_page(ask("1", "S", "20210402", "20210430"), "KQ-1", "08", kList);
}

// ---- objection-cost-centre-report -------------------------------------------

TEST_F(GlosaLists, CostCentreReport) {
  cost_centre("AB01", "URGENCIAS");
  cost_centre("CD02", "HOSPITALIZACION");
  Header march;
  march.value = 100000;
  march.presented = "20210315";
  lay(march);
  Header by_discharge;
  by_discharge.key = "A000200";
  // Month "00" makes the presentation date unusable, so the discharge date below places the
  // invoice in March.
  by_discharge.presented = "20210005";
  by_discharge.discharged = "20210320";
  lay(by_discharge);
  Header april;
  april.key = "A000300";
  april.presented = "20210410";
  lay(april);
  Header lonely;  // in the month, no glosa
  lonely.key = "A000400";
  lonely.presented = "20210301";
  lay(lonely);

  Objection g1;
  g1.response = "20210310";
  // The three reasons feed three different sums: 122 goes to GLOSA_REF, 498 to GLOSA_DEV and 101
  // to GLOSA_OTR.
  g1.reasons = {{1, "122"}, {2, "498"}, {3, "101"}};
  g1.stages = {{1, 2, 5000, 3000, 0}, {1, 4, 5000, 4000, 0},  // state 4's acceptance
               {2, 5, 0, -500, 0},    {2, 3, 2000, 2000, 0},  // a negative state 5: state 3's
               {3, 1, 1000, 1000, 0}};
  // The cost-centre entries are added to the finished record, so it has to be made first and
  // stored after them.
  Record r1 = make(g1);
  accounting(r1, 1, 1, "AB01", 3000);
  accounting(r1, 2, 2, "CD02", 2000);
  accounting(r1, 3, 3, "ZZ99", 1000);
  store(r1);
  Objection g2;
  g2.key = "2021000002";
  g2.patient = "1012345679";
  g2.response = "00000000";
  g2.reasons = {{1, "122"}};
  g2.stages = {{1, 2, 500, 500, 0}};
  store(g2);
  Objection g3;
  g3.key = "2021000003";
  g3.invoice = "A000200";
  g3.response = "20211305";
  g3.reasons = {{1, "101"}};
  g3.stages = {{1, 2, 200000, 200000, 0}};
  store(g3);
  Objection g4;
  // Its invoice was presented in April, so neither the glosa nor its accepted 100 may appear in
  // the March report.
  g4.key = "2021000004";
  g4.invoice = "A000300";
  g4.stages = {{1, 2, 100, 100, 0}};
  store(g4);

  const Response r = call(kCentres, datosh({kSession, kCompany, "\\CONTROL\\", "202103"}));
  const std::vector<std::string> lines = filled_lines_of(r.body);
  // One opening line, then 19 lines for each of the three glosas (the invoice data, the table's
  // opening, 16 table rows and the table's end), then two closing lines. The invoice without a
  // glosa adds nothing.
  ASSERT_EQ(lines.size(), 1u + 3 * 19 + 2) << r.body.substr(0, 500);
  EXPECT_EQ(lines[1].size(), 296u);
  EXPECT_EQ(lines[2], ",\"TABLA_COSTO\":[");
  // The table shows the values of the accounting entries, not the accepted sums: AB01 has 3000
  // here while row 1 counts 4000 under GLOSA_REF.
  EXPECT_EQ(lines[3], "{\"COSTO\":\"     AB01\",\"DESCRIP\":\"" + fit("URGENCIAS", 20) + "\",\"VLR_COSTO\":\"" +
                          amount(3000) + "\"},");
  EXPECT_EQ(lines[19], "]},");
  EXPECT_EQ(lines.back(), "}]}");

  const json f = list_of(r, "FACTURAS");
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0]["NIT"], "  0800100200");
  EXPECT_EQ(f[0]["FECHA_FACT"], "MAR 15/2021");
  EXPECT_EQ(f[0]["FECHA_GLO"], "MAR 10/2021");
  EXPECT_EQ(f[0]["VLR_FACT"], amount(100000));
  EXPECT_EQ(f[0]["GLOSA_REF"], amount(4000));
  EXPECT_EQ(f[0]["GLOSA_DEV"], amount(2000));
  EXPECT_EQ(f[0]["GLOSA_OTR"], amount(1000));
  // 100000 - 4000 - 2000 - 1000 = 93000.
  EXPECT_EQ(f[0]["NETO_FACT"], amount(93000));
  const json& table = f[0]["TABLA_COSTO"];
  // The table keeps its 16 rows however few centres are used; the three entries of g1 leave the
  // other 13 blank.
  ASSERT_EQ(table.size(), 16u);
  EXPECT_EQ(table[1]["COSTO"], "     CD02") << "each element names its own cost centre";
  EXPECT_EQ(table[1]["DESCRIP"], fit("HOSPITALIZACION", 20));
  EXPECT_EQ(table[1]["VLR_COSTO"], amount(2000));
  EXPECT_EQ(table[2]["DESCRIP"], fit("ZZ99", 20)) << "a centre not on file: its code";
  EXPECT_EQ(table[3]["VLR_COSTO"], std::string(15, ' '));
  EXPECT_EQ(table[15]["COSTO"], std::string(9, ' '));
  // The second glosa of the invoice: the sums go on; no response date.
  EXPECT_EQ(f[1]["GLOSA_REF"], amount(4500));
  EXPECT_EQ(f[1]["NETO_FACT"], amount(92500));
  EXPECT_EQ(f[1]["FECHA_GLO"], std::string(11, ' ')) << "not the line before's";
  // By the discharge date; sums over the value; a month 13 shows blanks.
  EXPECT_EQ(f[2]["FACTURA"], "A000200");
  EXPECT_EQ(f[2]["FECHA_FACT"], "MAR 20/2021");
  EXPECT_EQ(f[2]["GLOSA_REF"], std::string(15, ' ')) << "a new invoice starts from zero";
  EXPECT_EQ(f[2]["NETO_FACT"], amount(200000));
  EXPECT_EQ(f[2]["FECHA_GLO"], std::string(11, ' '));
  EXPECT_EQ(f[3]["NIT"], "  0000000000");

  const json none = list_of(call(kCentres, datosh({kSession, kCompany, "\\CONTROL\\", "202112"})), "FACTURAS");
  // A month without invoices is not an error here: the list holds just its closing element.
  EXPECT_EQ(none.size(), 1u);
}

// ---- objection-entity-bill-list ---------------------------------------------

TEST_F(GlosaLists, EntityBillList) {
  Objection g1;
  // RADICADO adds up the state 1 values, negative ones included: 123450 - 50 = 123400. The 99900
  // in state 2 stays out.
  g1.stages = {{1, 1, 123450, 0, 0}, {2, 1, -50, 0, 0}, {3, 2, 99900, 0, 0}};
  store(g1);
  Objection g2;
  g2.key = "2021000002";
  g2.patient = "1012345679";
  g2.nit = "0866666666";  // not on file
  g2.stages = {{1, 2, 100, 0, 0}};
  store(g2);
  Objection other;
  other.key = "2021000003";
  // The very next invoice number, to show that the list stops at the end of the requested invoice.
  other.invoice = "A000101";
  store(other);

  const Response r = call(kEntityBill, datosh({kSession, kCompany, "\\CONTROL\\", "A000100"}));
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u) << r.body.substr(0, 400);
  // RADICADO carries an amount in this list, 15 characters padded to 20, whereas
  // objection-filed-list puts the filing reference in the field of that name.
  EXPECT_EQ(lines[1], "{\"FACTURA\":\"A000100\",\"NROGLOSA\":\"2021000001\",\"TERCERO\":\" " + fit("EPS UNO SALUD", 50) +
                          "\",\"PACIENTE\":\" " + fit("1012345678", 15) + "\",\"FECHAGLO\":\"20210305\",\"RADICADO\":\"" +
                          amount(123400) + "     \"},");
  EXPECT_EQ(lines[1].size(), 196u);
  const json l = list_of(r, "GLOSASFACT");
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1]["TERCERO"], " " + fit("0866666666", 50)) << "the glosa's tax number and blanks";
  EXPECT_EQ(l[1]["RADICADO"], std::string(20, ' ')) << "only state 1 counts";
  EXPECT_EQ(l[2]["NROGLOSA"], "0000000000");
  // The expected page names differ from the route called, here and for the missing file below, so
  // kEntityBill cannot stand in for these literals.
  expect_error_page(call(kEntityBill, datosh({kSession, kCompany, "\\CONTROL\\", "A000999"})), "KQ-1", "08",
                    "objection-entity-list");
  // Must stay last in the test, because calls after it no longer find the glosa file.
  remove_file(kGlosas);
  expect_error_page(call(kEntityBill, datosh({kSession, kCompany, "\\CONTROL\\", "A000100"})), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-AR-GLOSA.DAT",
                    "objection-entity-bill-list-id");
}

// ---- objection-filed-list and objection-entity-list -------------------------

TEST_F(GlosaLists, EntityListsWithFilingAndByYear) {
  Objection g1;
  g1.reference = "RAD-0001";
  store(g1);
  Record g2 = make(Objection{});
  // The key ends in a letter that carries the digit 5, so the list has to show 000005 and the
  // glosa must still count as one of 2021.
  g2.put(g::LLAVE, "202100000u");  // a zoned last digit
  g2.put(g::CTA_PACIENTE, "A000200" + fit("1012345679", 15));
  g2.put(g::RADICACION, "RAD-0002");
  store(g2);
  Objection older;
  older.key = "2020000009";
  older.invoice = "A000300";
  store(older);
  Objection other;  // the next entity
  other.key = "2021000004";
  other.invoice = "A000400";
  // The tax number right after the requested one, so reading too far would show up as an extra
  // line.
  other.nit = "0800100201";
  store(other);
  Objection unknown;
  unknown.key = "2021000005";
  unknown.invoice = "A000500";
  unknown.nit = "0866666666";
  store(unknown);

  const Response filed = call(kFiled, datosh({kSession, kCompany, "\\CONTROL\\", "0800100200"}));
  const std::vector<std::string> lines = filled_lines_of(filed.body);
  ASSERT_EQ(lines.size(), 6u) << filed.body.substr(0, 400);
  EXPECT_EQ(lines[0], "{\"RADICGLOSAS\":[");
  EXPECT_EQ(lines[1], "{\"FACTURA\":\"A000100\",\"NROGLOSA\":\"000001\",\"TERCERO\":\" " + fit("EPS UNO SALUD", 50) +
                          "\",\"PACIENTE\":\" " + fit("1012345678", 15) +
                          "\",\"FECHAGLO\":\"20210305\",\"RADICADO\":\"" + fit("RAD-0001", 20) + "\"},");
  // Four characters fewer than in objection-entity-bill-list, since NROGLOSA drops the year and
  // keeps six digits.
  EXPECT_EQ(lines[1].size(), 192u);
  const json f = list_of(filed, "RADICGLOSAS");
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[1]["NROGLOSA"], "000005");
  // The 2020 glosa comes after those of 2021: the list runs across years and follows the invoice
  // numbers, not the glosa keys.
  EXPECT_EQ(f[2]["FACTURA"], "A000300");
  EXPECT_EQ(f[3]["NROGLOSA"], "000000");
  EXPECT_EQ(f[3]["TERCERO"], std::string(51, ' '));
  const json stranger = list_of(call(kFiled, datosh({kSession, kCompany, "\\CONTROL\\", "0866666666"})), "RADICGLOSAS");
  EXPECT_EQ(stranger[0]["TERCERO"], " " + fit("0866666666", 50));
  expect_error_page(call(kFiled, datosh({kSession, kCompany, "\\CONTROL\\", "0877777777"})), "KQ-1", "08", kFiled);

  const Response year = call(kEntityYear, datosh({kSession, kCompany, "\\CONTROL\\", "0800100200", "2021"}));
  const std::vector<std::string> y = filled_lines_of(year.body);
  // Opening line, the two glosas of 2021, the closing element and the end of the list; the 2020
  // glosa is filtered out.
  ASSERT_EQ(y.size(), 5u) << year.body.substr(0, 400);
  EXPECT_EQ(y[1], "{\"FACTURA\":\"A000100\",\"GLOSA\":\"2021000001\",\"TERCERO\":\" " + fit("EPS UNO SALUD", 50) +
                      "\",\"PACIENTE\":\" " + fit("1012345678", 15) + "\"},");
  EXPECT_EQ(y[1].size(), 137u);
  const json older_year =
      list_of(call(kEntityYear, datosh({kSession, kCompany, "\\CONTROL\\", "0800100200", "2020"})), "GLOSAS");
  ASSERT_EQ(older_year.size(), 2u);
  EXPECT_EQ(older_year[0]["GLOSA"], "2020000009");
  // A payer with glosas but none in the requested year gets an empty list. The "08" page at the
  // end of this test is for a payer with no glosas at all.
  EXPECT_EQ(list_of(call(kEntityYear, datosh({kSession, kCompany, "\\CONTROL\\", "0800100200", "2019"})), "GLOSAS").size(),
            1u);
  const json nameless =
      list_of(call(kEntityYear, datosh({kSession, kCompany, "\\CONTROL\\", "0866666666", "2021"})), "GLOSAS");
  // For a payer not on file this list leaves the name blank, unlike objection-filed-list above,
  // which shows the tax number instead.
  EXPECT_EQ(nameless[0]["TERCERO"], std::string(51, ' '));
  expect_error_page(call(kEntityYear, datosh({kSession, kCompany, "\\CONTROL\\", "0877777777", "2021"})), "KQ-1",
                    "08", kEntityYear);
}

}  // namespace
}  // namespace ips::test
