// The receivables lists and the invoice follow-up report over HTTP on the
// demo root: the lists by account and by payer over one set of headers (an
// invoice line compared byte for byte, the window, the state and linked
// filters, whole-peso sums, a missing payer after a found one, the
// zero-balance switch, the grand total and the blank closing element), the
// list by entity with its filing switches, start four years back, activity
// regrouping and entities, and the follow-up report in both modes with its
// objections, returns, payer groups and the zero-balance option.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-devolnum.h"
#include "records/archivo-entidades.h"
#include "records/archivo-glosas.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace n = rec::numeracion;

const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kMasters = demo::Writer::company(rec::ARCHIVO_MAESTROS.default_name);
const std::string kControl = demo::Writer::company(rec::REGCONT.default_name);
const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);
const std::string kObjections = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
const std::string kReturns = demo::Writer::company(rec::ARCHIVO_DEVOLNUM.default_name);
const char* kAccount = "receivables-by-account";
const char* kPayer = "receivables-by-payer";
const char* kEntity = "receivables-by-entity";
const char* kFollowup = "invoice-followup-report";

constexpr long long kInsurer = 800100100, kProvider = 800200200, kMissing = 800300300;

void lay_headers(const std::vector<Record>& headers) {
  std::vector<std::string> raw;
  for (const Record& h : headers) raw.emplace_back(h.bytes());
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, raw);
}

void party(long long nit, std::string_view name, std::string_view group, std::string_view entity = "") {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(rec::terceros::NIT, nit);
  r.put(rec::terceros::NOMBRE, name);
  r.put(rec::terceros::GRUPO, group);
  r.put(rec::terceros::ENTIDAD, entity);
  put_record(kParties, rec::ARCHIVO_TERCEROS, r.bytes());
}

void company_kind(std::string_view kind) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::TIPO_EMPRESA, kind);
  put_record(kCompanyFile, rec::ARCHIVO_USUARIOS, c.bytes());
}

json items_of(const Response& r) {
  size_t at = r.body.find('\n');
  json j = json::parse(at == std::string::npos ? std::string() : r.body.substr(at + 1), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 3000);
  if (j.is_discarded() || !j.contains("Listado")) return json::array();
  return j["Listado"];
}

std::string value(const json& item, const char* key) { return std::string(trim(item[key].get<std::string>())); }
// An amount value without its blanks ("-           125" as "-125").
std::string amount(const json& item, const char* key) {
  std::string out;
  for (char ch : item[key].get<std::string>())
    if (ch != ' ') out += ch;
  return out;
}

// The common ground: a company of kind "4", its control record, an empty
// ledger master file, and three payers: an insurer of activity 44 whose
// entity is on file, a provider of activity 27 whose entity is not, and a
// third party that is missing.
class Receivables : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    company_kind("4");
    Record control(rec::REGCONT);
    control.initialize();
    write_records(kControl, rec::REGCONT, {std::string(control.bytes())});
    write_records(kMasters, rec::ARCHIVO_MAESTROS, {});
    write_records(kParties, rec::ARCHIVO_TERCEROS, {});
    party(kInsurer, "EPS UNO", "44", "EPS001");
    party(kProvider, "IPS DOS", "27", "XXX999");
    Record entity(rec::ARCHIVO_ENTIDADES);
    entity.initialize();
    entity.put(rec::entidades::CODIGO, "EPS001");
    write_records(kEntities, rec::ARCHIVO_ENTIDADES, {std::string(entity.bytes())});
  }
};

// ---- by account and by payer ---------------------------------------------------------

