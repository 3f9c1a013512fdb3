// Helpers of the agings by activity's tests: one company's invoices, third
// parties and chart of accounts laid on the demo root, the ages at every
// column bound, and the list answers parsed by object kind.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test::activity {

using nlohmann::json;
namespace n = rec::numeracion;

inline const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
inline const std::string kParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
inline const std::string kMasters = demo::Writer::company(rec::ARCHIVO_MAESTROS.default_name);
inline const std::string kControl = demo::Writer::company(rec::REGCONT.default_name);

// The cut-off of the shared set and its day number on the 360-day count.
inline const std::string kCut = "20240630";
inline constexpr long long kCutDay = 2024LL * 360 + 6 * 30 + 30;

// The date of a day number (the inverse of the 360-day count).
inline std::string date_of(long long day) {
  long long t = day - 31;
  return digits(t / 360, 4) + digits((t % 360) / 30 + 1, 2) + digits(t % 30 + 1, 2);
}

using Period = HeaderValue;
using Posting = HeaderMovement;

inline void party(long long nit, std::string_view name, std::string_view group) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(rec::terceros::NIT, nit);
  r.put(rec::terceros::NOMBRE, name);
  r.put(rec::terceros::GRUPO, group);
  put_record(kParties, rec::ARCHIVO_TERCEROS, r.bytes());
}

inline void scheme(std::string_view s, long long company_nit = 0) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::TIPO_EMPRESA, s);
  if (company_nit) c.set(rec::usuarios::NIT, company_nit);
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

inline void control(const std::string& file) {
  Record r(rec::REGCONT);
  r.initialize();
  write_records(file, rec::REGCONT, {std::string(r.bytes())});
}

inline void budget_item(std::string_view account, std::string_view item) {
  Record m(rec::ARCHIVO_MAESTROS);
  m.clear();
  m.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key(account));
  m.put(rec::maestros::NOMBRE, "CUENTA POR COBRAR");
  m.put(rec::maestros::PRESUPUESTO, item);
  put_record(kMasters, rec::ARCHIVO_MAESTROS, m.bytes());
}

// The customers of the shared set.
constexpr long long kInsurer = 800100100;  // group 21
constexpr long long kProvider = 800200200;  // group 23
constexpr long long kClaims = 800300300;  // group 28
constexpr long long kPayer = 800400400;  // group 39, the second sub-account customer
constexpr long long kNamesake = 800500500;  // group 39, the payer's name
constexpr long long kMerged = 800600600;  // group 44
constexpr long long kThirtyEight = 800700700;  // group 38
constexpr long long kZero = 800800800;  // group 21, invoices netting to zero
constexpr long long kMissing = 800900900;  // no third party

// The ages laid at every column bound (B-invoices of the insurer, one each,
// its value 100 pesos times the age plus one), and a negative one.
inline const std::vector<int> kBoundAges{0,   1,   30,  31,  60,  61,   90,   91,   120,  121,  180,  181, 270,
                                         271, 360, 361, 720, 721, 1080, 1081, 1440, 1441, 1800, 1801, -5};
inline std::string bound_key(size_t k) { return "B" + digits(static_cast<long long>(k), 6); }

