// The receivables agings over HTTP on the demo root: the aging by customer
// and journal and the aging by account over one set of invoices (ranges,
// filters, cut-off, dropped invoices, totals equal to their lines), the
// journal extract for the configured installation and its failure, the
// entity and compact agings by grouping option, two requests of one operator
// in one second, and the set-up's error answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace n = rec::numeracion;

const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kMasters = demo::Writer::company(rec::ARCHIVO_MAESTROS.default_name);
const std::string kControl = demo::Writer::company(rec::REGCONT.default_name);
const char* kJournal = "receivables-aging-journal";
const char* kAccount = "receivables-aging-account";
const char* kEntity = "receivables-aging-entity";
const char* kCompact = "receivables-aging-compact";

void party(long long nit, std::string_view name, std::string_view group, long long billing_id = 0) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(rec::terceros::NIT, nit);
  r.put(rec::terceros::NOMBRE, name);
  r.put(rec::terceros::GRUPO, group);
  r.set(rec::terceros::NIT_FACTURA, billing_id);
  put_record(kParties, rec::ARCHIVO_TERCEROS, r.bytes());
}

void company(std::string_view kind, std::string_view journal_folder = "") {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::TIPO_EMPRESA, kind);
  c.put(rec::usuarios::CARPETA_DIARIO, journal_folder);
  put_record(kCompanyFile, rec::ARCHIVO_USUARIOS, c.bytes());
}

// The accounting control record: year 2024, period January.
void control(const std::string& file) {
  Record r(rec::REGCONT);
  r.initialize();
  r.set(rec::regcont::ANO_CONTROL, 2024);
  r.put(rec::regcont::FECHA_CONTROL, "240131");
  write_records(file, rec::REGCONT, {std::string(r.bytes())});
}

void budget_item(std::string_view account, std::string_view item) {
  Record m(rec::ARCHIVO_MAESTROS);
  m.clear();
  m.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key(account));
  m.put(rec::maestros::NOMBRE, "CUENTA POR COBRAR");
  m.put(rec::maestros::PRESUPUESTO, item);
  put_record(kMasters, rec::ARCHIVO_MAESTROS, m.bytes());
}

std::string trimmed(const json& v) { return std::string(trim(v.get<std::string>())); }

// The items of a list answer (its lines after the page's status line).
json list_items(const Response& r, const char* key) {
  size_t at = r.body.find('\n');
  json j = json::parse(at == std::string::npos ? std::string() : r.body.substr(at + 1), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 2000);
  if (j.is_discarded() || !j.contains(key)) return json::array();
  return j[key];
}

// The customers of the shared set: an insurer of group 21, a provider of
// group 23, and a customer missing from the third parties.
constexpr long long kInsurer = 800100100, kProvider = 800200200, kMissing = 800300300;

// One set of invoices for the journal and account agings, cut off on
// 2024-05-02: A000101 filed 61 days before, with every kind of posting;
// A000102 not filed, two table amounts of 10.60; A000103 filed after the
// cut-off; A000104 filed more than a year before; and five invoices that no
// aging takes.
void lay_invoices() {
  Record a = closed_header("A000101", kInsurer, "20240110", "20240301",
                     {{"202401", 100000050}, {"202406", 99900}},
                     {{"20240315", "1R", -20000000},
                      {"20240320", "GL", -5000000},
                      {"20240321", "GZ", -1000000},
                      {"20240322", "NC", -500025},
                      {"20240503", "1R", -100}});
  a.set(n::VLR_FACT(11), Decimal(777, 0));  // the eleventh entry never counts
  a.put(n::FECHA_FACT(11), "202401");
  a.put(n::FECHA_ABON(21), "20240101");  // nor the twenty-first posting
  a.put(n::CLASE_ABON(21), "1R");
  a.set(n::VLR_ABON(21), Decimal(-777, 0));
  a.set(n::COPAGOS_NUM, 30000);
  a.set(n::NUMERO_903, 5000);
  a.set(n::GLOSA_NUM, 1000000);
  Record dropped_e = closed_header("E000105", kInsurer, "20240110", "20240301", {{"202401", 100}});
  Record dropped_state = closed_header("A000106", kInsurer, "20240110", "20240301", {{"202401", 100}});
  dropped_state.put(n::ESTADO_NUM, "0");
  Record dropped_month = closed_header("A000107", kInsurer, "20240010", "20240301", {{"202401", 100}});
  Record dropped_late = closed_header("A000108", kInsurer, "20240503", "20240301", {{"202401", 100}});
  Record dropped_linked = closed_header("A000109", kInsurer, "20240110", "20240301", {{"202401", 100}});
  dropped_linked.put(n::FACTCAPIT_NUM, "A000101");
  write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                {std::string(a.bytes()),
                 std::string(closed_header("A000102", kInsurer, "20240201", "00000000", {{"202402", 1060}, {"202402", 1060}})
                                 .bytes()),
                 std::string(closed_header("A000103", kProvider, "20240301", "20240601", {{"202403", 50000000}}).bytes()),
                 std::string(closed_header("A000104", kMissing, "20240401", "20230101", {{"202404", 10000}}).bytes()),
                 std::string(dropped_e.bytes()), std::string(dropped_state.bytes()),
                 std::string(dropped_month.bytes()), std::string(dropped_late.bytes()),
                 std::string(dropped_linked.bytes())});
  party(kInsurer, "EPS UNO \"LA MEJOR\"", "21");
  party(kProvider, "IPS DOS", "23");
  budget_item("14092000001", "RUBRO-1409200");
  budget_item("14092100001", "RUBRO-1409210");
  control(kControl);
}

