// city-code-lookup: is this city code in ARCHIVO-CIUDAD, and what is its name?
// The older build answers the name alone, with the current frame's message record.
#include "frame/lookup.h"
#include "records/archivo-ciudad.h"

namespace {
using namespace ips;

const Lookup kLookup{&rec::ARCHIVO_CIUDAD, "PROG\\DATOS\\KQ-ARCHCIUD.DAT", false, 100,
                     kLegacyBuild ? std::vector<LookupField>{{rec::ciudad::NOMBRE}}
                                  : std::vector<LookupField>{{rec::ciudad::NOMBRE}, {rec::ciudad::CARACTER_31}}};
const Endpoint kEndpoint = lookup_endpoint("city-code-lookup-legacy", kLookup, 5, false, kLegacyBuild, true);
}  // namespace

IPS_MODULE(kEndpoint)
