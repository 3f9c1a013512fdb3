// ARCHIVO-RECOMENDACION: the recommendations attached to appointments, one
// 2087-byte record per appointment key without its branch (appointments that
// differ only in the branch share one).  Their content is kept outside the
// system; the appointment book keeps only the key, the professional and the
// start time in step with the appointment.  Alternate key 2 has the shape of
// the appointment's slot key (professional, date, time); the appointment book
// does not set its date.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace recomendacion {
// The key: the appointment's date, professional, patient, billing type and
// procedure.
inline constexpr Field LLAVE = text(0, 46, "LLAVE");
inline constexpr Field FECHA_CITA = unsigned_digits(0, 8, 0, "FECHA_CITA");
inline constexpr Field MEDICO_CITA = unsigned_digits(8, 10, 0, "MEDICO_CITA");
inline constexpr Field PACIENTE = text(18, 15, "PACIENTE");
inline constexpr Field TIPO_FACT = text(33, 1, "TIPO_FACT");
inline constexpr Field CUP = text(34, 12, "CUP");
// Alternate key 2: professional, date, start time.
inline constexpr Field LLAVE_ALT = text(46, 22, "LLAVE_ALT");
inline constexpr Field MEDICO = unsigned_digits(46, 10, 0, "MEDICO");
inline constexpr Field FECHA = unsigned_digits(56, 8, 0, "FECHA");
inline constexpr Field HORA = unsigned_digits(64, 4, 0, "HORA");
}  // namespace recomendacion

inline const Layout ARCHIVO_RECOMENDACION{
    "ARCHIVO-RECOMENDACION",
    Organization::Indexed,
    2087,
    {key(recomendacion::LLAVE), key(recomendacion::PACIENTE, kDuplicates),
     key(recomendacion::LLAVE_ALT, kDuplicates)},
    {recomendacion::FECHA_CITA, recomendacion::MEDICO_CITA, recomendacion::PACIENTE, recomendacion::TIPO_FACT,
     recomendacion::CUP, recomendacion::MEDICO, recomendacion::FECHA, recomendacion::HORA},
    "PROG\\DATOS\\KQ-RECOM.DAT",
    {recomendacion::LLAVE, recomendacion::LLAVE_ALT}};
IPS_REGISTER_LAYOUT(ARCHIVO_RECOMENDACION);

}  // namespace ips::rec
