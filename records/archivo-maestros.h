// ARCHIVO-MAESTROS: the chart of accounts of a company, one 1152-byte record
// per account and level ("\CONTROL\KQ-ARCHMAE.DAT").  The key is the
// 11-character ledger account (major account 4, sub-account 2, auxiliary 5)
// and a level digit: "2" a major account (its 4 characters and "0000000"),
// "3" a sub-account (6 characters and "00000"), "4" an auxiliary account (all
// 11).  The chart is kept outside the system; the voucher postings add the
// auxiliary accounts they post to when missing (key and name only), and no
// program rewrites or deletes a record.
//
// What the programs take from it: the name (a name beginning "*" marks an
// account the cash receipts refuse); the percentage, two whole digits and
// three decimals, whose first four digits are the rate the postings apply
// (0.60 % or 0.80 % when zero or the account is missing, as each posting
// says); the indicator the risk-contract receipts read; the budget item; the
// linked third party.  The other stretches are reserved.
#pragma once
#include <string>
#include <string_view>

#include "vocabulary/record.h"

namespace ips::rec {

namespace maestros {
inline constexpr Field LLAVE = text(0, 12);
inline constexpr Field CUENTA = text(0, 11);
inline constexpr Field NIVEL = text(11, 1);
inline constexpr Field NOMBRE = text(12, 30, "NOMBRE_MAE");
inline constexpr Field PORCENT = unsigned_digits(42, 5, 3, "PORCENT_MAE");
// The rate the postings apply: the first four digits of the percentage,
// two of them decimals ("0060" is 0.60 %).
inline constexpr Field TASA = unsigned_digits(42, 4, 2);
inline constexpr Field INDICADOR = text(47, 1);
inline constexpr Field TEXTO_48 = text(48, 11);
inline constexpr Field TEXTO_59 = text(59, 1);
inline constexpr Field PRESUPUESTO = text(60, 19, "PRESUP_MAE");
inline constexpr Field NIT = unsigned_digits(79, 10, 0, "NIT_MAE");
inline constexpr Field TEXTO_89 = text(89, 4);
inline constexpr Field NUMERO_93 = unsigned_digits(93, 11);
inline constexpr Field ALTERNA_2 = text(104, 20);
inline constexpr Field TEXTO_124 = text(124, 30);
inline constexpr Field TEXTO_1124 = text(1124, 28);

// The key of an account at auxiliary level: the 11 characters and "4".
inline std::string auxiliary_key(std::string_view account) { return std::string(account.substr(0, 11)) + "4"; }
}  // namespace maestros

inline const Layout ARCHIVO_MAESTROS{
    "ARCHIVO-MAESTROS", Organization::Indexed, 1152,
    {key(maestros::LLAVE), key(maestros::NOMBRE, kDuplicates), key(maestros::ALTERNA_2, kDuplicates)},
    {maestros::CUENTA, maestros::NIVEL, maestros::NOMBRE, maestros::PORCENT, maestros::INDICADOR, maestros::TEXTO_48,
     maestros::TEXTO_59, maestros::PRESUPUESTO, maestros::NIT, maestros::TEXTO_89, maestros::NUMERO_93,
     maestros::ALTERNA_2, maestros::TEXTO_124, maestros::TEXTO_1124},
    "\\CONTROL\\KQ-ARCHMAE.DAT",
    {maestros::LLAVE, maestros::TASA}};
IPS_REGISTER_LAYOUT(ARCHIVO_MAESTROS);

}  // namespace ips::rec
