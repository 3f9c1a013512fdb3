// ARCHIVO-NOPOS: the justifications of drugs outside the benefit plan
// written in a patient's clinical history, one 7545-byte record each, filed
// under the patient, the folio and the justification date:
// "\PROG\DATOS\KQ-NOPOS.S17" of the data root.  The clinical-history
// application writes them; this system reads the diagnosis, the daily dose
// and the days prescribed, and the folio transfer moves bytes 0 to 22 (the
// patient and the folio) only.  Every other byte is the application's.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace nopos {
inline constexpr Field ID_PACIENTE = text(0, 15, "ID_PACIENTE");
inline constexpr Field FOLIO = text(15, 8, "FOLIO");
inline constexpr Field FECHA = unsigned_digits(23, 8, 0, "FECHA");
inline constexpr Field RESTO_LLAVE = text(31, 15, "RESTO_LLAVE");
inline constexpr Field DIAGNOSTICO = text(50, 4, "DIAGNOSTICO");
inline constexpr Field ALTERNA_3 = text(54, 10, "ALTERNA_3");
inline constexpr Field DIAS = unsigned_digits(948, 3, 0, "DIAS");
inline constexpr Field DOSIS_DIA = unsigned_digits(1021, 4, 1, "DOSIS_DIA");
// Groups: the prime key, the folio key and the date as the key holds it.
inline constexpr Field LLAVE = text(0, 46, "LLAVE");
inline constexpr Field LLAVE_FOLIO = text(0, 23);
inline constexpr Field ALTERNA_2 = text(23, 8);
}  // namespace nopos

inline const Layout ARCHIVO_NOPOS{
    "ARCHIVO-NOPOS", Organization::Indexed, 7545,
    {key(nopos::LLAVE), key(nopos::FOLIO, kDuplicates), key(nopos::ALTERNA_2, kDuplicates),
     key(nopos::ALTERNA_3, kDuplicates)},
    {nopos::ID_PACIENTE, nopos::FOLIO, nopos::FECHA, nopos::RESTO_LLAVE, nopos::DIAGNOSTICO, nopos::ALTERNA_3,
     nopos::DIAS, nopos::DOSIS_DIA},
    "PROG\\DATOS\\KQ-NOPOS.S17",
    {nopos::LLAVE, nopos::LLAVE_FOLIO, nopos::ALTERNA_2}};
IPS_REGISTER_LAYOUT(ARCHIVO_NOPOS);

}  // namespace ips::rec
