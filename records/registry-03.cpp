// Registers the patient master layouts.
#include "records/archivo-pacientes-6103.h"
#include "records/archivo-pacientes.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_PACIENTES);
IPS_REGISTER_LAYOUT(ARCHIVO_PACIENTES_6103);
}  // namespace ips::rec
