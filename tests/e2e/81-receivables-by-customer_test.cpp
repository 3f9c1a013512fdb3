// The receivables by customer over HTTP on the demo root: one customer, all
// customers, a customer group with members before and after the parent, the
// balance switches, the receivable accounts with and without the split
// company, the objection and remittance lookups, the aging start dates
// across month ends and February, and the list's squeezed lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/archivo-actividad.h"
#include "records/archivo-envios.h"
#include "records/archivo-estados.h"
#include "records/archivo-glosas.h"
#include "tests/e2e/aging_activity_support.h"

namespace ips::test {
namespace {

using namespace activity;
namespace t = rec::terceros;
const char* kModule = "receivables-by-customer";
const std::string kStatuses = demo::Writer::company(rec::ARCHIVO_ESTADOS.default_name);
const std::string kObjections = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
const std::string kRemittances = demo::Writer::company(rec::ARCHIVO_ENVIOS.default_name);
const std::string kActivities = demo::Writer::data(rec::ARCHIVO_ACTIVIDAD.default_name);

constexpr long long kParent = 800100100, kBefore = 800050050, kAfter = 800150150, kPayerX = 800200200,
                    kNinety = 800300300, kSeven = 800400400, kNobody = 800900900;

void customer(long long nit, std::string_view name, std::string_view group, long long parent = 0) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(t::NIT, nit);
  r.put(t::NOMBRE, name);
  r.put(t::GRUPO, group);
  r.set(t::NIT_FACTURA, parent);
  put_record(kParties, rec::ARCHIVO_TERCEROS, r.bytes());
}

Record closed(std::string_view key, long long nit, std::string_view on, std::string_view filed, long long cents,
              std::vector<Posting> postings = {}) {
  return closed_header(key, nit, on, filed, {{"202401", cents}}, std::move(postings));
}

void lay() {
  Record a = closed("A000001", kParent, "20240110", "20240201", 100000,
                    {{"20240301", "1R", -20000}, {"20240302", "GL", -5000}, {"20240303", "4R", -1000},
                     {"20240701", "1R", -500}});
  a.set(n::COPAGOS_NUM, 30);
  a.set(n::VALOR_903, 5);
  a.set(n::GLOSA_NUM, 500);
  a.set(n::RESPGLOSA_NUM, 100);
  a.put(n::FECHAGLOSA_NUM, "00000000");
  a.set(n::ENVIO_NUM, 123);
  a.set(n::ESTCOBRO_NUM, 5);
  a.put(n::CONTRATO_NUM, "CONVENIO \\ 2024");
  Record objected = closed("A000006", kParent, "20240110", "20240201", 10000);
  objected.set(n::GLOSA_NUM, 100);  // no objection record
  Record old = closed("P000001", kPayerX, "20240110", "20040115", 10000);
  old.set(n::ENVIO_NUM, 123);
  Record later = closed("P000002", kPayerX, "20240110", "20050115", 10000);
  later.set(n::ENVIO_NUM, 123);
  write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                {std::string(a.bytes()), std::string(closed("A000002", kParent, "20240301", "00000000", 30000).bytes()),
                 std::string(closed("A000003", kParent, "20240110", "20240705", 40000).bytes()),
                 std::string(closed("A000004", kBefore, "20240110", "20240201", 50000).bytes()),
                 std::string(closed("A000005", kAfter, "20240110", "20240201", 60000).bytes()),
                 std::string(objected.bytes()),
                 std::string(closed("A000007", kParent, "20240110", "20240201", 10000, {{"20240301", "1R", -15000}}).bytes()),
                 std::string(closed("A000008", kParent, "20240110", "20240201", 10000, {{"20240301", "1R", -10000}}).bytes()),
                 std::string(closed("E000001", kPayerX, "20240110", "20240131", 70000).bytes()),
                 std::string(closed("E000002", kNinety, "20240110", "20240201", 80000).bytes()),
                 std::string(closed("E000003", kNobody, "20240110", "20240229", 90000).bytes()),
                 std::string(closed("C000001", kSeven, "20240110", "00000000", 20000).bytes()),
                 std::string(old.bytes()), std::string(later.bytes())});
  customer(kParent, "PADRE SA", "21", kParent);  // its own parent
  customer(kBefore, "MIEMBRO ANTES", "23", kParent);
  customer(kAfter, "MIEMBRO DESPUES", "28", kParent);
  customer(kPayerX, "OTRO", "39");
  customer(kNinety, "NOVENTA", "90");
  customer(kSeven, "SIETE", "27");

