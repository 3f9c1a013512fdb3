// invoice-value-breakdown and invoice-totals-report over HTTP: invoices with
// vouchers in several class files, valued in whole pesos into the service
// columns (class 4 by its first line code, class 6 in none), per invoice,
// per payer or for the whole selection, payer and grand totals, the blank
// closing element; the totals report's mismatched invoices; the selections
// and their errors.  Every answer is parsed as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-usunet.h"
#include "tests/e2e/invoice_listing_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace listing;

// A money value as it arrives: its blanks squeezed to one.
std::string m(long long v) {
  if (v == 0) return " ";
  return std::string(v < 0 ? "- " : " ") + std::to_string(v < 0 ? -v : v);
}

std::vector<Header> headers() {
  return {
      {"A000001", "0", 800111222, "ENTIDAD UNO", "20240301", "20240315", {10000}},
      {"B000001", "0", 800111222, "ENTIDAD UNO", "20240301", "20240315", {30000}},
      {"C000001", "1", 800111222, "ENTIDAD UNO", "20230101", "20240001", {7000}},
      {"F000001", "1", 800111222, "ENTIDAD  UNO", "20240301", "20240315", {10000, -550}, "F000001"},
      {"F000002", "1", 800111222, "ENTIDAD \"UNO\"", "20240305", "20240320", {100000}},
      {"F000003", "0", 800111222, "ENTIDAD UNO", "20240301", "20240316", {5000}},
      {"F000004", "1", 900333444, "ENTIDAD DOS", "20240301", "20240310", {40000}, "G000009"},
      {"F000005", "1", 800111222, "ENTIDAD UNO", "20240301", "20240401", {1000}},
      {"P000001", "1", 900333444, "ENTIDAD DOS", "20240301", "20240312", {-5000}},
  };
}

std::vector<Voucher> vouchers() {
  return {
      {"010000001", "F000001", {{"DROGA1", 100099}}, 50},
      {"010000002", "F000002", {{"DROGA2", 1000}}},
      {"014000001", "F000001", {{"S2CAMA", 50000}}},
      {"014000002", "F000001", {{"S3AMBU", 30000}, {"S1CAMA", 1}}},
      {"014000003", "F000001", {{"s1CAMA", 5000}}},
      {"016000001", "F000001", {{"PATO", 70000}}},
      {"017000001", "F000001", {{"PYP1", 20000}}},
      {"012000001", "F000002", {{"LAB1", 60}, {"LAB2", 60}}},
      {"012000002", "F000002", {{"LAB3", 25000}}},
      {"015000001", "F000002", {{"CONS", 10050}, {"CONS", 10050}}},
      {"015000002", "F000003", {{"CONS", 99900}}},
      {"011000001", "F000004", {{"CIRU", 40000}}},
      {"013000001", "P000001", {{"RX1", 10000}}, 15000},
  };
}

class InvoiceValueBreakdown : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_headers(headers());
    lay_vouchers(vouchers());
  }
  static Response breakdown(std::string_view prefix, std::string_view nit, std::string_view per_invoice,
                            std::string_view grouping, std::string_view capitation = "N",
                            std::string_view from = "20240301", std::string_view to = "20240331") {
    return call("invoice-value-breakdown", datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", prefix, nit, from, to,
                                                   per_invoice, grouping, capitation}));
  }
  static Response totals(std::string_view prefix, std::string_view nit, std::string_view grouping,
                         std::string_view capitation = "N", std::string_view from = "20240301",
                         std::string_view to = "20240331") {
    return call("invoice-totals-report",
                datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", prefix, nit, from, to, grouping, capitation}));
  }
  static json list(const Response& r) {
    json j = parsed(r);
    return j.is_discarded() ? json::array() : j["Listado"];
  }
};

// The nine columns, gross, receivable and discount of an element.
void expect_columns(const json& e, std::vector<long long> want, const std::string& what) {
  static const char* keys[] = {"VLR_DROG_J", "VLR_CIRU_J", "VLR_LABO_J",  "VLR_IMAG_J",    "VLR_ESTAN_J", "VLR_TRASL_J",
                               "VLR_OTRO_J", "VLR_CONS_J", "VLR_PYP_J",   "VLR_BRUTO_J",   "VLR_CARTERA_J",
                               "VLR_DESCU_J"};
  ASSERT_EQ(want.size(), 12u);
  for (size_t k = 0; k < 12; ++k) EXPECT_EQ(e[keys[k]], m(want[k])) << what << " " << keys[k];
}

