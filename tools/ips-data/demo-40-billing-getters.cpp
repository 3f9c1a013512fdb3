// Demo records of the billing getters: the installation's menu options, and
// the printer settings of workstation 001 (warehouse selector 01).
#include <tuple>

#include "records/archivo-opciones.h"
#include "records/archivo-printer.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void menu_options(Writer& w) {
  namespace o = rec::opciones;
  for (auto [key, name, program] : {std::tuple{"01", "ADMISIONES", "ADM101"}, std::tuple{"0101", "FACTURACION", "FAC101"},
                                    std::tuple{"0102", "CARTERA", "CAR101"}}) {
    Record r(rec::ARCHIVO_OPCIONES);
    r.clear();
    r.put(o::LLAVE, key);
    r.put(o::NOMBRE, name);
    r.put(o::PROGRAMA, program);
    w.put(Writer::data(rec::ARCHIVO_OPCIONES.default_name), rec::ARCHIVO_OPCIONES, r);
  }
  Record printer(rec::ARCHIVO_PRINTER);
  printer.clear();
  printer.put(rec::printer::UBICACION, "01");
  w.put(Writer::data("PROG\\DATOS\\PRINTER-001.kq"), rec::ARCHIVO_PRINTER, printer);
}

}  // namespace

IPS_DEMO_STEP("40-billing-getters", menu_options);

}  // namespace ips::demo
