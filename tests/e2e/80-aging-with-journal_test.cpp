// The aging by activity with journal over HTTP on the demo root: a few
// hundred invoices over several activities and customers (two of one name),
// the ages at every column bound, cents cut per addition, the accounts and
// budget items, each activity scheme's names, the flags, totals equal to the
// sums of their lines, two requests of one operator in one second, and the
// set-up's error answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/e2e/aging_activity_support.h"

namespace ips::test {
namespace {

using namespace activity;
const char* kModule = "aging-with-journal";

// An amount as a list shows it, trimmed: "-" in front of its blanks.
std::string shown(long long pesos) {
  if (pesos == 0) return "";
  std::string s = std::to_string(pesos < 0 ? -pesos : pesos) + ".0";
  return pesos < 0 ? "-" + std::string(13 - s.size(), ' ') + s : s;
}

std::string request(std::string_view zero = "S", std::string_view heading = "S", std::string_view group = "**",
                    std::string_view filed_only = "N", std::string_view cut = kCut,
                    std::string_view folder = "\\CONTROL\\", std::string_view op = "ADMI") {
  return joined({kSession, kCompany, std::string(folder), std::string(op), "20240101", std::string(cut), "20240731",
                 std::string(group), std::string(filed_only), std::string(zero), std::string(heading), "2024"});
}

class AgingWithJournal : public ListingDemoTest {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"payer-subaccount-2", "800400400"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    scheme("4");
    lay_set();
  }
  static json items(const std::string& datosh) {
    Response r = call(kModule, datosh);
    EXPECT_FALSE(list_lines(r, kModule).empty());
    return list_items(r, "LISTADO");
  }
};

// The detail objects by invoice.
std::map<std::string, std::map<std::string, std::string>> details(const json& items) {
  std::map<std::string, std::map<std::string, std::string>> d;
  for (const json& it : items) {
    std::string invoice = trimmed(it["FACTURA_LN"]);
    if (!invoice.empty() && invoice != "TOTAL") d[invoice] = values_of(it);
  }
  return d;
}

const std::vector<std::string> kColumns{
    "VLR_SIN_RADIC_LN", "POR_VENCER_LN",     "1_30_DIAS_LN",      "31_60_DIAS_LN",   "61_90_DIAS_LN",
    "91_120_DIAS_LN",   "121_180_DIAS_LN",   "181_270_DIAS_LN",   "271_360_DIAS_LN", "361_720_DIAS_LN",
    "721_1080_DIAS_LN", "1081_1440_DIAS_LN", "1441_1800_DIAS_LN", "MAS_1800_DIAS_LN"};

TEST_F(AgingWithJournal, EachAgeFallsInItsColumn) {
  auto d = details(items(request()));
  // The column of each bound age: each range holds its upper bound.
  const std::map<int, std::string> expected{
      {0, "POR_VENCER_LN"},       {1, "1_30_DIAS_LN"},         {30, "1_30_DIAS_LN"},       {31, "31_60_DIAS_LN"},
      {60, "31_60_DIAS_LN"},      {61, "61_90_DIAS_LN"},       {90, "61_90_DIAS_LN"},      {91, "91_120_DIAS_LN"},
      {120, "91_120_DIAS_LN"},    {121, "121_180_DIAS_LN"},    {180, "121_180_DIAS_LN"},   {181, "181_270_DIAS_LN"},
      {270, "181_270_DIAS_LN"},   {271, "271_360_DIAS_LN"},    {360, "271_360_DIAS_LN"},   {361, "361_720_DIAS_LN"},
      {720, "361_720_DIAS_LN"},   {721, "721_1080_DIAS_LN"},   {1080, "721_1080_DIAS_LN"}, {1081, "1081_1440_DIAS_LN"},
      {1440, "1081_1440_DIAS_LN"}, {1441, "1441_1800_DIAS_LN"}, {1800, "1441_1800_DIAS_LN"}, {1801, "MAS_1800_DIAS_LN"},
      {-5, "POR_VENCER_LN"}};
  for (size_t k = 0; k < kBoundAges.size(); ++k) {
    const int age = kBoundAges[k];
    auto& line = d[bound_key(k)];
    const std::string value = shown((age + 1) * 100);
    EXPECT_EQ(line["NETO_LN"], value) << age;
    for (const std::string& col : kColumns) EXPECT_EQ(line[col], col == expected.at(age) ? value : "") << age << col;
    EXPECT_EQ(line["DIAS_LN"], age == 0 ? "" : age < 0 ? "5-" : std::to_string(age)) << age;
    EXPECT_EQ(line["EST_RAD_LN"], "RADICADA");
  }
}

TEST_F(AgingWithJournal, DetailAmountsAccountsAndNames) {
  json list = items(request());
  auto d = details(list);

  auto& c = d["C000001"];  // each addition cut to whole pesos
  EXPECT_EQ(c["ENTIDAD_LN"], "IPS DOS  LA MEJOR");  // a stored quote goes out as a blank
  EXPECT_EQ(c["FECHA_LN"], "20240301");
  EXPECT_EQ(c["DIAS_LN"], "29");
  EXPECT_EQ(c["VLR_BRUTO_LN"], "20.0");            // 10.50 + 10.50; July and the eleventh entry do not count
  EXPECT_EQ(c["VLR_ABONOS_ACT_LN"], shown(-154));     // -150.75 cut to -150, then -4.00; July's is later
  EXPECT_EQ(c["VLR_ABONOS_ANT_LN"], "");           // the year test never holds
  EXPECT_EQ(c["VLR_GLOSA_LN"], shown(-16));           // "GL" on the cut-off date and "GT"
  EXPECT_EQ(c["VLR_NOTAS_LN"], shown(-6));            // "2r", "7R" and blanks are notes
  EXPECT_EQ(c["VLR_COPAGOS_LN"], "7.0");
  EXPECT_EQ(c["NETO_LN"], shown(-163));
  EXPECT_EQ(c["1_30_DIAS_LN"], shown(-163));
  EXPECT_EQ(c["CTA_CONTABLE_LN"], "14092100001");
  EXPECT_EQ(c["RUBRO_PRE_LN"], "");                // not in the chart
  EXPECT_EQ(c["ACT_LN"], "23");

  EXPECT_EQ(d["D000001"]["CTA_CONTABLE_LN"], "14093200002");  // group 39, second sub-account customer
  EXPECT_EQ(d["D000001"]["RUBRO_PRE_LN"], "RUBRO-39-2");
  EXPECT_EQ(d["D000002"]["CTA_CONTABLE_LN"], "140932");       // no suffix customer: six digits, five blanks
  EXPECT_EQ(list[0]["CTA_CONTABLE_LN"].get<std::string>().size(), 11u);

  auto& e1 = d["E000001"];  // not filed
  EXPECT_EQ(e1["EST_RAD_LN"], "SIN RADICAR");
  EXPECT_EQ(e1["VLR_SIN_RADIC_LN"], "2000.0");
  EXPECT_EQ(e1["DIAS_LN"], "");
  EXPECT_EQ(e1["CTA_CONTABLE_LN"], "");
  auto& e2 = d["E000002"];  // filed after the filing cut-off: not filed
  EXPECT_EQ(e2["EST_RAD_LN"], "SIN RADICAR");
  EXPECT_EQ(e2["ACT_LN"], "31");  // group 44 merged into 31
  EXPECT_EQ(d["E000003"]["CTA_CONTABLE_LN"], "14092700002");
  auto& e4 = d["E000004"];  // no third party: blank name, group 90
  EXPECT_EQ(e4["ENTIDAD_LN"], "");
  EXPECT_EQ(e4["ACT_LN"], "90");
  EXPECT_EQ(e4["CTA_CONTABLE_LN"], "14092000001");
  EXPECT_EQ(e4["RUBRO_PRE_LN"], "RUBRO-21");
  for (const char* never : {"X000001", "X000002", "X000003", "X000004", "X000005"}) EXPECT_EQ(d.count(never), 0u);
  EXPECT_EQ(d.size(), kBoundAges.size() + 9 + 260);

  // Activities in code order, each total named: 01 (21, 23 ... 03), 11, 15, 90.
  std::vector<std::string> activities;
  for (const json& it : list)
    if (trimmed(it["FECHA_LN"]) == "ACTIVID") activities.push_back(trimmed(it["ENTIDAD_LN"]));
  EXPECT_EQ(activities, (std::vector<std::string>{"01 Plan obligatorio EPS", "03 Plan subsidiado  ARS",
                                                  "11 Viculados subsidio", "15 Reclamaciones FOSYGA",
                                                  "90 Otras ctas x cobrar"}));
}

TEST_F(AgingWithJournal, SchemeSixAccounts) {
  scheme("6");
  auto d = details(items(request()));
  EXPECT_EQ(d["E000003"]["CTA_CONTABLE_LN"], "13192000002");  // group 38
  EXPECT_EQ(d["E000003"]["RUBRO_PRE_LN"], "RUBRO-38-6");
  EXPECT_EQ(d["D000003"]["CTA_CONTABLE_LN"], "13192000002");  // group 39, second customer
  EXPECT_EQ(d["C000001"]["CTA_CONTABLE_LN"], "13190400001");
  EXPECT_EQ(d["E000004"]["CTA_CONTABLE_LN"], "13190200001");
}

// The list's objects: two lines each, the headings before their customers,
// totals after them, the closing object last.
TEST_F(AgingWithJournal, ListShapeAndOrder) {
  Response r = call(kModule, request());
  std::vector<std::string> lines = list_lines(r, kModule);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(rtrim(lines[0]), "{\"LISTADO\":[");
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(rtrim(lines[i]).size(), i % 2 == 1 ? 623u : (i + 1 == lines.size() ? 326u : 324u)) << lines[i];
  EXPECT_EQ(lines[1].substr(0, 15), "{\"ENTIDAD_LN\":\"");
  EXPECT_EQ(lines[2].substr(0, 19), "\"271_360_DIAS_LN\":\"");
  EXPECT_EQ(std::string(rtrim(lines.back())).substr(321), "\"} ]}");

  json list = list_items(r, "LISTADO");
  ASSERT_GE(list.size(), 4u);
  EXPECT_EQ(trimmed(list[0]["ENTIDAD_LN"]), "01 Plan obligatorio EPS");  // the activity heading: its name only
  for (auto& [k, v] : values_of(list[0]))
    if (k != "ENTIDAD_LN") {
      EXPECT_EQ(v, "") << k;
    }
  EXPECT_EQ(trimmed(list[1]["ENTIDAD_LN"]), "CERO");  // customers by name within the activity
  EXPECT_EQ(trimmed(list[list.size() - 2]["ENTIDAD_LN"]), "TOTAL GENERAL");
  for (auto& [k, v] : values_of(list.back())) EXPECT_EQ(v, "") << k;

  // The namesakes' interleaved invoices: a block and a total at every change.
  std::vector<std::string> namesakes;
  for (const json& it : list)
    if (trimmed(it["ENTIDAD_LN"]) == "MISMO NOMBRE" && trimmed(it["FECHA_LN"]) == "CLIENTE")
      namesakes.push_back("total");
    else if (trimmed(it["FACTURA_LN"]).substr(0, 1) == "D")
      namesakes.push_back(trimmed(it["FACTURA_LN"]));
  ASSERT_GE(namesakes.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(namesakes.begin(), namesakes.begin() + 6),
            (std::vector<std::string>{"D000001", "total", "D000002", "total", "D000003", "total"}));
}

// Every total equals the sum of the lines it closes; the general total the
// sum of every detail.
TEST_F(AgingWithJournal, TotalsAreTheSumsOfTheirLines) {
  std::vector<std::string> keys{"VLR_BRUTO_LN", "VLR_ABONOS_ANT_LN", "VLR_ABONOS_ACT_LN", "VLR_NOTAS_LN",
                                "VLR_COPAGOS_LN", "VLR_GLOSA_LN", "NETO_LN"};
  keys.insert(keys.end(), kColumns.begin(), kColumns.end());
  json list = items(request());
  std::map<std::string, Decimal> customer, act, all;
  int customers = 0, activities = 0, generals = 0;
  for (const json& it : list) {
    const std::string label = trimmed(it["FACTURA_LN"]), level = trimmed(it["FECHA_LN"]);
    if (label == "TOTAL" && level == "CLIENTE") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), customer[k]) << k << it.dump();
      customer.clear();
      ++customers;
    } else if (label == "TOTAL" && level == "ACTIVID") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), act[k]) << k << it.dump();
      act.clear();
      ++activities;
    } else if (trimmed(it["ENTIDAD_LN"]) == "TOTAL GENERAL") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), all[k]) << k;
      ++generals;
    } else if (!label.empty()) {
      Decimal columns;
      for (auto& k : kColumns) columns = columns + amount(it[k]);
      EXPECT_EQ(columns, amount(it["NETO_LN"])) << it.dump();  // the balance stands in one column
      for (auto& k : keys) {
        customer[k] = customer[k] + amount(it[k]);
        act[k] = act[k] + amount(it[k]);
        all[k] = all[k] + amount(it[k]);
      }
    }
  }
  EXPECT_GT(customers, 10);
  EXPECT_EQ(activities, 5);
  EXPECT_EQ(generals, 1);
}

