// The FURIPS remittance file of the demo company, empty: the remittance
// editor writes into it but never makes it.
#include "records/archivo-envio-furips.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void remittance_file(Writer& w) {
  w.create(Writer::company(rec::ARCHIVO_ENVIO_FURIPS.default_name), rec::ARCHIVO_ENVIO_FURIPS);
}

}  // namespace

IPS_DEMO_STEP("50-furips-remittances", remittance_file);

}  // namespace ips::demo
