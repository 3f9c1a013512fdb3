// The aging by activity of the invoices filed in a range over HTTP on the
// demo root: the selection by filing date, the ten columns with their limits
// 271 and 361, the "9,999" days, payments and notes, the accounts with the
// special company's group 38, the object's head and tail, the customer,
// activity and general totals (equal to the sums of their lines) and the
// totals switch.
#include <gtest/gtest.h>

#include "tests/e2e/aging_activity_support.h"

namespace ips::test {
namespace {

using namespace activity;
const char* kModule = "aging-by-activity";

// Builds the text the listing prints for an amount: zero is blank, 3100 gives "3100.0", and a
// negative puts the sign first with the digits right-aligned after it. For -154 the digits "154.0"
// take 5 characters, so 8 spaces follow the sign and the result is 14 long. The digits plus ".0"
// must fit in 13 characters, because the unsigned subtraction would wrap for a longer amount.
std::string shown(long long pesos) {
  if (pesos == 0) return "";
  std::string s = std::to_string(pesos < 0 ? -pesos : pesos) + ".0";
  return pesos < 0 ? "-" + std::string(13 - s.size(), ' ') + s : s;
}

// The parameters are ordered by how often the tests vary them, not by their place in the message:
// the start date travels fifth, the filter seventh, the zero-balance switch eighth and the totals
// switch last. Both switches take "S" or "N".
std::string request(std::string_view zero = "S", std::string_view totals = "N", std::string_view filter = "**",
                    std::string_view start = "20000101") {
  return joined({kSession, kCompany, "", "ADMI", std::string(start), kCut, std::string(filter), std::string(zero),
                 std::string(totals)});
}

// Must equal the "aging-group-38-special-company" setting given to the server below; the scheme
// "6" checks compare this company with an ordinary one.
constexpr long long kSpecialCompany = 900111222;

class AgingByActivity : public ListingDemoTest {
 public:
  // The server settings are fixed once for the whole suite, so a test can vary the scheme, the
  // company and the data files but not these values.
  static void SetUpTestSuite() {
    start_listing({.settings = {{"payer-subaccount-1", "800700700"},
                                {"payer-subaccount-2", "800400400"},
                                {"aging-group-38-special-company", "900111222"}}});
  }