TEST_F(InvoiceValueBreakdown, PerInvoiceColumnsByClassAndTheGrandTotal) {
  const Response r = breakdown("*", "99", "S", "0");
  ASSERT_EQ(r.status, 200);
  const json l = list(r);
  ASSERT_EQ(l.size(), 5u) << r.body;
  EXPECT_EQ(l[0]["FACT_J"], "F000001");
  EXPECT_EQ(l[0]["NIT_J"], " 800111222");
  EXPECT_EQ(l[0]["ENTIDAD_J"], "ENTIDAD UNO ");  // blank runs squeezed
  EXPECT_EQ(l[0]["FECHA_ING_J"], "MAR 01/2024 ");
  EXPECT_EQ(l[0]["FECHA_RET_J"], "MAR 15/2024 ");
  EXPECT_EQ(l[0]["FACT_CAPIT_J"], "F000001");
  // 1000.99 less 0.50: 1000, then 999; class 6 in no column; "s1" is other.
  expect_columns(l[0], {999, 0, 0, 0, 500, 300, 50, 0, 200, 2049, 94, 1955}, "F000001");
  // 0.60 and 0.60 give 0; 100.50 twice gives 200.
  expect_columns(l[1], {10, 0, 250, 0, 0, 0, 0, 200, 0, 460, 1000, -540}, "F000002");
  EXPECT_EQ(l[1]["ENTIDAD_J"], "ENTIDAD UNO ");  // its stored quotes blank, squeezed
  EXPECT_EQ(l[2]["FACT_J"], "P000001");
  expect_columns(l[2], {0, 0, 0, -50, 0, 0, 0, 0, 0, -50, -50, 0}, "P000001");
  EXPECT_EQ(l[3]["FACT_J"], "TOTAL ");
  EXPECT_EQ(l[3]["NIT_J"], " ");
  EXPECT_EQ(l[3]["ENTIDAD_J"], " ");
  expect_columns(l[3], {1009, 0, 250, -50, 500, 300, 50, 200, 200, 2459, 1044, 1415}, "grand total");
  // The list closes with the blank element, not the grand total again.
  EXPECT_EQ(l[4]["FACT_J"], " ");
  expect_columns(l[4], std::vector<long long>(12, 0), "closing");
}

TEST_F(InvoiceValueBreakdown, CapitationOptionAndGroupingByPayer) {
  // Without "N" the invoice of another's capitation is listed.
  json l = list(breakdown("*", "99", "S", "0", " "));
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[2]["FACT_J"], "F000004");
  expect_columns(l[2], {0, 400, 0, 0, 0, 0, 0, 0, 0, 400, 400, 0}, "F000004");

  // Grouped by payer, summed ("12": its last digit is 2).
  l = list(breakdown("*", "99", "N", "12"));
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0]["FACT_J"], " 000000");
  EXPECT_EQ(l[0]["NIT_J"], " 800111222");
  EXPECT_EQ(l[0]["FECHA_ING_J"], "MAR 01/2024 ");  // the request's dates
  EXPECT_EQ(l[0]["FECHA_RET_J"], "MAR 31/2024 ");
  EXPECT_EQ(l[0]["FACT_CAPIT_J"], " 000000");
  expect_columns(l[0], {1009, 0, 250, 0, 500, 300, 50, 200, 200, 2509, 1094, 1415}, "payer one");
  EXPECT_EQ(l[1]["FACT_J"], "TOTAL ");
  EXPECT_EQ(l[1]["NIT_J"], " 800111222");
  expect_columns(l[1], {1009, 0, 250, 0, 500, 300, 50, 200, 200, 2509, 1094, 1415}, "payer one total");
  EXPECT_EQ(l[2]["NIT_J"], " 900333444");
  expect_columns(l[3], {0, 0, 0, -50, 0, 0, 0, 0, 0, -50, -50, 0}, "payer two total");
  EXPECT_EQ(l[4]["NIT_J"], " ");
  expect_columns(l[4], {1009, 0, 250, -50, 500, 300, 50, 200, 200, 2459, 1044, 1415}, "grand total");

  // Not per invoice, not grouped: one element for the whole selection.
  l = list(breakdown("*", "99", "s", "0"));
  ASSERT_EQ(l.size(), 3u);
  expect_columns(l[0], {1009, 0, 250, -50, 500, 300, 50, 200, 200, 2459, 1044, 1415}, "selection");
}

