// chronic-condition-lookup: the description of a chronic condition code.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/patologias-cronicas.h"

namespace {
using namespace ips;

const Lookup kLookup{&rec::PATOLOGIAS_CRONICAS, "PROG\\DATOS\\KQ-CRONI.DAT", false, 70, {{rec::cronicas::DESCRIPCION}}};
const Endpoint kEndpoint = lookup_endpoint("chronic-condition-lookup-legacy", kLookup, 3, false, kLegacyBuild);
}  // namespace

IPS_MODULE(kEndpoint)
