// ARCHIVO-NUMERACION: the invoice headers (the numbering record of a patient
// account), one per invoice, keyed by the prefix letter and the six-digit
// invoice number.  Only the fields the patient tools and the voucher entry
// touch are named here; the invoice header editor owns the rest of the
// record.
#pragma once
#include <vector>

#include "frame/record.h"

namespace ips::rec {

namespace numeracion {
inline constexpr Field LLAVE = text(0, 7, "LLAVE-NUM");
inline constexpr Field PREFIJO = text(0, 1, "PREFIJO-NUM");
inline constexpr Field NUMERO = unsigned_digits(1, 6, 0, "NRO-NUM");
// The patient's name as the header holds it: first surname 15, second
// surname 15, ten characters of a given name (an alternate key).
inline constexpr Field NOMBRE_PACIENTE = text(71, 40, "DESCRIP-NUM");
inline constexpr Field ID_PACIENTE = text(111, 15, "ID-PACIENTE-NUM");
// One-character state of the header: the patient import touches a header
// only while it is blank or "T".
inline constexpr Field MARCA = text(1422, 1, "MARCA-NUM");
inline constexpr Field ALTERNA_1 = text(7, 9);
inline constexpr Field ALTERNA_2 = text(16, 2);
inline constexpr Field TERCERO = text(21, 10);
inline constexpr Field NOMBRE_TERCERO = text(31, 40);
inline constexpr Field HABITACION = text(126, 4);
inline constexpr Field FECHA_INGRESO = text(131, 8);
inline constexpr Field FECHA_SALIDA = text(139, 8);
// The invoice's care level: "*" or blank for any level.
inline constexpr Field NIVELCUPS_NUM = text(666, 1, "NIVELCUPS_NUM");
inline constexpr Field CIS_NUM = text(959, 1, "CIS_NUM");

// The invoiced values, ten entries of the period (year, month) and its value.
inline constexpr int kMonths = 10;
constexpr uint32_t fact_at(int n) { return 1908 + 20 * static_cast<uint32_t>(n - 1); }
constexpr Field ANO_FACT(int n) { return unsigned_digits(fact_at(n), 4, 0, "ANO_FACT"); }
constexpr Field MES_FACT(int n) { return unsigned_digits(fact_at(n) + 4, 2, 0, "MES_FACT"); }
constexpr Field VLR_FACT(int n) { return signed_digits(fact_at(n) + 6, 14, 2, "VLR_FACT"); }
constexpr Field FECHA_FACT(int n) { return unsigned_digits(fact_at(n), 6, 0, "FECHA_FACT"); }
inline constexpr Field TABLA_FACT = text(1908, 200, "TABLA_FACT");

// The elementary fields (INITIALIZE gives blanks and zeros in the digit ones).
inline std::vector<Field> fields() {
  std::vector<Field> f{PREFIJO, NUMERO, ALTERNA_1, ALTERNA_2, TERCERO, NOMBRE_TERCERO, NOMBRE_PACIENTE,
                       ID_PACIENTE, HABITACION, FECHA_INGRESO, FECHA_SALIDA, NIVELCUPS_NUM, CIS_NUM, MARCA};
  for (int n = 1; n <= kMonths; ++n)
    for (Field x : {ANO_FACT(n), MES_FACT(n), VLR_FACT(n)}) f.push_back(x);
  return f;
}
}  // namespace numeracion

inline const Layout ARCHIVO_NUMERACION{
    "ARCHIVO-NUMERACION", Organization::Indexed, 20232,
    {key(numeracion::LLAVE), key(numeracion::ALTERNA_1, kDuplicates), key(numeracion::ALTERNA_2, kDuplicates),
     key(numeracion::TERCERO, kDuplicates), key(numeracion::NOMBRE_TERCERO, kDuplicates),
     key(numeracion::NOMBRE_PACIENTE, kDuplicates), key(numeracion::HABITACION, kDuplicates),
     key(numeracion::FECHA_INGRESO, kDuplicates), key(numeracion::FECHA_SALIDA, kDuplicates)},
    numeracion::fields(),
    "\\CONTROL\\KQ-NUMER.DAT",
    {numeracion::LLAVE, numeracion::TABLA_FACT}};
IPS_REGISTER_LAYOUT(ARCHIVO_NUMERACION);

}  // namespace ips::rec
