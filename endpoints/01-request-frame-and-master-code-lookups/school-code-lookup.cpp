// school-code-lookup: the school name by its 12-character code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-colegios.h"

namespace {
using namespace ips;

const Lookup kLookup{&rec::ARCHIVO_COLEGIOS, "PROG\\DATOS\\KQ-COLEG.DAT", false, 70, {{rec::colegios::DESCRIP}}};
const Endpoint kEndpoint = lookup_endpoint("school-code-lookup-legacy", kLookup, 12, false, kLegacyBuild);
}  // namespace

IPS_MODULE(kEndpoint)
