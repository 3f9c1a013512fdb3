// ARCHIVO-ENFERMEDAD: the diagnoses (ICD-10 codes), one 2103-byte record per
// code, one file for the whole installation under the data root, kept
// outside the system.  The key is a code-system digit followed by the
// four-character code; the name is an alternate key.  Bytes 103 to the end
// hold no field.
#pragma once
#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "vocabulary/record.h"

namespace ips::rec {

namespace enfermedad {
inline constexpr Field SISTEMA = unsigned_digits(0, 1, 0, "SISTEMA_ENF");
inline constexpr Field COD = text(1, 4, "COD_ENF");
inline constexpr Field NOMBRE = text(5, 78, "NOMBRE_ENF");
inline constexpr Field SEXO = text(83, 1, "SEXO_ENF");
inline constexpr Field EDAD_MIN = unsigned_digits(84, 3, 0, "EDAD_MIN_ENF");
inline constexpr Field EDAD_MAX = unsigned_digits(87, 3, 0, "EDAD_MAX_ENF");
inline constexpr Field UNID_EDAD = text(90, 1, "UNID_EDAD_ENF");
inline constexpr Field GRUPO = unsigned_digits(91, 2, 0, "GRUPO_ENF");
inline constexpr Field SUBGRUPO = unsigned_digits(93, 2, 0, "SUBGRUPO_ENF");
inline constexpr Field GRUPO_MORB = unsigned_digits(95, 3, 0, "GRUPO_MORB_ENF");
inline constexpr Field SUBGRUPO_MORB = unsigned_digits(98, 2, 0, "SUBGRUPO_MORB_ENF");
inline constexpr Field MARCA_1 = text(100, 1, "MARCA1_ENF");
inline constexpr Field MARCA_2 = text(101, 1, "MARCA2_ENF");
inline constexpr Field HUERFANA = text(102, 1, "HUERFANA_ENF");
// The key: the code-system digit and the code.
inline constexpr Field LLAVE = text(0, 5, "LLAVE_ENF");

// The key of a four-character diagnosis code, as the catalogue keeps it: the
// code-system digit "1" for a code that begins with a digit, "2" otherwise.
inline std::string key_of(std::string_view code) {
  std::string c = fit(code, 4);
  return (c[0] >= '0' && c[0] <= '9' ? "1" : "2") + c;
}
}  // namespace enfermedad

inline const Layout ARCHIVO_ENFERMEDAD{
    "ARCHIVO-ENFERMEDAD",
    Organization::Indexed,
    2103,
    {{0, 5, false}, {5, 78, true}},
    {enfermedad::SISTEMA, enfermedad::COD, enfermedad::NOMBRE, enfermedad::SEXO, enfermedad::EDAD_MIN,
     enfermedad::EDAD_MAX, enfermedad::UNID_EDAD, enfermedad::GRUPO, enfermedad::SUBGRUPO, enfermedad::GRUPO_MORB,
     enfermedad::SUBGRUPO_MORB, enfermedad::MARCA_1, enfermedad::MARCA_2, enfermedad::HUERFANA},
    "PROG\\DATOS\\KQ-ARCHENF.DAT",
    {enfermedad::LLAVE}};

IPS_REGISTER_LAYOUT(ARCHIVO_ENFERMEDAD);

}  // namespace ips::rec
