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
// The invoice's care level: "*" or blank for any level.
inline constexpr Field NIVELCUPS_NUM = text(666, 1, "NIVELCUPS_NUM");
inline constexpr Field CIS_NUM = text(959, 1, "CIS_NUM");
// One-character state of the header: the patient import touches a header
// only while it is blank or "T".
inline constexpr Field MARCA = text(1422, 1, "MARCA-NUM");

// The invoiced values, ten entries of the period (year, month) and its value.
inline constexpr int kMonths = 10;
constexpr uint32_t fact_at(int n) { return 1908 + 20 * static_cast<uint32_t>(n - 1); }
constexpr Field ANO_FACT(int n) { return unsigned_digits(fact_at(n), 4, 0, "ANO_FACT"); }
constexpr Field MES_FACT(int n) { return unsigned_digits(fact_at(n) + 4, 2, 0, "MES_FACT"); }
constexpr Field VLR_FACT(int n) { return signed_digits(fact_at(n) + 6, 14, 2, "VLR_FACT"); }
constexpr Field FECHA_FACT(int n) { return unsigned_digits(fact_at(n), 6, 0, "FECHA_FACT"); }
inline constexpr Field TABLA_FACT = text(1908, 200, "TABLA_FACT");

// The digit fields (what INITIALIZE sets to zero).
inline std::vector<Field> fields() {
  std::vector<Field> f{PREFIJO, NUMERO, NOMBRE_PACIENTE, ID_PACIENTE, NIVELCUPS_NUM, CIS_NUM, MARCA};
  for (int n = 1; n <= kMonths; ++n)
    for (Field x : {ANO_FACT(n), MES_FACT(n), VLR_FACT(n)}) f.push_back(x);
  return f;
}
}  // namespace numeracion

inline const Layout ARCHIVO_NUMERACION{
    "ARCHIVO-NUMERACION", Organization::Indexed, 20232,
    {{0, 7, false},
     {7, 9, true},
     {16, 2, true},
     {21, 10, true},
     {31, 40, true},
     {71, 40, true},
     {126, 4, true},
     {131, 8, true},
     {139, 8, true}},
    numeracion::fields(),
    "\\CONTROL\\KQ-NUMER.DAT"};

}  // namespace ips::rec
