// Demo records of the electronic-invoice dispatches: a dispatch of the demo
// invoice to its payer, so that the dispatch screen and the status list
// answer something.
#include "records/archivo-elecenvios.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void dispatches(Writer& w) {
  namespace el = rec::elecenvios;
  Record r(rec::ARCHIVO_ELECENVIOS);
  r.initialize();
  r.put(el::NUMERO, "000002");
  r.set(el::NIT, 800130907LL);
  r.put(el::PERIODO, "202012");
  r.put(el::FECHA, "20201231");
  r.put(el::factura(1), "A000041");
  r.put(el::OBSERV, "ENVIO DE DICIEMBRE");
  r.put(el::OPER_CRE, "ADMI");
  r.put(el::FECHA_CRE, "201231");
  r.set(el::CANT_CARP, 1);
  r.set(el::CANT_FOL, 12);
  r.put(el::MINI, "N");
  r.put(el::SOAT, "N");
  w.put(Writer::company(rec::ARCHIVO_ELECENVIOS.default_name), rec::ARCHIVO_ELECENVIOS, r);
}

}  // namespace

IPS_DEMO_STEP("34-einvoice-dispatches", dispatches);

}  // namespace ips::demo