// The window is 2024-01-01 to 2024-03-15.  A000101 is fully set; A000103 has
// a missing payer and is read right after A000101 (discharge order);
// A000102 is not filed, discharged on the end date; A000104 has a zero
// balance; A000105 to A000108 are never taken (state "0", discharged after
// the window, linked to another invoice, discharged before it).
void lay_account_headers() {
  Record a = closed_header("A000101", kInsurer, "20240110", "20240215",
                    {{"202401", 100000050}, {"202402", 20040}, {"202404", 99900}},
                    {{"20240301", "1R", -30000075}, {"20240305", "GL", -500000}, {"20240306", "NC", -10025},
                     {"20240316", "1R", -100}});
  a.put(n::FECHA_ING, "20240105");
  a.put(n::ENVIO_NUM, "000123");
  a.put(n::FECHAGLOSA_NUM, "20240220");
  a.put(n::FECHARADGLO_NUM, "20240225");
  a.put(n::PERCONTRAD_NUM, "2402");
  a.set(n::COPAGOS_NUM, 20000);
  a.set(n::GLOSA_NUM, 77);
  a.put(n::FECHA_FACT(11), "202401");  // the eleventh value never counts
  a.set(n::VLR_FACT(11), Decimal(700, 0));
  a.put(n::FECHA_ABON(21), "20240101");  // nor the twenty-first movement
  a.put(n::CLASE_ABON(21), "1R");
  a.set(n::VLR_ABON(21), Decimal(-700, 0));
  Record b = closed_header("A000102", kProvider, "20240315", "00000000", {{"202403", 50000}});
  Record missing = closed_header("A000103", kMissing, "20240312", "20240313", {{"202403", 10000}});
  Record zero = closed_header("A000104", kInsurer, "20240201", "20240205", {{"202402", 10000}}, {{"20240210", "1R", -10000}});
  Record open = closed_header("A000105", kInsurer, "20240110", "20240215", {{"202401", 100}});
  open.put(n::ESTADO_NUM, "0");
  Record late = closed_header("A000106", kInsurer, "20240316", "20240316", {{"202403", 100}});
  Record linked = closed_header("A000107", kInsurer, "20240110", "20240215", {{"202401", 100}});
  linked.put(n::FACTCAPIT_NUM, "A000101");
  Record early = closed_header("A000108", kInsurer, "20231231", "20240105", {{"202401", 100}});
  lay_headers({a, b, missing, zero, open, late, linked, early});
}

std::string account_request(std::string_view zero = "S", std::string_view start = "20240101") {
  return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", start, "20240315", zero, "XXXXXX"});
}
std::string payer_request(std::string_view payer, std::string_view zero = "S") {
  return datosh({kSession, kCompany, "IGNORED", "ADMI", "20240101", "20240315", payer, zero});
}

class ReceivablesByAccount : public Receivables {
 protected:
  void SetUp() override {
    Receivables::SetUp();
    lay_account_headers();
  }
};

// The line of A000101 as the front end reads it: payer, dates as stored,
// 30 days since filing, the sums in whole pesos (each addition's cents
// dropped), the balance 1000200 - 300000 - 5000 - 100 - 20000, filed.
std::string a000101_line(bool by_payer) {
  const std::string nit = by_payer ? "0800100100" : "0800100100  ";
  const std::string days = by_payer ? "   30  " : "   30 ";
  return "{\"NIT_J\":\"" + nit + "\",\"DESCRIP_J\":\"EPS UNO" + std::string(33, ' ') +
         "\",\"CTA_J\":\"A000101\",\"ESTADO_J\":\"CERRADA   \",\"FECHAING_J\":\"20240105\",\"FECHARET_J\":\"20240110\","
         "\"FECHA_RAD_J\":\"20240215\",\"FECHA_INGG_J\":\"20240220\",\"FECHA_RADG_J\":\"20240225\",\"ENVIO_J\":"
         "\"000123\",\"DIAS_J\":\"" + days + "\",\"BRUTO_J\":\"     1000200.00\",\"ABONOS_J\":\"-     300000.00\","
         "\"GLOSA_J\":\"-       5000.00\",\"NOTAS_J\":\"-        100.00\",\"COPAGOS_J\":\"       20000.00\","
         "\"SALDO_J\":\"      675100.00\",\"VLR_SINRAD_J\":\"               \",\"RADICAR_J\":\"RADICADA    \","
         "\"ACTIV_J\":\"31\",\"PER_CONT_RAD_J\":\"2402\"},";
}