TEST_F(AgingWithJournal, Flags) {
  // Zero balances left out: the zero customer gets nothing at all.
  auto names = [](const json& list) {
    std::vector<std::string> v;
    for (const json& it : list) v.push_back(trimmed(it["ENTIDAD_LN"]));
    return v;
  };
  auto count = [](const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); };
  EXPECT_EQ(count(names(items(request("S"))), "CERO"), 3);  // heading, detail, total
  EXPECT_EQ(count(names(items(request("N"))), "CERO"), 0);
  EXPECT_EQ(count(names(items(request("n"))), "CERO"), 3);  // only "N" leaves out

  // Heading flag "N": blank objects in place of the customer headings, every
  // customer total kept.
  json blank = items(request("S", "N"));
  EXPECT_EQ(count(names(blank), "CERO"), 2);
  EXPECT_EQ(names(blank)[1], "");

  // A customer whose lines net to zero keeps its total unless both flags ask.
  lay_set(0);
  std::vector<std::string> rows = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
  rows.push_back(std::string(closed_header("E000006", kZero, "20240201", "20240501", {{"202402", 50000}}).bytes()));
  rows.push_back(std::string(closed_header("E000007", kZero, "20240201", "20240501", {{"202402", -50000}}).bytes()));
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, rows);
  EXPECT_EQ(count(names(items(request("N", "S"))), "CERO"), 3);  // heading and two details, no total
  EXPECT_EQ(count(names(items(request("N", "N"))), "CERO"), 3);  // two details and the total

  // The group filter is the group before the activity; 31 takes group 44.
  auto d = details(items(request("S", "S", "31")));
  EXPECT_EQ(d.size(), 1u);  // (the set without its bulk)
  EXPECT_EQ(d.count("E000002"), 1u);
  EXPECT_EQ(details(items(request("S", "S", "44"))).size(), 0u);
  EXPECT_EQ(details(items(request("S", "S", "90"))).count("E000004"), 1u);
  // Filed only: the unfiled invoice goes, the one filed after the filing
  // cut-off stays (as not filed).
  d = details(items(request("S", "S", "**", "S")));
  EXPECT_EQ(d.count("E000001"), 0u);
  EXPECT_EQ(d.count("E000002"), 1u);
}

