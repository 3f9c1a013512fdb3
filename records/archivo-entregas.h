// ARCHIVO-ENTREGAS: the invoice delivery documents of a company, one 6330-byte
// record per numbered move of invoices between the billing, assembly and
// filing desks: its number, its date (alternate key 1, with duplicates) and
// its stage (1 billing to assembly, 2 assembly back to billing, 3 assembly
// to filing, 4 filing back to assembly).  The records come from outside the
// system; it only reads them, and makes the file empty when it is missing.
// Bytes 14 to 17 and 19 to the end belong to the outside writer.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace entregas {
inline constexpr Field NUMERO = unsigned_digits(0, 6, 0, "delivery-number");
inline constexpr Field FECHA = unsigned_digits(6, 8, 0, "delivery-date");
inline constexpr Field ANO = unsigned_digits(6, 4, 0);
inline constexpr Field MES = unsigned_digits(10, 2, 0);
inline constexpr Field DIA = unsigned_digits(12, 2, 0);
inline constexpr Field ETAPA = unsigned_digits(18, 1, 0, "delivery-stage");
}  // namespace entregas

inline const Layout ARCHIVO_ENTREGAS{"ARCHIVO-ENTREGAS",
                                     Organization::Indexed,
                                     6330,
                                     {key(entregas::NUMERO), key(entregas::FECHA, kDuplicates)},
                                     {entregas::NUMERO, entregas::FECHA, entregas::ETAPA},
                                     "\\CONTROL\\KQ-ENTREG.DAT",
                                     {entregas::ANO, entregas::MES, entregas::DIA}};
IPS_REGISTER_LAYOUT(ARCHIVO_ENTREGAS);

}  // namespace ips::rec
