// Demo records of the older billing lookups: the discharge order that the
// demo invoice A000041 names, so that capitation-contract-lookup answers
// its date.
#include "records/archivo-orden-salida.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void billing_lookups(Writer& w) {
  Record o(rec::ARCHIVO_ORDEN_SALIDA);
  o.initialize();
  o.put(rec::orden_salida::LLAVE, "S000000041");
  o.put(rec::orden_salida::FECHA_SAL, "20240312");
  w.put(Writer::company(rec::ARCHIVO_ORDEN_SALIDA.default_name), rec::ARCHIVO_ORDEN_SALIDA, o);
}

}  // namespace
IPS_DEMO_STEP("39-billing-lookups", billing_lookups);
}  // namespace ips::demo
