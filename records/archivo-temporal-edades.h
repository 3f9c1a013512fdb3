// ARCHIVO-TEMPORAL-EDADES: the work file of the dispensing report by age
// band, one 222-byte record per specialty, city, article (or article
// group), patient and voucher that the request asks to count apart (the
// 50-character prime key; a part not asked for is blank, the voucher
// "0" and "000000").  A record sums its lines' quantity, seven age-band
// amounts, value and the quantities of male and other patients, as whole
// units.  The program calls it ARCHIVO-TEMPORAL; it is registered under a
// name of its own because the detailed print's work record holds that name.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_edades {
inline constexpr Field ESPEC = text(0, 3, "WK-SPECIALTY");
inline constexpr Field CIUDAD = text(3, 5, "WK-CITY");
inline constexpr Field ARTICULO = text(8, 18, "WK-ARTICLE");
inline constexpr Field PACIENTE = text(26, 15, "WK-PATIENT-KEY");
inline constexpr Field CLASE = unsigned_digits(41, 1, 0, "WK-VOUCHER-CLASS");
inline constexpr Field NUMERO = unsigned_digits(42, 6, 0, "WK-VOUCHER-NUMBER");
inline constexpr Field COSTO = text(48, 2, "WK-COST-CENTRE");
inline constexpr Field DESCRIP = text(50, 30, "WK-DESCRIPTION");
inline constexpr Field FECHA = text(80, 6, "WK-VOUCHER-DATE");
inline constexpr Field CANTIDAD = signed_digits(86, 6, 0, "WK-QUANTITY");
// The seven age bands: days, months, 1 to 4, 5 to 14, 15 to 44, 45 to 59
// and 60 years or more.
inline constexpr int kBands = 7;
constexpr Field BANDA(int b) { return signed_digits(92 + 9 * static_cast<uint32_t>(b), 9, 0, "WK-BAND"); }
inline constexpr Field VALOR = signed_digits(155, 11, 0, "WK-VALUE");
inline constexpr Field RESERVADO = signed_digits(166, 6, 0, "WK-RESERVED");
inline constexpr Field EDAD = text(172, 4, "WK-AGE");
inline constexpr Field EMBARAZO = text(176, 1, "WK-PREGNANCY");
inline constexpr Field APELLIDO = text(177, 14, "WK-PATIENT-SURNAME");
inline constexpr Field RELLENO = text(191, 1);
inline constexpr Field NOMBRE = text(192, 10, "WK-PATIENT-FIRST-NAME");
inline constexpr Field MASC = unsigned_digits(202, 10, 0, "WK-QTY-MALE");
inline constexpr Field FEME = unsigned_digits(212, 10, 0, "WK-QTY-FEMALE");
// Groups.
inline constexpr Field LLAVE = text(0, 50, "LLAVE");
inline constexpr Field PACIENTE_NOMBRE = text(177, 25, "PACIENTE");

inline std::vector<Field> fields() {
  std::vector<Field> f{ESPEC, CIUDAD, ARTICULO, PACIENTE, CLASE, NUMERO, COSTO, DESCRIP, FECHA, CANTIDAD};
  for (int b = 0; b < kBands; ++b) f.push_back(BANDA(b));
  for (Field x : {VALOR, RESERVADO, EDAD, EMBARAZO, APELLIDO, RELLENO, NOMBRE, MASC, FEME}) f.push_back(x);
  return f;
}
}  // namespace temporal_edades

inline const Layout ARCHIVO_TEMPORAL_EDADES{"ARCHIVO-TEMPORAL-EDADES",
                                           Organization::Indexed,
                                           222,
                                           {key(temporal_edades::LLAVE)},
                                           temporal_edades::fields(),
                                           "C:\\ZELTRIO\\TEMP\\",
                                           {temporal_edades::LLAVE, temporal_edades::PACIENTE_NOMBRE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_EDADES);

}  // namespace ips::rec
