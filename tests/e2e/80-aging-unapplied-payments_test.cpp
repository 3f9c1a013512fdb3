// The aging with its receipts split by year over HTTP on the demo root: the
// same few hundred invoices as the aging with journal, the selection by
// closing date alone, the ages at every column bound, the receipts by the
// invoice's year, the line of 826 characters, the totals switch, the names of
// each scheme, totals equal to the sums of their lines and the closing
// element.
#include <gtest/gtest.h>

#include "tests/e2e/aging_activity_support.h"

namespace ips::test {
namespace {

using namespace activity;
// Sends one list module's request over HTTP and checks the JSON it answers. Before each test the
// fixture lays the same records again; request() joins the parameters and items() returns the
// objects under "Listado". details() then indexes the invoice lines by number, while the tests on
// totals and shape walk the objects in list order. Tests that switch the scheme or empty a record
// file do so before their own request.
const char* kModule = "aging-unapplied-payments";

// The sign stands at the left edge and the digits at the right, 14 characters in all: -154 gives
// "154.0", so eight blanks follow the "-". Zero is empty, as the trimmed field is blank. The
// digits with ".0" must fit in 13 characters, or the blank count would wrap around.
std::string shown(long long pesos) {
  if (pesos == 0) return "";
  std::string s = std::to_string(pesos < 0 ? -pesos : pesos) + ".0";
  return pesos < 0 ? "-" + std::string(13 - s.size(), ' ') + s : s;
}

// The order inside joined() is the order the module reads; the parameters here stand in another
// one.
std::string request(std::string_view zero = "S", std::string_view totals = "N", std::string_view group = "**",
                    std::string_view current_year = "20240101", std::string_view folder = "\\CONTROL\\") {
  return joined({kSession, kCompany, std::string(folder), "ADMI", "20240101", kCut, std::string(group),
                 std::string(zero), std::string(totals), std::string(current_year)});
}

class AgingUnappliedPayments : public ListingDemoTest {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"payer-subaccount-2", "800400400"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // A test may leave another scheme or an empty invoice file behind, so both are laid anew each
    // time.
    scheme("4");
    lay_set();
  }
  static json items(const std::string& datosh) {
    Response r = call(kModule, datosh);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // json cannot do.
    EXPECT_FALSE(list_lines(r, kModule).empty());
    return list_items(r, "Listado");
  }
};

// Total lines carry "TOTAL" in CTA_J and the closing element carries a blank, so both drop out. Of
// two lines with one invoice number the later would replace the earlier.
std::map<std::string, std::map<std::string, std::string>> details(const json& items) {
  std::map<std::string, std::map<std::string, std::string>> d;
  for (const json& it : items) {
    std::string invoice = trimmed(it["CTA_J"]);
    if (!invoice.empty() && invoice != "TOTAL") d[invoice] = values_of(it);
  }
  return d;
}

// The unfiled column comes first, then the ages in rising order. An invoice's balance stands in
// exactly one of these, which the tests on ages and totals rely on.
const std::vector<std::string> kColumns{"VLR_SINRAD_J", "VLR_00_J",   "VLR_30_J",   "VLR_60_J",   "VLR_90_J",
                                        "VLR_120_J",    "VLR_180_J",  "VLR_270_J",  "VLR_360_J",  "VLR_720_J",
                                        "VLR_1080_J",   "VLR_1440_J", "VLR_1800_J", "VLR_MAS_J"};

TEST_F(AgingUnappliedPayments, EachAgeFallsInItsColumn) {
  auto d = details(items(request()));
  // Each range includes its upper bound: 30 is still VLR_30_J and 31 is already VLR_60_J. Zero and
  // negative ages share VLR_00_J. A bound age without an entry here makes at() throw.
  const std::map<int, std::string> expected{
      {0, "VLR_00_J"},      {1, "VLR_30_J"},      {30, "VLR_30_J"},     {31, "VLR_60_J"},     {60, "VLR_60_J"},
      {61, "VLR_90_J"},     {90, "VLR_90_J"},     {91, "VLR_120_J"},    {120, "VLR_120_J"},   {121, "VLR_180_J"},
      {180, "VLR_180_J"},   {181, "VLR_270_J"},   {270, "VLR_270_J"},   {271, "VLR_360_J"},   {360, "VLR_360_J"},
      {361, "VLR_720_J"},   {720, "VLR_720_J"},   {721, "VLR_1080_J"},  {1080, "VLR_1080_J"}, {1081, "VLR_1440_J"},
      {1440, "VLR_1440_J"}, {1441, "VLR_1800_J"}, {1800, "VLR_1800_J"}, {1801, "VLR_MAS_J"},  {-5, "VLR_00_J"}};
  for (size_t k = 0; k < kBoundAges.size(); ++k) {
    const int age = kBoundAges[k];
    // A missing invoice yields an empty map here, so it shows up as failed comparisons and not as
    // an exception.
    auto& line = d[bound_key(k)];
    // Each age has its own amount, so a line mixed up with another is noticed: age 30 expects
    // "3100.0", and age -5 expects -400.
    const std::string value = shown((age + 1) * 100);
    EXPECT_EQ(line["SALDO_J"], value) << age;
    for (const std::string& col : kColumns) EXPECT_EQ(line[col], col == expected.at(age) ? value : "") << age << col;
    // A negative age has its sign behind the digits. The literal "5-" is enough because -5 is the
    // only negative age in the table above.
    EXPECT_EQ(line["DIAS_J"], age == 0 ? "" : age < 0 ? "5-" : std::to_string(age)) << age;
  }
}

TEST_F(AgingUnappliedPayments, ReceiptsByTheInvoicesYear) {
  struct Case {
    const char* current_year;
    long long this_year, earlier;
  };
  // The receipts of -154 stand whole in one column: under this year when the request's year is the
  // invoice's, 2024, and under earlier years otherwise, also when the request gives no year.
  for (const Case& c : {Case{"20240101", -154, 0}, Case{"20230101", 0, -154}, Case{"", 0, -154}}) {
    auto d = details(items(request("S", "N", "**", c.current_year)));
    auto& line = d["C000001"];
    EXPECT_EQ(line["ABONOS_ACT_J"], shown(c.this_year)) << c.current_year;
    EXPECT_EQ(line["ABONOS_ANT_J"], shown(c.earlier)) << c.current_year;
    EXPECT_EQ(line["BRUTO_J"], "20.0");  // 10.50 + 10.50, each addition cut
    EXPECT_EQ(line["GLOSA_J"], shown(-16));
    EXPECT_EQ(line["NOTAS_J"], shown(-6));
    EXPECT_EQ(line["COPAGOS_J"], "7.0");
    // The co-payment is shown positive but lowers the balance: 20 - 154 - 16 - 6 - 7 = -163. The
    // year of the request moves the receipts between columns and leaves this sum alone.
    EXPECT_EQ(line["SALDO_J"], shown(-163));
    EXPECT_EQ(line["VLR_30_J"], shown(-163));
    EXPECT_EQ(line["CUENTA_J"], "14092100001");
    EXPECT_EQ(line["DESCRIP_J"], "IPS DOS  LA MEJOR");
  }
}

TEST_F(AgingUnappliedPayments, SelectionAccountsAndFiling) {
  auto d = details(items(request()));
  // Selected by the closing date alone: a part of another invoice is listed.
  EXPECT_EQ(d.count("X000005"), 1u);
  for (const char* never : {"X000001", "X000002", "X000003", "X000004"}) EXPECT_EQ(d.count(never), 0u);
  // The ten include X000005, which this list takes and the aging with journal does not.
  EXPECT_EQ(d.size(), kBoundAges.size() + 10 + 260);
  // Filed after the cut-off: a negative age, not yet due.
  EXPECT_EQ(d["E000002"]["DIAS_J"], "35-");
  EXPECT_EQ(d["E000002"]["VLR_00_J"], "3000.0");
  EXPECT_EQ(d["E000002"]["RADICA_J"], "RADICADA");
  EXPECT_EQ(d["E000002"]["ACTIV_J"], "31");
  auto& e1 = d["E000001"];
  EXPECT_EQ(e1["RADICA_J"], "SIN RADICAR");
  // An unfiled invoice has its balance in the unfiled column and gets no account.
  EXPECT_EQ(e1["VLR_SINRAD_J"], "2000.0");
  EXPECT_EQ(e1["CUENTA_J"], "");
  EXPECT_EQ(d["D000001"]["CUENTA_J"], "14093200002");
  EXPECT_EQ(d["D000001"]["CTA_PRESUP_J"], "RUBRO-39-2");
  // Without a customer suffix only the six digits of the account remain after trimming.
  EXPECT_EQ(d["D000002"]["CUENTA_J"], "140932");
  EXPECT_EQ(d["E000004"]["DESCRIP_J"], "");  // no third party
  EXPECT_EQ(d["E000004"]["ACTIV_J"], "90");
  EXPECT_EQ(d["E000004"]["CTA_PRESUP_J"], "RUBRO-21");
}

TEST_F(AgingUnappliedPayments, LineShapeAndClosing) {
  Response r = call(kModule, request());
  std::vector<std::string> lines = list_lines(r, kModule);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(rtrim(lines[0]), "{\"Listado\":[");
  // The last line ends in "} ]}" where the others end in "},": one comma gives way to three
  // characters, so 826 becomes 828.
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(rtrim(lines[i]).size(), i + 1 == lines.size() ? 828u : 826u) << lines[i];
  EXPECT_EQ(lines[1].substr(0, 14), "{\"DESCRIP_J\":\"");
  // The blank after this colon is part of the fixed layout; a JSON parser would skip it, so the
  // raw text is searched.
  EXPECT_NE(lines[1].find("\"FECHA_J\": \""), std::string::npos);
  EXPECT_EQ(std::string(rtrim(lines.back())).substr(823), "\"} ]}");

  json list = list_items(r, "Listado");
  ASSERT_GE(list.size(), 3u);
  // The blank closing element is last, which puts the general total second from the end.
  EXPECT_EQ(trimmed(list[list.size() - 2]["DESCRIP_J"]), "TOTAL GENERAL");
  EXPECT_EQ(trimmed(list[list.size() - 2]["CTA_J"]), "TOTAL");
  EXPECT_EQ(trimmed(list[list.size() - 2]["FECHA_J"]), "GENERAL");
  for (auto& [k, v] : values_of(list.back())) EXPECT_EQ(v, "") << k;  // a blank closing element

  // With the totals switch at "S" the general total loses its two labels, while the activity
  // totals keep "TOTAL".
  list = items(request("S", "S"));
  EXPECT_EQ(trimmed(list[list.size() - 2]["DESCRIP_J"]), "TOTAL GENERAL");
  EXPECT_EQ(trimmed(list[list.size() - 2]["CTA_J"]), "");
  EXPECT_EQ(trimmed(list[list.size() - 2]["FECHA_J"]), "");
  for (const json& it : list)
    if (trimmed(it["FECHA_J"]) == "ACTIVID") {
      EXPECT_EQ(trimmed(it["CTA_J"]), "TOTAL");
    }
}

TEST_F(AgingUnappliedPayments, TotalsAreTheSumsOfTheirLines) {
  std::vector<std::string> keys{"BRUTO_J", "ABONOS_ACT_J", "ABONOS_ANT_J", "NOTAS_J", "COPAGOS_J", "GLOSA_J",
                                "SALDO_J"};
  keys.insert(keys.end(), kColumns.begin(), kColumns.end());
  json list = items(request());
  // Detail lines add to all three sums. A total line is compared and then clears its own level
  // only, so the next customer or activity starts from zero.
  std::map<std::string, Decimal> customer, act, all;
  int customers = 0, activities = 0;
  for (const json& it : list) {
    const std::string label = trimmed(it["CTA_J"]), level = trimmed(it["FECHA_J"]);
    // The total branches must come before the test for a nonblank label, since "TOTAL" is nonblank
    // too and would be added as a detail.
    if (label == "TOTAL" && level == "CLIENTE") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), customer[k]) << k << it.dump();
      customer.clear();
      ++customers;
    } else if (label == "TOTAL" && level == "ACTIVID") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), act[k]) << k << it.dump();
      act.clear();
      ++activities;
    } else if (label == "TOTAL" && level == "GENERAL") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), all[k]) << k;
    } else if (!label.empty()) {
      Decimal columns;
      for (auto& k : kColumns) columns = columns + amount(it[k]);
      EXPECT_EQ(columns, amount(it["SALDO_J"])) << it.dump();
      for (auto& k : keys) {
        customer[k] = customer[k] + amount(it[k]);
        act[k] = act[k] + amount(it[k]);
        all[k] = all[k] + amount(it[k]);
      }
    }
  }
  // These counts keep the test from passing on a list that has no total lines to compare.
  EXPECT_GT(customers, 10);
  EXPECT_EQ(activities, 5);
}