std::string journal_request(std::string_view customer = "99", std::string_view group = "**",
                            std::string_view detail = "S", std::string_view zero = "S", std::string_view heading = "S",
                            std::string_view folder = "\\CONTROL\\", std::string_view op = "ADMI") {
  return datosh({kSession, kCompany, folder, op, "20240101", "20240502", customer, group, detail, zero, heading});
}

std::string account_request(std::string_view customer = "99", std::string_view group = "**",
                            std::string_view filed_only = "N", std::string_view zero = "S",
                            std::string_view totals = "N") {
  return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "20240101", "20240502", group, filed_only, customer, zero,
                 totals});
}

// A journal-aging item's values, trimmed, by key.
std::map<std::string, std::string> values_of(const json& item) {
  std::map<std::string, std::string> m;
  for (auto& [k, v] : item.items()) m[k] = trimmed(v);
  return m;
}

Decimal amount(const json& v) { return text_to_number(v.get<std::string>()); }

class ReceivablesAging : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    company("4");
    lay_invoices();
  }
  static json journal(const std::string& request) {
    Response r = call(kJournal, request);
    EXPECT_EQ(list_lines(r, kJournal).empty(), false);
    return list_items(r, "LISTADO");
  }
  static json account(const std::string& request) {
    Response r = call(kAccount, request);
    EXPECT_EQ(list_lines(r, kAccount).empty(), false);
    return list_items(r, "Listado");
  }
};

// The detail items of the journal aging, by invoice.
std::map<std::string, std::map<std::string, std::string>> journal_details(const json& items) {
  std::map<std::string, std::map<std::string, std::string>> d;
  for (const json& it : items) {
    std::string invoice = trimmed(it["FACTURA_LN"]);
    if (!invoice.empty() && invoice != "TOTAL") d[invoice] = values_of(it);
  }
  return d;
}

TEST_F(ReceivablesAging, JournalAgesEachInvoiceFromItsFiling) {
  json items = journal(journal_request());
  auto d = journal_details(items);
  ASSERT_EQ(d.size(), 4u) << items.dump();

  auto& a = d["A000101"];
  EXPECT_EQ(a["DIAS_LN"], "61");
  EXPECT_EQ(a["VLR_BRUTO_LN"], "1000000.50");
  EXPECT_EQ(a["VLR_ABONOS_LN"], "-     200000.00");
  EXPECT_EQ(a["VLR_GLOSA_LN"], "-      60000.00");  // "GZ" counts with the objections here
  EXPECT_EQ(a["VLR_NOTAS_LN"], "-       5000.25");
  EXPECT_EQ(a["VLR_COPAGOS_LN"], "-      35000.00");  // both co-payments
  EXPECT_EQ(a["NETO_LN"], "700000.25");
  EXPECT_EQ(a["61_90_DIAS_LN"], "700000.25");
  EXPECT_EQ(a["TOTAL_CART_LN"], "700000.25");
  EXPECT_EQ(a["HASTA_60_DIAS_LN"], "");
  EXPECT_EQ(a["VLR_SIN_RADIC_LN"], "");
  EXPECT_EQ(a["EST_RAD_LN"], "RADICADA");
  EXPECT_EQ(a["CTA_CONTABLE_LN"], "14092000001");
  EXPECT_EQ(a["RUBRO_PRE_LN"], "RUBRO-1409200");
  EXPECT_EQ(a["ACT_LN"], "21");
  EXPECT_EQ(a["NIT_LN"], "0800100100");  // no billing identification: the invoice's customer
  EXPECT_EQ(a["ENTIDAD_LN"], "EPS UNO  LA MEJOR");  // a stored quote goes out as a blank
  EXPECT_EQ(a["FECHA_LN"], "20240110");

  auto& b = d["A000102"];
  EXPECT_EQ(b["NETO_LN"], "21.20");
  EXPECT_EQ(b["VLR_SIN_RADIC_LN"], "21.20");
  EXPECT_EQ(b["EST_RAD_LN"], "SIN RADICAR");
  EXPECT_EQ(b["CTA_CONTABLE_LN"], "");
  EXPECT_EQ(b["RUBRO_PRE_LN"], "RUBRO-1409200");

  auto& c = d["A000103"];  // filed after the cut-off: not filed
  EXPECT_EQ(c["EST_RAD_LN"], "SIN RADICAR");
  EXPECT_EQ(c["DIAS_LN"], "");
  EXPECT_EQ(c["VLR_SIN_RADIC_LN"], "500000.00");
  EXPECT_EQ(c["RUBRO_PRE_LN"], "RUBRO-1409210");

  auto& m = d["A000104"];  // a customer missing from the third parties
  EXPECT_EQ(m["ENTIDAD_LN"], "");
  EXPECT_EQ(m["NIT_LN"], "0800300300");
  EXPECT_EQ(m["ACT_LN"], "90");
  EXPECT_EQ(m["DIAS_LN"], "481");
  EXPECT_EQ(m["MAS_360_DIAS_LN"], "100.00");
  EXPECT_EQ(m["CTA_CONTABLE_LN"], "14092000001");
}

