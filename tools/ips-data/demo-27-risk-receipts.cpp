// Demo records of the risk-bill receipts: the shared correspondence file
// (empty: its records come from outside the system) that every receipt
// posting opens, so that a receipt of the demo company answers its payee.
#include "records/archivo-correspon.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

void risk_receipts(Writer& w) { w.create(Writer::data(rec::ARCHIVO_CORRESPON.default_name), rec::ARCHIVO_CORRESPON); }

}  // namespace
IPS_DEMO_STEP("27-risk-receipts", risk_receipts);
}  // namespace ips::demo
