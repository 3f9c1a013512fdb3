// Registers the layouts of the frame and the small masters.
#include "records/archivo-barrios.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-clasipaci.h"
#include "records/archivo-colegios.h"
#include "records/archivo-entidades.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-paises-rips.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sesion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/patologias-cronicas.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_SESION);
IPS_REGISTER_LAYOUT(ARCHIVO_USUNET);
IPS_REGISTER_LAYOUT(ARCHIVO_USUARIOS);
IPS_REGISTER_LAYOUT(ARCHIVO_BARRIOS);
IPS_REGISTER_LAYOUT(ARCHIVO_CIUDAD);
IPS_REGISTER_LAYOUT(ARCHIVO_PAISES_RIPS);
IPS_REGISTER_LAYOUT(ARCHIVO_OCUPACIONES);
IPS_REGISTER_LAYOUT(ARCHIVO_COLEGIOS);
IPS_REGISTER_LAYOUT(ARCHIVO_CLASIPACI);
IPS_REGISTER_LAYOUT(ARCHIVO_ENTIDADES);
IPS_REGISTER_LAYOUT(PATOLOGIAS_CRONICAS);
IPS_REGISTER_LAYOUT(ARCHIVO_TERCEROS);
IPS_REGISTER_LAYOUT(ARCHIVO_PROFESIONALES);
IPS_REGISTER_LAYOUT(ARCHIVO_PROFESIONALES_2556);
}  // namespace ips::rec
