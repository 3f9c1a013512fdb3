// Registers the patient master layouts.
#include "records/archivo-pacientes.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_PACIENTES);
}  // namespace ips::rec
