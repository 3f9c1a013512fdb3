// ARCHIVO-TEMPORAL-AMBITOS: the work file of the dispensing report by care
// setting, one 152-byte record per unit of service, specialty, city,
// article (or group), patient and voucher that the request asks to count
// apart (the 50-character prime key, in the listing's order).  A record
// sums its lines' quantity, the lines counted, the quantities per care
// setting (emergency, outpatient, hospital) and the value, as whole units,
// and keeps the description and patient of the line that made it.  The
// program calls it ARCHIVO-TEMPORAL; it is registered under a name of its
// own because the detailed print's work record holds that name.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_ambitos {
inline constexpr Field UNIDAD = text(0, 2, "WK-SERVICE-UNIT");
inline constexpr Field ESPEC = text(2, 3, "WK-SPECIALTY");
inline constexpr Field CIUDAD = text(5, 5, "WK-CITY");
inline constexpr Field ARTICULO = text(10, 18, "WK-ARTICLE");
inline constexpr Field PACIENTE = text(28, 15, "WK-PATIENT-KEY");
inline constexpr Field CLASE = unsigned_digits(43, 1, 0, "WK-VOUCHER-CLASS");
inline constexpr Field NUMERO = unsigned_digits(44, 6, 0, "WK-VOUCHER-NUMBER");
inline constexpr Field DESCRIP = text(50, 30, "WK-DESCRIPTION");
inline constexpr Field CANTIDAD = signed_digits(80, 6, 0, "WK-QUANTITY");
inline constexpr Field LINEAS = signed_digits(86, 6, 0, "WK-LINE-COUNT");
inline constexpr Field URGENCIAS = signed_digits(92, 6, 0, "WK-QTY-EMERGENCY");
inline constexpr Field EXTERNA = signed_digits(98, 6, 0, "WK-QTY-OUTPATIENT");
inline constexpr Field HOSPITAL = signed_digits(104, 6, 0, "WK-QTY-HOSPITAL");
inline constexpr Field VALOR = signed_digits(110, 11, 0, "WK-VALUE");
inline constexpr Field RESERVADO = signed_digits(121, 6, 0, "WK-RESERVED");
inline constexpr Field APELLIDO = text(127, 14, "WK-PATIENT-SURNAME");
inline constexpr Field RELLENO = text(141, 1);
inline constexpr Field NOMBRE = text(142, 10, "WK-PATIENT-FIRST-NAME");
// Groups.
inline constexpr Field LLAVE = text(0, 50, "LLAVE");
inline constexpr Field PACIENTE_NOMBRE = text(127, 25, "PACIENTE");
}  // namespace temporal_ambitos

inline const Layout ARCHIVO_TEMPORAL_AMBITOS{
    "ARCHIVO-TEMPORAL-AMBITOS",
    Organization::Indexed,
    152,
    {key(temporal_ambitos::LLAVE)},
    {temporal_ambitos::UNIDAD, temporal_ambitos::ESPEC, temporal_ambitos::CIUDAD, temporal_ambitos::ARTICULO,
     temporal_ambitos::PACIENTE, temporal_ambitos::CLASE, temporal_ambitos::NUMERO, temporal_ambitos::DESCRIP,
     temporal_ambitos::CANTIDAD, temporal_ambitos::LINEAS, temporal_ambitos::URGENCIAS, temporal_ambitos::EXTERNA,
     temporal_ambitos::HOSPITAL, temporal_ambitos::VALOR, temporal_ambitos::RESERVADO, temporal_ambitos::APELLIDO,
     temporal_ambitos::RELLENO, temporal_ambitos::NOMBRE},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_ambitos::LLAVE, temporal_ambitos::PACIENTE_NOMBRE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_AMBITOS);

}  // namespace ips::rec