TEST_F(ReceivablesByAccount, InvoiceLineByteForByte) {
  for (bool by_payer : {false, true}) {
    const char* module = by_payer ? kPayer : kAccount;
    Response r = call(module, by_payer ? payer_request("800100100") : account_request());
    const std::vector<std::string> lines = trimmed_list_lines(r, module);
    ASSERT_GE(lines.size(), 4u) << r.body.substr(0, 2000);
    EXPECT_EQ(lines[0], "{\"Listado\":[");
    EXPECT_EQ(lines[1], a000101_line(by_payer)) << module;
    EXPECT_EQ(lines[1].size(), by_payer ? 553u : 554u);
  }
}

TEST_F(ReceivablesByAccount, SelectionTotalsAndClosing) {
  Response r = call(kAccount, account_request());
  const json items = items_of(r);
  std::vector<std::string> keys;
  for (const json& i : items) keys.push_back(value(i, "CTA_J"));
  // Invoice order, then the grand total and the blank closing element.
  EXPECT_EQ(keys, (std::vector<std::string>{"A000101", "A000102", "A000103", "A000104", "", ""}));
  ASSERT_EQ(items.size(), 6u);
  // Not filed: its balance is its unfiled value, no days.
  EXPECT_EQ(value(items[1], "RADICAR_J"), "SIN RADICAR");
  EXPECT_EQ(amount(items[1], "VLR_SINRAD_J"), "500.00");
  EXPECT_EQ(amount(items[1], "SALDO_J"), "500.00");
  EXPECT_EQ(value(items[1], "DIAS_J"), "");
  EXPECT_EQ(value(items[1], "ACTIV_J"), "90");  // activity 27 of a company of kind "4"
  // A payer missing from the third parties, read right after EPS UNO: a
  // blank name and activity 90.
  EXPECT_EQ(value(items[2], "DESCRIP_J"), "");
  EXPECT_EQ(value(items[2], "ACTIV_J"), "90");
  // A zero balance is listed with a blank balance unless the switch is "N".
  EXPECT_EQ(value(items[3], "SALDO_J"), "");
  const json& total = items[4];
  EXPECT_EQ(total["DESCRIP_J"].get<std::string>(), " T O T A L         G E N E R A L        ");
  EXPECT_EQ(amount(total, "BRUTO_J"), "1000900.00");
  EXPECT_EQ(amount(total, "SALDO_J"), "675700.00");
  EXPECT_EQ(amount(total, "VLR_SINRAD_J"), "500.00");
  EXPECT_EQ(value(total, "NIT_J"), "");
  for (auto& [k, v] : items[5].items()) EXPECT_EQ(rtrim(v.get<std::string>()), "") << k;
  const std::vector<std::string> lines = trimmed_list_lines(r, kAccount);
  EXPECT_EQ(lines.back().substr(lines.back().size() - 5), "\"} ]}");

  // "N" leaves the zero balance out of the list and the totals.
  const json without = items_of(call(kAccount, account_request("N")));
  ASSERT_EQ(without.size(), 5u);
  EXPECT_EQ(amount(without[3], "BRUTO_J"), "1000800.00");
  // Lower case "n" is not "N".
  EXPECT_EQ(items_of(call(kAccount, account_request("n"))).size(), 6u);
}

TEST_F(ReceivablesByAccount, PayerSelectionAndEmptyList) {
  const json items = items_of(call(kPayer, payer_request("0800100100")));
  std::vector<std::string> keys;
  for (const json& i : items) keys.push_back(value(i, "CTA_J"));
  EXPECT_EQ(keys, (std::vector<std::string>{"A000101", "A000104", "", ""}));
  // A payer with no header in the window: the total and the closing only.
  const json none = items_of(call(kPayer, payer_request("900900900")));
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(value(none[0], "BRUTO_J"), "");
  EXPECT_EQ(none[0]["NIT_J"].get<std::string>(), std::string(10, ' '));
  EXPECT_EQ(none[0]["DIAS_J"].get<std::string>(), std::string(7, ' '));
}