TEST_F(InvoiceValueBreakdown, SelectionsAndTheirErrors) {
  struct Case {
    const char* what;
    std::string prefix, nit;
    std::vector<std::string> invoices;  // listed, or the error text
    std::string error = "";
  };
  const std::vector<Case> cases = {
      {"one prefix of every payer", "P", "99", {"P000001"}},
      {"one payer, one prefix: its F invoice passed over", "P", "0900333444", {"P000001"}},
      {"one payer, every prefix", "*", "800111222", {"F000001", "F000002"}},
      {"a blank prefix of one payer", " ", "800111222", {}, "08"},
      {"a payer without invoices", "*", "123", {}, "01"},
      {"a prefix without invoices", "X", "99", {}, "01"},
  };
  for (const Case& c : cases) {
    const Response r = breakdown(c.prefix, c.nit, "S", "0");
    if (!c.error.empty()) {
      expect_error_page_of(r, "KQ-2", c.error, "invoice-value-breakdown", c.what);
      continue;
    }
    const json l = list(r);
    ASSERT_EQ(l.size(), c.invoices.size() + 2) << c.what;
    for (size_t i = 0; i < c.invoices.size(); ++i) EXPECT_EQ(l[i]["FACT_J"], c.invoices[i]) << c.what;
  }
  // An end date before the start takes nothing.
  expect_error_page(breakdown("*", "99", "S", "0", "N", "20240331", "20240301"), "KQ-2", "08",
                    "invoice-value-breakdown");
  // Every class file must be there.
  remove_file(demo::Writer::company(voucher_class_relative('6')));
  const ErrorPage e = error_page(breakdown("*", "99", "S", "0").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-FACSA-6.DAT"), std::string::npos) << e.datosrecibidos;
  EXPECT_EQ(e.programa_id, "invoice-value-breakdown");
}

TEST_F(InvoiceValueBreakdown, TotalsReportListsTheInvoicesThatDoNotAddUp) {
  const Response r = totals("*", "99", "0");
  const json l = list(r);
  struct Row {
    const char* fact;
    long long comp, bruto;
  };
  // "A" open: left out; "B" open: taken; "C" without discharge month: taken
  // before the start; F000003 open of "F": taken; P000001 adds up: not listed.
  const std::vector<Row> rows = {{"B000001", 0, 300},   {"C000001", 0, 70},     {"F000001", 2749, 94},
                                 {"F000002", 460, 1000}, {"F000003", 999, 50}, {"TOTAL ", 4208, 1514}};
  ASSERT_EQ(l.size(), rows.size() + 1) << r.body;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(l[i]["FACT_J"], rows[i].fact);
    EXPECT_EQ(l[i]["VLR_COMP_J"], m(rows[i].comp)) << rows[i].fact;
    EXPECT_EQ(l[i]["VLR_BRUTO_J"], m(rows[i].bruto)) << rows[i].fact;
    EXPECT_EQ(l[i]["VLR_DESCU_J"], m(rows[i].comp - rows[i].bruto)) << rows[i].fact;
  }
  EXPECT_EQ(l[2]["FECHA_ING_J"], "MAR 01/2024 ");
  EXPECT_EQ(l.back()["FACT_J"], " ");
  EXPECT_EQ(l.back()["VLR_COMP_J"], " ");

  // Grouped by payer: a total per payer with listed invoices.
  const json g = list(totals("*", "99", "2"));
  ASSERT_EQ(g.size(), 8u);
  EXPECT_EQ(g[5]["FACT_J"], "TOTAL ");
  EXPECT_EQ(g[5]["NIT_J"], " 800111222");
  EXPECT_EQ(g[5]["VLR_DESCU_J"], m(2694));
  EXPECT_EQ(g[6]["NIT_J"], " ");  // the grand total
  EXPECT_EQ(g[6]["VLR_DESCU_J"], m(2694));
  // P000001's payer has nothing listed: no total of its own.
  EXPECT_EQ(g[7]["FACT_J"], " ");
  EXPECT_EQ(g[7]["VLR_DESCU_J"], " ");

  // Grouped, nothing listed: a blank payer total, then the grand total.
  const json none = list(totals("P", "99", "2"));
  ASSERT_EQ(none.size(), 3u);
  EXPECT_EQ(none[0]["FACT_J"], "TOTAL ");
  EXPECT_EQ(none[0]["NIT_J"], " ");
  EXPECT_EQ(none[0]["VLR_COMP_J"], " ");

  expect_error_page(totals("X", "99", "0"), "KQ-2", "01", "invoice-totals-report");
  expect_error_page(totals("F", "99", "0", "N", "20250101"), "KQ-2", "08", "invoice-totals-report");
}

TEST_F(InvoiceValueBreakdown, TotalsReportEndBoundAndItsConfiguration) {
  // The end bound is the end date and the tail item: a discharge on the end
  // date is taken whatever the tail holds.
  const Response r = call("invoice-totals-report", datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "F", "99",
                                                           "20240301", "20240315", "0", "N", "000000"}));
  const json l = list(r);
  ASSERT_EQ(l.size(), 3u) << r.body;
  EXPECT_EQ(l[0]["FACT_J"], "F000001");

  // A web configuration file without a record is a missing configuration.
  write_records(std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET, {});
  expect_error_page(totals("*", "99", "0"), "KQ-2", "Falta configurar usuarios", "invoice-totals-report");
}

}  // namespace
}  // namespace ips::test
