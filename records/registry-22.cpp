// Registers the layouts of the appointment book and the professional
// schedules.
#include "records/archivo-citas.h"
#include "records/archivo-citaut.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-horarios-esp-profe.h"
#include "records/archivo-macro-inv.h"
#include "records/archivo-recomendacion.h"
#include "records/extension-profesionales.h"

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_CITAS);
IPS_REGISTER_LAYOUT(ARCHIVO_CITAUT);
IPS_REGISTER_LAYOUT(ARCHIVO_HORARIO_PROF);
IPS_REGISTER_LAYOUT(ARCHIVO_HORARIOS_ESP_PROFE);
IPS_REGISTER_LAYOUT(ARCHIVO_MACRO_INV);
IPS_REGISTER_LAYOUT(ARCHIVO_RECOMENDACION);
IPS_REGISTER_LAYOUT(EXTENSION_PROFESIONALES);
}  // namespace ips::rec
