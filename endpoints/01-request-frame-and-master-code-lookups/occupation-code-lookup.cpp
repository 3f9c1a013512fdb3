// occupation-code-lookup: the occupation name by its 4-digit code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-ocupaciones.h"

namespace {
using namespace ips;

const Lookup kOccupations{.layout = &rec::ARCHIVO_OCUPACIONES, 
                          .name_width = 70, .code = {"code", 4, true}, .answer = {{rec::ocupaciones::NOMBRE}}};
const Endpoint kOccupationCodeLookup = lookup_endpoint("occupation-code-lookup-legacy", kLookupFrame, kOccupations,
                                                       "Looks up an occupation by its code: its name");
const Endpoint kOccupationCodeLookupLegacy =
    lookup_endpoint("occupation-code-lookup-legacy", kLookupFrame2020, kOccupations,
                    "Looks up an occupation by its code: its name (older build)");
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kOccupationCodeLookupLegacy)
#else
IPS_MODULE(kOccupationCodeLookup)
#endif