TEST_F(ReceivablesAging, JournalListShape) {
  Response r = call(kJournal, journal_request());
  std::vector<std::string> lines = list_lines(r, kJournal);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(rtrim(lines[0]), "{\"LISTADO\":[");
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(rtrim(lines[i]).size(), i % 2 == 1 ? 525u : (i + 1 == lines.size() ? 281u : 279u)) << lines[i];
  }
  EXPECT_EQ(lines[1].substr(0, 11), "{\"NIT_LN\":\"");
  EXPECT_EQ(std::string(rtrim(lines.back())).substr(276), "\"} ]}");
  // Categories 01, 03, 90 in key order, each opened by an empty item and its heading.
  json items = list_items(r, "LISTADO");
  std::vector<std::string> headings;
  for (const json& it : items)
    if (trimmed(it["FACTURA_LN"]) == "TOTAL" && trimmed(it["FECHA_LN"]) == "ACTIVID")
      headings.push_back(trimmed(it["ENTIDAD_LN"]));
  EXPECT_EQ(headings, (std::vector<std::string>{"01 Plan obligatorio EPS", "03 Plan subsidiado  ARS",
                                                "90 Otras ctas x cobrar"}));
  ASSERT_EQ(items.back().size(), 25u);
  for (auto& [k, v] : values_of(items.back())) EXPECT_EQ(v, "") << k;  // the closing item is blank
}

// Every total item of the journal aging equals the sum of the items below it.
TEST_F(ReceivablesAging, JournalTotalsAreTheSumsOfTheirLines) {
  const std::vector<std::string> keys{"VLR_BRUTO_LN",     "VLR_ABONOS_LN",   "VLR_GLOSA_LN",   "VLR_NOTAS_LN",
                                      "VLR_COPAGOS_LN",   "NETO_LN",         "VLR_SIN_RADIC_LN", "HASTA_60_DIAS_LN",
                                      "61_90_DIAS_LN",    "91_180_DIAS_LN",  "181_360_DIAS_LN", "MAS_360_DIAS_LN",
                                      "TOTAL_CART_LN"};
  json items = journal(journal_request());
  std::map<std::string, Decimal> customer, category, all;
  int customers = 0, categories = 0;
  for (const json& it : items) {
    std::string label = trimmed(it["FACTURA_LN"]), level = trimmed(it["FECHA_LN"]);
    if (label == "TOTAL" && level == "CLIENTE") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), customer[k]) << k << " " << it.dump();
      customer.clear();
      ++customers;
    } else if (label == "TOTAL" && level == "ACTIVID") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), category[k]) << k << " " << it.dump();
      category.clear();
      ++categories;
    } else if (trimmed(it["ENTIDAD_LN"]) == "TOTAL GENERAL") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), all[k]) << k;
      EXPECT_EQ(amount(it["NETO_LN"]), Decimal(120012145, 2));
    } else if (!label.empty()) {
      for (auto& k : keys) {
        customer[k] = customer[k] + amount(it[k]);
        category[k] = category[k] + amount(it[k]);
        all[k] = all[k] + amount(it[k]);
      }
    }
  }
  EXPECT_EQ(customers, 3);
  EXPECT_EQ(categories, 3);
  // A customer total's invoice value is the customer's own.
  for (const json& it : items)
    if (trimmed(it["FECHA_LN"]) == "CLIENTE" && trimmed(it["NIT_LN"]) == "0800100100") {
      EXPECT_EQ(trimmed(it["GLOSA_INI_LN"]), "1000000.00");
    }
}

