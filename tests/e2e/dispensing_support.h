// What the dispensing reports' tests share: service vouchers laid in the
// class files, patients of a sex, city and regime.
#pragma once

#include <string>
#include <vector>

#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"

namespace ips::test::dispensing_test {

namespace f = rec::factura_servicios;
namespace pa = rec::pacientes;

// The class character picks the file: '5' gives \CONTROL\KQ-FACSA-5.DAT in the company's folder.
inline std::string class_file(char cls) { return demo::Writer::company("\\CONTROL\\KQ-FACSA-" + std::string(1, cls) + ".DAT"); }
inline const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);

// Amounts are whole hundredths, so 200 with 100000 means a quantity of 2.00 and a value of
// 1000.00.
struct VoucherLine {
  std::string code;  // 17 characters: group 2, number 13, part 2
  long long quantity_hundredths, value_hundredths;
  std::string warehouse = "";
};

// A test overrides just the members it is about; left alone, they describe one complete voucher of
// class 5 with a single line.
struct Voucher {
  char cls = '5';
  std::string number = "000001", date = "20240305", invoice = "A000001", patient = "P1", age = "A030",
              cost_centre = "AB  ", specialty = "001", pregnancy = " ", repeat = " ";
  long long payer = 800130907, discount_hundredths = 0, reinvoiced = 0;
  std::vector<VoucherLine> lines = {{"0112345           ", 200, 100000}};
  void lay() const {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    // The key is "01", the class and the number, "015000001" by default, so vouchers of one class
    // need different numbers to have different keys.
    v.put(f::LLAVE, "01" + std::string(1, cls) + number);
    v.put(f::FECHA, date);
    v.put(f::FACTURA, invoice);
    v.set(f::NIT, payer);
    v.put(f::ID_HISTORIA, patient);
    // The vector counts from 0 and the record's line fields from 1, hence n + 1.
    for (size_t n = 0; n < lines.size(); ++n) {
      v.put(f::ART(static_cast<int>(n + 1)), lines[n].code);
      v.put(f::ALM(static_cast<int>(n + 1)), lines[n].warehouse);
      v.set(f::CANT(static_cast<int>(n + 1)), Decimal(lines[n].quantity_hundredths, 2));
      v.set(f::VLR(static_cast<int>(n + 1)), Decimal(lines[n].value_hundredths, 2));
    }
    v.set(f::VALOR_DES_CON_SIGNO, Decimal(discount_hundredths, 2));
    // Passed as a whole number, unlike the discount above it, which is scaled from hundredths.
    v.set(f::REFACTURA_CON_SIGNO, reinvoiced);
    v.put(f::COSTO, cost_centre);
    v.put(f::ESPEC_ELAB, specialty);
    v.put(f::EDAD_ELAB, age);
    v.put(f::EMBAR_ESTAD, pregnancy);
    v.put(f::REPETID_ESTAD, repeat);
    // The same cls names the file and stands in the key, so the two agree.
    put_record(class_file(cls), rec::FACTURA_SERVICIOS, v.bytes());
  }
};

// Give it the id a Voucher holds in patient ("P1" by default) so that the voucher's patient has a
// record.
inline void lay_patient(std::string_view id, std::string_view sex, std::string_view city, std::string_view surname,
                        long long mammography = 0, std::string_view regime = "C") {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(pa::COD, id);
  p.put(pa::_1ER_APEL, surname);
  p.put(pa::_1ER_NOM, "NOMBRE");
  p.put(pa::SEXO, sex);
  p.put(pa::CIUDAD, city);
  p.set(pa::ULT_MAMO_ANO, mammography);
  p.put(pa::TIPO, regime);
  put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
}

}  // namespace ips::test::dispensing_test
