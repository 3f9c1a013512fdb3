// What the morbidity report tests share: vouchers laid in the eight class
// files of the demo company, patients and diagnoses of their own, and the
// edited counts of a band table.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "records/archivo-ciudad.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-envios.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/factura-servicios.h"
#include "tests/e2e/catalogue_list_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test::morbidity {

namespace fs = rec::factura_servicios;
namespace p = rec::pacientes;

inline const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
inline const std::string kProfessionals = demo::Writer::company("\\CONTROL\\KQ-ARCHPROF.DAT");
inline const std::string kDiagnoses = demo::Writer::data(rec::ARCHIVO_ENFERMEDAD.default_name);
inline const std::string kCities = demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name);
inline const std::string kRemittances = demo::Writer::company(rec::ARCHIVO_ENVIOS.default_name);

inline std::string class_file(char digit) { return demo::Writer::company(voucher_class_relative(digit)); }

struct V {
  std::string key;       // 9: branch, class, number
  std::string date;      // YYYYMMDD
  std::string patient;   // 15
  std::string age = "A034";
  std::vector<std::string> diagnoses = {};
  std::string unit = "02";
  std::string invoice = "A000001";
  std::vector<std::string> lines = {};  // the first two characters of lines 1 to 3
  std::string doctor = "0000000001";
  long long nit = 800100100;
  std::string staff = "1";
  std::string cost = "C1  ";
};

inline Record voucher(const V& v) {
  Record r(rec::FACTURA_SERVICIOS);
  r.initialize();
  r.put(fs::LLAVE, v.key);
  r.put(fs::FECHA, v.date);
  r.put(fs::FACTURA, v.invoice);
  r.set(fs::NIT, v.nit);
  r.put(fs::ID_HISTORIA, v.patient);
  r.put(fs::EDAD_ELAB, v.age);
  for (size_t k = 0; k < v.diagnoses.size(); ++k) r.put(fs::COD_DIAG_ESTAD(static_cast<int>(k) + 1), v.diagnoses[k]);
  r.put(fs::UNSERV, v.unit);
  for (size_t n = 0; n < v.lines.size(); ++n) r.put(fs::ART(static_cast<int>(n) + 1), v.lines[n] + "0101");
  r.put(fs::MED_OTR, v.doctor);
  r.put(fs::PERSONAL_ELAB, v.staff);
  r.put(fs::COSTO, v.cost);
  r.put(fs::ESPEC_ELAB, "320");
  return r;
}

// Replaces the eight class files with these vouchers, each in the file of
// its key's class.
inline void lay(const std::vector<V>& vouchers) {
  std::vector<std::vector<std::string>> files(8);
  for (const V& v : vouchers) files.at(voucher_class_digit(v.key) - '0').push_back(std::string(voucher(v).bytes()));
  for (char d = '0'; d <= '7'; ++d) write_records(class_file(d), rec::FACTURA_SERVICIOS, files[d - '0']);
}

inline void patient(std::string_view id, std::string_view sex, std::string_view city, std::string_view type,
             std::string_view entity) {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(p::COD, id);
  r.put(p::SEXO, sex);
  r.put(p::CIUDAD, city);
  r.put(p::TIPO, type);
  r.put(p::EPS, entity);
  put_record(kPatients, rec::ARCHIVO_PACIENTES, r.bytes());
}

inline void diagnosis(std::string_view key5, std::string_view name) {
  Record r(rec::ARCHIVO_ENFERMEDAD);
  r.initialize();
  r.put(rec::enfermedad::LLAVE, key5);
  r.put(rec::enfermedad::NOMBRE, name);
  put_record(kDiagnoses, rec::ARCHIVO_ENFERMEDAD, r.bytes());
}

// Patients of the tests: P1 male of Bogota (C, EPS001), P2 female of
// Medellin (S, EPS002), P3 female of blank type (EPS001); P9 is not on file.
inline const std::string P1 = "000000000000001", P2 = "000000000000002", P3 = "000000000000003";
inline const std::string P9 = "000000000000009";

// The edited counts of a "TABLA_LN": per band its male and other count.
inline std::string tabla(int bands, const std::vector<std::array<int, 3>>& cells) {
  std::vector<long long> men(bands), women(bands);
  for (auto [band, m, w] : cells) {
    men[band - 1] += m;
    women[band - 1] += w;
  }
  auto c = [](long long n) { return n == 0 ? std::string(7, ' ') : fit(std::string(7 - std::to_string(n).size(), ' ') + std::to_string(n), 7); };
  std::string t;
  for (int b = 0; b < bands; ++b) t += c(men[b]) + "," + c(women[b]) + ",";
  return t;
}
inline std::string seven(long long n) { return n == 0 ? blanks(7) : fit(std::string(7 - std::to_string(n).size(), ' ') + std::to_string(n), 7); }

// The patients P1 to P3, the diagnoses J00X and A09X, professional 1 of
// type "2".
inline void lay_masters() {
  patient(P1, "M", "11001", "C", "EPS001");
  patient(P2, "F", "05001", "S", "EPS002");
  patient(P3, "F", "11001", " ", "EPS001");
  diagnosis("2J00X", "RINOFARINGITIS AGUDA");
  diagnosis("2A09X", "DIARREA Y GASTROENTERITIS");
  Record prof(rec::ARCHIVO_PROFESIONALES);
  prof.initialize();
  prof.set(rec::profesionales::IDENTIFICACION, 1LL);
  prof.put(rec::profesionales::ATIENDE, "2");
  put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, prof.bytes());
}

}  // namespace ips::test::morbidity
