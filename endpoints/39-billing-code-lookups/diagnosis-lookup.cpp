// diagnosis-lookup: one diagnosis of the shared catalogue (ARCHIVO-ENFERMEDAD)
// by its five-character key as sent: "00" or "01" and its description.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/archivo-enfermedad.h"

namespace {
using namespace ips;
using namespace ips::codes;

const CodeRead kDiagnoses{.layout = &rec::ARCHIVO_ENFERMEDAD,
                          .under = Root::Data,
                          .key_width = 5,
                          .fields = {{rec::enfermedad::NOMBRE}}};
const Endpoint kDiagnosisLookup = code_read_endpoint("diagnosis-lookup", kDiagnoses,
                                                     "Answers one diagnosis of the diagnosis catalogue");
}  // namespace

IPS_MODULE(kDiagnosisLookup)
