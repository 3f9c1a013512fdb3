// SALDOS-PRE: the budget balances, one 2207-byte record per budget item
// ("\PRE\KQ-SALDP.DAT"): the totals of the item's movements by movement
// type, rebuilt from the movements by the balance recompute (PRE510A).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace saldos_pre {
inline constexpr Field CODIGO = text(0, 19, "COD-SALD-PRE");
inline constexpr Field EXTENSION = text(19, 6, "EXT-SALD-PRE");  // blank
// Bytes 25 to 2024 are reserved: initialising a record leaves them as they stand.
inline constexpr Field TOTAL_10 = signed_digits(2025, 14, 2, "VLR-10-SALD-PRE");  // type "10"
// Total k (1..12): type "0k" for k = 1..9, total 4 also every type outside
// "01".."10"; totals 10 to 12 stay zero.
constexpr Field total(int k) { return signed_digits(2025 + 14 * static_cast<uint32_t>(k), 14, 2); }
inline constexpr int kTotals = 12;

inline constexpr Field LLAVE = text(0, 25, "LLAVE-SALD-PRE");
}  // namespace saldos_pre

inline const Layout SALDOS_PRE{
    "SALDOS-PRE",
    Organization::Indexed,
    2207,
    {key(saldos_pre::LLAVE)},
    {saldos_pre::CODIGO, saldos_pre::EXTENSION, saldos_pre::TOTAL_10, saldos_pre::total(1), saldos_pre::total(2),
     saldos_pre::total(3), saldos_pre::total(4), saldos_pre::total(5), saldos_pre::total(6), saldos_pre::total(7),
     saldos_pre::total(8), saldos_pre::total(9), saldos_pre::total(10), saldos_pre::total(11),
     saldos_pre::total(12)},
    "\\PRE\\KQ-SALDP.DAT",
    {saldos_pre::LLAVE}};
IPS_REGISTER_LAYOUT(SALDOS_PRE);

}  // namespace ips::rec
