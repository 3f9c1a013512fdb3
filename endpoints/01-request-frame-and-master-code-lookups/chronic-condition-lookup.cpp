// chronic-condition-lookup: the description of a chronic condition code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/patologias-cronicas.h"

namespace {
using namespace ips;

#ifdef IPS_LEGACY
constexpr bool kLegacy = true;
#else
constexpr bool kLegacy = false;
#endif

const Lookup kLookup{&rec::PATOLOGIAS_CRONICAS, "PROG\\DATOS\\KQ-CRONI.DAT", false, 70, {{rec::cronicas::DESCRIPCION}}};

void work(Request& req) { run_lookup(req, kLookup); }

const Endpoint kEndpoint{"chronic-condition-lookup-legacy", lookup_items(3, false), 0, 1, lookup_frame(kLegacy), work};
}  // namespace

IPS_MODULE(kEndpoint)
