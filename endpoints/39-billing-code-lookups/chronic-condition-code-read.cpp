// chronic-condition-code-read: one chronic condition of the shared table
// (PATOLOGIAS-CRONICAS) by its three-character code: "00" or "01" and its
// description.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/patologias-cronicas.h"

namespace {
using namespace ips;
using namespace ips::codes;

const CodeRead kConditions{.layout = &rec::PATOLOGIAS_CRONICAS,
                           .under = Root::Data,
                           .key_width = 3,
                           .fields = {{rec::cronicas::DESCRIPCION}}};
const Endpoint kChronicConditionCodeRead = code_read_endpoint("chronic-condition-code-read", kConditions,
                                                              "Looks up a chronic condition by its code for the older billing screens");
}  // namespace

IPS_MODULE(kChronicConditionCodeRead)
