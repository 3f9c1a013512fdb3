// Registers the layouts of the patient tools and imports.
#include "records/archivo-numeracion.h"
#include "records/corresponsalia-pacientes.h"
#include "records/invoice-detail-csv.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_NUMERACION);
IPS_REGISTER_LAYOUT(CORRESPONSALIA_PACIENTES);
IPS_REGISTER_LAYOUT(PLANO_DETALLE_FE);
}  // namespace ips::rec
