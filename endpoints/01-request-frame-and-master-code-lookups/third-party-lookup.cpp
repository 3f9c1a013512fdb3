// third-party-lookup: the third party's name by its NIT, under the fixed
// name "\CONTROL\KQ-ARCHTER.DAT" of the company root (not the company
// record's third-party file).  The older build names the file in a
// 70-character field.
#include "frame/lookup.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;

const Lookup kThirdParties{.layout = &rec::ARCHIVO_TERCEROS, .under = Root::Company,
                           .name_width = 100, .code = {"code", 10}, .answer = {{rec::terceros::NOMBRE}}};
const Lookup kThirdParties70{.layout = &rec::ARCHIVO_TERCEROS, 
                             .under = Root::Company, .name_width = 70, .code = {"code", 10},
                             .answer = {{rec::terceros::NOMBRE}}};
const Endpoint kThirdPartyLookup = lookup_endpoint("third-party-lookup-legacy", kLookupFrame, kThirdParties,
                                                   "Looks up a third party by its tax number: its name");
const Endpoint kThirdPartyLookupLegacy = lookup_endpoint("third-party-lookup-legacy", kLookupFrame2020, kThirdParties70,
                                                         "Looks up a third party by its tax number: its name (older build)");
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kThirdPartyLookupLegacy)
#else
IPS_MODULE(kThirdPartyLookup)
#endif
