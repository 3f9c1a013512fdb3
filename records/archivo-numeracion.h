// ARCHIVO-NUMERACION: the invoice headers (the numbering record of a patient
// account), one per invoice, keyed by the prefix letter and the six-digit
// invoice number.  Only the fields the patient tools touch are named here;
// the invoice header editor owns the rest of the record.
#pragma once
#include "frame/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_NUMERACION{
    "ARCHIVO-NUMERACION", Organization::Indexed, 20232,
    {{0, 7, false},
     {7, 9, true},
     {16, 2, true},
     {21, 10, true},
     {31, 40, true},
     {71, 40, true},
     {126, 4, true},
     {131, 8, true},
     {139, 8, true}},
    {unsigned_digits(1, 6)},
    "\\CONTROL\\KQ-NUMER.DAT"};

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
}  // namespace numeracion

}  // namespace ips::rec
