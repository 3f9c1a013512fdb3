// occupation-code-lookup: the occupation name by its 4-digit code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-ocupaciones.h"

namespace {
using namespace ips;

#ifdef IPS_LEGACY
constexpr bool kLegacy = true;
#else
constexpr bool kLegacy = false;
#endif

const Lookup kLookup{&rec::ARCHIVO_OCUPACIONES, "PROG\\DATOS\\KQ-ARCHOCU.DAT", false, 70, {{rec::ocupaciones::NOMBRE}}};

void work(Request& req) { run_lookup(req, kLookup); }

const Endpoint kEndpoint{"occupation-code-lookup-legacy", lookup_items(4, true), 0, 1, lookup_frame(kLegacy), work};
}  // namespace

IPS_MODULE(kEndpoint)
