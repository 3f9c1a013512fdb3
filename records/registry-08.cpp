// Registers the layouts of the service catalogue tables.
#include "records/archivo-espec-cup.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-cap.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-unid-serv.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_ESPEC_CUP);
IPS_REGISTER_LAYOUT(ARCHIVO_ESPECIALIDAD);
IPS_REGISTER_LAYOUT(ARCHIVO_GR_CAP);
IPS_REGISTER_LAYOUT(ARCHIVO_SERV_HOSP);
IPS_REGISTER_LAYOUT(ARCHIVO_UNID_SERV);
}  // namespace ips::rec
