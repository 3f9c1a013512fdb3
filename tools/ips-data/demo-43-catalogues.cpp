// Demo records of the diagnosis and drug catalogues: the access routes (the
// diagnoses, ATC medicines, formulary entry and drug equivalence of the demo
// come with the steps of the subsystems that read them first).
#include <utility>

#include "records/archivo-via-acceso.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void catalogues(Writer& w) {
  for (auto [code, name] : {std::pair{"01", "ORAL"}, std::pair{"02", "INTRAVENOSA"}, std::pair{"03", "INTRAMUSCULAR"},
                            std::pair{"04", "SUBCUTANEA"}, std::pair{"05", "TOPICA"}}) {
    Record r(rec::ARCHIVO_VIA_ACCESO);
    r.clear();
    r.put(rec::via_acceso::CODIGO, code);
    r.put(rec::via_acceso::NOMBRE, name);
    w.put(Writer::data(rec::ARCHIVO_VIA_ACCESO.default_name), rec::ARCHIVO_VIA_ACCESO, r);
  }
}

}  // namespace

IPS_DEMO_STEP("43-diagnosis-and-drug-catalogues", catalogues);

}  // namespace ips::demo