TEST_F(AgingWithJournal, ThirtyDayMonths) {
  write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                {std::string(closed_header("G000001", kInsurer, "20240201", "20240228", {{"202402", 100}}).bytes()),
                 std::string(closed_header("G000002", kInsurer, "20240201", "20240131", {{"202402", 100}}).bytes())});
  auto d = details(items(request("S", "S", "**", "N", "20240301")));
  EXPECT_EQ(d["G000001"]["DIAS_LN"], "3");  // 28 February to 1 March
  EXPECT_EQ(d["G000002"]["DIAS_LN"], "30");  // 31 January counts as 1 February
  d = details(items(request("S", "S", "**", "N", "20240201")));
  EXPECT_EQ(d["G000002"]["DIAS_LN"], "");  // 31 January to 1 February: 0
}

TEST_F(AgingWithJournal, SchemesNameTheirActivities) {
  struct Case {
    const char* scheme;
    std::vector<std::string> activities;
  };
  for (const Case& c : {Case{"3", {"25 PARTICULAR NATURAL"}},
                        Case{"5", {"21 otros", "23 otros", "28 otros", "38 otros", "39 otros", "44 otros", "90 otros"}},
                        Case{"2", {"Subcuenta 21", "Subcuenta 23", "Subcuenta 28", "Subcuenta 38", "Subcuenta 39",
                                   "Subcuenta 44", "Subcuenta 90"}},
                        Case{"1", {"", "", "", "", "", "", ""}}}) {
    scheme(c.scheme);
    std::vector<std::string> seen;
    for (const json& it : items(request()))
      if (trimmed(it["FECHA_LN"]) == "ACTIVID") seen.push_back(trimmed(it["ENTIDAD_LN"]));
    EXPECT_EQ(seen, c.activities) << c.scheme;
  }
}

