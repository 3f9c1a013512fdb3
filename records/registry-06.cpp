// Registers the layouts of the tariff tables and the tariff copy's transfer file.
#include "records/archivo-tablas.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_TABLAS);
IPS_REGISTER_LAYOUT(ARCHIVO_SALIDA);
}  // namespace ips::rec
