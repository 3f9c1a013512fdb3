// ARCHIVO-CIUDAD: cities (DANE municipality codes); a record whose
// municipality part is "000" names a department.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace ciudad {
inline constexpr Field CODIGO = unsigned_digits(0, 5, 0, "COD-CIUD");
inline constexpr Field DEPARTAMENTO = unsigned_digits(0, 2, 0, "DPTO-CIUD");
inline constexpr Field MUNICIPIO = unsigned_digits(2, 3, 0, "MUNI-CIUD");
inline constexpr Field NOMBRE = text(8, 20, "NOMBRE-CIUD");
// One character the city lookup answers after the name; the system gives it
// no meaning of its own.
inline constexpr Field INDICADOR = text(31, 1);
}  // namespace ciudad

inline const Layout ARCHIVO_CIUDAD{
    "ARCHIVO-CIUDAD", Organization::Indexed, 1048,
    {key(ciudad::CODIGO), key(ciudad::NOMBRE, kDuplicates)},
    {ciudad::CODIGO, ciudad::NOMBRE, ciudad::INDICADOR},
    "PROG\\DATOS\\KQ-ARCHCIUD.DAT",
    {ciudad::DEPARTAMENTO, ciudad::MUNICIPIO}};
IPS_REGISTER_LAYOUT(ARCHIVO_CIUDAD);

// The key of the department record of a city: its first two digits and "000".
inline std::string department_key(std::string_view city_code) {
  return std::string(city_code.substr(0, 2)) + "000";
}

}  // namespace ips::rec