TEST_F(ReceivablesByAccount, ErrorAnswers) {
  // No header discharged on or after the start date.
  expect_error_page(call(kAccount, account_request("S", "20250101")), "KQ-2", "01", kAccount);
  expect_error_page(call(kPayer, datosh({kSession, kCompany, "X", "ADMI", "20250101", "20250315", "800100100", "S"})),
                    "KQ-2", "01", kPayer);
  // The ledger master file must exist.
  remove_file(kMasters);
  const ErrorPage e = error_page(call(kAccount, account_request()).body);
  EXPECT_EQ(rtrim(e.statuscode), "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-ARCHMAE.DAT"), std::string::npos);
  EXPECT_EQ(rtrim(e.programa_id), kAccount);
}

// ---- by entity --------------------------------------------------------------------------

// The period is 2024-01-01 to 2024-03-01.  E000001 is filed in it (admitted
// four years before the period's start exactly); E000002 is not filed but
// discharged in it; E000003 was admitted more than four years before;
// E000004 is filed a day after the cut-off; E000005's payer is missing and
// is read after E000001; E000006 belongs to the provider.
void lay_entity_headers() {
  Record filed = closed_header("E000001", kInsurer, "20240110", "20240115", {{"202401", 150000000}, {"202404", 100}},
                        {{"20240120", "2R", -1000000}, {"20240301", "GT", -50000}, {"20240302", "GA", -1}});
  filed.put(n::FECHA_ING, "20200101");
  filed.set(n::COPAGOS_NUM, 3000);
  filed.put(n::ESTADO_NUM, "2");
  Record unfiled = closed_header("E000002", kInsurer, "20240201", "00000000", {{"202402", 10000}});
  unfiled.put(n::FECHA_ING, "20240201");
  Record old = closed_header("E000003", kInsurer, "20240110", "20240115", {{"202401", 100}});
  old.put(n::FECHA_ING, "20191231");
  Record after = closed_header("E000004", kInsurer, "20240110", "20240302", {{"202401", 100}});
  Record missing = closed_header("E000005", kMissing, "20240110", "20240201", {{"202401", 100}});
  missing.put(n::FECHA_ING, "20240111");
  Record provider = closed_header("E000006", kProvider, "20240110", "20240201", {{"202401", 200}});
  provider.put(n::FECHA_ING, "20240112");
  lay_headers({filed, unfiled, old, after, missing, provider});
}

std::string entity_request(std::string_view filing, std::string_view payer = "99", std::string_view zero = "S") {
  return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "20240101", "20240301", payer, filing, zero});
}

class ReceivablesByEntity : public Receivables {
 protected:
  void SetUp() override {
    Receivables::SetUp();
    lay_entity_headers();
  }
  static std::map<std::string, json> by_invoice(const json& items) {
    std::map<std::string, json> m;
    for (const json& i : items) m[value(i, "CTA_J")] = i;
    return m;
  }
};

TEST_F(ReceivablesByEntity, FilingSwitches) {
  struct Case {
    const char* filing;
    std::vector<std::string> invoices;  // in list order: payer name, then invoice
  };
  for (const Case& c : {Case{"S", {"E000005", "E000001", "E000006"}},
                        Case{"N", {"E000005", "E000001", "E000002", "E000006"}},
                        Case{"X", {"E000005", "E000001", "E000006"}}}) {
    const json items = items_of(call(kEntity, entity_request(c.filing)));
    std::vector<std::string> keys;
    for (const json& i : items) keys.push_back(value(i, "CTA_J"));
    std::vector<std::string> expected = c.invoices;
    expected.insert(expected.end(), {"", ""});
    EXPECT_EQ(keys, expected) << c.filing;
  }
}

