// The invoice filing status over HTTP on the demo root: one customer and
// all, the selection (prefix, state, dates, filing, own reference, group 90),
// the movement groups and the recorded co-payment, "3G" as "1R" for a listed
// company, the due dates by term, ages, the edited amounts, the customer
// groups with their totals and the grand total that closes the list.
#include <gtest/gtest.h>

#include "tests/e2e/aging_activity_support.h"

namespace ips::test {
namespace {

using namespace activity;
namespace t = rec::terceros;
// Lays a small set of invoices in which each record stands for one rule, then asks the module for
// its list over HTTP and reads the objects under "LISTADO". lay_headers() writes the set before
// each test, and tests with special dates or amounts replace it with their own. lines() keeps the
// invoice lines by key for checks on single fields, while the tests on grouping and edited forms
// walk the objects in list order. ThreeGCompany repeats the set on a server started with another
// setting.
const char* kModule = "invoice-filing-status";

// Tax numbers count as ten digits, so kLeadingZero is asked for as "0123456789" and kOne is
// 0800100100. kUnknown has an invoice but gets no customer record, which is what makes it unknown.
constexpr long long kOne = 800100100, kLeadingZero = 123456789, kNinety = 900900900, kUnknown = 800400400;

// A second call with the same number replaces the customer, which the due date test uses to change
// only the term.
void customer(long long nit, std::string_view name, std::string_view group, long long term,
              std::string_view phone = "3001234567XX") {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(t::NIT, nit);
  r.put(t::NOMBRE, name);
  r.put(t::GRUPO, group);
  r.set(t::PLAZO, term);
  r.put(t::TELEFONO, phone);
  put_record(kParties, rec::ARCHIVO_TERCEROS, r.bytes());
}

// Amounts are signed cents, negative for what lowers the balance. The default marker is three
// blanks, the full width of the field.
struct Move {
  const char* date;
  const char* code;
  long long cents;
  const char* marker = "   ";
};

// Adds the movements to a closed header from slot 1 on, in the order given, and fills in patient,
// agreement and policy. The policy text is 26 characters long on purpose: the list shows its first
// 20.
Record header(std::string_view key, long long nit, std::string_view closed, std::string_view filed,
              std::vector<Period> values, std::vector<Move> moves = {}) {
  Record h = closed_header(key, nit, closed, filed, std::move(values));
  int i = 1;
  for (const Move& m : moves) {
    h.put(n::FECHA_ABON(i), m.date);
    h.put(n::CLASE_ABON(i), m.code);
    h.put(n::COD_ABON(i), m.marker);
    // The slot number moves on only here, in the last of the four calls, so date, code, marker and
    // amount share one slot.
    h.set(n::VLR_ABON(i++), Decimal(m.cents, 2));
  }
  h.put(n::PACIENTE_NUM, "PACIENTE DE " + std::string(key));
  h.put(n::IDPAC_NUM, "000000012345678");
  h.put(n::CONVENIO_NUM, "07");
  h.put(n::NROPOL_NUM, "POLIZA-1234567890123456789");
  return h;
}

// A000001 carries every movement group of an invoice dated 2021-01-10.
void lay_headers() {
  // The pairs sit on either side of a rule. A late "1R" of -5000.00 is a receipt and one of
  // -4999.99 a co-payment; -6000.00 on the invoice's own date is a co-payment too. "ZZ " turns the
  // small "1R" into a retention but leaves the large one a receipt. The value of 202201 and the
  // movement of 2022-01-01 lie after the end date and count nowhere.
  Record a = header("A000001", kOne, "20210110", "20211115", {{"202112", 1000000}, {"202201", 99900}},
                    {{"20210205", "1R", -500000},
                     {"20210205", "1R", -499999},
                     {"20210110", "1R", -600000},
                     {"20210110", "G1", -600000},
                     {"20210301", "G1", -10000},
                     {"20210301", "3G", -700000},
                     {"20210301", "1R", -10000, "ZZ "},
                     {"20210205", "1R", -600000, "ZZ "},
                     {"20220101", "1R", -100}});
  // The recorded co-payment is held in whole pesos and positive, unlike the movements, and is
  // subtracted from the balance.
  a.set(n::COPAGOS_NUM, 15000);
  // State "0" keeps an invoice out of the list.
  Record state = header("A000003", kOne, "20210110", "20211115", {{"202101", 100}});
  state.put(n::ESTADO_NUM, "0");
  // An invoice that refers to another one is left out; A000007 below refers to itself and stays
  // in.
  Record linked = header("A000004", kOne, "20210110", "20211115", {{"202101", 100}});
  linked.put(n::FACTCAPIT_NUM, "A000001");
  Record own = header("A000007", kOne, "20210110", "        ", {{"202101", 100}});
  own.put(n::FACTCAPIT_NUM, "A000007");
  // A000002 with a blank filing date is listed as unfiled, whereas A000006 with eight zeros is not
  // listed. A000005 has no values and so a zero balance, and Z000001 has tax number 0, which the
  // request for all customers passes over.
  write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                {std::string(a.bytes()),
                 std::string(header("A000002", kOne, "20210110", "        ", {{"202106", 50000}}).bytes()),
                 std::string(state.bytes()), std::string(linked.bytes()),
                 std::string(header("A000005", kOne, "20210110", "        ", {}).bytes()),
                 std::string(header("A000006", kOne, "20210110", "00000000", {{"202101", 100}}).bytes()),
                 std::string(own.bytes()),
                 std::string(header("B000001", kLeadingZero, "20210131", "20211015", {{"202101", 9}}).bytes()),
                 std::string(header("D000001", kNinety, "20210110", "        ", {{"202101", 100}}).bytes()),
                 std::string(header("E000001", kUnknown, "20210110", "20210201", {{"202101", 100}}).bytes()),
                 std::string(header("Z000001", 0, "20210110", "        ", {{"202101", 100}}).bytes())});
  // The quotes in this name come out as blanks, and its length shows where the customer total cuts
  // it.
  customer(kOne, "CLIENTE \"UNO\" DE LA COSTA NORTE SA", "21", 120);
  customer(kLeadingZero, "CLIENTE DOS", "23", 90, "6017654321");
  customer(kNinety, "CLIENTE NOVENTA", "90", 30);
}

// "99" asks for all customers and "*" for all prefixes. The joined order differs from the
// parameter order: the filing switch and the prefix go before the zero balance switch.
std::string request(std::string_view customer_code = "99", std::string_view zero = "S",
                    std::string_view by_filing = "N", std::string_view filed_only = "N", std::string_view prefix = "*",
                    std::string_view start = "20210101", std::string_view end = "20211231") {
  return joined({kSession, kCompany, "\\CONTROL\\", std::string(start), std::string(end), "19990101",
                 std::string(customer_code), std::string(by_filing), std::string(prefix), std::string(zero),
                 std::string(filed_only)});
}

class InvoiceFilingStatus : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    lay_headers();
  }
  static json items(const std::string& datosh) {
    Response r = call(kModule, datosh);
    EXPECT_FALSE(list_lines(r, kModule).empty());
    return list_items(r, "LISTADO");
  }
};

