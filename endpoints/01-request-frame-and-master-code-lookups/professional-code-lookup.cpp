// professional-code-lookup: the professional's name by the 10-digit code.
// The older build reads the 2556-byte layout, whose name has 30 characters.
#include "frame/lookup.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;

const Lookup kProfessionals{.layout = &rec::ARCHIVO_PROFESIONALES, 
                            .under = Root::Company, .name_width = 70, .code = {"code", 10, true},
                            .answer = {{rec::profesionales::NOMBRE}}};
const Lookup kProfessionals2556{.layout = &rec::ARCHIVO_PROFESIONALES_2556, 
                                .under = Root::Company, .name_width = 70, .code = {"code", 10, true},
                                .answer = {{rec::profesionales::NOMBRE_2556}}};
const Endpoint kProfessionalCodeLookup =
    lookup_endpoint("professional-code-lookup-legacy", kLookupFrame, kProfessionals,
                    "Looks up a professional by code: its name");
const Endpoint kProfessionalCodeLookupLegacy =
    lookup_endpoint("professional-code-lookup-legacy", kLookupFrame2020, kProfessionals2556,
                    "Looks up a professional by code: its name (older build)");
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kProfessionalCodeLookupLegacy)
#else
IPS_MODULE(kProfessionalCodeLookup)
#endif
