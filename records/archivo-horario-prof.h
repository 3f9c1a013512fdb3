// ARCHIVO-HORARIO-PROF: the schedule days of the professionals, one 2149-byte
// record per professional and calendar date, in one table under the data
// root that every company of the share sees.  A record holds the day of week
// and the date in words as the front end shows them, a remark, four shifts
// (branch, start, end, slot interval) and the operator and date of creation,
// all as the front end sent them: the writer converts and checks nothing, so
// a time sent with three characters is stored as those three and a blank.
// Offsets 137-2136 hold no field.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace horario_prof {
inline constexpr Field LLAVE = text(0, 18, "LLAVE");
inline constexpr Field MEDICO = unsigned_digits(0, 10, 0, "MEDICO");
inline constexpr Field FECHA = unsigned_digits(10, 8, 0, "FECHA");
inline constexpr Field DIA_SEMANA = unsigned_digits(18, 1, 0, "DIA_SEMANA");
inline constexpr Field FECHA_LETRAS = text(19, 20, "FECHA_LETRAS");
inline constexpr Field OBSERVACION = text(39, 50, "OBSERVACION");
inline constexpr Field OPER_CREA = text(2137, 4, "OPER_CREA");
inline constexpr Field FECHA_CREA = text(2141, 8, "FECHA_CREA");
inline constexpr Field RESERVADO = text(137, 2000);

// The four shifts (s = 1..4): branch, start HHMM, end HHMM, and the slot
// interval in minutes, kept in a second table.
inline constexpr int kShifts = 4;
constexpr Field SUCURSAL(int s) { return text(89 + 10 * (s - 1), 2, "SUCURSAL"); }
constexpr Field HORA_INI(int s) { return unsigned_digits(91 + 10 * (s - 1), 4, 0, "HORA_INI"); }
constexpr Field HORA_FIN(int s) { return unsigned_digits(95 + 10 * (s - 1), 4, 0, "HORA_FIN"); }
constexpr Field INTERVALO(int s) { return unsigned_digits(129 + 2 * (s - 1), 2, 0, "INTERVALO"); }

inline std::vector<Field> fields() {
  std::vector<Field> f{MEDICO, FECHA, DIA_SEMANA, FECHA_LETRAS, OBSERVACION};
  for (int s = 1; s <= kShifts; ++s)
    for (Field x : {SUCURSAL(s), HORA_INI(s), HORA_FIN(s)}) f.push_back(x);
  for (int s = 1; s <= kShifts; ++s) f.push_back(INTERVALO(s));
  f.push_back(OPER_CREA);
  f.push_back(FECHA_CREA);
  return f;
}
}  // namespace horario_prof

inline const Layout ARCHIVO_HORARIO_PROF{"ARCHIVO-HORARIO-PROF",
                                         Organization::Indexed,
                                         2149,
                                         {key(horario_prof::LLAVE), key(horario_prof::FECHA, kDuplicates)},
                                         horario_prof::fields(),
                                         "PROG\\DATOS\\KQ-HORAR.DAT",
                                         {horario_prof::LLAVE, horario_prof::RESERVADO}};
IPS_REGISTER_LAYOUT(ARCHIVO_HORARIO_PROF);

}  // namespace ips::rec
