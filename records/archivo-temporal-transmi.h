// ARCHIVO-TEMPORAL-TRANSMI: the work file of the notifiable-case list, one
// 75-byte record per notifiable disease and patient of the period (its
// 19-character key: disease code and patient identification), so that the
// list reads its cases back grouped by disease and, within one, by patient.
// The program calls it ARCHIVO-TEMPORAL; it is registered under a name of
// its own because the detailed print's work record holds that name.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_transmi {
inline constexpr Field ENFER = text(0, 4, "ENFER");
inline constexpr Field ID_PACI = text(4, 15, "ID_PACI");
inline constexpr Field DESCRIP = text(19, 40, "DESCRIP");
inline constexpr Field COMPROB = unsigned_digits(59, 6, 0, "COMPROB");
inline constexpr Field UNID_EDAD = text(65, 1, "UNID_EDAD");
inline constexpr Field VLR_EDAD = text(66, 3, "VLR_EDAD");
inline constexpr Field FECHA = text(69, 6, "FECHA");
inline constexpr Field LLAVE = text(0, 19, "LLAVE");
inline constexpr Field EDAD = text(65, 4, "EDAD");
}  // namespace temporal_transmi

inline const Layout ARCHIVO_TEMPORAL_TRANSMI{
    "ARCHIVO-TEMPORAL-TRANSMI",
    Organization::Indexed,
    75,
    {key(temporal_transmi::LLAVE)},
    {temporal_transmi::ENFER, temporal_transmi::ID_PACI, temporal_transmi::DESCRIP, temporal_transmi::COMPROB,
     temporal_transmi::UNID_EDAD, temporal_transmi::VLR_EDAD, temporal_transmi::FECHA},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_transmi::LLAVE, temporal_transmi::EDAD}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_TRANSMI);

}  // namespace ips::rec
