// ARCHIVO-RECOMENDACION: the recommendations attached to appointments, one
// 2087-byte record per appointment key without its branch (appointments that
// differ only in the branch share one).  Their content is kept outside the
// system; the appointment book keeps only the key, the professional and the
// start time in step with the appointment.  Alternate key 2 has the shape of
// the appointment's slot key (professional, date, time); the appointment book
// does not set its date.
#pragma once
#include "frame/record.h"

namespace ips::rec {

namespace recomendacion {
inline constexpr Field LLAVE = text(0, 46, "LLAVE");
inline constexpr Field PACIENTE = text(18, 15, "PACIENTE");
inline constexpr Field MEDICO = unsigned_digits(46, 10, 0, "MEDICO");
inline constexpr Field FECHA = unsigned_digits(56, 8, 0, "FECHA");
inline constexpr Field HORA = unsigned_digits(64, 4, 0, "HORA");
}  // namespace recomendacion

inline const Layout ARCHIVO_RECOMENDACION{"ARCHIVO-RECOMENDACION", Organization::Indexed, 2087,
                                          {{0, 46, false}, {18, 15, true}, {46, 22, true}}, {},
                                          "PROG\\DATOS\\KQ-RECOM.DAT"};

}  // namespace ips::rec
