// The masters of the electronic-invoice benchmarks: the invoice A000900 of
// payer 800130907 (5th to 20th March 2024), the prefix "A" with its
// resolution, the payer and the specialty "001".
#pragma once

#include <string>
#include <string_view>

#include "bench/bench_root.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-terceros.h"

namespace ips::bench {

// `patient_id` on the header when not empty.
inline void lay_e_bill_masters(std::string_view patient_id = {}) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, "A000900");
  h.set(rec::numeracion::NIT_NUM, 800130907LL);
  if (!patient_id.empty()) h.put(rec::numeracion::IDPAC_NUM, patient_id);
  h.put(rec::numeracion::FECHA_ING, "20240305");
  h.put(rec::numeracion::FECHA_RET, "20240320");
  put_records(company_file(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
  Record p(rec::ARCHIVO_PREFIJOS);
  p.initialize();
  p.put(rec::prefijos::PREFIJO(1), "A");
  p.put(rec::prefijos::RESOLUCION(1), "18760000001234");
  put_records(company_file(rec::ARCHIVO_PREFIJOS.default_name), rec::ARCHIVO_PREFIJOS, {std::string(p.bytes())});
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800130907LL);
  t.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA");
  put_records(company_file("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
  Record e(rec::ARCHIVO_ESPECIALIDAD);
  e.put(rec::especialidad::COD_ESP, "001");
  e.put(rec::especialidad::DESCRIP_ESP, "MEDICINA GENERAL");
  put_records(kDataRoot + rec::ARCHIVO_ESPECIALIDAD.default_name, rec::ARCHIVO_ESPECIALIDAD, {std::string(e.bytes())});
}

}  // namespace ips::bench
