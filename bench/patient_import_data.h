// The data of the patient import benchmarks: the invoice-detail lines of the
// import file, the patients on file before it and the invoice headers its
// "FVC" lines update.
#pragma once

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "vocabulary/record.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"

namespace ips::bench {

// Line `i` of the import file: patient 70000000 + i, of invoice header
// i mod `headers` + 1.
inline std::string detail_line(int i, int headers) {
  std::string l = "1,FE," + std::string(i % 5 == 0 ? "FVC" : "FV") + "," + digits(i % headers + 1, 6) +
                  ",20210426,001,CC," + std::to_string(70000000 + i) + ",1985-0" + std::to_string(1 + i % 9) +
                  "-1" + std::to_string(i % 10) + ",11,001,NOMBRE" + std::to_string(i) + ",SEGUNDO,APELLIDO" +
                  std::to_string(i) + ",OTRO," + (i % 2 ? "M" : "F");
  for (int f = 17; f <= 38; ++f) l += ",0";
  return l;
}

// The `i`th patient on file: the patient of line 2 * i.
inline std::string patient_on_file(int i) {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, digits(70000000 + 2 * i, 15));
  p.put(rec::pacientes::NOMBRE, "ANTERIOR");
  p.put(rec::pacientes::NACIM, "19700101");
  return std::string(p.bytes());
}

// The patients on file: the even ones of the lines, `count` of them.
inline std::vector<std::string> patients_on_file(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(patient_on_file(i));
  return out;
}

// The invoice headers "A000001" to the `count`th.
inline std::vector<std::string> import_headers(int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE, "A" + digits(i, 6));
    out.emplace_back(h.bytes());
  }
  return out;
}

}  // namespace ips::bench
