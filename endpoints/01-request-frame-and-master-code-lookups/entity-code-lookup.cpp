// entity-code-lookup: the health entity, its NIT (plain digits) and check digit.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-entidades.h"

namespace {
using namespace ips;

const Lookup kLookup{&rec::ARCHIVO_ENTIDADES, "PROG\\DATOS\\KQ-ARCHENT.DAT", false, 100,
                     {{rec::entidades::NOMBRE}, {rec::entidades::NIT, true}, {rec::entidades::DV}}};
const Endpoint kEndpoint = lookup_endpoint("entity-code-lookup-legacy", kLookup, 6, false, kLegacyBuild);
}  // namespace

IPS_MODULE(kEndpoint)
