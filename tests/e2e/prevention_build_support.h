// What the tests of the Resolution 4505 build share: the company's one
// payer, its patients, the empty clinical records the routines read, and a
// fixture that lays the eight class files from a set of vouchers and builds
// a month over HTTP.
#pragma once

#include <string>
#include <vector>

#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test::prevention_build {

inline const std::string kClinicalData = "\\\\DEMO\\DATOS\\PROG\\DATOS\\";

// The payer 0800111222 (group 01, entity EPS001) and an empty births file.
inline void lay_payer() {
  write_records(statutory::kBirths, rec::ARCHIVO_NACIMIENTOS, {});
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.put(rec::terceros::NIT, "0800111222");
  t.put(rec::terceros::GRUPO, "01");
  t.put(rec::terceros::ENTIDAD, "EPS001");
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
}

// Patients of the city 05001 and the insurer EPS777.
struct Person {
  std::string id, birth, sex;
};
inline void lay_people(const std::vector<Person>& people) {
  std::vector<std::string> out;
  for (const Person& x : people) {
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, x.id);
    p.put(rec::pacientes::NACIM, x.birth);
    p.put(rec::pacientes::SEXO, x.sex);
    p.put(rec::pacientes::CIUDAD, "05001");
    p.put(rec::pacientes::EPS, "EPS777");
    out.push_back(std::string(p.bytes()));
  }
  write_records(statutory::kPatients, rec::ARCHIVO_PACIENTES, out);
}

// The folios, and the evolution notes of the vouchers' year (2024) and of
// the clock's, that the history lookups open, empty.
inline void lay_empty_clinical_records() {
  write_records(kClinicalData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, {});
  write_records(kClinicalData + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, {});
  write_records(kClinicalData + "KQ-HCEVO" + statutory::clock_year().substr(2, 2) + ".S17", rec::EVOLUCION_HISTORIA, {});
}

// The fixture of the build's tests: the class files laid from a set of
// vouchers and the build of a month.
class PreventionBuildTest : public DemoTest {
 protected:
  // Every class file laid anew with the vouchers of its digit.
  static void lay(const std::vector<Record>& vouchers) {
    for (char d = '0'; d <= '7'; ++d) {
      std::vector<std::string> of;
      for (const Record& v : vouchers)
        if (v.bytes()[2] == d) of.push_back(std::string(v.bytes()));
      write_records(statutory::voucher_file(d), rec::FACTURA_SERVICIOS, of);
    }
  }
  // The build of the month `month` (YYYYMM), all branches, not split.
  static Response build_month(const std::string& month = "202403") {
    return post("prevention-report-build", {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
                                            {"fecha_ini", month + "01"},
                                            {"fecha_fin", month + "31"},
                                            {"separar", "N"},
                                            {"sucursal", "**"},
                                            {"telesalud", "N"}});
  }
};

}  // namespace ips::test::prevention_build
