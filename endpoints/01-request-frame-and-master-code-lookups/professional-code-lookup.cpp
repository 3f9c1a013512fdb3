// professional-code-lookup: the professional's name by the 10-digit code.
// The older build reads the 2556-byte layout, whose name has 30 characters.
#include "frame/lookup.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;

const Lookup kLookup = kLegacyBuild ? Lookup{&rec::ARCHIVO_PROFESIONALES_2556, "\\CONTROL\\KQ-ARCHPROF.DAT", true, 70,
                                             {{rec::profesionales::NOMBRE_2556}}}
                                    : Lookup{&rec::ARCHIVO_PROFESIONALES, "\\CONTROL\\KQ-ARCHPROF.DAT", true, 70,
                                             {{rec::profesionales::NOMBRE}}};
const Endpoint kEndpoint = lookup_endpoint("professional-code-lookup-legacy", kLookup, 10, true, kLegacyBuild);
}  // namespace

IPS_MODULE(kEndpoint)