// The setting is given when the server starts, once for the suite, so this case needs a fixture of
// its own. It still inherits the records and items().
class ThreeGCompany : public InvoiceFilingStatus {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"movement-3g-as-1r-companies", "900111222,900111333"}}}); }
};

// The invoice lines by key.
std::map<std::string, std::map<std::string, std::string>> lines(const json& items) {
  // Customer headings have a nine-digit key and drop out by length. "* TOTAL" is seven characters
  // long, just like an invoice key, so its star has to be tested as well.
  std::map<std::string, std::map<std::string, std::string>> d;
  for (const json& it : items) {
    std::string key = trimmed(it["LLAVE_NUM_LN"]);
    if (key.size() == 7 && key[0] != '*' && trimmed(it["NIT_TER_LN"]) != "") d[key] = values_of(it);
  }
  return d;
}

// An amount as shown, trimmed.
std::string shown(const std::string& digits_point_digit, bool negative = false) {
  // The sign is at the left edge of a field 15 wide: "11000.0" has seven characters, so seven
  // blanks follow the "-". The caller passes the digits as text because the decimal shown may be
  // other than zero.
  return negative ? "-" + std::string(14 - digits_point_digit.size(), ' ') + digits_point_digit : digits_point_digit;
}

TEST_F(InvoiceFilingStatus, MovementGroupsAndAmounts) {
  auto d = lines(items(request()));
  auto& a = d["A000001"];
  EXPECT_EQ(a["CARGOS_LN"], "10000.0");                  // December counts, January 2022 not
  EXPECT_EQ(a["ABONOS_LN"], shown("11000.0", true));     // -5000.00 late, and -6000.00 late with "ZZ "
  // 4999.99 + 6000.00 + 100.00 + 15000 is 26099.99; the second decimal is cut, not rounded.
  EXPECT_EQ(a["COPAGOS_LN"], shown("26099.9", true));    // -4999.99, -6000.00 not late, -100.00 "G1", -15000
  EXPECT_EQ(a["GLOSAS_LN"], shown("6000.0", true));      // "G1" of -6000.00
  EXPECT_EQ(a["AJUSTES_LN"], shown("7000.0", true));     // "3G"
  EXPECT_EQ(a["RETENC_LN"], shown("100.0", true));       // "ZZ " of -100.00
  // 10000 - 11000 - 26099.99 - 6000 - 7000 - 100 = -40199.99, cut the same way.
  EXPECT_EQ(a["SALDO_LN"], shown("40199.9", true));
  EXPECT_EQ(a["FECHA_FAC_LN"], "20210110");
  EXPECT_EQ(a["FECHA_RAD_LN"], "20211115");
  EXPECT_EQ(a["FECHA_VENCE_LN"], "20220315");  // term 120: four months
  EXPECT_EQ(a["DIAS_TOT_LN"], "351");  // 31 December counts as day 31
  EXPECT_EQ(a["RADICADA_LN"], "RADICADA");
  EXPECT_EQ(a["NIT_TER_LN"], "800100100");
  EXPECT_EQ(a["NOMBRE_PAC_LN"], "PACIENTE DE A000001");
  EXPECT_EQ(a["ID_PAC_LN"], "000000012345678");
  EXPECT_EQ(a["CONVENIO_LN"], "07");
  EXPECT_EQ(a["POLIZA_LN"], "POLIZA-1234567890123");
  EXPECT_EQ(a["TIPO_IDE_LN"], "");  // no such patient

  auto& b = d["A000002"];  // not filed
  EXPECT_EQ(b["RADICADA_LN"], "SIN RADICAR");
  EXPECT_EQ(b["FECHA_RAD_LN"], "");
  // Without a filing date there is nothing to count from: the due date shows zeros, while the
  // filing date itself is blank.
  EXPECT_EQ(b["FECHA_VENCE_LN"], "00000000");
  auto& zero = d["A000005"];
  // The balance always shows a zero as ".0"; the other amounts go blank.
  EXPECT_EQ(zero["SALDO_LN"], ".0");
  EXPECT_EQ(zero["CARGOS_LN"], "");
  EXPECT_EQ(d["B000001"]["CARGOS_LN"], "");  // 0.09 shows as zero
  EXPECT_EQ(d["B000001"]["SALDO_LN"], ".0");
  EXPECT_EQ(d["B000001"]["NIT_TER_LN"], "123456789");
  EXPECT_EQ(d["B000001"]["FECHA_VENCE_LN"], "20220115");  // term 90, November + 3
}

