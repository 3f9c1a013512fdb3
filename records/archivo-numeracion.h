// ARCHIVO-NUMERACION: the invoice headers (the numbering record of a patient
// account), one per invoice, keyed by the prefix letter and the six-digit
// invoice number.  Only the fields the patient tools touch are named here;
// the invoice header editor owns the rest of the record.
#pragma once
#include "frame/record.h"

namespace ips::rec {

namespace numeracion {
inline constexpr Field LLAVE = text(0, 7, "LLAVE-NUM");
inline constexpr Field PREFIJO = text(0, 1, "PREFIJO-NUM");
inline constexpr Field NUMERO = unsigned_digits(1, 6, 0, "NRO-NUM");
// The patient's name as the header holds it: first surname 15, second
// surname 15, ten characters of a given name (an alternate key).
inline constexpr Field NOMBRE_PACIENTE = text(71, 40, "DESCRIP-NUM");
inline constexpr Field ID_PACIENTE = text(111, 15, "ID-PACIENTE-NUM");
// One-character state of the header: the patient import touches a header
// only while it is blank or "T".
inline constexpr Field MARCA = text(1422, 1, "MARCA-NUM");
inline constexpr Field ALTERNA_1 = text(7, 9);
inline constexpr Field ALTERNA_2 = text(16, 2);
inline constexpr Field TERCERO = text(21, 10);
inline constexpr Field NOMBRE_TERCERO = text(31, 40);
inline constexpr Field HABITACION = text(126, 4);
inline constexpr Field FECHA_INGRESO = text(131, 8);
inline constexpr Field FECHA_SALIDA = text(139, 8);
}  // namespace numeracion

inline const Layout ARCHIVO_NUMERACION{
    "ARCHIVO-NUMERACION", Organization::Indexed, 20232,
    {key(numeracion::LLAVE), key(numeracion::ALTERNA_1, kDuplicates), key(numeracion::ALTERNA_2, kDuplicates),
     key(numeracion::TERCERO, kDuplicates), key(numeracion::NOMBRE_TERCERO, kDuplicates),
     key(numeracion::NOMBRE_PACIENTE, kDuplicates), key(numeracion::HABITACION, kDuplicates),
     key(numeracion::FECHA_INGRESO, kDuplicates), key(numeracion::FECHA_SALIDA, kDuplicates)},
    {numeracion::PREFIJO, numeracion::NUMERO, numeracion::ALTERNA_1, numeracion::ALTERNA_2, numeracion::TERCERO,
     numeracion::NOMBRE_TERCERO, numeracion::NOMBRE_PACIENTE, numeracion::ID_PACIENTE, numeracion::HABITACION,
     numeracion::FECHA_INGRESO, numeracion::FECHA_SALIDA, numeracion::MARCA},
    "\\CONTROL\\KQ-NUMER.DAT",
    {numeracion::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_NUMERACION);

}  // namespace ips::rec
