// Demo records of the invoice prints: the ATC classification of the demo
// medicines.
#include <tuple>

#include "records/archivo-atc.h"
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

}  // namespace

IPS_DEMO_STEP("19-invoice-print", atc_codes);

}  // namespace ips::demo