TEST_F(ThreeGCompany, ThreeGReadsAsOneR) {
  // The second company of the setting is used, so the test also covers the splitting of the list
  // at its comma.
  scheme("4", 900111333);
  auto d = lines(items(request()));
  // The "3G" of -7000.00 joins the receipts: 11000 + 7000 = 18000, and the adjustments go blank.
  EXPECT_EQ(d["A000001"]["ABONOS_LN"], shown("18000.0", true));
  EXPECT_EQ(d["A000001"]["AJUSTES_LN"], "");
  // This number differs from the listed ones only in its last digits and is not taken for one of
  // them.
  scheme("4", 900111444);
  d = lines(items(request()));
  EXPECT_EQ(d["A000001"]["AJUSTES_LN"], shown("7000.0", true));
}

TEST_F(InvoiceFilingStatus, Selection) {
  struct Case {
    std::string request;
    std::vector<std::string> invoices;
  };
  // "99" and its ten-digit form select alike. In the last case the end date of 31 October drops
  // A000001, filed on 15 November, though it was closed in January; the unfiled invoices stay.
  for (const Case& c : {
           // All customers: above ten zeros, group 90 left out, the unknown customer kept.
           Case{request(), {"A000001", "A000002", "A000005", "A000007", "B000001", "E000001"}},
           Case{request("0000000099"), {"A000001", "A000002", "A000005", "A000007", "B000001", "E000001"}},
           Case{request("99", "N"), {"A000001", "A000002", "A000007", "B000001", "E000001"}},  // zero balance left out
           Case{request("0123456789"), {"B000001"}},
           Case{request("800100100", "S", "S"), {"A000001"}},  // by filing date: the unfiled go
           Case{request("800100100", "S", "N", "S"), {"A000001"}},  // filed only
           Case{request("99", "S", "N", "N", "B"), {"B000001"}},
           Case{request("99", "S", "N", "N", "*", "20210101", "20211031"), {"A000002", "A000005", "A000007",
                                                                            "B000001", "E000001"}}}) {
    std::vector<std::string> seen;
    // The map returns its keys sorted, so this compares which invoices are listed and not their
    // order.
    for (auto& [key, v] : lines(items(c.request))) seen.push_back(key);
    EXPECT_EQ(seen, c.invoices) << c.request;
  }
  // By filing date the filing date stands for the closing date.
  auto d = lines(items(request("800100100", "S", "S")));
  EXPECT_EQ(d["A000001"]["FECHA_FAC_LN"], "20211115");
  // Months count 30 days: 15 November to 31 December is 30 + 16 = 46.
  EXPECT_EQ(d["A000001"]["DIAS_TOT_LN"], "46");
  // A customer without invoices.
  ErrorPage p = error_page(call(kModule, request("800555555")).body);
  // A single customer with no invoices gets an error answer, unlike a request for all over an
  // empty file, which gets a list with its grand total.
  EXPECT_EQ(p.statuscode, "KQ-1");
  EXPECT_EQ(p.datosrecibidos, "08");
  EXPECT_EQ(p.programa_id, kModule);
}

