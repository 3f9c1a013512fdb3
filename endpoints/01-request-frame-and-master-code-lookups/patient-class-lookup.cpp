// patient-class-lookup: the name of a patient class of the company.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-clasipaci.h"

namespace {
using namespace ips;

#ifdef IPS_LEGACY
constexpr bool kLegacy = true;
#else
constexpr bool kLegacy = false;
#endif

const Lookup kLookup{&rec::ARCHIVO_CLASIPACI, "\\CONTROL\\KQ-CLASPACI.DAT", true, 70, {{rec::clasipaci::NOMBRE}}};

void work(Request& req) { run_lookup(req, kLookup); }

const Endpoint kEndpoint{"patient-class-lookup-legacy", lookup_items(2, false), 0, 1, lookup_frame(kLegacy), work};
}  // namespace

IPS_MODULE(kEndpoint)