TEST_F(ReceivablesAging, AccountAgesTheSameInvoicesInWholePesos) {
  json items = account(account_request());
  std::map<std::string, std::map<std::string, std::string>> d;
  for (const json& it : items) {
    std::string invoice = trimmed(it["CTA_J"]);
    if (!invoice.empty() && invoice != "TOTAL") d[invoice] = values_of(it);
  }
  ASSERT_EQ(d.size(), 5u) << items.dump();  // E000105 too: the account aging takes every prefix
  auto& a = d["A000101"];
  EXPECT_EQ(a["DIAS_J"], "61");
  EXPECT_EQ(a["BRUTO_J"], "1000000.00");
  EXPECT_EQ(a["ABONO_J"], "-    200000.00");
  EXPECT_EQ(a["GLOSA_J"], "-     50000.00");
  EXPECT_EQ(a["NOTAS_J"], "-     15000.00");  // "GZ" is a note here; -5000.25 drops its cents
  EXPECT_EQ(a["COPAGOS_J"], "30000.00");
  EXPECT_EQ(a["SALDO_J"], "705000.00");
  EXPECT_EQ(a["VLR_90_J"], "705000.00");  // 61 days: the same range as the journal aging's 61-90
  EXPECT_EQ(a["VLR_60_J"], "");
  EXPECT_EQ(a["MES_RAD_J"], "RADICADA");
  EXPECT_EQ(a["CTA_PRESUP_J"], "RUBRO-1409200");
  EXPECT_EQ(a["ACTIV_J"], "21");
  EXPECT_EQ(a["NIT_J"], "800100100");
  EXPECT_EQ(a["FECHA_J"], "20240110");
  EXPECT_EQ(d["A000102"]["BRUTO_J"], "20.00");  // 10.60 + 10.60, each addition without its cents
  EXPECT_EQ(d["A000102"]["SINRAD_J"], "20.00");
  EXPECT_EQ(d["A000102"]["MES_RAD_J"], "SIN RADICAR");
  EXPECT_EQ(d["A000103"]["SINRAD_J"], "500000.00");
  EXPECT_EQ(d["A000104"]["VLR_720_J"], "100.00");  // 481 days
  EXPECT_EQ(d["A000104"]["DESCRIP_J"], "");

  // The totals: customer, group and general equal the sums of their lines;
  // the list closes with a blank object.
  std::map<std::string, Decimal> customer, group, all;
  const std::vector<std::string> keys{"BRUTO_J",  "ABONO_J",  "GLOSA_J",   "NOTAS_J",   "COPAGOS_J", "SALDO_J",
                                      "SINRAD_J", "VLR_00_J", "VLR_30_J",  "VLR_60_J",  "VLR_90_J",  "VLR_120_J",
                                      "VLR_180_J", "VLR_270_J", "VLR_360_J", "VLR_720_J", "VLR_MAS_J"};
  int general = 0;
  for (const json& it : items) {
    std::string label = trimmed(it["CTA_J"]), level = trimmed(it["FECHA_J"]);
    if (label == "TOTAL" && level == "CLIENTE") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), customer[k]) << k;
      customer.clear();
    } else if (label == "TOTAL" && level == "ACTIVID") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), group[k]) << k;
      group.clear();
    } else if (label == "TOTAL" && level == "GENERAL") {
      for (auto& k : keys) EXPECT_EQ(amount(it[k]), all[k]) << k;
      EXPECT_EQ(trimmed(it["DESCRIP_J"]), "TOTAL GENERAL");
      ++general;
    } else if (!label.empty()) {
      for (auto& k : keys) {
        customer[k] = customer[k] + amount(it[k]);
        group[k] = group[k] + amount(it[k]);
        all[k] = all[k] + amount(it[k]);
      }
    }
  }
  EXPECT_EQ(general, 1);
  for (auto& [k, v] : values_of(items.back())) EXPECT_EQ(v, "") << k;
}

// With "N" and "S" a customer whose balance nets to zero keeps its line and
// its amounts still reach the group and general totals.
TEST_F(ReceivablesAging, AccountTotalsAddWhatTheLinesShow) {
  party(800400400, "CLIENTE EN CERO", "21");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION,
             closed_header("A000110", 800400400, "20240301", "20240401", {{"202403", 10000}}).bytes());
  put_record(kHeaders, rec::ARCHIVO_NUMERACION,
             closed_header("A000111", 800400400, "20240302", "20240401", {}, {{"20240410", "1R", -10000}}).bytes());
  json items = account(account_request("800400400", "**", "N", "N", "S"));
  std::vector<std::map<std::string, std::string>> totals;
  for (const json& it : items)
    if (trimmed(it["CTA_J"]) == "TOTAL" || trimmed(it["DESCRIP_J"]) == "TOTAL GENERAL") totals.push_back(values_of(it));
  ASSERT_EQ(totals.size(), 3u) << items.dump();
  for (auto& t : totals) {
    EXPECT_EQ(t["BRUTO_J"], "100.00") << t["FECHA_J"];
    EXPECT_EQ(t["ABONO_J"], "-       100.00") << t["FECHA_J"];
    EXPECT_EQ(t["SALDO_J"], "") << t["FECHA_J"];
  }
  EXPECT_EQ(totals[0]["FECHA_J"], "CLIENTE");
  EXPECT_EQ(totals[0]["NIT_J"], "800400400");
  EXPECT_EQ(totals[1]["FECHA_J"], "ACTIVID");
  EXPECT_EQ(totals[1]["DESCRIP_J"], "01 Plan obligatorio EPS");
  EXPECT_EQ(totals[2]["FECHA_J"], "");  // "S": no labels on the general line
  EXPECT_EQ(totals[2]["CTA_J"], "");
}

