// The patient master as the older build of the service production report
// describes it: records of 6184 bytes with the keys of the current record.
// The report reads only the name pieces, the birth date and the user type,
// at the offsets of the current record.  A file of today's 12072-byte
// records does not open under this description (status "39").
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace pacientes_6184 {
inline constexpr Field COD = text(0, 15, "cod");
inline constexpr Field _1ER_APEL = text(18, 15, "_1er_apel");
inline constexpr Field _1ER_NOM = text(48, 12, "_1er_nom");
inline constexpr Field NACIM = unsigned_digits(72, 8, 0, "nacim");
inline constexpr Field TIPO = text(87, 1, "tipo");
inline constexpr Field NOMBRE = text(18, 54);
inline constexpr Field EPS = text(88, 6, "eps");
inline constexpr Field ID_COTIZ = text(110, 15, "id_cotiz");
// The fields the patient change history compares, at the offsets of the
// current record but the telephone and the relationship.
inline constexpr Field TIPO_ID = text(15, 3, "tipo_id");
inline constexpr Field _2DO_APEL = text(33, 15, "_2do_apel");
inline constexpr Field _2DO_NOM = text(60, 12, "_2do_nom");
inline constexpr Field SEXO = text(80, 1, "sexo");
inline constexpr Field CIUDAD = unsigned_digits(81, 5, 0, "ciudad");
inline constexpr Field TIPO_AFIL = unsigned_digits(94, 1, 0, "tipo_afil");
inline constexpr Field ESTRATO = unsigned_digits(146, 1, 0, "estrato");
inline constexpr Field TELEFONO = text(180, 12, "telefono");
inline constexpr Field DIRECC = text(192, 30, "direcc");
inline constexpr Field DERECHO = text(225, 1, "derecho");
inline constexpr Field PARENT = unsigned_digits(229, 2, 0, "parent");
}  // namespace pacientes_6184

inline const Layout ARCHIVO_PACIENTES_6184{
    "ARCHIVO-PACIENTES-6184", Organization::Indexed, 6184,
    {key(pacientes_6184::COD), key(pacientes_6184::NOMBRE, kDuplicates), key(pacientes_6184::EPS, kDuplicates),
     key(pacientes_6184::ID_COTIZ, kDuplicates)},
    {pacientes_6184::COD, pacientes_6184::NOMBRE, pacientes_6184::NACIM, pacientes_6184::TIPO, pacientes_6184::EPS,
     pacientes_6184::ID_COTIZ},
    "\\CONTROL\\KQ-PACIE.DAT",
    {pacientes_6184::_1ER_APEL, pacientes_6184::_1ER_NOM}};
IPS_REGISTER_LAYOUT(ARCHIVO_PACIENTES_6184);

}  // namespace ips::rec
