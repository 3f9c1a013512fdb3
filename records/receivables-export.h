// The receivables export's files.
//
// ARCHIVO-TEMPORAL-CARTERA-NIT: the work file in which the export groups the
// selected invoices, 137-byte records keyed by their first 53 bytes: the
// grouping code (10 digits), the third party's name (40), the group code (2
// digits) and the contract flag (1); then the period flag of the first
// invoice, 50 blanks, the income total (12 whole digits, signed), the value
// total (12 whole digits and 2 decimals, signed) and the first invoice's key.
//
// ARCHIVO-PLANO-CARTERA: the export file, one line of seven "|" fields per
// group, blanks removed.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace cartera_nit {
inline constexpr Field LLAVE = text(0, 53, "LLAVE");
inline constexpr Field AGRUPA = unsigned_digits(0, 10, 0, "AGRUPA");
inline constexpr Field NOMBRE = text(10, 40, "NOMBRE");
inline constexpr Field GRUPO = unsigned_digits(50, 2, 0, "GRUPO");
inline constexpr Field CONTRATO = text(52, 1, "CONTRATO");
inline constexpr Field PERIODO = text(53, 1, "PERIODO");
inline constexpr Field BLANCOS = text(54, 50);
inline constexpr Field INGRESOS = signed_digits(104, 12, 0, "INGRESOS");
inline constexpr Field VALOR = signed_digits(116, 14, 2, "VALOR");
inline constexpr Field FACTURA = text(130, 7, "FACTURA");
}  // namespace cartera_nit

inline const Layout ARCHIVO_TEMPORAL_CARTERA_NIT{
    "ARCHIVO-TEMPORAL-CARTERA-NIT", Organization::Indexed, 137, {key(cartera_nit::LLAVE)},
    {cartera_nit::AGRUPA, cartera_nit::NOMBRE, cartera_nit::GRUPO, cartera_nit::CONTRATO, cartera_nit::PERIODO,
     cartera_nit::BLANCOS, cartera_nit::INGRESOS, cartera_nit::VALOR, cartera_nit::FACTURA},
    "", {cartera_nit::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_CARTERA_NIT);

inline const Layout ARCHIVO_PLANO_CARTERA{"ARCHIVO-PLANO-CARTERA", Organization::LineSequential, 1000, {}, {}, ""};
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO_CARTERA);

}  // namespace ips::rec
