// Registers the layouts of the professionals register and of the provider
// catalogue: the branches, the oldest professional record, the providers.
#include "records/archivo-cod-ips.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sucur.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_SUCUR);
IPS_REGISTER_LAYOUT(ARCHIVO_PROFESIONALES_2928);
IPS_REGISTER_LAYOUT(ARCHIVO_COD_IPS);
}  // namespace ips::rec
