// patient-class-lookup: the name of a patient class of the company.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-clasipaci.h"

namespace {
using namespace ips;

const Lookup kClasses{.layout = &rec::ARCHIVO_CLASIPACI, .under = Root::Company,
                      .name_width = 70, .code = {"code", 2}, .answer = {{rec::clasipaci::NOMBRE}}};
const Endpoint kPatientClassLookup = lookup_endpoint("patient-class-lookup-legacy", kLookupFrame, kClasses,
                                                     "Looks up a patient class by its code: its name");
const Endpoint kPatientClassLookupLegacy = lookup_endpoint("patient-class-lookup-legacy", kLookupFrame2020, kClasses,
                                                           "Looks up a patient class by its code: its name (older build)");
}  // namespace

#ifdef IPS_LEGACY
IPS_MODULE(kPatientClassLookupLegacy)
#else
IPS_MODULE(kPatientClassLookup)
#endif
