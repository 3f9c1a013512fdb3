// Registers the layouts of the service voucher capture: the voucher, the
// catalogues of diagnoses, inventory groups, warehouse locations and
// pharmacy batches, the health authorizations and the care packages.
#include "records/archivo-enfermedad.h"
#include "records/archivo-grupos.h"
#include "records/archivo-localizacion.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-paquete-integ.h"
#include "records/autorizaciones-salud.h"
#include "records/factura-servicios.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(FACTURA_SERVICIOS);
IPS_REGISTER_LAYOUT(ARCHIVO_ENFERMEDAD);
IPS_REGISTER_LAYOUT(ARCHIVO_GRUPOS);
IPS_REGISTER_LAYOUT(ARCHIVO_LOCALIZACION);
IPS_REGISTER_LAYOUT(ARCHIVO_LOTE_FARM);
IPS_REGISTER_LAYOUT(AUTORIZACIONES_SALUD);
IPS_REGISTER_LAYOUT(ARCHIVO_PAQUETE_INTEG);
}  // namespace ips::rec