TEST_F(InvoiceFilingStatus, DueDatesByTerm) {
  // Counted from the filing on 15 November 2021, a term of 120 gives four months, 90 to 119 three,
  // 60 to 89 two and anything less one, also zero and negative terms.
  for (auto [term, due] : {std::pair{120LL, "20220315"}, std::pair{119LL, "20220215"}, std::pair{90LL, "20220215"},
                           std::pair{89LL, "20220115"}, std::pair{60LL, "20220115"}, std::pair{59LL, "20211215"},
                           std::pair{0LL, "20211215"}, std::pair{-5LL, "20211215"}}) {
    customer(kOne, "CLIENTE UNO", "21", term);
    EXPECT_EQ(lines(items(request("800100100")))["A000001"]["FECHA_VENCE_LN"], due) << term;
  }
}

TEST_F(InvoiceFilingStatus, Ages) {
  write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                {std::string(header("G000001", kOne, "20210131", "        ", {{"202101", 100}}).bytes()),
                 std::string(header("G000002", kOne, "20210101", "        ", {{"202101", 100}}).bytes())});
  // 31 January to 1 February is 30 - 30 = 0 days, shown as a blank. The next check counts two full
  // months as 60, whatever the length of February.
  EXPECT_EQ(lines(items(request("99", "S", "N", "N", "*", "20210101", "20210201")))["G000001"]["DIAS_TOT_LN"], "");
  EXPECT_EQ(lines(items(request("99", "S", "N", "N", "*", "20210101", "20210301")))["G000002"]["DIAS_TOT_LN"], "60");
}

