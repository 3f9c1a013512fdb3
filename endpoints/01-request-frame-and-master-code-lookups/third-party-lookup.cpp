// third-party-lookup: the third party's name by its NIT, under the fixed
// name "\CONTROL\KQ-ARCHTER.DAT" of the company root.  The older build names
// the file in a 70-character field.
#include "frame/lookup.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;

#ifdef IPS_LEGACY
constexpr bool kLegacy = true;
constexpr size_t kNameWidth = 70;
#else
constexpr bool kLegacy = false;
constexpr size_t kNameWidth = 100;
#endif

const Lookup kLookup{&rec::ARCHIVO_TERCEROS, "\\CONTROL\\KQ-ARCHTER.DAT", true, kNameWidth,
                     {{rec::terceros::NOMBRE}}};

void work(Request& req) { run_lookup(req, kLookup); }

const Endpoint kEndpoint{"third-party-lookup-legacy", lookup_items(10, false), 0, 1, lookup_frame(kLegacy), work};
}  // namespace

IPS_MODULE(kEndpoint)
