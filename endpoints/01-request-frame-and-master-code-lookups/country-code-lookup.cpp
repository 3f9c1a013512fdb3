// country-code-lookup: the country name of a RIPS country code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-paises-rips.h"

namespace {
using namespace ips;

const Lookup kLookup{&rec::ARCHIVO_PAISES_RIPS, "PROG\\DATOS\\KQ-PAIRIP.DAT", false, 70, {{rec::paises::NOMBRE}}};
const Endpoint kEndpoint = lookup_endpoint("country-code-lookup-legacy", kLookup, 3, false, kLegacyBuild);
}  // namespace

IPS_MODULE(kEndpoint)
