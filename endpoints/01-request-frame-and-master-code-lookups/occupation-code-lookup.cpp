// occupation-code-lookup: the occupation name by its 4-digit code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-ocupaciones.h"

namespace {
using namespace ips;

const Lookup kLookup{&rec::ARCHIVO_OCUPACIONES, "PROG\\DATOS\\KQ-ARCHOCU.DAT", false, 70, {{rec::ocupaciones::NOMBRE}}};
const Endpoint kEndpoint = lookup_endpoint("occupation-code-lookup-legacy", kLookup, 4, true, kLegacyBuild);
}  // namespace

IPS_MODULE(kEndpoint)
