// Registers the layouts of the service groups and the procedure catalogue.
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-division.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-limi-cup.h"
#include "records/archivo-maestros.h"
#include "records/regcont.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_CUPS);
IPS_REGISTER_LAYOUT(ARCHIVO_COSTO);
IPS_REGISTER_LAYOUT(ARCHIVO_DIVISION);
IPS_REGISTER_LAYOUT(ARCHIVO_GR_SER);
IPS_REGISTER_LAYOUT(ARCHIVO_LIMI_CUP);
IPS_REGISTER_LAYOUT(ARCHIVO_MAESTROS);
IPS_REGISTER_LAYOUT(REGCONT);
}  // namespace ips::rec