TEST_F(ReceivablesByEntity, LineValues) {
  const json items = items_of(call(kEntity, entity_request("N")));
  auto m = by_invoice(items);
  const json& e1 = m["E000001"];
  EXPECT_EQ(value(e1, "DESCRIP_J"), "EPS UNO");
  EXPECT_EQ(value(e1, "NIT_J"), "0800100100");
  EXPECT_EQ(e1["NIT_J"].get<std::string>().size(), 12u);
  EXPECT_EQ(value(e1, "ESTADO_J"), "ANULADA");  // the state is no filter
  EXPECT_EQ(amount(e1, "BRUTO_J"), "1500000.00");  // the March value is after the cut-off month
  EXPECT_EQ(amount(e1, "ABONOS_J"), "-10000.00");
  EXPECT_EQ(amount(e1, "GLOSA_J"), "-500.00");  // the GA of 2 March is after the cut-off date
  EXPECT_EQ(amount(e1, "COPAGOS_J"), "3000.00");
  EXPECT_EQ(amount(e1, "SALDO_J"), "1486500.00");
  EXPECT_EQ(e1["DIAS_J"].get<std::string>(), "   46 ");  // (3 x 30 + 1) - (1 x 30 + 15)
  EXPECT_EQ(value(e1, "ACTIV_J"), "31");
  EXPECT_EQ(value(e1, "EPS_J"), "EPS001");
  EXPECT_EQ(value(e1, "RADICAR_J"), "RADICADA");
  const json& e2 = m["E000002"];
  EXPECT_EQ(value(e2, "RADICAR_J"), "SIN RADICAR");
  EXPECT_EQ(amount(e2, "VLR_SINRAD_J"), "100.00");
  EXPECT_EQ(value(e2, "DIAS_J"), "");
  // A missing payer after a found one: blank name and entity, activity 90.
  const json& e5 = m["E000005"];
  EXPECT_EQ(value(e5, "DESCRIP_J"), "");
  EXPECT_EQ(value(e5, "EPS_J"), "");
  EXPECT_EQ(value(e5, "ACTIV_J"), "90");
  // The provider's entity is not on file; activity 27 becomes 90.
  EXPECT_EQ(value(m["E000006"], "EPS_J"), "");
  EXPECT_EQ(value(m["E000006"], "ACTIV_J"), "90");
  const json& total = items[items.size() - 2];
  EXPECT_EQ(amount(total, "BRUTO_J"), "1500103.00");
  EXPECT_EQ(amount(total, "VLR_SINRAD_J"), "100.00");
  // Each line is 571 characters.
  const std::vector<std::string> lines = trimmed_list_lines(call(kEntity, entity_request("N")), kEntity);
  EXPECT_EQ(lines[1].size(), 571u);
}

TEST_F(ReceivablesByEntity, PayerFilterKindAndErrors) {
  const json only = items_of(call(kEntity, entity_request("S", "800200200")));
  ASSERT_EQ(only.size(), 3u);
  EXPECT_EQ(value(only[0], "CTA_J"), "E000006");
  // A company of kind "5" keeps the activities as the third parties hold them.
  company_kind("5");
  auto m = by_invoice(items_of(call(kEntity, entity_request("S"))));
  EXPECT_EQ(value(m["E000001"], "ACTIV_J"), "44");
  EXPECT_EQ(value(m["E000006"], "ACTIV_J"), "27");
  // No header admitted on or after the start key.
  expect_error_page(call(kEntity, datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "20300101", "20300301", "99", "S",
                                          "S"})),
                    "KQ-2", "01", kEntity);
}

// ---- the follow-up report ---------------------------------------------------------------

void glosa(int number, long long payer, std::string_view invoice, std::string_view dated,
           std::function<void(Record&)> fill) {
  namespace g = rec::glosas;
  Record o(rec::ARCHIVO_GLOSAS);
  o.initialize();
  o.set(g::LLAVE, number);
  o.set(g::NIT, payer);
  o.put(g::CTA, invoice);
  o.put(g::PACIENTE, "PAC" + std::to_string(number));
  o.put(g::FECHA, dated);
  fill(o);
  put_record(kObjections, rec::ARCHIVO_GLOSAS, o.bytes());
}

