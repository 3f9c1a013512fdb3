// The company files the posting demos share.
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {

// `control` is joined to each file name as it stands, so it must end with its own path separator.
// Every file of the company is written under that one prefix.
void put_posting_company(Writer& w, const std::string& control, const char* name, long long nit,
                         const char* parties, int control_year) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(rec::usuarios::LLAVE, name);
  c.set(rec::usuarios::NIT, nit);
  c.put(rec::usuarios::TIPO_EMPRESA, "3");
  c.put(rec::usuarios::DIVIDE_HONORARIOS, "S");
  c.put(rec::usuarios::ARCHIVO_TERCEROS, parties);
  w.put(control + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, c);
  Record r(rec::REGCONT);
  r.initialize();
  // Zero means no control year is given: the field then keeps what initialize() left in it.
  if (control_year != 0) r.set(rec::regcont::ANO_CONTROL, control_year);
  r.put(rec::regcont::FECHA_CONTROL, "240315");
  w.put(control + "KQ-REGCONT.DAT", rec::REGCONT, r);
  // No record is put in the movement file, so it has to be created explicitly; put() makes a
  // missing file only when it has a record to write.
  w.create(control + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO);
  Record tar(rec::ARCHIVO_TARIFAS);
  tar.initialize();
  tar.put(rec::tarifas::COD, "01");
  // Entries count from 1 up to and including kEntries, so the first holds "I1" and the second
  // "I2".
  for (int k = 1; k <= rec::tarifas::kEntries; ++k) tar.put(rec::tarifas::CODTABTAR(k), "I" + std::to_string(k));
  w.put(control + "KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, tar);
}

void put_posting_parties(Writer& w, const std::string& control) {
  // Each call writes one party into the same file under `control`, with the NIT and group as
  // numbers.
  auto party = [&](long long nit, const char* name, int group) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, nit);
    t.put(rec::terceros::NOMBRE, name);
    t.set(rec::terceros::GRUPO, group);
    w.put(control + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, t);
  };
  party(800130907LL, "EPS SALUD TOTAL", 10);
  party(79111222LL, "LOPEZ RUIZ ANA", 1);
}

}  // namespace ips::demo