TEST_F(AgingWithJournal, AnEmptyReport) {
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  json list = items(request());
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(trimmed(list[0]["FECHA_LN"]), "CLIENTE");
  EXPECT_EQ(trimmed(list[0]["ENTIDAD_LN"]), "");
  EXPECT_EQ(trimmed(list[1]["FECHA_LN"]), "ACTIVID");
  EXPECT_EQ(trimmed(list[2]["ENTIDAD_LN"]), "TOTAL GENERAL");
  EXPECT_EQ(trimmed(list[2]["NETO_LN"]), "");
}

TEST_F(AgingWithJournal, SetUpErrors) {
  // The control record under the path piece, not under "\CONTROL\".
  ErrorPage p = error_page(call(kModule, request("S", "S", "**", "N", kCut, "\\ENE\\")).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_NE(p.datosrecibidos.find("/EMPRESA/ENE/KQ-REGCONT.DAT"), std::string::npos) << p.datosrecibidos;
  EXPECT_EQ(p.programa_id, kModule);
  p = error_page(call(kModule, request("S", "S", "**", "N", kCut, "\\..\\..\\")).body);
  EXPECT_EQ(p.statuscode, "35");

  // An empty control record file is no error.
  write_records(kControl, rec::REGCONT, {});
  EXPECT_FALSE(details(items(request())).empty());

  // An operator code that would leave the temp folder names no work file.
  p = error_page(call(kModule, request("S", "S", "**", "N", kCut, "\\CONTROL\\", "..\\")).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.programa_id, kModule);

  // An empty company file is answered, with "USUARIOS" as detail.
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {});
  p = error_page(call(kModule, request()).body);
  EXPECT_EQ(p.statuscode, "10");
  EXPECT_NE(p.datosrecibidos.find("KQ-ARCHUSU.DAT"), std::string::npos) << p.datosrecibidos;
  EXPECT_EQ(p.programa_id, "USUARIOS");
}