// The shared set, cut off on 2024-06-30 and filed up to 2024-07-31: the
// bound ages; C000001 with cents cut per addition and every kind of
// movement; the namesakes' interleaved D-invoices; one invoice of each other
// customer; five invoices no aging takes; and `bulk` more over six
// customers (several amounts with cents), for the totals.
inline void lay_set(int bulk = 260) {
  std::vector<std::string> rows;
  for (size_t k = 0; k < kBoundAges.size(); ++k) {
    const int age = kBoundAges[k];
    rows.emplace_back(
        closed_header(bound_key(k), kInsurer, "20240115", date_of(kCutDay - age), {{"202401", (age + 1) * 10000LL}}).bytes());
  }
  Record c = closed_header("C000001", kProvider, "20240301", "20240601",
                     {{"202403", 1050}, {"202403", 1050}, {"202407", 99900}},
                     {{"20240301", "1R", -15075},
                      {"20240630", "GL", -1000},
                      {"20240701", "1R", -500},
                      {"20240302", "2r", -100},
                      {"20240303", "7R", -200},
                      {"20240304", "  ", -300},
                      {"20240305", "6R", -400},
                      {"20240306", "GT", -600}});
  c.put(n::FECHA_FACT(11), "202401");  // the eleventh value entry never counts
  c.set(n::VLR_FACT(11), Decimal(77700, 2));
  c.set(n::COPAGOS_NUM, 7);
  rows.emplace_back(c.bytes());
  for (auto [key, nit] : {std::pair{"D000001", kPayer}, std::pair{"D000002", kNamesake}, std::pair{"D000003", kPayer}})
    rows.emplace_back(closed_header(key, nit, "20240201", "20240501", {{"202402", 100000}}).bytes());
  rows.emplace_back(closed_header("E000001", kClaims, "20240201", "00000000", {{"202402", 200000}}).bytes());
  rows.emplace_back(closed_header("E000002", kMerged, "20240201", "20240805", {{"202402", 300000}}).bytes());  // filed late
  rows.emplace_back(closed_header("E000003", kThirtyEight, "20240201", "20240501", {{"202402", 400000}}).bytes());
  rows.emplace_back(closed_header("E000004", kMissing, "20240201", "20240501", {{"202402", 500000}}).bytes());
  rows.emplace_back(closed_header("E000005", kZero, "20240201", "20240501", {{"202402", 10000}},
                            {{"20240301", "1R", -10000}}).bytes());
  // No aging takes these: another state, no closing month, closed before the
  // date from or after the cut-off, a part of another invoice.
  Record state = closed_header("X000001", kInsurer, "20240201", "20240501", {{"202402", 100}});
  state.put(n::ESTADO_NUM, "0");
  Record link = closed_header("X000005", kInsurer, "20240201", "20240501", {{"202402", 100}});
  link.put(n::FACTCAPIT_NUM, "B000001");
  for (const Record& r : {state, closed_header("X000002", kInsurer, "20240001", "20240501", {{"202402", 100}}),
                          closed_header("X000003", kInsurer, "20231231", "20240501", {{"202312", 100}}),
                          closed_header("X000004", kInsurer, "20240701", "20240501", {{"202402", 100}}), link})
    rows.emplace_back(r.bytes());
  const long long customers[] = {kInsurer, kProvider, kClaims, kPayer, kNamesake, kMerged};
  for (int k = 0; k < bulk; ++k) {
    const long long cents = 1000 + 9973LL * k % 5000000;
    const std::string filed = k % 7 == 0 ? "00000000" : date_of(kCutDay - (k * 37) % 2000);
    rows.emplace_back(closed_header("F" + digits(k, 6), customers[k % 6], "20240110", filed, {{"202401", cents}},
                              {{"20240201", k % 3 == 0 ? "3R" : "NC", -(cents / 3)}})
                          .bytes());
  }
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, rows);
  party(kInsurer, "EPS UNO", "21");
  party(kProvider, "IPS DOS \"LA MEJOR\"", "23");
  party(kClaims, "RECLAMOS TRES", "28");
  party(kPayer, "MISMO NOMBRE", "39");
  party(kNamesake, "MISMO NOMBRE", "39");
  party(kMerged, "GRUPO CUARENTA Y CUATRO", "44");
  party(kThirtyEight, "GRUPO TREINTA Y OCHO", "38");
  party(kZero, "CERO", "21");
  budget_item("14092000001", "RUBRO-21");
  budget_item("14093200002", "RUBRO-39-2");
  budget_item("13192000002", "RUBRO-38-6");
  control(kControl);
}

inline std::string trimmed(const json& v) { return std::string(trim(v.get<std::string>())); }
inline Decimal amount(const json& v) { return text_to_number(v.get<std::string>()); }

// The objects of a list answer (its lines after the page's status line).
inline json list_items(const Response& r, const char* key) {
  size_t at = r.body.find('\n');
  json j = json::parse(at == std::string::npos ? std::string() : r.body.substr(at + 1), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 2000);
  if (j.is_discarded() || !j.contains(key)) return json::array();
  return j[key];
}

// An object's values, trimmed, by key.
inline std::map<std::string, std::string> values_of(const json& item) {
  std::map<std::string, std::string> m;
  for (auto& [k, v] : item.items()) m[k] = trimmed(v);
  return m;
}

// "a|b|c" of any number of items.
inline std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (size_t i = 0; i < items.size(); ++i) s += (i ? "|" : "") + items[i];
  return s;
}

}  // namespace ips::test::activity
