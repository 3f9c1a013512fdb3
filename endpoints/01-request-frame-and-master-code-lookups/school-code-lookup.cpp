// school-code-lookup: the school name by its 12-character code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-colegios.h"

namespace {
using namespace ips;

#ifdef IPS_LEGACY
constexpr bool kLegacy = true;
#else
constexpr bool kLegacy = false;
#endif

const Lookup kLookup{&rec::ARCHIVO_COLEGIOS, "PROG\\DATOS\\KQ-COLEG.DAT", false, 70, {{rec::colegios::DESCRIP}}};

void work(Request& req) { run_lookup(req, kLookup); }

const Endpoint kEndpoint{"school-code-lookup-legacy", lookup_items(12, false), 0, 1, lookup_frame(kLegacy), work};
}  // namespace

IPS_MODULE(kEndpoint)
