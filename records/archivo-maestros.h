// ARCHIVO-MAESTROS: the chart of accounts of a company, one 1152-byte record
// per account and level.  The key is the 11-character ledger account (major
// account 4, sub-account 2, auxiliary 5) and a level digit: "2" a major
// account (its 4 characters and "0000000"), "3" a sub-account (6 characters
// and "00000"), "4" an auxiliary account (all 11).  Only the fields the
// procedure catalogue reads are named here.
#pragma once
#include <string>
#include <string_view>

#include "frame/record.h"

namespace ips::rec {

namespace maestros {
inline constexpr Field LLAVE = text(0, 12);
inline constexpr Field CUENTA = text(0, 11);
inline constexpr Field NIVEL = text(11, 1);
inline constexpr Field NOMBRE = text(12, 30, "NOMBRE_MAE");
// The account's budget item.
inline constexpr Field PRESUPUESTO = text(60, 19, "PRESUPUESTO_MAE");

// The key of an account at auxiliary level: the 11 characters and "4".
inline std::string auxiliary_key(std::string_view account) { return std::string(account.substr(0, 11)) + "4"; }
inline constexpr Field ALTERNA_2 = text(104, 20);
}  // namespace maestros

inline const Layout ARCHIVO_MAESTROS{
    "ARCHIVO-MAESTROS", Organization::Indexed, 1152,
    {key(maestros::LLAVE), key(maestros::NOMBRE, kDuplicates), key(maestros::ALTERNA_2, kDuplicates)},
    {maestros::CUENTA, maestros::NIVEL, maestros::NOMBRE, maestros::PRESUPUESTO, maestros::ALTERNA_2},
    "\\CONTROL\\KQ-ARCHMAE.DAT",
    {maestros::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_MAESTROS);

}  // namespace ips::rec
