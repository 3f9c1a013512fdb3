// Registers the layouts of the patient lookups.
#include "records/archivo-desplazados.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_DESPLAZADOS);
}  // namespace ips::rec
