// Demo tariff tables: the tariff "01" with entries of every liquidation form
// in the three service groups, the tariff "IS" (whole pesos) and a few
// entries of "SO", so that loads, increases and copies answer something.
#include "records/archivo-tablas.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

struct Entry {
  const char* key;  // tariff, type, service code
  const char* description;
  int form;
  const char* amount;  // 14 digits, two of them decimals
  const char* division;
};

void tariffs(Writer& w) {
  namespace t = rec::tablas;
  const std::string file = Writer::company(rec::ARCHIVO_TABLAS.default_name);
  if (!w.create(file, rec::ARCHIVO_TABLAS)) return;
  for (Entry e : {Entry{"013871121", "RADIOGRAFIA DE TORAX", 3, "00000004550000", "01"},
                  Entry{"013881201", "ECOGRAFIA DE ABDOMEN TOTAL", 3, "00000008725000", "01"},
                  Entry{"015890201", "CONSULTA MEDICINA GENERAL", 3, "00000002500000", "02"},
                  Entry{"015890301", "*CONSULTA DE CONTROL", 3, "00000001505000", "02"},
                  Entry{"012902210", "HEMOGRAMA IV", 1, "00000000001250", "03"},
                  Entry{"011871121", "RX TORAX EN CIRUGIA", 2, "00000000001500", "01"},
                  Entry{"014890201", "CONSULTA DOMICILIARIA", 4, "00000000000150", "02"},
                  Entry{"IS5890201", "CONSULTA MEDICINA GENERAL", 3, "00000001290400", "02"},
                  Entry{"IS2902210", "HEMOGRAMA IV", 3, "00000000880000", "03"},
                  Entry{"SO5890201", "CONSULTA SOAT", 3, "00000003100000", "02"}}) {
    Record r(rec::ARCHIVO_TABLAS);
    r.initialize();
    r.put(t::LLAVE, e.key);
    r.put(t::DESCRIPTAB, e.description);
    r.set(t::FORMA_LIQ, e.form);
    r.put(t::MONTO, e.amount);
    r.put(t::DIVTAB, e.division);
    r.put(t::CONC_EXT, std::string("CONCEPTO DE ") + e.description);
    r.put(t::OPERTAB, kOperator);
    r.put(t::FECHATAB, "20240115");
    w.put(file, rec::ARCHIVO_TABLAS, r);
  }
}

}  // namespace
IPS_DEMO_STEP("06-tariffs", tariffs);
}  // namespace ips::demo
