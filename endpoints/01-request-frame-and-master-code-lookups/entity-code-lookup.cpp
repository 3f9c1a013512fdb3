// entity-code-lookup: the health entity, its NIT (plain digits) and check digit.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-entidades.h"

namespace {
using namespace ips;

#ifdef IPS_LEGACY
constexpr bool kLegacy = true;
#else
constexpr bool kLegacy = false;
#endif

const Lookup kLookup{&rec::ARCHIVO_ENTIDADES, "PROG\\DATOS\\KQ-ARCHENT.DAT", false, 100, {{rec::entidades::NOMBRE}, {rec::entidades::NIT, true}, {rec::entidades::DV}}};

void work(Request& req) { run_lookup(req, kLookup); }

const Endpoint kEndpoint{"entity-code-lookup-legacy", lookup_items(6, false), 0, 1, lookup_frame(kLegacy), work};
}  // namespace

IPS_MODULE(kEndpoint)
