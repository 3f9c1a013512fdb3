// professional-code-lookup: the professional's name by the 10-digit code.
// The older build reads the 2556-byte layout, whose name has 30 characters.
#include "frame/lookup.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;

#ifdef IPS_LEGACY
const Lookup kLookup{&rec::ARCHIVO_PROFESIONALES_2556, "\\CONTROL\\KQ-ARCHPROF.DAT", true, 70,
                     {{rec::profesionales::NOMBRE_2556}}};
#else
const Lookup kLookup{&rec::ARCHIVO_PROFESIONALES, "\\CONTROL\\KQ-ARCHPROF.DAT", true, 70,
                     {{rec::profesionales::NOMBRE}}};
#endif

void work(Request& req) { run_lookup(req, kLookup); }

#ifdef IPS_LEGACY
constexpr bool kLegacy = true;
#else
constexpr bool kLegacy = false;
#endif
const Endpoint kEndpoint{"professional-code-lookup-legacy", lookup_items(10, true), 0, 1, lookup_frame(kLegacy),
                         work};
}  // namespace

IPS_MODULE(kEndpoint)
