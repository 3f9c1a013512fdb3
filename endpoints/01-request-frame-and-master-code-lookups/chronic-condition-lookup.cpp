// chronic-condition-lookup: the description of a chronic condition code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/patologias-cronicas.h"

namespace {
using namespace ips;

const Lookup kConditions{.layout = &rec::PATOLOGIAS_CRONICAS, .name_width = 70,
                         .code = {"code", 3}, .answer = {{rec::cronicas::DESCRIPCION}}};
const Endpoint kChronicConditionLookup =
    lookup_endpoint("chronic-condition-lookup-legacy", kLookupFrame, kConditions,
                    "Looks up a chronic condition by its code: its description");
const Endpoint kChronicConditionLookupLegacy =
    lookup_endpoint("chronic-condition-lookup-legacy", kLookupFrame2020, kConditions,
                    "Looks up a chronic condition by its code: its description (older build)");
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kChronicConditionLookupLegacy)
#else
IPS_MODULE(kChronicConditionLookup)
#endif