TEST_F(AgingUnappliedPayments, SchemesAndZeroBalances) {
  struct Case {
    const char* scheme;
    std::vector<std::string> activities;
  };
  // Names are compared in list order. Scheme 1 has no names but still closes seven activities,
  // hence the seven blanks.
  for (const Case& c : {Case{"4", {"01 Plan obligatorio EPS", "03 Plan subsidiado  ARS", "11 Viculados subsidio",
                                   "15 Reclamaciones FOSYGA", "90 Otras ctas x cobrar"}},
                        Case{"3", {"25 PARTICULAR NATURAL"}},
                        Case{"5", {"21 otros", "23 otros", "28 otros", "38 otros", "39 otros", "44 otros", "90 otros"}},
                        Case{"1", {"", "", "", "", "", "", ""}}}) {
    scheme(c.scheme);
    std::vector<std::string> seen;
    for (const json& it : items(request()))
      if (trimmed(it["FECHA_J"]) == "ACTIVID") seen.push_back(trimmed(it["DESCRIP_J"]));
    EXPECT_EQ(seen, c.activities) << c.scheme;
  }
  // The loop ends on scheme 1, so scheme 4 is set again for the zero balance checks.
  scheme("4");
  auto count = [](const json& list) {
    int n = 0;
    for (const json& it : list) n += trimmed(it["DESCRIP_J"]) == "CERO";
    return n;
  };
  EXPECT_EQ(count(items(request("S"))), 2);  // the line and the customer total
  EXPECT_EQ(count(items(request("N"))), 0);
  // Only a capital "N" leaves zero balances out; a small one acts like "S".
  EXPECT_EQ(count(items(request("n"))), 2);
}

