// ARCHIVO-CAMAS-HOSP: the hospital beds, one 5000-byte record per 4-character
// bed code, one file for the whole installation under the data root.  The
// beds are kept outside the system: the account editor reads a bed by its
// code and answers its bed digit; a patient's beds are found by the patient
// identification (alternate key 4, several beds per patient).  Only the bed
// code, the bed digit and the patient identification have a known use; the
// other fields are named by their place.  Offsets 170-641 and 652-4999 hold
// no field.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace camas_hosp {
inline constexpr Field CODIGO = text(0, 4, "COD_CAMA");
inline constexpr Field TEXTO_4 = text(4, 50);
inline constexpr Field CLAVE_54 = text(54, 2);              // alternate key 1
inline constexpr Field NUMERO_56 = unsigned_digits(56, 4);  // three numbers of 4, 2 and 2 digits
inline constexpr Field NUMERO_60 = unsigned_digits(60, 2);
inline constexpr Field NUMERO_62 = unsigned_digits(62, 2);
// The bed digit: what the bed lookup answers.
inline constexpr Field DIGITO = unsigned_digits(64, 1, 0, "DIGITO_CAMA");
inline constexpr Field CLAVE_65 = text(65, 2);              // alternate key 2
inline constexpr Field CLAVE_67_LETRA = text(67, 1);        // alternate key 3: a character and six digits
inline constexpr Field CLAVE_67_NUMERO = unsigned_digits(68, 6);
inline constexpr Field CLAVE_67 = text(67, 7);
// The patient the bed record belongs to (a key of ARCHIVO-PACIENTES).
inline constexpr Field PACIENTE = text(74, 15, "ID_PACI_CAMA");  // alternate key 4
inline constexpr Field CLAVE_89 = text(89, 40);                 // alternate key 5
inline constexpr Field NUMERO_129 = unsigned_digits(129, 4);    // three numbers of 4, 2 and 2 digits
inline constexpr Field NUMERO_133 = unsigned_digits(133, 2);
inline constexpr Field NUMERO_135 = unsigned_digits(135, 2);
inline constexpr Field CLAVE_137_LETRAS = text(137, 2);         // alternate key 6: two characters and six digits
inline constexpr Field CLAVE_137_NUMERO = unsigned_digits(139, 6);
inline constexpr Field CLAVE_137 = text(137, 8);
inline constexpr Field NUMERO_145 = unsigned_digits(145, 10);
inline constexpr Field NUMERO_155 = unsigned_digits(155, 10);
inline constexpr Field TEXTO_165 = text(165, 5);
inline constexpr Field TEXTO_642 = text(642, 10);
}  // namespace camas_hosp

inline const Layout ARCHIVO_CAMAS_HOSP{
    "ARCHIVO-CAMAS-HOSP", Organization::Indexed, 5000,
    {key(camas_hosp::CODIGO), key(camas_hosp::CLAVE_54, kDuplicates), key(camas_hosp::CLAVE_65, kDuplicates),
     key(camas_hosp::CLAVE_67, kDuplicates), key(camas_hosp::PACIENTE, kDuplicates),
     key(camas_hosp::CLAVE_89, kDuplicates), key(camas_hosp::CLAVE_137, kDuplicates)},
    {camas_hosp::CODIGO, camas_hosp::TEXTO_4, camas_hosp::CLAVE_54, camas_hosp::NUMERO_56, camas_hosp::NUMERO_60,
     camas_hosp::NUMERO_62, camas_hosp::DIGITO, camas_hosp::CLAVE_65, camas_hosp::CLAVE_67_LETRA,
     camas_hosp::CLAVE_67_NUMERO, camas_hosp::PACIENTE, camas_hosp::CLAVE_89, camas_hosp::NUMERO_129,
     camas_hosp::NUMERO_133, camas_hosp::NUMERO_135, camas_hosp::CLAVE_137_LETRAS, camas_hosp::CLAVE_137_NUMERO,
     camas_hosp::NUMERO_145, camas_hosp::NUMERO_155, camas_hosp::TEXTO_165, camas_hosp::TEXTO_642},
    "PROG\\DATOS\\KQ-CAMAS.S17",
    {camas_hosp::CLAVE_67, camas_hosp::CLAVE_137}};
IPS_REGISTER_LAYOUT(ARCHIVO_CAMAS_HOSP);

}  // namespace ips::rec