// Filters by customer and by category, in both agings.
TEST_F(ReceivablesAging, Filters) {
  struct Case {
    const char* customer;
    const char* group;
    std::vector<std::string> journal;
    std::vector<std::string> account;  // takes the prefix "E" too
  };
  for (const Case& c : {Case{"800200200", "**", {"A000103"}, {"A000103"}},
                        Case{"0800100100", "**", {"A000101", "A000102"}, {"A000101", "A000102", "E000105"}},
                        Case{"99", "23", {"A000103"}, {"A000103"}}, Case{"99", "90", {"A000104"}, {"A000104"}},
                        Case{"99", "22", {}, {}}, Case{"800100100", "23", {}, {}}}) {
    std::vector<std::string> seen;
    for (const json& it : journal(journal_request(c.customer, c.group))) {
      std::string invoice = trimmed(it["FACTURA_LN"]);
      if (!invoice.empty() && invoice != "TOTAL") seen.push_back(invoice);
    }
    EXPECT_EQ(seen, c.journal) << "journal " << c.customer << " " << c.group;
    seen.clear();
    for (const json& it : account(account_request(c.customer, c.group))) {
      std::string invoice = trimmed(it["CTA_J"]);
      if (!invoice.empty() && invoice != "TOTAL") seen.push_back(invoice);
    }
    EXPECT_EQ(seen, c.account) << "account " << c.customer << " " << c.group;
  }
  // Only filed invoices in the account aging (one filed after the cut-off counts as filed then, shown as not).
  std::vector<std::string> seen;
  for (const json& it : account(account_request("99", "**", "S"))) {
    std::string invoice = trimmed(it["CTA_J"]);
    if (!invoice.empty() && invoice != "TOTAL") seen.push_back(invoice);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A000101", "E000105", "A000103", "A000104"}));
}

// The switches of the journal aging: without detail no invoice items and no
// customer headings; with zero balances left out an invoice of zero is gone.
TEST_F(ReceivablesAging, JournalSwitches) {
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, closed_header("A000112", kProvider, "20240301", "20240401").bytes());
  auto count = [](const json& items, auto pred) {
    int k = 0;
    for (const json& it : items) k += pred(it) ? 1 : 0;
    return k;
  };
  auto is_invoice = [](const json& it) {
    std::string f = trimmed(it["FACTURA_LN"]);
    return !f.empty() && f != "TOTAL";
  };
  auto is_customer_total = [](const json& it) { return trimmed(it["FECHA_LN"]) == "CLIENTE"; };
  json all = journal(journal_request("99", "**", "S", "S", "N"));
  EXPECT_EQ(count(all, is_invoice), 5);
  EXPECT_EQ(count(all, is_customer_total), 3);
  EXPECT_EQ(count(journal(journal_request("99", "**", "S", "N", "N")), is_invoice), 4);
  json summary = journal(journal_request("99", "**", "N", "S", "N"));
  EXPECT_EQ(count(summary, is_invoice), 0);
  EXPECT_EQ(count(summary, is_customer_total), 0);
  EXPECT_EQ(summary.size(), 5u);  // three categories, the general total, the closing item
}

TEST_F(ReceivablesAging, SetUpErrors) {
  ErrorPage p = error_page(call(kJournal, journal_request("99", "**", "S", "S", "S", "\\ENE\\")).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_NE(p.datosrecibidos.find("/EMPRESA/ENE/KQ-REGCONT.DAT"), std::string::npos) << p.datosrecibidos;
  EXPECT_EQ(p.programa_id, "receivables-aging-journal REG");

  p = error_page(call(kJournal, journal_request("99", "**", "S", "S", "S", "\\..\\..\\")).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.programa_id, "receivables-aging-journal REG");

  // An operator code that would leave the temp folder names no work file.
  p = error_page(call(kJournal, journal_request("99", "**", "S", "S", "S", "\\CONTROL\\", "..\\")).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.programa_id, "receivables-aging-journal TEM2");

  p = error_page(call(kAccount, account_request("900000000")).body);  // no invoice at or after the customer
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "08");
  EXPECT_EQ(p.programa_id, kAccount);

  remove_file(kHeaders);
  p = error_page(call(kJournal, journal_request()).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.programa_id, "receivables-aging-journal NUM");
}

// ---- the journal extract of the configured installation ----------------------------

class JournalExtract : public ReceivablesAging {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"client-tax-number-a", "900123456"}}}); }

 protected:
  static inline const std::string kEntries = "D:\\CONTA\\DIARIO ene";
  void SetUp() override {
    ReceivablesAging::SetUp();
    company("4", "D:\\CONTA\\DIARIO");
    control(demo::Writer::company("\\ENE\\KQ-REGCONT.DAT"));
    namespace md = rec::movimiento_diario;
    std::vector<std::string> entries;
    for (auto [account, customer, voucher, cents] :
         {std::tuple{"14092000092", kInsurer, "1R000010001", 100000000LL},
          std::tuple{"14092000092", kInsurer, "1R000010101", 25000000LL},  // the same voucher line, another 42nd byte
          std::tuple{"14092000092", kProvider, "1R000020001", 900000LL},
          std::tuple{"14099000001", kInsurer, "1R000030001", 25000000LL},
          std::tuple{"14092000093", kInsurer, "1R000040001", 0LL},
          std::tuple{"13190200092", kInsurer, "1R000050001", 777LL},    // accounts of kind "6" only
          std::tuple{"13849000093", kInsurer, "1R000060001", 100000LL}}) {
      Record e(rec::MOVIMIENTO_DIARIO);
      e.initialize();
      e.put(md::CUENTA, account);
      e.set(md::NIT, customer);
      e.put(md::COMPROBANTE, voucher);
      e.set(md::VALOR, Decimal(cents, 2));
      entries.emplace_back(e.bytes());
    }
    write_records(kEntries, rec::MOVIMIENTO_DIARIO, entries);
  }
};

