// country-code-lookup: the country name of a RIPS country code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-paises-rips.h"

namespace {
using namespace ips;

#ifdef IPS_LEGACY
constexpr bool kLegacy = true;
#else
constexpr bool kLegacy = false;
#endif

const Lookup kLookup{&rec::ARCHIVO_PAISES_RIPS, "PROG\\DATOS\\KQ-PAIRIP.DAT", false, 70, {{rec::paises::NOMBRE}}};

void work(Request& req) { run_lookup(req, kLookup); }

const Endpoint kEndpoint{"country-code-lookup-legacy", lookup_items(3, false), 0, 1, lookup_frame(kLegacy), work};
}  // namespace

IPS_MODULE(kEndpoint)