TEST_F(AgingWithJournal, AMissingInvoiceFileIsAnsweredAtItsOpen) {
  remove_file(kHeaders);
  ErrorPage p = error_page(call(kModule, request()).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_NE(p.datosrecibidos.find("KQ-NUMER.DAT"), std::string::npos) << p.datosrecibidos;
  EXPECT_EQ(p.programa_id, kModule);
}

// ---- two requests of one operator in one second -------------------------------------

class SameSecond : public AgingWithJournal {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20240630101010"}}}); }
};

TEST_F(SameSecond, RequestsOfOneOperatorKeepTheirOwnWorkFiles) {
  const std::vector<std::string> groups{"21", "23", "28", "39", "21", "23"};
  const std::map<std::string, size_t> expected{{"21", kBoundAges.size() + 1 + 44}, {"23", 1 + 44}, {"28", 1 + 43},
                                               {"39", 3 + 43 + 43}};
  for (int round = 0; round < 2; ++round) {
    std::vector<Response> answers(groups.size());
    std::vector<std::thread> threads;
    for (size_t k = 0; k < groups.size(); ++k)
      threads.emplace_back([&, k] { answers[k] = call(kModule, request("S", "S", groups[k])); });
    for (auto& t : threads) t.join();
    for (size_t k = 0; k < groups.size(); ++k)
      EXPECT_EQ(details(list_items(answers[k], "LISTADO")).size(), expected.at(groups[k])) << groups[k];
  }
  // The work files are the requests' own and do not stay behind.
  const std::filesystem::path temp = local("C:\\ZELTRIO\\TEMP\\");
  ASSERT_TRUE(std::filesystem::exists(temp)) << temp;
  for (const auto& entry : std::filesystem::directory_iterator(temp))
    EXPECT_EQ(entry.path().filename().string().find("ADMI"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace ips::test
