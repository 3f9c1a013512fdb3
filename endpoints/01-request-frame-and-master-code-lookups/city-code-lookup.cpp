// city-code-lookup: is this city code in ARCHIVO-CIUDAD, and what is its name?
// The older build answers the name alone.
#include "frame/lookup.h"
#include "records/archivo-ciudad.h"

namespace {
using namespace ips;

#ifdef IPS_LEGACY
const Lookup kLookup{&rec::ARCHIVO_CIUDAD, "PROG\\DATOS\\KQ-ARCHCIUD.DAT", false, 100, {{rec::ciudad::NOMBRE}}};
#else
const Lookup kLookup{&rec::ARCHIVO_CIUDAD, "PROG\\DATOS\\KQ-ARCHCIUD.DAT", false, 100,
                     {{rec::ciudad::NOMBRE}, {rec::ciudad::CARACTER_31}}};
#endif

void work(Request& req) { run_lookup(req, kLookup); }

#ifdef IPS_LEGACY
const Endpoint kEndpoint{"city-code-lookup-legacy", lookup_items(5, false), 0, 1, lookup_frame(true, true), work};
#else
const Endpoint kEndpoint{"city-code-lookup-legacy", lookup_items(5, false), 0, 1, lookup_frame(false), work};
#endif
}  // namespace

IPS_MODULE(kEndpoint)