  Record g(rec::ARCHIVO_GLOSAS);
  g.initialize();
  g.put(rec::glosas::LLAVE, "0001000001");
  g.put(rec::glosas::CTA_PACIENTE, "A000001");
  g.put(rec::glosas::FECHA, "20240315");
  g.put(rec::glosas::FECHARADIC, "20240320");
  write_records(kObjections, rec::ARCHIVO_GLOSAS, {std::string(g.bytes())});
  Record e(rec::ARCHIVO_ENVIOS);
  e.initialize();
  e.set(rec::envios::NUMERO, 123);
  e.put(rec::envios::FECHA, "20240305");
  write_records(kRemittances, rec::ARCHIVO_ENVIOS, {std::string(e.bytes())});
  Record s(rec::ARCHIVO_ESTADOS);
  s.initialize();
  s.set(rec::estados::ID, 5);
  s.put(rec::estados::DESCRIPCION, "EN COBRO");
  write_records(kStatuses, rec::ARCHIVO_ESTADOS, {std::string(s.bytes())});
  Record act(rec::ARCHIVO_ACTIVIDAD);
  act.initialize();
  act.put(rec::actividad::CODIGO, "21");
  act.put(rec::actividad::NOMBRE, "EPS CONTRIBUTIVO");
  write_records(kActivities, rec::ARCHIVO_ACTIVIDAD, {std::string(act.bytes())});
  control(kControl);
}

struct Ask {
  std::string customer = "99", filed_only = "S", unfiled_column = "S", prefix = "*", zero = "S", detail = "S",
              minimum = "0", by_name = "N", sign = "N", consolidation = "N", cut = kCut;
  std::string datosh() const {
    return joined({kSession, kCompany, "\\CONTROL\\", "ADMI", "20240101", cut, cut, customer, filed_only,
                   unfiled_column, prefix, "**", zero, detail, "X", "Y", minimum, by_name, sign, consolidation});
  }
};

class ReceivablesByCustomer : public ListingDemoTest {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"payer-subaccount-2", "800200200"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    lay();
  }
  static json items(const Ask& a) {
    Response r = call(kModule, a.datosh());
    EXPECT_FALSE(list_lines(r, kModule).empty());
    return list_items(r, "LISTADO");
  }
  // The invoice objects by their reference, and the order they came in.
  static std::map<std::string, std::map<std::string, std::string>> objects(const Ask& a,
                                                                           std::vector<std::string>* order = nullptr) {
    std::map<std::string, std::map<std::string, std::string>> d;
    for (const json& it : items(a)) {
      const std::string ref = trimmed(it["FACT_LN"]);
      if (ref.empty()) continue;
      d[ref] = values_of(it);
      if (order) order->push_back(ref);
    }
    return d;
  }
};

class SplitCompany : public ReceivablesByCustomer {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"payer-subaccount-2", "800200200"},
                                {"filing-split-company", "900111222"},
                                {"se-prefix-companies", "900111222"},
                                {"copayment-movement-company", "900111222"},
                                {"activity-90-companies", "900111222"}}});
  }

 protected:
  void SetUp() override {
    ReceivablesByCustomer::SetUp();
    scheme("4", 900111222);
  }
};

std::string neg(const std::string& s) { return "- " + s; }  // a sign, then the squeezed blanks