TEST_F(JournalExtract, CustomerTotalsSetTheJournalAgainstTheReceivables) {
  json items = journal(journal_request("99", "**", "N", "S", "S"));
  std::map<std::string, std::map<std::string, std::string>> totals;
  for (const json& it : items)
    if (trimmed(it["FECHA_LN"]) == "CLIENTE") totals[trimmed(it["NIT_LN"])] = values_of(it);
  ASSERT_EQ(totals.size(), 3u) << items.dump();
  auto& a = totals["0800100100"];
  EXPECT_EQ(a["SALDO_X_ID_LN"], "-    1500000.00");
  EXPECT_EQ(a["TOTAL_CART_LN"], "700000.25");
  EXPECT_EQ(a["SALDO_REAL_LN"], "2200000.25");
  EXPECT_EQ(totals["0800200200"]["SALDO_X_ID_LN"], "-       9000.00");
  EXPECT_EQ(totals["0800300300"]["SALDO_X_ID_LN"], "");
  // With the detail the journal is not read.
  for (const json& it : journal(journal_request("99", "**", "S", "S", "S")))
    if (trimmed(it["FECHA_LN"]) == "CLIENTE") {
      EXPECT_EQ(trimmed(it["SALDO_X_ID_LN"]), "");
    }
}

// A company of kind "6" walks its own 32 accounts, the last one included.
TEST_F(JournalExtract, KindSixWalksItsOwnAccounts) {
  company("6", "D:\\CONTA\\DIARIO");
  int customers = 0;
  for (const json& it : journal(journal_request("800100100", "**", "N", "S", "S"))) {
    if (trimmed(it["FECHA_LN"]) == "CLIENTE") {
      EXPECT_EQ(trimmed(it["SALDO_X_ID_LN"]), "-       1007.77");
      ++customers;
    }
  }
  EXPECT_EQ(customers, 1);
}

TEST_F(JournalExtract, AJournalThatCannotBeReadIsTheAnswer) {
  remove_file(kEntries);
  ErrorPage p = error_page(call(kJournal, journal_request("99", "**", "N", "S", "S")).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(std::string(rtrim(p.datosrecibidos)), "D:/CONTA/DIARIO ene");
  EXPECT_EQ(p.programa_id, kJournal);
}

// ---- the installation that counts older invoices from a further date ---------------

class OlderInvoicesInstallation : public ReceivablesAging {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"client-tax-number-c", "900123456"},
                                {"fixed-copayment-table", "C000001=-12345.67, C000009=-1"},
                                {"cleared-invoice-key", "C000003"}}});
  }
};

// Before April 2021 the age counts from the header's further date (the
// filing date where that is later, or missing on an "X" or "Z" invoice), the
// fixed co-payments replace the invoice's own and one invoice is cleared.
TEST_F(OlderInvoicesInstallation, AgesAndAdjustments) {
  auto older = [](std::string_view key, std::string_view further) {
    Record h = closed_header(key, kInsurer, "20200110", "20200301", {{"202001", 1000000}},
                       {{"20200401", "1R", -200000}, {"20200402", "NC", -10000}});
    h.put(n::FECHA_ING, "20200105");
    h.put(n::FECHA_1439, further);
    h.set(n::COPAGOS_NUM, 500);
    return std::string(h.bytes());
  };
  write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                {older("C000001", "20200201"), older("X000002", "00000000"), older("C000003", "20201231")});
  auto d = journal_details(journal(datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "20200101", "20210115", "99",
                                           "**", "S", "S", "S"})));
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d["C000001"]["DIAS_LN"], "344");  // from 2020-02-01
  EXPECT_EQ(d["X000002"]["DIAS_LN"], "314");  // no further date: from the filing date
  EXPECT_EQ(d["C000003"]["DIAS_LN"], "314");  // a further date after the filing: the filing date
  EXPECT_EQ(d["C000001"]["VLR_COPAGOS_LN"], "-      12345.67");
  EXPECT_EQ(d["X000002"]["VLR_COPAGOS_LN"], "-        500.00");
  for (const char* key : {"VLR_BRUTO_LN", "VLR_ABONOS_LN", "VLR_COPAGOS_LN"}) EXPECT_EQ(d["C000003"][key], "") << key;
  EXPECT_EQ(d["C000003"]["VLR_NOTAS_LN"], "-        100.00");

  // From April 2021 on the installation counts like every other.
  d = journal_details(journal(datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "20200101", "20210401", "99", "**",
                                      "S", "S", "S"})));
  EXPECT_EQ(d["C000001"]["VLR_COPAGOS_LN"], "-        500.00");
  EXPECT_EQ(d["C000003"]["VLR_BRUTO_LN"], "10000.00");
}

