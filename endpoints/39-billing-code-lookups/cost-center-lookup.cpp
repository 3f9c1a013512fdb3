// cost-center-lookup: one cost centre of the company (ARCHIVO-COSTO) by its
// four-character code: "00" or "01" and its name.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/archivo-costo.h"

namespace {
using namespace ips;
using namespace ips::codes;

const CodeRead kCostCentres{.layout = &rec::ARCHIVO_COSTO,
                            .key_width = 4,
                            .fields = {{rec::costo::NOMBRE}}};
const Endpoint kCostCenterLookup = code_read_endpoint("cost-center-lookup", kCostCentres,
                                                      "Answers one cost centre by its code");
}  // namespace

IPS_MODULE(kCostCenterLookup)