TEST_F(ReceivablesByCustomer, AnInvoiceObject) {
  auto d = objects(Ask{});
  auto& a = d["A 000001"];
  EXPECT_EQ(a["VLR_BRUTO_LN"], "1000.00");
  EXPECT_EQ(a["VLR_ABONOS_LN"], neg("210.00"));  // "1R" and "4R"; July's is after the movement cut-off
  EXPECT_EQ(a["GLOSAS_ACEPT_LN"], neg("50.00"));
  EXPECT_EQ(a["VLR_COPAGOS_LN"], neg("35.00"));  // the co-payment and the amount at 903
  EXPECT_EQ(a["ACUMULADO_LN"], "705.00");
  EXPECT_EQ(a["NETO_COBRAR_LN"], "705.00");
  EXPECT_EQ(a["121_180_DIAS_LN"], "705.00");  // 1 February to 30 June: 149 days
  EXPECT_EQ(a["NRO_DIAS_LN"], "149");
  EXPECT_EQ(a["FECHA_VENCE_LN"], "20240201");
  EXPECT_EQ(a["FECHA_CIERRE_LN"], "20240110");
  EXPECT_EQ(a["FECHA_PRES_LN"], "20240201");
  EXPECT_EQ(a["FECHA_GLOSA_LN"], "20240315");  // the first objection's dates
  EXPECT_EQ(a["FECHA_RAD_GLOSA_LN"], "20240320");
  EXPECT_EQ(a["GLOSA_INICIAL_LN"], "500");
  EXPECT_EQ(a["GLOSA_SOP_LN"], "100");
  EXPECT_EQ(a["GLOSA_POR_DEF_LN"], "350");  // -50 + 500 - 100
  EXPECT_EQ(a["FECHA_ENVIO_LN"], "20240305");
  EXPECT_EQ(a["ENVIO_LN"], "000123");
  EXPECT_EQ(a["ESTADO_COBRA_LN"], "EN COBRO");
  EXPECT_EQ(a["ACTIVIDAD_LN"], "EPS CONTRIBUTIVO");
  EXPECT_EQ(a["CONVENIO_LN"], "CONVENIO / 2024");  // a backslash goes out as "/"
  EXPECT_EQ(a["NOM_ENTIDAD_LN"], "PADRE SA");
  EXPECT_EQ(a["NIT_LN"], "0800100100");
  EXPECT_EQ(a["CTA_CONT_RAD_LN"], "13192200001");

  auto& b = d["A 000002"];  // not filed, in the unfiled column
  EXPECT_EQ(b["FACT_SIN_RAD_LN"], "300.00");
  EXPECT_EQ(b["NRO_DIAS_LN"], "119");  // the real count from the closing date
  for (const char* col : {"FACT_POR_VENCER_LN", "0_30_DIAS_LN", "121_180_DIAS_LN", "91_120_DIAS_LN"})
    EXPECT_EQ(b[col], "") << col;
  auto& c = d["A 000003"];  // filed after the cut-off: not filed, the date as recorded still shown
  EXPECT_EQ(c["FECHA_PRES_LN"], "20240705");
  EXPECT_EQ(c["FACT_SIN_RAD_LN"], "400.00");
  auto& o = d["A 000006"];  // objected without an objection record
  EXPECT_EQ(o["GLOSA_INICIAL_LN"], "");
  EXPECT_EQ(o["FECHA_RAD_GLOSA_LN"], "");
  auto& m = d["E 000003"];  // no third party
  EXPECT_EQ(m["NOM_ENTIDAD_LN"], "CLIENTE NO EXISTE");
  EXPECT_EQ(m["ACTIVIDAD_LN"], "ACTIVIDAD NO EXISTE");
  EXPECT_EQ(m["CTA_CONT_RAD_LN"], "13849000091");
  EXPECT_EQ(d["E 000001"]["CTA_CONT_RAD_LN"], "13192000002");  // group 39, second payer
  EXPECT_EQ(d["A 000005"]["CTA_CONT_RAD_LN"], "13192800001");
  EXPECT_EQ(d.count("E 000002"), 0u);  // activity 90 among all customers
}

TEST_F(ReceivablesByCustomer, AgingStartDatesAndRemittanceYears) {
  auto d = objects(Ask{});
  EXPECT_EQ(d["E 000001"]["FECHA_VENCE_LN"], "20240201");  // 31 January into February
  EXPECT_EQ(d["E 000003"]["FECHA_VENCE_LN"], "20240228");  // 29 February kept at the 28th
  EXPECT_EQ(d["E 000003"]["NRO_DIAS_LN"], "120");            // the 28th counts as the 30th
  EXPECT_EQ(d["P 000001"]["FECHA_ENVIO_LN"], "");             // filed in 2004: not looked up
  EXPECT_EQ(d["P 000002"]["FECHA_ENVIO_LN"], "20240305");     // 2005 on
  Ask march;
  march.cut = "20240301";
  EXPECT_EQ(objects(march)["E 000003"]["NRO_DIAS_LN"], "1");  // 28 February to 1 March
  EXPECT_EQ(objects(march)["E 000003"]["0_30_DIAS_LN"], "900.00");
}

TEST_F(ReceivablesByCustomer, SelectionAndBalanceRules) {
  auto keys = [](const Ask& a) {
    std::vector<std::string> order;
    objects(a, &order);
    return order;
  };
  Ask one;
  one.customer = "800100100";
  EXPECT_EQ(keys(one), (std::vector<std::string>{"A 000001", "A 000002", "A 000003", "A 000006", "A 000007",
                                                 "A 000008"}));
  Ask filed = one;
  filed.filed_only = "N";  // the unfiled and the one filed late go; activity 27 keeps its unfiled
  EXPECT_EQ(keys(filed), (std::vector<std::string>{"A 000001", "A 000006", "A 000007", "A 000008"}));
  Ask seven;
  seven.customer = "800400400";
  seven.filed_only = "N";
  EXPECT_EQ(keys(seven), std::vector<std::string>{"C 000001"});
  Ask sign = one;
  sign.sign = "S";  // only zero and negative balances
  EXPECT_EQ(keys(sign), (std::vector<std::string>{"A 000007", "A 000008"}));
  sign.zero = "N";
  EXPECT_EQ(keys(sign), std::vector<std::string>{"A 000007"});
  Ask minimum = one;
  minimum.minimum = "500";
  EXPECT_EQ(keys(minimum), std::vector<std::string>{"A 000001"});
  Ask hidden = one;
  hidden.detail = "N";
  EXPECT_TRUE(keys(hidden).empty());
  Ask prefix;
  prefix.prefix = "P";
  EXPECT_EQ(keys(prefix), (std::vector<std::string>{"P 000001", "P 000002"}));
  // By name: the customers in name order.
  Ask by_name;
  by_name.by_name = "S";
  std::vector<std::string> names;
  for (const json& it : items(by_name)) names.push_back(trimmed(it["NOM_ENTIDAD_LN"]));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end() - 1)) << ::testing::PrintToString(names);

  ErrorPage p = error_page(call(kModule, [] {
                             Ask a;
                             a.customer = "800555555";
                             return a.datosh();
                           }()).body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "08");
  EXPECT_EQ(p.programa_id, kModule);
}

