// patient-class-lookup: the name of a patient class of the company.
// The older build answers the same record.
#include "frame/lookup.h"
#include "records/archivo-clasipaci.h"

namespace {
using namespace ips;

const Lookup kLookup{&rec::ARCHIVO_CLASIPACI, "\\CONTROL\\KQ-CLASPACI.DAT", true, 70, {{rec::clasipaci::NOMBRE}}};
const Endpoint kEndpoint = lookup_endpoint("patient-class-lookup-legacy", kLookup, 2, false, kLegacyBuild);
}  // namespace

IPS_MODULE(kEndpoint)
