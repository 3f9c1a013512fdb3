// entity-code-lookup: the health entity, its NIT (plain digits) and check digit.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-entidades.h"

namespace {
using namespace ips;

const Lookup kEntities{.layout = &rec::ARCHIVO_ENTIDADES, .name_width = 100,
                       .code = {"code", 6},
                       .answer = {{rec::entidades::NOMBRE}, {rec::entidades::NIT, true}, {rec::entidades::DV}}};
const Endpoint kEntityCodeLookup = lookup_endpoint("entity-code-lookup-legacy", kLookupFrame, kEntities,
                                                   "Looks up a payer entity by its code: its name, tax number and check digit");
const Endpoint kEntityCodeLookupLegacy = lookup_endpoint("entity-code-lookup-legacy", kLookupFrame2020, kEntities,
                                                         "Looks up a payer entity by its code: its name, tax number and check digit (older build)");
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kEntityCodeLookupLegacy)
#else
IPS_MODULE(kEntityCodeLookup)
#endif
