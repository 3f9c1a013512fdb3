// What the tests of the Resolution 4505 build share: the company's one
// payer, its patients, the empty clinical records the routines read, the
// changes a test makes to a voucher, and a fixture that lays the eight class
// files from a set of vouchers and builds a month over HTTP.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "records/tablas-oms.h"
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
// the clock's (statutory::kClock), that the history lookups open, and the
// growth reference table of the pregnant vouchers, empty.
inline void lay_empty_clinical_records() {
  write_records(kClinicalData + "KQ-TABOMS.DAT", rec::TABLAS_OMS, {});
  write_records(kClinicalData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, {});
  write_records(kClinicalData + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, {});
  write_records(statutory::kClockYearEvolutions, rec::EVOLUCION_HISTORIA, {});
}

// A birth record of the births file: its key and date, the mother, and the
// first child's weight (grams) and length (centimetres).
inline std::string birth(std::string_view key, std::string_view mother, std::string_view date, std::string_view weight,
                         std::string_view length) {
  namespace n = rec::nacimientos;
  Record b(rec::ARCHIVO_NACIMIENTOS);
  b.initialize();
  b.put(n::LLAVE, key);
  b.put(n::FECHA, date);
  b.put(n::ID_MADRE, mother);
  b.put(n::PESO_NAC(1), weight);
  b.put(n::TALLA_NAC(1), length);
  return std::string(b.bytes());
}

// A change a test makes to a voucher before it is laid: a field put, a
// drugstore article on a line, a diagnosis, the age at attention (its unit
// and value), the service date, several changes in order, a pregnancy.
using Change = std::function<void(Record&)>;

inline Change put(const Field& field, std::string_view value) {
  return [field, v = std::string(value)](Record& r) { r.put(field, v); };
}
inline Change drug(int n, std::string_view a) {
  return [n, a = std::string(a)](Record& r) { r.put(statutory::f::ART(n), statutory::article(a)); };
}
inline Change diagnosis(int n, std::string_view d) { return put(statutory::f::COD_DIAG_ESTAD(n), d); }
inline Change aged(std::string_view unit, std::string_view number) {
  return [u = std::string(unit), n = std::string(number)](Record& r) {
    r.put(statutory::f::UNID_EDAD_ELAB, u);
    r.put(statutory::f::VLR_EDAD_ELAB, n);
  };
}
inline Change on(std::string_view date) { return put(statutory::f::FECHA_ING_ESTAD, date); }
inline Change all(std::vector<Change> changes) {
  return [changes](Record& r) {
    for (const Change& c : changes) c(r);
  };
}
inline const Change kPregnant = put(statutory::f::EMBAR_ESTAD, "1");

// The patient's one folio "01000001" of `date` with its creatinine value,
// and the folio's haemoglobin detail ("4040") holding `haemoglobin`, in the
// detail file of the patient's last digit.
inline void lay_folio(std::string_view patient, std::string_view date, std::string_view creatinine,
                      std::string_view haemoglobin) {
  namespace h = rec::historia_clinica;
  Record folio(rec::HISTORIA_CLINICA);
  folio.initialize();
  folio.put(h::ID_PACIENTE, patient);
  folio.put(h::FOLIO, "01000001");
  folio.put(h::DATE, date);
  folio.put(h::CREATININE, creatinine);
  write_records(kClinicalData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, {std::string(folio.bytes())});
  Record detail(rec::HISTORIA_DETALLADA);
  detail.initialize();
  detail.put(rec::historia_detallada::LLAVE, std::string(folio.get(h::LLAVE)) + "4040");
  detail.put(rec::historia_detallada::BODY, haemoglobin);
  write_records(kClinicalData + "KQ-HCDETA-" + patient.back() + ".S17", rec::HISTORIA_DETALLADA,
                {std::string(detail.bytes())});
}

// The fixture of the build's tests: a host on the clock statutory::kClock,
// the class files laid from a set of vouchers, the build over HTTP and the
// build of a month.
class PreventionBuildTest : public DemoTest {
 public:
  static void SetUpTestSuite() { start_build(); }

 protected:
  // The suite's host on the clock statutory::kClock, with settings of its own.
  static void start_build(std::vector<std::pair<std::string, std::string>> settings = {}) {
    settings.emplace_back("test-clock", statutory::kClock);
    start_demo({.settings = std::move(settings)});
  }
  // Every class file laid anew with the vouchers of its digit.
  static void lay(const std::vector<Record>& vouchers) {
    for (char d = '0'; d <= '7'; ++d) {
      std::vector<std::string> of;
      for (const Record& v : vouchers)
        if (v.bytes()[2] == d) of.push_back(std::string(v.bytes()));
      write_records(statutory::voucher_file(d), rec::FACTURA_SERVICIOS, of);
    }
  }
  // A build of the work file: `module` is the first layout's
  // "prevention-report-build" or the 2021 layout's "prevention-report-revised";
  // the period, split by branch ("S") or not, the branch ("**": all) and the
  // telehealth choice.
  static Response post_build(const char* module, std::string_view start = "20240301",
                             std::string_view end = "20240331", std::string_view separate = "N",
                             std::string_view branch = "**", std::string_view telehealth = "N") {
    return post(module, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
                         {"fecha_ini", std::string(start)},
                         {"fecha_fin", std::string(end)},
                         {"separar", std::string(separate)},
                         {"sucursal", std::string(branch)},
                         {"telesalud", std::string(telehealth)}});
  }
  // The build of the month `month` (YYYYMM), all branches, not split.
  static Response build_month(const std::string& month = "202403") {
    return post_build("prevention-report-build", month + "01", month + "31");
  }
};

}  // namespace ips::test::prevention_build