TEST_F(ReceivablesByCustomer, CustomerGroups) {
  // The parent's group: members before and after the parent, and the parent
  // (its own parent); no other customer.
  Ask group;
  group.customer = "800100100";
  group.consolidation = "S";
  auto d = objects(group);
  for (const char* in : {"A 000001", "A 000004", "A 000005"}) EXPECT_EQ(d.count(in), 1u) << in;
  EXPECT_EQ(d.count("E 000001"), 0u);
  // All customers under their parents: each invoice its own customer's name.
  Ask all;
  all.consolidation = "S";
  d = objects(all);
  EXPECT_EQ(d["A 000004"]["NIT_LN"], "0800100100");
  EXPECT_EQ(d["A 000004"]["NOM_ENTIDAD_LN"], "MIEMBRO ANTES");
  EXPECT_EQ(d["A 000005"]["NOM_ENTIDAD_LN"], "MIEMBRO DESPUES");
  EXPECT_EQ(d["A 000005"]["CTA_CONT_RAD_LN"], "13192800001");
  EXPECT_EQ(d["E 000001"]["NIT_LN"], "0800200200");
}

TEST_F(SplitCompany, AccountsPrefixesAndCopayments) {
  auto d = objects(Ask{});
  EXPECT_EQ(d["SE000001"]["CTA_CONT_RAD_LN"], "13190200001");  // activity 21 filed
  EXPECT_EQ(d["SE000002"]["CTA_CONT_RAD_LN"], "13190100001");  // and not filed
  EXPECT_EQ(d["SE000005"]["CTA_CONT_RAD_LN"], "13192800001");
  EXPECT_EQ(d["SE000003"]["CTA_CONT_RAD_LN"], "13190100001");  // filed late: not filed
  EXPECT_EQ(d["SE000001"]["VLR_ABONOS_LN"], neg("200.00"));    // "4R" is a co-payment here
  EXPECT_EQ(d["SE000001"]["VLR_COPAGOS_LN"], neg("45.00"));
  EXPECT_EQ(d["C 000001"]["CTA_CONT_RAD_LN"], "13191600001");  // C is no SE letter
  EXPECT_EQ(d["SE000003"]["ACTIVIDAD_LN"], "EPS CONTRIBUTIVO");
  EXPECT_EQ(d.count("E 000002"), 1u);  // activity 90 listed here
  EXPECT_EQ(d["E 000002"]["CTA_CONT_RAD_LN"], "13199000001");
  EXPECT_EQ(d["E 000003"]["CTA_CONT_RAD_LN"], "13241600201");
}

TEST_F(ReceivablesByCustomer, LinesAndClosing) {
  Response r = call(kModule, Ask{}.datosh());
  std::vector<std::string> lines = list_lines(r, kModule);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::string(rtrim(lines[0])), "{\"LISTADO\":[");
  for (const std::string& l : lines) {
    const std::string_view text = rtrim(l);
    EXPECT_EQ(text.find("  "), std::string_view::npos) << l;  // blank runs squeezed to one
  }
  const std::string last(rtrim(lines.back()));
  EXPECT_EQ(last.substr(last.size() - 4), "} ]}");
  json list = list_items(r, "LISTADO");
  for (auto& [k, v] : values_of(list.back())) EXPECT_EQ(v, "") << k;
  EXPECT_EQ(list.back().size(), 40u);

  // A missing status file is made empty and the run goes on.
  remove_file(kStatuses);
  auto d = objects(Ask{});
  EXPECT_EQ(d["A 000001"]["ESTADO_COBRA_LN"], "");
  EXPECT_TRUE(files::file_exists(kStatuses));

  // An empty work file: the closing object alone.
  Ask none;
  none.prefix = "Q";
  EXPECT_EQ(items(none).size(), 1u);
}

}  // namespace
}  // namespace ips::test