// ---- receivable accounts that take a customer suffix ---------------------------------

class AccountSuffixes : public ReceivablesAging {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"special-customer-id-3", "800100100"}, {"aging-payer-2", "800100100"}}});
  }

 protected:
  void SetUp() override {
    ReceivablesAging::SetUp();
    party(kInsurer, "EPS UNO", "39");
    party(kProvider, "IPS DOS", "39");
    budget_item("14093200003", "RUBRO-SUFIJO-3");
    budget_item("14093200002", "RUBRO-SUFIJO-2");
  }
};

// Category 39 takes the customer's suffix; a customer without one gets no
// account and no budget item (not the previous line's).
TEST_F(AccountSuffixes, ByCustomerOrNone) {
  std::map<std::string, std::map<std::string, std::string>> journal_lines, account_lines;
  for (const json& it : journal(journal_request())) journal_lines[trimmed(it["FACTURA_LN"])] = values_of(it);
  for (const json& it : account(account_request())) account_lines[trimmed(it["CTA_J"])] = values_of(it);
  EXPECT_EQ(journal_lines["A000101"]["CTA_CONTABLE_LN"], "14093200003");
  EXPECT_EQ(journal_lines["A000101"]["RUBRO_PRE_LN"], "RUBRO-SUFIJO-3");
  EXPECT_EQ(journal_lines["A000103"]["CTA_CONTABLE_LN"], "");
  EXPECT_EQ(journal_lines["A000103"]["RUBRO_PRE_LN"], "");
  EXPECT_EQ(account_lines["A000101"]["CTA_PRESUP_J"], "RUBRO-SUFIJO-2");
  EXPECT_EQ(account_lines["A000103"]["CTA_PRESUP_J"], "");

  // A company kind without receivable-account table: no account, no budget item.
  company("3");
  for (const json& it : journal(journal_request())) {
    if (trimmed(it["FACTURA_LN"]) == "A000101") {
      EXPECT_EQ(trimmed(it["CTA_CONTABLE_LN"]), "");
      EXPECT_EQ(trimmed(it["RUBRO_PRE_LN"]), "");
      EXPECT_EQ(trimmed(it["ACT_LN"]), "39");
    }
  }
}

// ---- two requests of one operator in one second -------------------------------------

class SameSecond : public ReceivablesAging {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20240502101010"}}}); }
};

TEST_F(SameSecond, RequestsOfOneOperatorKeepTheirOwnWorkFiles) {
  const std::map<std::string, std::vector<std::string>> expected{
      {"journal 800100100", {"A000101", "A000102"}},
      {"account 800100100", {"A000101", "A000102", "E000105"}},
      {"journal 800200200", {"A000103"}},
      {"account 800200200", {"A000103"}}};
  const std::vector<std::pair<const char*, const char*>> calls{
      {kJournal, "800100100"}, {kJournal, "800200200"}, {kAccount, "800100100"}, {kAccount, "800200200"},
      {kJournal, "800200200"}, {kAccount, "800100100"}};
  for (int round = 0; round < 3; ++round) {
    std::vector<Response> answers(calls.size());
    std::vector<std::thread> threads;
    for (size_t k = 0; k < calls.size(); ++k)
      threads.emplace_back([&, k] {
        answers[k] = call(calls[k].first, calls[k].first == std::string(kJournal) ? journal_request(calls[k].second)
                                                                                  : account_request(calls[k].second));
      });
    for (auto& t : threads) t.join();
    for (size_t k = 0; k < calls.size(); ++k) {
      const bool journal_call = calls[k].first == std::string(kJournal);
      std::vector<std::string> seen;
      for (const json& it : list_items(answers[k], journal_call ? "LISTADO" : "Listado")) {
        std::string invoice = trimmed(it[journal_call ? "FACTURA_LN" : "CTA_J"]);
        if (!invoice.empty() && invoice != "TOTAL") seen.push_back(invoice);
      }
      EXPECT_EQ(seen, expected.at((journal_call ? "journal " : "account ") + std::string(calls[k].second)))
          << calls[k].first << " " << calls[k].second;
    }
  }
  // The work files are the requests' own and do not stay behind.
  const std::filesystem::path temp = local("C:\\ZELTRIO\\TEMP\\");
  ASSERT_TRUE(std::filesystem::exists(temp)) << temp;
  for (const std::string& entry : files_in_folder(std::filesystem::path(temp).string()))
    EXPECT_EQ(entry.find("ADMI"), std::string::npos) << entry;
}

// ---- entity and compact agings ----------------------------------------------------------

