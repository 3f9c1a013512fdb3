// The masters the posting benchmarks share: the bench payer and the service
// group that bills at 100 %, and the catalogues the postings open but the
// benchmarks leave empty.
#pragma once

#include <string>

#include "bench/bench_root.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-terceros.h"
#include "records/maestro-articulos.h"

namespace ips::bench {

// The payer 800111222 "EPS BENCH" of group 10, the company's only third party.
inline void put_bench_payer(const std::string& control) {
  Record payer(rec::ARCHIVO_TERCEROS);
  payer.initialize();
  payer.set(rec::terceros::NIT, 800111222LL);
  payer.put(rec::terceros::NOMBRE, "EPS BENCH");
  payer.set(rec::terceros::GRUPO, 10);
  put_records(control + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {std::string(payer.bytes())});
}

// Service group 89 at 100 % and the bench payer.
inline void put_group_and_payer(const std::string& control) {
  Record g(rec::ARCHIVO_GR_SER);
  g.initialize();
  g.put(rec::gr_ser::CODIGO, "89");
  g.set(rec::gr_ser::PORCENTAJE, 100);
  put_records(control + "KQ-GRUPOSER.DAT", rec::ARCHIVO_GR_SER, {std::string(g.bytes())});
  put_bench_payer(control);
}

// Empty professionals and articles of the company, empty procedures,
// specialties and restrictions of the data root.
inline void put_empty_catalogues(const std::string& control) {
  put_records(control + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, {});
  put_records(control + "KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, {});
  put_records(kDataRoot + "PROG\\DATOS\\KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, {});
  put_records(kDataRoot + "PROG\\DATOS\\KQ-ARCHESP.DAT", rec::ARCHIVO_ESPECIALIDAD, {});
  put_records(kDataRoot + "PROG\\DATOS\\KQ-ARCHREST.KQ", rec::ARCHIVO_RESTRICCION, {});
}

}  // namespace ips::bench
