// ARCHIVO-CARTERA-NIIF: the receivables of the IFRS ledger, one 2080-byte
// record per period and invoice ("\CONTROL\KQ-CARTNIIF.DAT"), keyed by the
// period's year and month, the invoice prefix (the letter and a blank) and
// the invoice number, with the period's value.  The records come from outside
// the system; no program of it writes them.  The rest of the record is the
// ledger's own.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace cartera_niif {
inline constexpr Field LLAVE = text(0, 14, "LLAVE-CARTNIIF");
inline constexpr Field ANO = unsigned_digits(0, 4, 0, "ANO-CARTNIIF");
inline constexpr Field MES = unsigned_digits(4, 2, 0, "MES-CARTNIIF");
inline constexpr Field PREFIJO = text(6, 2, "PREFIJO-CARTNIIF");
inline constexpr Field NUMERO = unsigned_digits(8, 6, 0, "NUMERO-CARTNIIF");
inline constexpr Field VALOR = signed_digits(130, 13, 2, "VALOR-CARTNIIF");
inline constexpr Field PERIODO = text(0, 6, "PERIODO-CARTNIIF");
}  // namespace cartera_niif

inline const Layout ARCHIVO_CARTERA_NIIF{
    "ARCHIVO-CARTERA-NIIF", Organization::Indexed, 2080,
    {key(cartera_niif::LLAVE)},
    {cartera_niif::ANO, cartera_niif::MES, cartera_niif::PREFIJO, cartera_niif::NUMERO, cartera_niif::VALOR},
    "\\CONTROL\\KQ-CARTNIIF.DAT",
    {cartera_niif::LLAVE, cartera_niif::PERIODO}};
IPS_REGISTER_LAYOUT(ARCHIVO_CARTERA_NIIF);

}  // namespace ips::rec
