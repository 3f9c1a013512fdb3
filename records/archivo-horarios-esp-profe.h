// ARCHIVO-HORARIOS-ESP-PROFE: the special (date-bound) schedules of the
// company's professionals, one 2061-byte record per kind, professional and
// date: a branch, two shifts, a remark, and the operators and dates of
// creation and of the last change.  A record of kind "2" replaces the day's
// hours in the availability grid; the other kinds are kept and listed only.
// The writer stores every item as text, as sent.  Offsets 137-2036 hold no
// field.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace horarios_esp {
inline constexpr Field LLAVE = text(0, 19, "LLAVE");
inline constexpr Field ACCION = unsigned_digits(0, 1, 0, "ACCION");
inline constexpr Field MEDICO = unsigned_digits(1, 10, 0, "MEDICO");
inline constexpr Field FECHA = unsigned_digits(11, 8, 0, "FECHA");
inline constexpr Field SUCURSAL = text(19, 2, "SUCURSAL");
inline constexpr Field HORAINI1 = unsigned_digits(21, 4, 0, "HORAINI1");
inline constexpr Field HORAFIN1 = unsigned_digits(25, 4, 0, "HORAFIN1");
inline constexpr Field HORAINI2 = unsigned_digits(29, 4, 0, "HORAINI2");
inline constexpr Field HORAFIN2 = unsigned_digits(33, 4, 0, "HORAFIN2");
inline constexpr Field OBSERVACION = text(37, 100, "OBSERVACION");
inline constexpr Field RESERVADO = text(137, 1900);
inline constexpr Field OPER_CREA = text(2037, 4, "OPER_CREA");
inline constexpr Field FECHA_CREA = text(2041, 8, "FECHA_CREA");
inline constexpr Field OPER_MOD = text(2049, 4, "OPER_MOD");
inline constexpr Field FECHA_MOD = text(2053, 8, "FECHA_MOD");

// The kind the availability grid applies.
inline constexpr const char* kGridKind = "2";
}  // namespace horarios_esp

inline const Layout ARCHIVO_HORARIOS_ESP_PROFE{
    "ARCHIVO-HORARIOS-ESP-PROFE",
    Organization::Indexed,
    2061,
    {key(horarios_esp::LLAVE), key(horarios_esp::FECHA, kDuplicates), key(horarios_esp::MEDICO, kDuplicates)},
    {horarios_esp::ACCION, horarios_esp::MEDICO, horarios_esp::FECHA, horarios_esp::SUCURSAL, horarios_esp::HORAINI1,
     horarios_esp::HORAFIN1, horarios_esp::HORAINI2, horarios_esp::HORAFIN2, horarios_esp::OBSERVACION,
     horarios_esp::OPER_CREA, horarios_esp::FECHA_CREA, horarios_esp::OPER_MOD, horarios_esp::FECHA_MOD},
    "\\CONTROL\\KQ-HORARESP.DAT",
    {horarios_esp::LLAVE, horarios_esp::RESERVADO}};
IPS_REGISTER_LAYOUT(ARCHIVO_HORARIOS_ESP_PROFE);

}  // namespace ips::rec