 protected:
  // Tests switch schemes, rename customers and empty or remove files, so scheme "4" and the
  // invoice set are laid again before each one, after the base set-up.
  void SetUp() override {
    ListingDemoTest::SetUp();
    scheme("4");
    lay_set();
  }
  // Checks the printed lines as well as the parsed objects, so an empty listing is reported here
  // and not only by a later lookup.
  static json items(const std::string& datosh) {
    Response r = call(kModule, datosh);
    EXPECT_FALSE(list_lines(r, kModule).empty());
    return list_items(r, "LISTADO");
  }
};

// Indexes the invoice lines by number, leaving out headings (blank NIT_LN) and totals ("TOTAL"). A
// repeated invoice would overwrite the earlier one, so the size of the map counts distinct
// invoices.
std::map<std::string, std::map<std::string, std::string>> details(const json& items) {
  std::map<std::string, std::map<std::string, std::string>> d;
  for (const json& it : items) {
    std::string invoice = trimmed(it["NIT_LN"]);
    if (!invoice.empty() && invoice != "TOTAL") d[invoice] = values_of(it);
  }
  return d;
}

const std::vector<std::string> kColumns{"VLR_SIN_RADIC_LN", "POR_VENCER_LN",   "1_30_DIAS_LN",    "31_60_DIAS_LN",
                                        "61_90_DIAS_LN",    "91_120_DIAS_LN",  "121_180_DIAS_LN", "181_360_DIAS_LN",
                                        "361_720_DIAS_LN",  "MAS_720_DIAS_LN"};

// The limits differ from the column names: age 270 is still in 181_360, 271 to 360 go to 361_720,
// and 361 onwards goes to MAS_720.
TEST_F(AgingByActivity, EachAgeFallsInItsColumn) {
  auto d = details(items(request()));
  const std::map<int, std::string> expected{
      {0, "POR_VENCER_LN"},     {1, "1_30_DIAS_LN"},      {30, "1_30_DIAS_LN"},     {31, "31_60_DIAS_LN"},
      {60, "31_60_DIAS_LN"},    {61, "61_90_DIAS_LN"},    {90, "61_90_DIAS_LN"},    {91, "91_120_DIAS_LN"},
      {120, "91_120_DIAS_LN"},  {121, "121_180_DIAS_LN"}, {180, "121_180_DIAS_LN"}, {181, "181_360_DIAS_LN"},
      {270, "181_360_DIAS_LN"}, {271, "361_720_DIAS_LN"}, {360, "361_720_DIAS_LN"}, {361, "MAS_720_DIAS_LN"},
      {720, "MAS_720_DIAS_LN"}, {1801, "MAS_720_DIAS_LN"}};
  // Age 0 prints blank days, and from a thousand on the days carry a comma.
  const std::map<int, std::string> days{{0, ""}, {30, "30"}, {361, "361"}, {1081, "1,081"}, {1801, "1,801"}};
  for (size_t k = 0; k < kBoundAges.size(); ++k) {
    const int age = kBoundAges[k];
    if (age < 0) {
      EXPECT_EQ(d.count(bound_key(k)), 0u);  // filed after the cut-off
      continue;
    }
    // The lookup creates an empty entry for an absent invoice, so a missing line fails on its net
    // value instead of stopping the test.
    auto& line = d[bound_key(k)];
    // Each age has its own amount, for example 3100 for age 30, so a value from another invoice
    // cannot pass unnoticed.
    const std::string value = shown((age + 1) * 100);
    EXPECT_EQ(line["NETO_LN"], value) << age;
    if (expected.count(age)) {
      // The other nine columns must be blank, which also catches an amount printed in two columns.
      for (const std::string& col : kColumns) EXPECT_EQ(line[col], col == expected.at(age) ? value : "") << age << col;
    }
    if (days.count(age)) {
      EXPECT_EQ(line["DIAS_LN"], days.at(age)) << age;
    }
  }
}

TEST_F(AgingByActivity, SelectedByTheFilingDate) {
  auto d = details(items(request()));
  for (const char* in : {"C000001", "D000001", "E000003", "E000004", "E000005", "X000003", "X000004"})
    EXPECT_EQ(d.count(in), 1u) << in;
  for (const char* out : {"E000001", "E000002", "X000001", "X000002", "X000005"}) EXPECT_EQ(d.count(out), 0u) << out;
  EXPECT_EQ(d.size(), 24u + 1 + 3 + 3 + 2 + 222);
  // With no lower bound the invoices without a filing date come in, not filed.
  d = details(items(request("S", "N", "**", "00000000")));
  // The open lower bound adds 39 invoices to the 255 of the dated range.
  EXPECT_EQ(d.size(), 24u + 1 + 3 + 3 + 2 + 222 + 1 + 38);
  EXPECT_EQ(d["E000001"]["EST_RAD_LN"], "SIN RADICAR");
  EXPECT_EQ(d["E000001"]["VLR_SIN_RADIC_LN"], "2000.0");
  EXPECT_EQ(d["E000001"]["CTA_CONTABLE_LN"], "");
}

TEST_F(AgingByActivity, AmountsAccountsAndObjects) {
  // The net is the gross less payments, notes and copayments: 20 - 154 - 22 - 7 = -163. The
  // copayment prints as positive although it is subtracted, and a negative net still goes to the
  // column of its age.
  auto d = details(items(request()));
  auto& c = d["C000001"];
  EXPECT_EQ(c["VLR_BRUTO_LN"], "20.0");
  EXPECT_EQ(c["VLR_ABONOS_LN"], shown(-154));
  EXPECT_EQ(c["VLR_NOTAS_LN"], shown(-22));  // objections count as notes here
  EXPECT_EQ(c["VLR_COPAGOS_LN"], "7.0");
  EXPECT_EQ(c["NETO_LN"], shown(-163));
  EXPECT_EQ(c["1_30_DIAS_LN"], shown(-163));
  EXPECT_EQ(c["FECHA_LN"], "20240301");
  EXPECT_EQ(c["CTA_CONTABLE_LN"], "14092100001");
  EXPECT_EQ(c["ACT_LN"], "23");
  EXPECT_EQ(c["NOM_CLIENTE_LN"], "");
  EXPECT_EQ(c["NIT_FIN_LN"], "");
  EXPECT_EQ(d["D000001"]["CTA_CONTABLE_LN"], "14093200002");
  EXPECT_EQ(d["D000002"]["CTA_CONTABLE_LN"], "140932");
  EXPECT_EQ(d["E000003"]["CTA_CONTABLE_LN"], "14092700002");
  EXPECT_EQ(d["E000004"]["RUBRO_PRE_LN"], "RUBRO-21");

  // Scheme "6": group 38 takes the customer's suffix only for the special company.
  scheme("6", 900000001);
  d = details(items(request()));
  EXPECT_EQ(d["E000003"]["CTA_CONTABLE_LN"], "13192000002");
  EXPECT_EQ(d["D000003"]["CTA_CONTABLE_LN"], "13192000002");
  scheme("6", kSpecialCompany);
  d = details(items(request()));
  // Only the company changed since the previous listing, and only E000003 moves, from suffix 00002
  // to 00001; D000003 keeps its account and D000002 still has no suffix.
  EXPECT_EQ(d["E000003"]["CTA_CONTABLE_LN"], "13192000001");
  EXPECT_EQ(d["D000003"]["CTA_CONTABLE_LN"], "13192000002");
  EXPECT_EQ(d["D000002"]["CTA_CONTABLE_LN"], "131920");
}

TEST_F(AgingByActivity, HeadTailAndOrder) {
  party(kMerged, "GRUPO CUARENTA Y CUATRO DE LA COSTA NORTE Y SUR", "44");
  Response r = call(kModule, request());
  std::vector<std::string> lines = list_lines(r, kModule);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(rtrim(lines[0]), "{\"LISTADO\":[");
  // After the opening line each object takes two lines, odd ones of 527 characters and even ones
  // of 231. The last is 233 because the closing " ]}" replaces the comma: 228 characters plus 5
  // instead of 3.
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(rtrim(lines[i]).size(), i % 2 == 1 ? 527u : (i + 1 == lines.size() ? 233u : 231u)) << lines[i];
  EXPECT_EQ(lines[1].substr(0, 11), "{\"NIT_LN\":\"");
  EXPECT_EQ(lines[2].substr(0, 19), "\"MAS_720_DIAS_LN\":\"");
  EXPECT_EQ(std::string(rtrim(lines.back())).substr(228), "\"} ]}");

  json list = list_items(r, "LISTADO");
  EXPECT_EQ(trimmed(list[0]["NOM_CLIENTE_LN"]), "01 Plan obligatorio EPS");
  EXPECT_EQ(trimmed(list[1]["NOM_CLIENTE_LN"]), "CERO");
  // Measured without trimming, since the padding to 16 characters is part of the format.
  EXPECT_EQ(list[0]["361_720_DIAS_LN"].get<std::string>().size(), 16u);
  // The check on the total's name runs only if that line is found, so the flags make an absent
  // heading or total fail.
  bool header = false, total = false;
  for (const json& it : list) {
    if (trimmed(it["NOM_CLIENTE_LN"]) == "GRUPO CUARENTA Y CUATRO DE LA COSTA NORT") header = true;  // 40 characters
    if (trimmed(it["FECHA_LN"]) == "CLIENTE" && trimmed(it["NIT_FIN_LN"]) == "0800600600") {
      // The thirtieth character is a space, so the trimmed name has 29.
      EXPECT_EQ(trimmed(it["NOM_CLIENTE_LN"]), "GRUPO CUARENTA Y CUATRO DE LA");  // 30 characters
      total = true;
    }
  }
  EXPECT_TRUE(header);
  EXPECT_TRUE(total);
  // The listing ends with an object whose values are all blank, which leaves the general total
  // last but one.
  EXPECT_EQ(trimmed(list[list.size() - 2]["NOM_CLIENTE_LN"]), "TOTAL GENERAL");
  EXPECT_EQ(trimmed(list[list.size() - 2]["FECHA_LN"]), "GENERAL");
  for (auto& [k, v] : values_of(list.back())) EXPECT_EQ(v, "") << k;

  // With the totals switch on "S" these totals lose their "TOTAL" label and level, which is why
  // the sums test below asks for "N".
  list = items(request("S", "S"));
  for (const json& it : list)
    if (trimmed(it["NOM_CLIENTE_LN"]) == "TOTAL ACTIVIDAD" || trimmed(it["NOM_CLIENTE_LN"]) == "TOTAL GENERAL") {
      EXPECT_EQ(trimmed(it["NIT_LN"]), "");
      EXPECT_EQ(trimmed(it["FECHA_LN"]), "");
    }
}

TEST_F(AgingByActivity, TotalsAreTheSumsOfTheirLines) {
  std::vector<std::string> keys{"VLR_BRUTO_LN", "VLR_ABONOS_LN", "VLR_NOTAS_LN", "VLR_COPAGOS_LN", "NETO_LN"};
  keys.insert(keys.end(), kColumns.begin(), kColumns.end());
  json list = items(request());
  // Every invoice line is added to the three sums at once. A total line is compared with its own
  // sum, and the customer and activity sums are then cleared for the next group; this relies on
  // totals coming after their lines.
  std::map<std::string, Decimal> customer, act, all;
  int customers = 0, activities = 0, generals = 0;
  for (const json& it : list) {
    const std::string label = trimmed(it["NIT_LN"]), level = trimmed(it["FECHA_LN"]);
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
      ++generals;
    } else if (!label.empty()) {
      // The ten columns of a line must add up to its net, so no part of the balance is lost
      // between ages.
      Decimal columns;
      for (auto& k : kColumns) columns = columns + amount(it[k]);
      EXPECT_EQ(columns, amount(it["NETO_LN"])) << it.dump();
      for (auto& k : keys) {
        customer[k] = customer[k] + amount(it[k]);
        act[k] = act[k] + amount(it[k]);
        all[k] = all[k] + amount(it[k]);
      }
    }
  }
  // Without these counts the test would pass on a listing that printed no totals.
  EXPECT_GT(customers, 10);
  EXPECT_EQ(activities, 5);
  EXPECT_EQ(generals, 1);
}

TEST_F(AgingByActivity, FiltersSchemesAndZeroBalances) {
  // The filter is the group before the activity: under scheme "3" the
  // customers of group 21 (activity 25).
  scheme("3");
  auto d = details(items(request("S", "N", "21")));
  EXPECT_EQ(d.count("C000001"), 0u);
  EXPECT_EQ(d.count("E000005"), 1u);
  EXPECT_EQ(d["E000005"]["ACT_LN"], "21");
  std::vector<std::string> names;
  for (const json& it : items(request()))
    if (trimmed(it["NOM_CLIENTE_LN"]).find("PARTICULAR") != std::string::npos)
      names.push_back(trimmed(it["NOM_CLIENTE_LN"]));
  // Comparing the whole list also proves that the heading appears once and not again for each
  // customer.
  EXPECT_EQ(names, std::vector<std::string>{"25 PARTICULAR NATURAL"});
  scheme("5");
  json list = items(request());
  EXPECT_EQ(trimmed(list[0]["NOM_CLIENTE_LN"]), "21 otros");
  scheme("7");
  list = items(request());
  EXPECT_EQ(trimmed(list[0]["NOM_CLIENTE_LN"]), "");

  scheme("4");
  // Counts the lines named "CERO", the customer that the zero-balance switch shows or hides.
  auto count = [](const json& l) {
    int n = 0;
    for (const json& it : l) n += trimmed(it["NOM_CLIENTE_LN"]) == "CERO";
    return n;
  };
  EXPECT_EQ(count(items(request("S"))), 2);  // the heading and the customer total
  EXPECT_EQ(count(items(request("N"))), 0);

  // An empty invoice file is not an error: four objects still come out, beginning with a customer
  // total that has no identifier.
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  list = items(request());
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(trimmed(list[0]["FECHA_LN"]), "CLIENTE");
  EXPECT_EQ(trimmed(list[0]["NIT_FIN_LN"]), "");
  EXPECT_EQ(trimmed(list[1]["NOM_CLIENTE_LN"]), "TOTAL ACTIVIDAD");
}

TEST_F(AgingByActivity, Errors) {
  remove_file(kHeaders);
  ErrorPage p = error_page(call(kModule, request()).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_NE(p.datosrecibidos.find("KQ-NUMER.DAT"), std::string::npos) << p.datosrecibidos;
  EXPECT_EQ(p.programa_id, kModule);
  // The invoice file is still missing here, yet the error now names USUARIOS, so the company is
  // looked up before the invoices are opened.
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {});
  p = error_page(call(kModule, request()).body);
  EXPECT_EQ(p.statuscode, "10");
  EXPECT_EQ(p.programa_id, "USUARIOS");
}

}  // namespace
}  // namespace ips::test
