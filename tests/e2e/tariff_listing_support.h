// The tariff listings' test data on the demo root: the company record (its
// tax number, codes, minimum wage and account selector), the control record,
// a payer entity, and agreements, tariff-table entries, procedures, service
// groups and tariff names built field by field.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"

namespace ips::test::listing {

using nlohmann::json;

inline const std::string kTablas = demo::Writer::company(rec::ARCHIVO_TABLAS.default_name);
inline const std::string kTarifas = demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name);
inline const std::string kNombres = demo::Writer::company(rec::ARCHIVO_NOMBRE_TAR.default_name);
inline const std::string kGroups = demo::Writer::company(rec::ARCHIVO_GR_SER.default_name);
inline const std::string kCups = demo::Writer::data(rec::ARCHIVO_CUPS.default_name);
inline const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);
inline const std::string kCompanyRecord = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
inline const std::string kControl = demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT");

inline json parse(const Response& r) { return json::parse(latin1_to_utf8(r.body)); }
inline std::string s(const json& v) { return v.get<std::string>(); }

// The company record: tax number 900,123,456, department 11, municipality
// 001, the monthly minimum wage and the account selector.
inline void company(long long monthly_wage, std::string_view selector = "1") {
  std::vector<std::string> all = records_of(kCompanyRecord, rec::ARCHIVO_USUARIOS);
  Record r(rec::ARCHIVO_USUARIOS);
  r.assign(all.at(0));
  r.put(unsigned_digits(51, 9), "900123456");
  r.put(text(111, 2), "11");
  r.put(text(113, 3), "001");
  r.set(rec::usuarios::SALARIO_MINIMO, monthly_wage);
  r.put(rec::usuarios::TIPO_EMPRESA, selector);
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {std::string(r.bytes())});
}

// The control record of year `year` (two digits).
inline void control(int year) {
  Record r(rec::REGCONT);
  r.initialize();
  r.set(rec::regcont::ANO_CONTROL, 2000 + year);
  r.put(rec::regcont::FECHA_CONTROL, digits(year, 2) + "0315");
  write_records(kControl, rec::REGCONT, {std::string(r.bytes())});
}

inline std::string entity(std::string_view code) {
  Record r(rec::ARCHIVO_ENTIDADES);
  r.initialize();
  r.put(rec::entidades::CODIGO, code);
  r.put(rec::entidades::NOMBRE, "EPS DE PRUEBA");
  return std::string(r.bytes());
}

// An agreement: six slots "TT" with percentage digits "PPPPP".
struct Slot {
  std::string_view tariff;
  std::string_view percentage;  // five digits
};
inline std::string agreement(std::string_view code, std::string_view description, std::vector<Slot> slots) {
  namespace tar = rec::tarifas;
  Record r(rec::ARCHIVO_TARIFAS);
  r.initialize();
  r.put(tar::COD, code);
  r.put(tar::DESCRIP, description);
  for (int n = 1; n <= 6 && n <= static_cast<int>(slots.size()); ++n) {
    r.put(tar::CODTABTAR(n), slots[n - 1].tariff);
    r.put(tar::PORCTABTAR(n), slots[n - 1].percentage);
  }
  // Unit values 1,000.40, 500.30 and 250.90 (1,751 a point); group 5:
  // 3.50, 1.25, 2.00, 0.40 and 4.10 daily minimum wages.
  r.set(tar::FEE(30, 0), Decimal(100040, 2));
  r.set(tar::FEE(30, 1), Decimal(50030, 2));
  r.set(tar::FEE(30, 2), Decimal(25090, 2));
  const long long group5[] = {350, 125, 200, 40, 410};
  for (int k = 0; k < 5; ++k) r.set(tar::FEE(5, k), Decimal(group5[k], 2));
  return std::string(r.bytes());
}

// An entry: key (tariff, type, procedure), description, form, amount in
// hundredths, percentage slot, ledger account and equivalence code.
struct EntryData {
  std::string_view key;
  std::string_view description;
  int form = 3;
  long long amount = 0;
  std::string_view slot = " ";
  std::string_view account = "41050500001";
  std::string_view rips = "";
};
inline std::string entry(const EntryData& e) {
  namespace t = rec::tablas;
  Record r(rec::ARCHIVO_TABLAS);
  r.initialize();
  r.put(t::LLAVE, e.key);
  r.put(t::DESCRIPTAB, e.description);
  r.set(t::FORMA_LIQ, e.form);
  r.set(t::MONTO, Decimal(e.amount, 2));
  r.put(t::INCREM, e.slot);
  r.put(t::CTATAB, e.account);
  r.put(t::CODRIPSTAB, e.rips);
  return std::string(r.bytes());
}

inline std::string procedure(std::string_view code, std::string_view description, std::string_view mark = "1") {
  namespace c = rec::cups;
  Record r(rec::ARCHIVO_CUPS);
  r.initialize();
  r.put(c::LLAVE, code);
  r.put(c::DESCRIP, description);
  r.put(c::CTA_CONTAB_1, "41259500001");
  r.put(c::CTA_CONTAB_3, "48059500001");
  r.put(c::NIVEL, mark);
  return std::string(r.bytes());
}

inline std::string group(std::string_view code, std::string_view name, int percentage) {
  Record r(rec::ARCHIVO_GR_SER);
  r.initialize();
  r.put(rec::gr_ser::CODIGO, code);
  r.put(rec::gr_ser::DESCRIPCION, name);
  r.set(rec::gr_ser::PORCENTAJE, percentage);
  return std::string(r.bytes());
}

inline std::string tariff_name(std::string_view code, std::string_view name) {
  Record r(rec::ARCHIVO_NOMBRE_TAR);
  r.initialize();
  r.put(rec::nombre_tar::COD, code);
  r.put(rec::nombre_tar::DESCRIP, name);
  return std::string(r.bytes());
}

// A JSON member as a fixed-width list shows it.
inline std::string member(std::string_view key, std::string_view value, size_t width) {
  return "\"" + std::string(key) + "\":\"" + fit(value, width) + "\"";
}

}  // namespace ips::test::listing
