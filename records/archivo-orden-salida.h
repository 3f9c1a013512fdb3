// ARCHIVO-ORDEN-SALIDA: the discharge orders of a company, one 3068-byte
// record per order: a patient leaves at the end of an inpatient account.
// Orders are numbered within their year (the key: the year and a six-digit
// number, the first of a year 000001).  The order names the account (the
// invoice header's key) and the patient, the discharge date and time, and
// who made and who last changed it; every field but the key's is stored as
// the front end sent it.  The discharge order register writes, replaces and
// deletes the orders and stamps their key on the account's vouchers and
// invoice header; the billing lookups read the key and the date.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace orden_salida {
inline constexpr Field ANO = unsigned_digits(0, 4, 0, "ANO");
inline constexpr Field NRO_SAL = unsigned_digits(4, 6, 0, "NRO_SAL");
inline constexpr Field FACT = text(10, 7, "FACT");    // the account: the invoice header's key
inline constexpr Field PACI = text(17, 15, "PACI");   // the patient's identification
inline constexpr Field FECHA_SAL = unsigned_digits(32, 8, 0, "FECHA_SAL");
inline constexpr Field HORA_SAL = text(40, 4, "HORA_SAL");
inline constexpr Field SIN_USO_44 = text(44, 1000);   // not used by the system: blank
inline constexpr Field OPER_ELAB = text(1044, 4, "OPER_ELAB");
inline constexpr Field FECHA_ELAB = text(1048, 8, "FECHA_ELAB");
inline constexpr Field OPER_MOD = text(1056, 4, "OPER_MOD");
inline constexpr Field FECHA_MOD = text(1060, 8, "FECHA_MOD");
inline constexpr Field SIN_USO_1068 = text(1068, 2000);  // not used by the system: blank
// Groups.
inline constexpr Field LLAVE = text(0, 10, "LLAVE_SAL");  // the year and the number
inline constexpr Field ALTERNA_1 = text(10, 22);         // account and patient (alternate key 1)
}  // namespace orden_salida

inline const Layout ARCHIVO_ORDEN_SALIDA{
    "ARCHIVO-ORDEN-SALIDA", Organization::Indexed, 3068,
    {key(orden_salida::LLAVE), key(orden_salida::ALTERNA_1, kDuplicates), key(orden_salida::FECHA_SAL, kDuplicates)},
    {orden_salida::ANO, orden_salida::NRO_SAL, orden_salida::FACT, orden_salida::PACI, orden_salida::FECHA_SAL,
     orden_salida::HORA_SAL, orden_salida::SIN_USO_44, orden_salida::OPER_ELAB, orden_salida::FECHA_ELAB,
     orden_salida::OPER_MOD, orden_salida::FECHA_MOD, orden_salida::SIN_USO_1068},
    "\\CONTROL\\KQ-SALID.DAT",
    {orden_salida::LLAVE, orden_salida::ALTERNA_1}};
IPS_REGISTER_LAYOUT(ARCHIVO_ORDEN_SALIDA);

}  // namespace ips::rec