class EntityAging : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    Record own = closed_header("B000201", kInsurer, "20240110", "00000000", {{"202401", 100075}, {"202401", 200050}},
                         {{"20240115", "1R", -10040}, {"20240116", "NC", -5000}, {"20240117", "GP", -3000},
                          {"20240603", "1R", -99900}});
    own.put(n::FACTCAPIT_NUM, "B000201");
    own.set(n::COPAGOS_NUM, 200);
    own.set(n::GLOSA_NUM, 70);
    Record earlier = closed_header("B000202", kInsurer, "20230510", "00000000", {{"202305", 50000}}, {{"20230601", "2R", -2000}});
    earlier.set(n::COPAGOS_NUM, 10);
    Record part = closed_header("B000203", kInsurer, "20240201", "00000000", {{"202402", 30000}});
    part.put(n::FACTCAPIT_NUM, "B000201");
    Record late = closed_header("B000205", kInsurer, "20240601", "00000000", {{"202406", 90000}});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                  {std::string(own.bytes()), std::string(earlier.bytes()), std::string(part.bytes()),
                   std::string(closed_header("B000204", kMissing, "20240201", "00000000", {{"202402", 4000}}).bytes()),
                   std::string(late.bytes())});
    party(kInsurer, "EPS UNO", "10");
    control(kControl);
  }
  static std::string request(std::string_view group = "**") {
    return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "20230101", "20240531", group});
  }
  static json rows(const char* module, std::string_view group = "**") {
    Response r = call(module, request(group));
    EXPECT_FALSE(list_lines(r, module).empty());
    return list_items(r, "Listado");
  }
};

TEST_F(EntityAging, RowsByEntityType) {
  company("3");
  json items = rows(kEntity);
  ASSERT_EQ(items.size(), 3u) << items.dump();
  auto a = values_of(items[0]);
  EXPECT_EQ(a["CTA_J"], "10 IPS");
  EXPECT_EQ(a["BRUTO_CAP_J"], "3000.0");  // 1000.75 + 2000.50, each addition without its cents
  EXPECT_EQ(a["BRUTO_EVE_J"], "500.0");
  EXPECT_EQ(a["BRUTO_HIJ_J"], "300.0");
  EXPECT_EQ(a["GLOSA_INIC_J"], "70.0");
  EXPECT_EQ(a["GLOSA_ACEP_J"], "-         30.0");
  EXPECT_EQ(a["COPAGOS_ACT_J"], "350.0");  // 200 - (-100) - (-50)
  EXPECT_EQ(a["COPAGOS_ANT_J"], "30.0");   // 10 - (-20)
  EXPECT_EQ(a["COPAGOS_J"], "380.0");
  EXPECT_EQ(a["SALDO_J"], "90.0");  // 500 - 350 - 30 - 30
  EXPECT_EQ(std::string(items[0]["BRUTO_CAP_J"]), "        3000.0");
  EXPECT_EQ(values_of(items[1])["CTA_J"], "25 PARTICULAR NATURAL");  // the missing customer
  EXPECT_EQ(values_of(items[1])["SALDO_J"], "40.0");
  for (auto& [k, v] : values_of(items[2])) EXPECT_EQ(v, "") << k;  // the closing object is blank
}

TEST_F(EntityAging, RowsOfTheCompactAging) {
  company("3");
  json items = rows(kCompact);
  ASSERT_EQ(items.size(), 3u) << items.dump();
  auto a = values_of(items[0]);
  EXPECT_EQ(a["CTA_J"], "10 IPS");
  EXPECT_EQ(a["BRUTO_CAP_J"], "3000.0");
  EXPECT_EQ(a["COPAGOS_J"], "350.0");
  EXPECT_EQ(a["BRUTO_EVE_J"], "500.0");  // B000203, another account's part, is left out
  EXPECT_EQ(a["COPAGOS1_J"], "30.0");
  auto b = values_of(items[1]);
  EXPECT_EQ(b["CTA_J"], "25 PARTICULAR NATURAL");
  EXPECT_EQ(b["BRUTO_EVE_J"], "40.0");
  EXPECT_EQ(b["COPAGOS1_J"], "");
  for (auto& [k, v] : values_of(items[2])) EXPECT_EQ(v, "") << k;
}

// The captions and code mappings of each grouping option, in both agings.
TEST_F(EntityAging, CaptionsByGroupingOption) {
  struct Case {
    const char* option;
    const char* module;
    std::vector<std::string> captions;
  };
  for (const Case& c : {Case{"2", kEntity, {"Subcuenta 10", "Subcuenta 90"}},
                        Case{"5", kEntity, {"10 IPS", "25 PARTICULAR NATURAL"}},
                        Case{"5", kCompact, {"10", "90"}},
                        Case{"4", kEntity, {"90 Otras ctas x cobrar"}},
                        Case{"6", kCompact, {"90 Otras ctas x cobrar"}}}) {
    company(c.option);
    json items = rows(c.module);
    std::vector<std::string> captions;
    for (size_t i = 0; i + 1 < items.size(); ++i) captions.push_back(trimmed(items[i]["CTA_J"]));
    EXPECT_EQ(captions, c.captions) << c.option << " " << c.module;
  }
  company("4");
  party(kInsurer, "EPS UNO", "41");  // 41 reads as 31 before the filter, then 11
  for (const char* module : {kEntity, kCompact}) {
    EXPECT_EQ(trimmed(rows(module, "31")[0]["CTA_J"]), "11 Viculados subsidio") << module;
    EXPECT_EQ(rows(module, "41").size(), 1u) << module;  // only the closing object
  }
}

}  // namespace
}  // namespace ips::test
