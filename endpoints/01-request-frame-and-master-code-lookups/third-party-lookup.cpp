// third-party-lookup: the third party's name by its NIT, under the fixed
// name "\CONTROL\KQ-ARCHTER.DAT" of the company root (not the company
// record's third-party file).  The older build names the file in a
// 70-character field.
#include "frame/lookup.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;

const Lookup kLookup{&rec::ARCHIVO_TERCEROS, "\\CONTROL\\KQ-ARCHTER.DAT", true, kLegacyBuild ? 70u : 100u,
                     {{rec::terceros::NOMBRE}}};
const Endpoint kEndpoint = lookup_endpoint("third-party-lookup-legacy", kLookup, 10, false, kLegacyBuild);
}  // namespace

IPS_MODULE(kEndpoint)
