// ARCHIVO-LOTES: the voucher lots of a company, one 1038-byte record per lot
// of accounting vouchers (a two-character lot code: "1R" cash receipts of the
// main office, "9A" outpatient invoices, "80" drug service vouchers).  It
// says whether the lot's last-number entry lives in the company's main
// journal (continuous numbering) or in the journal of the period folder.
// The file is kept outside the system and only read here.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace lotes {
inline constexpr Field LOTE = text(0, 2, "LOTE-LOTES");
inline constexpr Field NOMBRE = text(2, 30, "NOMBRE-LOTES");
// 1: numbered in the company's main journal; any other value: in the journal
// of the period folder the caller names.
inline constexpr Field CONSECUTIVO = unsigned_digits(32, 1, 0, "CONSEC-LOTES");
inline constexpr Field PRESUPUESTO = text(33, 1, "PRESUP-LOTES");  // "S" or "N": budget income
inline constexpr Field CODIGO = text(34, 2, "CODIGO-LOTES");       // carried by receipts and budget income
inline constexpr Field LIBRE = text(36, 1);
inline constexpr Field INGRESO = text(37, 1, "INGRESO-LOTES");     // "S" or "N": budget income
inline constexpr Field RESERVA = text(38, 1000);
}  // namespace lotes

inline const Layout ARCHIVO_LOTES{
    "ARCHIVO-LOTES", Organization::Indexed, 1038,
    {key(lotes::LOTE), key(lotes::NOMBRE, kDuplicates)},
    {lotes::LOTE, lotes::NOMBRE, lotes::CONSECUTIVO, lotes::PRESUPUESTO, lotes::CODIGO, lotes::LIBRE,
     lotes::INGRESO, lotes::RESERVA},
    "\\CONTROL\\KQ-ARCHLOTE.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_LOTES);

}  // namespace ips::rec