void stage(Record& o, int item, int stage, std::string_view date, long long objected, long long accepted,
           long long answered) {
  namespace g = rec::glosas;
  o.put(g::FECHARESP(item, stage), date);
  o.set(g::VLRGLOSA(item, stage), Decimal(objected, 2));
  o.set(g::VLRACEPT(item, stage), Decimal(accepted, 2));
  o.set(g::VLRRESPU(item, stage), Decimal(answered, 2));
}

void invoice_return(std::string_view number, std::string_view invoice, std::string_view dated, long long party_nit,
                    std::string_view concept_code) {
  namespace d = rec::devolnum;
  Record r(rec::ARCHIVO_DEVOLNUM);
  r.initialize();
  r.put(d::NUMERO, number);
  r.put(d::FACTURA, invoice);
  r.put(d::FECHA, dated);
  r.set(d::REMITE, party_nit);
  r.put(d::CONCEPTO, concept_code);
  put_record(kReturns, rec::ARCHIVO_DEVOLNUM, r.bytes());
}

// Discharged from 2024-01-01 to 2024-02-29, cut-off at the end of 2024.
void lay_followup() {
  Record f = closed_header("F000001", kInsurer, "20240115", "20240120", {{"202401", 100050}, {"202402", 200075}, {"202403", 99900}},
                    {{"20240110", "1R", -10050},
                     {"20240120", "1R", -20000},
                     {"20240125", "GL", -5000},
                     {"20240201", "2R", -30000},
                     {"20240205", "3R", -1050},
                     {"20240301", "1R", -2000},
                     {"20250101", "1R", -99900}});
  f.set(n::COPAGOS_NUM, 25);
  f.put(n::FECHAFACT_NUM, "20240116");
  f.put(n::DESCRIP_NUM, "EPS UNO");
  Record p = closed_header("P000002", kInsurer, "20240131", "00000000", {{"202401", 500000}},
                    {{"20240215", "1R", -10000}, {"20240301", "1R", -40000}});
  Record a = closed_header("A000003", kProvider, "20240210", "00000000", {{"202402", 70000}});
  a.put(n::ESTADO_NUM, "2");
  Record zero = closed_header("Z000004", kProvider, "20240215", "00000000", {{"202402", 10000}}, {{"20240220", "GL", -10000}});
  Record linked = closed_header("T000005", kInsurer, "20240120", "00000000", {{"202401", 100}});
  linked.put(n::FACTCAPIT_NUM, "F000001");
  Record missing = closed_header("M000007", kMissing, "20240220", "00000000", {{"202402", 100}});
  Record after = closed_header("B000006", kInsurer, "20240301", "00000000", {{"202403", 100}});
  lay_headers({f, p, a, zero, linked, missing, after});

  write_records(kObjections, rec::ARCHIVO_GLOSAS, {});
  glosa(1, kInsurer, "F000001", "20240201", [](Record& o) {
    stage(o, 1, 1, "20240130", 100050, 0, 0);
    stage(o, 1, 2, "20240210", 0, 0, 50000);
    stage(o, 2, 2, "20240211", 0, -30000, 0);  // does not qualify
    stage(o, 4, 3, "20240215", 30000, 0, 0);
  });
  glosa(2, kInsurer, "F000001", "20240301", [](Record& o) {
    stage(o, 1, 1, "20240302", 20075, 0, 0);
    stage(o, 1, 2, "20240303", 0, 1000, 0);  // the stage-2 date stays the first one's
    stage(o, 1, 4, "20240305", 0, 10000, -500);
    stage(o, 1, 5, "20240306", 0, 5000, 700);
  });
  glosa(3, kInsurer, "F000001", "20231231", [](Record& o) { stage(o, 1, 1, "20231231", 99900, 0, 0); });
  glosa(4, kProvider, "T000005", "20240201", [](Record& o) { stage(o, 1, 1, "20240201", 99900, 0, 0); });

  write_records(kReturns, rec::ARCHIVO_DEVOLNUM, {});
  invoice_return("000002", "F000001", "20240510", kProvider, "022");
  invoice_return("000001", "F000001", "20240301", kInsurer, "011");
  invoice_return("000003", "F000001", "20240101", kInsurer, "033");  // before the discharge date
  invoice_return("000004", "A000003", "20240301", kMissing, "044");
}

