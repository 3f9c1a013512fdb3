// ARCHIVO-TEMPORAL-PROCEDIMIENTOS: the work file of the procedure-supplies
// report, one 149-byte record per voucher (year and month, voucher number
// and client code): its class, invoice number, patient name and the
// description of its last procedure line looked up, the value of its
// procedures and of its drugs and supplies, and its amounts by invoice
// prefix (E, C, P, A, T), each a magnitude in whole units.  The program
// calls it ARCHIVO-TEMPORAL; it is registered under a name of its own
// because other work records hold that name.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_procedimientos {
inline constexpr Field ANO_MES = text(0, 6, "ano-mes");
inline constexpr Field NRO = unsigned_digits(6, 6, 0, "nro");
inline constexpr Field NIT = unsigned_digits(12, 10, 0, "nit");
inline constexpr Field CL = unsigned_digits(22, 1, 0, "cl");
inline constexpr Field NRO_FACT = unsigned_digits(23, 6, 0, "nro-fact");
inline constexpr Field PACIENTE = text(29, 20, "paciente");
inline constexpr Field DESCRIP = text(49, 30, "descrip");
inline constexpr Field VLR_PROCED = unsigned_digits(79, 10, 0, "vlr-proced");
inline constexpr Field VLR_INSUMOS = unsigned_digits(89, 10, 0, "vlr-insumos");
// The amounts of the prefixes E, C, P, A and T, in this order (0 to 4).
constexpr Field VLR_PREFIJO(int n) { return unsigned_digits(99 + 10 * static_cast<uint32_t>(n), 10, 0, "vlr-prefijo"); }
inline constexpr Field LLAVE = text(0, 22, "llave");
}  // namespace temporal_procedimientos

inline const Layout ARCHIVO_TEMPORAL_PROCEDIMIENTOS{
    "ARCHIVO-TEMPORAL-PROCEDIMIENTOS",
    Organization::Indexed,
    149,
    {key(temporal_procedimientos::LLAVE), key(temporal_procedimientos::NRO, kDuplicates),
     key(temporal_procedimientos::NIT, kDuplicates)},
    {temporal_procedimientos::ANO_MES, temporal_procedimientos::NRO, temporal_procedimientos::NIT,
     temporal_procedimientos::CL, temporal_procedimientos::NRO_FACT, temporal_procedimientos::PACIENTE,
     temporal_procedimientos::DESCRIP, temporal_procedimientos::VLR_PROCED, temporal_procedimientos::VLR_INSUMOS,
     temporal_procedimientos::VLR_PREFIJO(0), temporal_procedimientos::VLR_PREFIJO(1),
     temporal_procedimientos::VLR_PREFIJO(2), temporal_procedimientos::VLR_PREFIJO(3),
     temporal_procedimientos::VLR_PREFIJO(4)},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_procedimientos::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_PROCEDIMIENTOS);

}  // namespace ips::rec
