// Demo records of the electronic invoice: two remittances, an empty
// signature file and one electronic dispatch of the demo invoice.
#include <tuple>

#include "records/archivo-elecenvios.h"
#include "records/archivo-envios.h"
#include "records/archivo-firma.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

// Stores remittances and an electronic dispatch that all point at invoice A000041, so one invoice
// can be found through either file. The two functions are separate steps that share no records.
void remittances(Writer& w) {
  namespace e = rec::envios;
  for (auto [number, date, invoice] :
       {std::tuple{"000001", "20210315", "A000041"}, std::tuple{"000002", "20210420", "A000041"}}) {
    // A fresh record for each pass keeps fields of the first remittance out of the second.
    Record r(rec::ARCHIVO_ENVIOS);
    r.initialize();
    r.put(e::NUMERO, number);
    r.put(e::FECHA, date);
    r.put(e::factura(1), invoice);
    w.put(Writer::company(rec::ARCHIVO_ENVIOS.default_name), rec::ARCHIVO_ENVIOS, r);
  }
}

void dispatches(Writer& w) {
  namespace el = rec::elecenvios;
  Record r(rec::ARCHIVO_ELECENVIOS);
  r.initialize();
  r.put(el::NUMERO, "000001");
  r.put(el::FECHA, "20210415");
  r.put(el::factura(1), "A000041");
  w.put(Writer::company(rec::ARCHIVO_ELECENVIOS.default_name), rec::ARCHIVO_ELECENVIOS, r);
  // Created without rows, so a reader finds the file but no signature in it.
  w.create(Writer::company(rec::ARCHIVO_FIRMA.default_name), rec::ARCHIVO_FIRMA);
}

}  // namespace

IPS_DEMO_STEP("20-electronic-invoice", remittances);
// Neither step reads what the other writes, so their order does not matter.
IPS_DEMO_STEP("20-electronic-invoice-dispatches", dispatches);

}  // namespace ips::demo
