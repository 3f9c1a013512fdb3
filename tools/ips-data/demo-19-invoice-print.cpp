// Demo records of the invoice prints: the ATC classification of the demo
// medicines and the zones of the third parties (the header print of an
// invoice shows its payer's).
#include <tuple>
#include <utility>

#include "records/archivo-atc.h"
#include "records/archivo-zonas.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void atc_codes(Writer& w) {
  namespace a = rec::atc;
  for (auto [code, name, concentration] :
       {std::tuple{"N02BE01    ", "ACETAMINOFEN", "500 MG"}, std::tuple{"J01CA04    ", "AMOXICILINA", "500 MG"}}) {
    Record r(rec::ARCHIVO_ATC);
    r.initialize();
    r.put(a::CODIGO, code);
    r.put(a::DESCRIP, name);
    r.put(a::PRINCIPIO, name);
    r.put(a::CONCENTRADO, concentration);
    r.put(a::FORMA, "TABLETA");
    w.put(Writer::data(rec::ARCHIVO_ATC.default_name), rec::ARCHIVO_ATC, r);
  }
}

void zones(Writer& w) {
  for (auto [code, name] : {std::pair{"01", "ZONA CENTRO"}, std::pair{"02", "ZONA NORTE"}}) {
    Record r(rec::ARCHIVO_ZONAS);
    r.clear();
    r.put(rec::zonas::LLAVE, rec::zone_key(code));
    r.put(rec::zonas::DESCRIP, name);
    w.put(Writer::company(rec::ARCHIVO_ZONAS.default_name), rec::ARCHIVO_ZONAS, r);
  }
}

void invoice_print(Writer& w) {
  atc_codes(w);
  zones(w);
}

}  // namespace

IPS_DEMO_STEP("19-invoice-print", invoice_print);

}  // namespace ips::demo
