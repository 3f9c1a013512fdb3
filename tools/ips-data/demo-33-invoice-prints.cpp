// Demo records of the signed invoice print: the company's signature record.
#include "records/archivo-firma1.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void signatures(Writer& w) {
  Record r(rec::ARCHIVO_FIRMA1);
  r.initialize();
  r.put(rec::firma1::ID_GERENTE, "0079123456");
  r.put(rec::firma1::ID_GLOSAS, "0052987654");
  r.put(rec::firma1::FIRMA_FACTURA, "S");
  w.put(Writer::company(rec::ARCHIVO_FIRMA1.default_name), rec::ARCHIVO_FIRMA1, r);
}

}  // namespace

IPS_DEMO_STEP("33-invoice-prints", signatures);

}  // namespace ips::demo
