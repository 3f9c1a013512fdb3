// What the end-to-end tests of the contract re-pricing share: the price
// sources laid into the demo company (an agreement, tariff-table entries,
// articles, drug tariffs, stock balances), the company record's tax number,
// rates, minimum wage and warehouse scheme, and vouchers and headers of an
// invoice (tests/e2e/invoice_transfer_support.h).
#pragma once

#include <string>
#include <string_view>

#include "records/archivo-saldos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "records/tabla-medicamentos.h"
#include "tests/e2e/invoice_transfer_support.h"

namespace ips::test::repricing {

using namespace transfers;

inline const std::string kAgreements = demo::Writer::company("\\CONTROL\\KQ-ARCHTAR.DAT");
inline const std::string kEntries = demo::Writer::company("\\CONTROL\\KQ-TABLA.DAT");
inline const std::string kArticles = demo::Writer::company("\\CONTROL\\KQ-MAESART.DAT");
inline const std::string kDrugTariffs = demo::Writer::company("\\CONTROL\\KQ-TABMED.DAT");
inline const std::string kBalances = demo::Writer::company("\\CONTROL\\KQ-SALDO.DAT");
inline const std::string kCompanyFile = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
inline const std::string kSingleVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");

inline Decimal cents(long long c) { return Decimal(c, 2); }

// An agreement: table code and percentage (hundredths) of each class entry.
struct Agreement {
  std::string code = "C1";
  std::string table = "T1";           // every class entry's table code
  long long percent[10] = {0, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000};
  long long fee_base = 0;             // hundredths
  long long daily_wage = 0;           // hundredths
  char drug_method = '0';
  long long po = 10000, np = 10000, mo = 10000, other = 10000;
};
inline void put_agreement(const Agreement& a) {
  Record r(rec::ARCHIVO_TARIFAS);
  r.initialize();
  r.put(rec::tarifas::COD, a.code);
  for (int t = 1; t <= 9; ++t) {
    r.put(at(20 + 7 * t, 2), a.table);
    r.set(signed_digits(22 + 7 * t, 5, 2), cents(a.percent[t]));
  }
  r.set(unsigned_digits(2302, 11, 2), cents(a.fee_base));
  r.set(unsigned_digits(2379, 8, 2), cents(a.daily_wage));
  r.put(at(2387, 1), std::string(1, a.drug_method));
  r.set(signed_digits(2388, 5, 2), cents(a.po));
  r.set(signed_digits(2393, 5, 2), cents(a.np));
  r.set(signed_digits(2398, 5, 2), cents(a.mo));
  r.set(signed_digits(2403, 5, 2), cents(a.other));
  put_record(kAgreements, rec::ARCHIVO_TARIFAS, r.bytes());
}

// A tariff-table entry of table `table`, class `klass` and service `code`.
inline void put_entry(std::string_view table, char klass, std::string_view code, char form, long long amount,
                      char type = '0') {
  Record r(rec::ARCHIVO_TABLAS);
  r.initialize();
  r.put(rec::tablas::LLAVE, std::string(table) + klass + fit(code, 12));
  r.put(at(45, 1), std::string(1, form));
  r.set(signed_digits(46, 14, 2), cents(amount));
  r.put(at(108, 1), std::string(1, type));
  put_record(kEntries, rec::ARCHIVO_TABLAS, r.bytes());
}

// An article (17-character code) of tax class `tax`, its cost fields.
inline void put_article(std::string_view code, char tax, long long cost = 0, long long second = 0,
                        long long price = 0, long long unit_cost = 0) {
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  r.put(at(0, 18), "0" + std::string(code));
  r.put(at(179, 1), std::string(1, tax));
  r.set(unsigned_digits(194, 14, 2), cents(cost));
  r.set(signed_digits(249, 14, 2), cents(second));
  r.set(signed_digits(142, 14, 2), cents(price));
  r.set(unsigned_digits(6205, 14, 2), cents(unit_cost));
  put_record(kArticles, rec::MAESTRO_ARTICULOS, r.bytes());
}

inline void put_drug_tariff(std::string_view agreement, std::string_view code15, long long price,
                            std::string_view regulated = " ", long long limit = 0, long long up_to = 0,
                            long long above = 0) {
  Record r(rec::TABLA_MEDICAMENTOS);
  r.initialize();
  r.put(at(0, 17), std::string(agreement) + fit(code15, 15));
  r.set(signed_digits(17, 14, 2), cents(price));
  r.put(at(33, 1), regulated);
  r.set(signed_digits(34, 14, 2), cents(limit));
  r.set(signed_digits(48, 6, 2), cents(up_to));
  r.set(signed_digits(54, 6, 2), cents(above));
  put_record(kDrugTariffs, rec::TABLA_MEDICAMENTOS, r.bytes());
}

// A stock balance of the article in `warehouse`, under the third key part
// `lot` (nine blanks: the lotless balance).
inline void put_balance(std::string_view warehouse, std::string_view code17, long long quantity, long long value,
                        std::string_view lot = "         ") {
  Record r(rec::ARCHIVO_SALDOS);
  r.initialize();
  r.put(at(0, 32), std::string(warehouse) + "0" + std::string(code17) + std::string(lot));
  r.set(signed_digits(4000, 14, 2), cents(quantity));
  r.set(signed_digits(4014, 14, 2), cents(value));
  put_record(kBalances, rec::ARCHIVO_SALDOS, r.bytes());
}

// The company record's tax number, rates of the tax classes 1 to 3, monthly
// minimum wage and warehouse scheme.
inline void set_company(long long nit, int rate1, int rate2, int rate3, long long wage, char scheme = '3') {
  Record u(rec::ARCHIVO_USUARIOS);
  u.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  u.set(rec::usuarios::NIT, nit);
  u.set(signed_digits(432, 2, 0), rate1);
  u.set(signed_digits(434, 2, 0), rate2);
  u.set(signed_digits(436, 2, 0), rate3);
  u.set(signed_digits(608, 9, 0), wage);
  u.put(at(297, 1), std::string(1, scheme));
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(u.bytes())});
}

}  // namespace ips::test::repricing
