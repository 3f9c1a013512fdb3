// ARCHIVO-TEMPORAL-DUPLICADOS: the duplicate voucher check's work file, one
// 12961-byte record per group of service vouchers: the first voucher of the
// group met in the walk, under the group key (invoice, payer, patient, the
// operator and day the voucher was made, other professional and referring
// party; 64 characters).  The check's program calls it ARCHIVO-TEMPORAL; it
// is registered under a name of its own because the detailed print's work
// record already holds that name.  The three tax numbers are copied as
// numbers: their last character made a plain digit.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_duplicados {
inline constexpr Field FACTURA = text(0, 7, "FACTURA");
inline constexpr Field NIT = unsigned_digits(7, 10, 0, "NIT");
inline constexpr Field ID_HISTORIA = text(17, 15, "ID_HISTORIA");
inline constexpr Field OPER_ELAB = text(32, 4, "OPER_ELAB");
inline constexpr Field FECHA_ELAB = text(36, 8, "FECHA_ELAB");
inline constexpr Field MED_OTR = unsigned_digits(44, 10, 0, "MED_OTR");
inline constexpr Field REMITE = unsigned_digits(54, 10, 0, "REMITE");
// The stored voucher: its key, its date and its item table (140 lines of 92
// bytes, a byte copy).
inline constexpr Field LLAVE_COMP = text(64, 9, "LLAVE_COMP");
inline constexpr Field FECHA_COMP = unsigned_digits(73, 8, 0, "FECHA_COMP");
inline constexpr Field TABLA = text(81, 12880, "TABLA");
// The group key.
inline constexpr Field LLAVE = text(0, 64, "LLAVE");
}  // namespace temporal_duplicados

inline const Layout ARCHIVO_TEMPORAL_DUPLICADOS{
    "ARCHIVO-TEMPORAL-DUPLICADOS", Organization::Indexed, 12961,
    {key(temporal_duplicados::LLAVE)},
    {temporal_duplicados::FACTURA, temporal_duplicados::NIT, temporal_duplicados::ID_HISTORIA,
     temporal_duplicados::OPER_ELAB, temporal_duplicados::FECHA_ELAB, temporal_duplicados::MED_OTR,
     temporal_duplicados::REMITE, temporal_duplicados::LLAVE_COMP, temporal_duplicados::FECHA_COMP,
     temporal_duplicados::TABLA},
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP",
    {temporal_duplicados::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_DUPLICADOS);

}  // namespace ips::rec