TEST_F(AgingUnappliedPayments, AnEmptyListAndErrors) {
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  json list = items(request());
  // Without invoices the customer, activity and general totals are still written, with blank names
  // and amounts, followed by the closing element.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(trimmed(list[0]["FECHA_J"]), "CLIENTE");
  EXPECT_EQ(trimmed(list[0]["DESCRIP_J"]), "");
  EXPECT_EQ(trimmed(list[1]["FECHA_J"]), "ACTIVID");
  EXPECT_EQ(trimmed(list[1]["DESCRIP_J"]), "");
  EXPECT_EQ(trimmed(list[2]["SALDO_J"]), "");

  // The folder field decides where the control record is looked for, so a folder without one is
  // answered with 35 and the full path.
  ErrorPage p = error_page(call(kModule, request("S", "N", "**", "20240101", "\\ENE\\")).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_NE(p.datosrecibidos.find("/EMPRESA/ENE/KQ-REGCONT.DAT"), std::string::npos) << p.datosrecibidos;
  EXPECT_EQ(p.programa_id, kModule);

  // Emptied last, because from here on a request with the default folder ends in an error as well.
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {});
  p = error_page(call(kModule, request()).body);
  EXPECT_EQ(p.statuscode, "10");
  EXPECT_EQ(p.programa_id, kModule);
}

}  // namespace
}  // namespace ips::test