std::string followup_request(std::string_view payer = "99", std::string_view grouping = "2",
                             std::string_view zero = "S", std::string_view prefix = "*",
                             std::string_view from = "20240101") {
  return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", prefix, from, "20240229", "20241231", grouping, payer, zero,
                 "ANYTHG"});
}

class InvoiceFollowup : public Receivables {
 protected:
  void SetUp() override {
    Receivables::SetUp();
    lay_followup();
  }
  static std::vector<std::string> facts(const json& items) {
    std::vector<std::string> keys;
    for (const json& i : items) keys.push_back(value(i, "FACT_J") + "|" + value(i, "DESCRIP_J"));
    return keys;
  }
};

TEST_F(InvoiceFollowup, GroupedByPayerWithObjectionsAndReturns) {
  Response r = call(kFollowup, followup_request());
  const json items = items_of(r);
  EXPECT_EQ(facts(items),
            (std::vector<std::string>{"F000001|EPS UNO", "P000002|", "TOTAL|EPS UNO", "A000003|", "Z000004|",
                                      "TOTAL|IPS DOS", "M000007|", "TOTAL|0800300300", "TOTAL|GRAN TOTAL", "|"}));
  ASSERT_EQ(items.size(), 10u);
  const json& f = items[0];
  std::map<std::string, std::string> want{
      {"FECHA_RET_J", "15/01/24"},   {"FECHA_PRE_J", "20/01/24"},     {"FECHA_PRE2_J", ""},
      {"FECHA_FACT_ARMA_J", "16/01/24"}, {"ESTADO_J", "RET."},       {"VLR_BRUTO_J", "3000"},
      {"VLR_COPAGOS_J", "-125"},     {"NETO_J", "2875"},              {"FECHA_GLO1_J", "01/02/24"},
      {"FECHA_GLO2_J", "10/02/24"},  {"FECHA_GLO3_J", "15/02/24"},    {"FECHA_GLO4_J", "05/03/24"},
      {"FECHA_GLO5_J", "06/03/24"},  {"VLR_GLOSA1_J", "1200"},        {"VLR_ACEP2_J", "10"},
      {"VLR_RESP2_J", "500"},        {"VLR_GLOSA3_J", "300"},         {"VLR_ACEP4_J", "100"},
      {"VLR_RESP4_J", "-5"},         {"VLR_ACEP5_J", "50"},           {"TOT_GLOSA_J", "160"},
      {"SALDO_GLOSA_J", "2715"},     {"FECHA_PAG1_J", "20/01/24"},    {"FECHA_PAG2_J", "01/02/24"},
      {"FECHA_PAG3_J", "01/03/24"},  {"VLR_PAGO1_J", "-200"},         {"VLR_PAGO2_J", "-300"},
      {"VLR_PAGO3_J", "-30"},        {"SALDO_CART_J", "2185"},        {"FECHA_DEVOL_J", "10/05/24"},
      {"NRO_DEVOLNUM_J", "000002"},  {"CONCEPTO_DEVOL_J", "022"},     {"CLIENTE_DEVOL_J", "IPS DOS"}};
  for (const auto& [k, v] : want)
    EXPECT_EQ(k.find("DEVOL") == std::string::npos ? amount(f, k.c_str()) : value(f, k.c_str()), v) << k;
  EXPECT_EQ(f["VLR_GLOSA1_J"].get<std::string>(), std::string(11, ' ') + "1200");
  EXPECT_EQ(f["VLR_COPAGOS_J"].get<std::string>(), "-" + std::string(11, ' ') + "125");
  // P000002: reference date 2024-02-31, so 15 February is a co-payment.
  EXPECT_EQ(items[1]["VLR_COPAGOS_J"].get<std::string>(), "-" + std::string(11, ' ') + "100");
  EXPECT_EQ(items[1]["VLR_PAGO1_J"].get<std::string>(), "-" + std::string(11, ' ') + "400");
  EXPECT_EQ(value(items[1], "NRO_DEVOLNUM_J"), "000000");
  EXPECT_EQ(value(items[1], "CONCEPTO_DEVOL_J"), "000");
  // The insurer's total, and the return of a party that is missing.
  EXPECT_EQ(std::string(trim(items[2]["VLR_BRUTO_J"].get<std::string>())), "8000");
  EXPECT_EQ(std::string(trim(items[2]["FECHA_DEVOL_J"].get<std::string>())), "");
  EXPECT_EQ(value(items[3], "ESTADO_J"), "ANUL");
  EXPECT_EQ(value(items[3], "FECHA_DEVOL_J"), "01/03/24");
  EXPECT_EQ(value(items[3], "CLIENTE_DEVOL_J"), "");
  EXPECT_EQ(std::string(trim(items[8]["VLR_BRUTO_J"].get<std::string>())), "8801");

  // Each object takes two lines cut before FECHA_PAG2_J; the list ends with
  // the blank object, a blank and "]}".
  const std::vector<std::string> lines = trimmed_list_lines(r, kFollowup);
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], "{\"Listado\":[");
  EXPECT_EQ(lines[1].size(), 896u);
  EXPECT_EQ(lines[2].substr(0, 14), "\"FECHA_PAG2_J\"");
  EXPECT_EQ(lines[2].size(), 311u);
  EXPECT_EQ(lines[20].substr(lines[20].size() - 5), "\"} ]}");
}

