// location-lookup: one stock location of the company (ARCHIVO-LOCALIZACION)
// by its five-character code: "00" or "01", the description and the flag.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/archivo-localizacion.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace l = rec::localizacion;

const CodeRead kLocations{.layout = &rec::ARCHIVO_LOCALIZACION,
                          .key_width = 5,
                          .fields = {{l::NOMBRE}, {l::RESTRIC}}};
const Endpoint kLocationLookup = code_read_endpoint("location-lookup", kLocations, "Answers one stock location");
}  // namespace

IPS_MODULE(kLocationLookup)