TEST_F(InvoiceFilingStatus, GroupsTotalsAndClosing) {
  Response r = call(kModule, request());
  std::vector<std::string> raw = list_lines(r, kModule);
  ASSERT_GE(raw.size(), 3u);
  EXPECT_EQ(rtrim(raw[0]), "{\"LISTADO\":[");
  // The last line closes the array as well: " ]}" takes the place of the comma, so 612 becomes
  // 614.
  for (size_t i = 1; i < raw.size(); ++i)
    EXPECT_EQ(rtrim(raw[i]).size(), i + 1 == raw.size() ? 614u : 612u) << raw[i];
  EXPECT_EQ(std::string(rtrim(raw.back())).substr(609), "\"} ]}");

  json list = list_items(r, "LISTADO");
  std::vector<std::string> shape;
  for (const json& it : list) {
    const std::string key = trimmed(it["LLAVE_NUM_LN"]);
    // The order of these tests matters: neither the customer total nor the grand total may reach
    // the test for a blank tax number, which would take it for a heading.
    shape.push_back(key == "* TOTAL" ? "total " + trimmed(it["NOMBRE_PAC_LN"])
                    : trimmed(it["NOMBRE_PAC_LN"]) == "TOTAL GENERAL:" ? "general"
                    : trimmed(it["NIT_TER_LN"]).empty() ? "head " + key + " " + trimmed(it["FECHA_FAC_LN"])
                                                       : key);
  }
  // Customers come in order of tax number. A heading carries the first nine of the ten digits as
  // its key and the name in the invoice date's field; a total cuts the name to 30 characters. An
  // unknown customer's name is filled with stars.
  EXPECT_EQ(shape, (std::vector<std::string>{
                       "head 012345678 CLIENTE DOS", "B000001", "total CLIENTE DOS",
                       "head 080010010 CLIENTE  UNO  DE LA COSTA NORTE SA", "A000001", "A000002", "A000005", "A000007",
                       "total CLIENTE  UNO  DE LA COSTA NORT",
                       "head 080040040 " + std::string(50, '*'), "E000001", "total " + std::string(30, '*'),
                       "general"}));
  // In a heading the filing date's field holds the telephone.
  EXPECT_EQ(trimmed(list[0]["FECHA_RAD_LN"]), "6017654321");
  EXPECT_EQ(trimmed(list[9]["FECHA_RAD_LN"]), "");  // no third party: no telephone

  // Every total equals the sum of its lines; the general total the sum of all.
  const std::vector<std::string> keys{"CARGOS_LN", "COPAGOS_LN", "RETENC_LN", "ABONOS_LN", "GLOSAS_LN", "AJUSTES_LN",
                                      "SALDO_LN"};
  // A customer total clears only its own sum. Headings have no tax number and are not added, and
  // the grand total is compared with the sum of the invoice lines, not of the totals.
  std::map<std::string, Decimal> group, all;
  for (const json& it : list) {
    const std::string key = trimmed(it["LLAVE_NUM_LN"]);
    if (key == "* TOTAL") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), group[k]) << k;
      group.clear();
    } else if (trimmed(it["NOMBRE_PAC_LN"]) == "TOTAL GENERAL:") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), all[k]) << k;
    } else if (!trimmed(it["NIT_TER_LN"]).empty()) {
      for (auto& k : keys) {
        group[k] = group[k] + amount(it[k]);
        all[k] = all[k] + amount(it[k]);
      }
    }
  }
}

// The edited forms: a small negative amount shows as zero without its sign;
// a short tax number is right-aligned.
TEST_F(InvoiceFilingStatus, EditedForms) {
  customer(12345, "CLIENTE CORTO", "21", 30);
  // -4 and 9 cents both fall below the one decimal shown, so neither digit nor sign may remain.
  write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                {std::string(header("S000001", 12345, "20210110", "        ", {{"202101", -4}}).bytes()),
                 std::string(header("S000002", 12345, "20210110", "        ", {{"202101", 9}}).bytes())});
  json list = items(request());
  auto d = lines(list);
  for (const char* key : {"S000001", "S000002"}) {
    EXPECT_EQ(d[key]["CARGOS_LN"], "") << key;
    EXPECT_EQ(d[key]["SALDO_LN"], ".0") << key;
  }
  // The customer's heading is object 0, so the first invoice is object 1.
  const json& line = list[1];
  // Read untrimmed, since the blanks are what is tested: five digits stand at the right of nine
  // places.
  EXPECT_EQ(line["NIT_TER_LN"].get<std::string>(), "    12345");
  EXPECT_EQ(line["SALDO_LN"].get<std::string>(), std::string(13, ' ') + ".0");
  EXPECT_EQ(trimmed(list[0]["LLAVE_NUM_LN"]), "000001234");  // the header: the first nine of ten digits
  // The customer's header line shows the balance's empty form, as every line.
  EXPECT_EQ(list[0]["SALDO_LN"].get<std::string>(), std::string(13, ' ') + ".0");
  EXPECT_EQ(list[0]["CARGOS_LN"].get<std::string>(), std::string(15, ' '));
}

TEST_F(InvoiceFilingStatus, AnEmptyListIsItsGrandTotal) {
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  json list = items(request());
  // No blank closing element follows here; the grand total itself ends the list.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(trimmed(list[0]["NOMBRE_PAC_LN"]), "TOTAL GENERAL:");
  EXPECT_EQ(list[0]["SALDO_LN"].get<std::string>(), std::string(13, ' ') + ".0");
  EXPECT_EQ(trimmed(list[0]["CARGOS_LN"]), "");
}

}  // namespace
}  // namespace ips::test
