// ARCHIVO-TEMPORAL-PACIENTES: the invoice patient count's work file, one
// 15-byte record per distinct patient identification of an invoice's
// vouchers.  The count's program calls it ARCHIVO-TEMPORAL; it is
// registered under a name of its own because the detailed print's work
// record already holds that name.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_pacientes {
inline constexpr Field ID_PACIENTE = text(0, 15, "ID_PACIENTE");
}  // namespace temporal_pacientes

inline const Layout ARCHIVO_TEMPORAL_PACIENTES{
    "ARCHIVO-TEMPORAL-PACIENTES", Organization::Indexed, 15,
    {key(temporal_pacientes::ID_PACIENTE)},
    {temporal_pacientes::ID_PACIENTE},
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1T1.TMP"};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_PACIENTES);

}  // namespace ips::rec
