// Demo records of the integral-care packages: one package of the demo
// patient on the invoice of the demo vouchers, with two items.
#include "records/archivo-paquete-integral.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

namespace pq = rec::paquete_integral;

void packages(Writer& w) {
  Record p(rec::ARCHIVO_PAQUETE_INTEGRAL);
  p.initialize();
  p.set(pq::NUMERO, 1);
  p.set(pq::CLASE, 1);
  p.put(pq::FACTURA, "P000500");
  p.put(pq::CONVENIO, "IS");
  p.put(pq::CODIGO, "PAQ-CONSULTA");
  p.put(pq::OBSERVACION, "CONSULTA Y MEDICAMENTO");
  p.set(pq::VALOR, 60000LL);
  p.put(pq::PACIENTE, "1012345678");
  p.put(pq::OPER_CREA, "ADMI");
  p.put(pq::FECHA_CREA, "20240310");
  p.put(pq::OPER_MOD, "ADMI");
  p.put(pq::FECHA_MOD, "20240310");
  p.set(pq::ITEM_CLASE(1), 1);
  p.put(pq::ARTICULO(1), "890201");
  p.set(pq::CANTIDAD(1), 1);
  p.put(pq::PRECIO(1), "S");
  p.set(pq::ITEM_CLASE(2), 0);
  p.put(pq::ARTICULO(2), "PO0000000000101");
  p.set(pq::CANTIDAD(2), 10);
  p.put(pq::PRECIO(2), "N");
  w.put(Writer::company(rec::ARCHIVO_PAQUETE_INTEGRAL.default_name), rec::ARCHIVO_PAQUETE_INTEGRAL, p);
}

}  // namespace

IPS_DEMO_STEP("37-packages", packages);

}  // namespace ips::demo
