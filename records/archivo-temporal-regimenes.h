// ARCHIVO-TEMPORAL-REGIMENES: the work file of the dispensing report by
// affiliation regime, one 197-byte record per unit of service, specialty,
// city, article (or group), patient and voucher that the request asks to
// count apart (the 50-character prime key, in the listing's order).  A
// record sums its lines' quantity, the lines and vouchers counted, the
// quantities per regime (subsidised, linked, private, contributive and the
// three displaced regimes) and the value, as whole units, and keeps the
// patient of the voucher that made it.  The program calls it
// ARCHIVO-TEMPORAL; it is registered under a name of its own because the
// detailed print's work record holds that name.
#pragma once
#include <vector>

#include "records/archivo-temporal-ambitos.h"
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_regimenes {
// The key and the line's first sums lie as in the setting report's work record.
using temporal_ambitos::UNIDAD, temporal_ambitos::ESPEC, temporal_ambitos::CIUDAD, temporal_ambitos::ARTICULO,
      temporal_ambitos::PACIENTE, temporal_ambitos::CLASE, temporal_ambitos::NUMERO,
      temporal_ambitos::DESCRIP, temporal_ambitos::CANTIDAD, temporal_ambitos::LINEAS;
inline constexpr Field COMPROBANTES = signed_digits(92, 6, 0, "WK-VOUCHER-COUNT");
inline constexpr Field SUBSIDIADO = signed_digits(98, 6, 0, "WK-QTY-SUBSIDISED");
inline constexpr Field VINCULADO = signed_digits(104, 6, 0, "WK-QTY-LINKED");
inline constexpr Field PARTICULAR = signed_digits(110, 6, 0, "WK-QTY-PRIVATE");
inline constexpr Field CONTRIBUTIVO = signed_digits(116, 6, 0, "WK-QTY-CONTRIBUTIVE");
inline constexpr Field DESPLAZADO_CONT = signed_digits(122, 6, 0, "WK-QTY-DISPLACED-CONTRIBUTIVE");
inline constexpr Field DESPLAZADO_SUBS = signed_digits(128, 6, 0, "WK-QTY-DISPLACED-SUBSIDISED");
inline constexpr Field DESPLAZADO_VINC = signed_digits(134, 6, 0, "WK-QTY-DISPLACED-LINKED");
inline constexpr Field VALOR = signed_digits(140, 11, 0, "WK-VALUE");
inline constexpr Field RESERVADO = signed_digits(151, 6, 0, "WK-RESERVED");
inline constexpr Field APELLIDO = text(157, 14, "WK-PATIENT-SURNAME");
inline constexpr Field RELLENO = text(171, 1);
inline constexpr Field NOMBRE = text(172, 10, "WK-PATIENT-FIRST-NAME");
inline constexpr Field CEDULA = text(182, 15, "WK-PATIENT-ID");
// Groups.
using temporal_ambitos::LLAVE;
inline constexpr Field PACIENTE_NOMBRE = text(157, 25, "PACIENTE");
}  // namespace temporal_regimenes

inline const Layout ARCHIVO_TEMPORAL_REGIMENES{
    "ARCHIVO-TEMPORAL-REGIMENES",
    Organization::Indexed,
    197,
    {key(temporal_regimenes::LLAVE)},
    {temporal_regimenes::UNIDAD, temporal_regimenes::ESPEC, temporal_regimenes::CIUDAD, temporal_regimenes::ARTICULO,
     temporal_regimenes::PACIENTE, temporal_regimenes::CLASE, temporal_regimenes::NUMERO, temporal_regimenes::DESCRIP,
     temporal_regimenes::CANTIDAD, temporal_regimenes::LINEAS, temporal_regimenes::COMPROBANTES,
     temporal_regimenes::SUBSIDIADO, temporal_regimenes::VINCULADO, temporal_regimenes::PARTICULAR,
     temporal_regimenes::CONTRIBUTIVO, temporal_regimenes::DESPLAZADO_CONT, temporal_regimenes::DESPLAZADO_SUBS,
     temporal_regimenes::DESPLAZADO_VINC, temporal_regimenes::VALOR, temporal_regimenes::RESERVADO,
     temporal_regimenes::APELLIDO, temporal_regimenes::RELLENO, temporal_regimenes::NOMBRE, temporal_regimenes::CEDULA},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_regimenes::LLAVE, temporal_regimenes::PACIENTE_NOMBRE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_REGIMENES);

}  // namespace ips::rec
