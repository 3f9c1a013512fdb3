// ARCHIVO-TEMPORAL of the evolution period report (registered as
// ARCHIVO-TEMPORAL-EVOL beside the invoice print's ARCHIVO-TEMPORAL): one
// 155-byte entry per date, time and patient, its 27-character key the date,
// hour, minute and identification, with the patient's shortened names, the
// age, the insurer, the unit, three diagnoses and five order quantities.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_evol {
inline constexpr Field ANO = unsigned_digits(0, 4, 0, "year");
inline constexpr Field MES = unsigned_digits(4, 2, 0, "month");
inline constexpr Field DIA = unsigned_digits(6, 2, 0, "day");
inline constexpr Field HORA = unsigned_digits(8, 2, 0, "hour");
inline constexpr Field MINUTO = unsigned_digits(10, 2, 0, "minute");
inline constexpr Field ID_PACIENTE = text(12, 15, "patient id");
inline constexpr Field APELLIDO1 = text(27, 14, "first surname");
inline constexpr Field APELLIDO2 = text(42, 14, "second surname");
inline constexpr Field NOMBRE = text(57, 10, "first name");
inline constexpr Field TIPO_ID = text(67, 3, "identification type");
inline constexpr Field EDAD_UNIDAD = text(70, 1, "age unit");
inline constexpr Field EDAD_VALOR = unsigned_digits(71, 3, 0, "age value");
inline constexpr Field EPS = text(74, 30, "insurer name");
inline constexpr Field SERVICIO = text(104, 14, "unit name");
inline constexpr Field DIAG1 = text(118, 4, "diagnosis 1");
inline constexpr Field DIAG2 = text(122, 4, "diagnosis 2");
inline constexpr Field DIAG3 = text(126, 4, "diagnosis 3");
inline constexpr Field DROG = signed_digits(130, 5, 0, "drugs");
inline constexpr Field LABOR = signed_digits(135, 5, 0, "laboratory");
inline constexpr Field IMAG = signed_digits(140, 5, 0, "imaging");
inline constexpr Field OTROS = signed_digits(145, 5, 0, "other orders");
inline constexpr Field CONS = signed_digits(150, 5, 0, "consultations");
// Groups.
inline constexpr Field LLAVE = text(0, 27, "key");
inline constexpr Field EDAD = text(70, 4, "age");
}  // namespace temporal_evol

inline const Layout ARCHIVO_TEMPORAL_EVOL{
    "ARCHIVO-TEMPORAL-EVOL", Organization::Indexed, 155,
    {key(temporal_evol::LLAVE)},
    {temporal_evol::ANO, temporal_evol::MES, temporal_evol::DIA, temporal_evol::HORA, temporal_evol::MINUTO,
     temporal_evol::ID_PACIENTE, temporal_evol::APELLIDO1, temporal_evol::APELLIDO2, temporal_evol::NOMBRE,
     temporal_evol::TIPO_ID, temporal_evol::EDAD_UNIDAD, temporal_evol::EDAD_VALOR, temporal_evol::EPS,
     temporal_evol::SERVICIO, temporal_evol::DIAG1, temporal_evol::DIAG2, temporal_evol::DIAG3, temporal_evol::DROG,
     temporal_evol::LABOR, temporal_evol::IMAG, temporal_evol::OTROS, temporal_evol::CONS},
    "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP",
    {temporal_evol::LLAVE, temporal_evol::EDAD}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_EVOL);

}  // namespace ips::rec