TEST_F(InvoiceFollowup, UngroupedZeroBalanceAndPrefix) {
  // One group: invoice order, one total; "N" leaves Z000004 out.
  EXPECT_EQ(facts(items_of(call(kFollowup, followup_request("99", "1", "N")))),
            (std::vector<std::string>{"A000003|", "F000001|EPS UNO", "M000007|", "P000002|", "TOTAL|", "TOTAL|GRAN TOTAL",
                                      "|"}));
  // One prefix, in the date mode.
  EXPECT_EQ(facts(items_of(call(kFollowup, followup_request("99", "1", "S", "P")))),
            (std::vector<std::string>{"P000002|", "TOTAL|", "TOTAL|GRAN TOTAL", "|"}));
  // No invoice key with that prefix at all.
  expect_error_page(call(kFollowup, followup_request("99", "1", "S", "Q")), "KQ-2", "01", kFollowup);
}

TEST_F(InvoiceFollowup, PayerMode) {
  // Every prefix of the payer (the prefix only positions first); its
  // objections before the from date are passed over and the pass goes on.
  const json items = items_of(call(kFollowup, followup_request("0800100100", "1", "S", "A")));
  EXPECT_EQ(facts(items), (std::vector<std::string>{"F000001|EPS UNO", "P000002|", "TOTAL|", "TOTAL|GRAN TOTAL", "|"}));
  EXPECT_EQ(std::string(trim(items[0]["VLR_GLOSA1_J"].get<std::string>())), "1200");
  // A payer with no header: "08"; a payer whose headers are all outside the
  // window: "08" as well, after the pass.
  expect_error_page(call(kFollowup, followup_request("900900900", "1")), "KQ-2", "08", kFollowup);
  expect_error_page(call(kFollowup, followup_request("800100100", "1", "S", "*", "20240215")), "KQ-2", "08",
                    kFollowup);
}

TEST_F(InvoiceFollowup, MissingReturnsFileIsMadeEmpty) {
  remove_file(kReturns);
  const json items = items_of(call(kFollowup, followup_request("99", "1")));
  ASSERT_GE(items.size(), 1u);
  EXPECT_EQ(value(items[1], "FACT_J"), "F000001");
  EXPECT_EQ(value(items[1], "NRO_DEVOLNUM_J"), "000000");
  EXPECT_TRUE(files::file_exists(kReturns));
  EXPECT_TRUE(records_of(kReturns, rec::ARCHIVO_DEVOLNUM).empty());
}

}  // namespace
}  // namespace ips::test
