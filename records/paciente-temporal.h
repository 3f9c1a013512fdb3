// PACIENTE-TEMPORAL: the users work file of one RIPS export (operator + "US"
// + remittance number + ".TMP" in the temp folder), one 35-byte record per
// patient of the export: the identification, the age (unit "A" years, "M"
// months, "D" days, and three digits) and the affiliation type.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace paciente_temporal {
inline constexpr Field ID_PACIENTE = text(0, 15, "ID_PACI_TEMP");
inline constexpr Field UNID_EDAD = text(15, 1, "UNID_EDAD_TEMP");
inline constexpr Field EDAD = unsigned_digits(16, 3, 0, "EDAD_TEMP");
inline constexpr Field BLANCOS = text(19, 15);
inline constexpr Field TIPO_AFIL = text(34, 1, "TIPO_AFIL_TEMP");
}  // namespace paciente_temporal

inline const Layout PACIENTE_TEMPORAL{"PACIENTE-TEMPORAL",
                                      Organization::Indexed,
                                      35,
                                      {key(paciente_temporal::ID_PACIENTE)},
                                      {paciente_temporal::ID_PACIENTE, paciente_temporal::UNID_EDAD,
                                       paciente_temporal::EDAD, paciente_temporal::BLANCOS,
                                       paciente_temporal::TIPO_AFIL},
                                      "C:\\ZELTRIO\\TEMP\\AAAAUSnnnnnn.TMP"};
IPS_REGISTER_LAYOUT(PACIENTE_TEMPORAL);

}  // namespace ips::rec
