// school-code-lookup: the school name by its 12-character code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-colegios.h"

namespace {
using namespace ips;

const Lookup kSchools{.layout = &rec::ARCHIVO_COLEGIOS, .name_width = 70,
                      .code = {"code", 12}, .answer = {{rec::colegios::DESCRIP}}};
const Endpoint kSchoolCodeLookup = lookup_endpoint("school-code-lookup-legacy", kLookupFrame, kSchools,
                                                   "Looks up a school by its code: its name");
const Endpoint kSchoolCodeLookupLegacy = lookup_endpoint("school-code-lookup-legacy", kLookupFrame2020, kSchools,
                                                         "Looks up a school by its code: its name (older build)");
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kSchoolCodeLookupLegacy)
#else
IPS_MODULE(kSchoolCodeLookup)
#endif
