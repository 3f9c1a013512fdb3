// Registers the layouts of the tariff names, the tariff agreements, the drug
// tariffs and the article master.
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tarifas.h"
#include "records/maestro-articulos.h"
#include "records/tabla-medicamentos.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_NOMBRE_TAR);
IPS_REGISTER_LAYOUT(ARCHIVO_TARIFAS);
IPS_REGISTER_LAYOUT(TABLA_MEDICAMENTOS);
IPS_REGISTER_LAYOUT(MAESTRO_ARTICULOS);
}  // namespace ips::rec
