// ARCHIVO-PLAN-PRE: the budget plan of a company that keeps a public budget,
// one 2583-byte record per budget item ("\PRE\KQ-PLANPRE.DAT").  Kept outside
// the system and only read here, by the item code followed by six blanks.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace plan_pre {
inline constexpr Field CODIGO = text(0, 19, "COD-PLAN-PRE");
inline constexpr Field EXTENSION = text(19, 6, "EXT-PLAN-PRE");  // blank in every key the system builds
inline constexpr Field NOMBRE = text(28, 30, "NOMBRE-PLAN-PRE");
// The further texts of the item: 25, 45 and six of 50 characters; they are
// blanked with the name when an item is missing.
inline constexpr Field TEXTO_1 = text(58, 25);
inline constexpr Field TEXTO_2 = text(83, 45);
constexpr Field texto_50(int k) { return text(128 + 50 * static_cast<uint32_t>(k - 1), 50); }  // k = 1..6
inline constexpr Field AGRUPACION = text(428, 4, "AGRUP-PLAN-PRE");

// Groups: the prime key; the 40 characters the budget income takes as the
// item's concept (the name and the first ten of the text after it); the
// texts blanked for a missing item.
inline constexpr Field LLAVE = text(0, 25, "LLAVE-PLAN-PRE");
inline constexpr Field CONCEPTO = text(28, 40);
inline constexpr Field TEXTOS = text(28, 400);
}  // namespace plan_pre

inline const Layout ARCHIVO_PLAN_PRE{
    "ARCHIVO-PLAN-PRE",
    Organization::Indexed,
    2583,
    {key(plan_pre::LLAVE), key(plan_pre::NOMBRE, kDuplicates), key(plan_pre::AGRUPACION, kDuplicates)},
    {plan_pre::CODIGO, plan_pre::EXTENSION, plan_pre::NOMBRE, plan_pre::TEXTO_1, plan_pre::TEXTO_2,
     plan_pre::texto_50(1), plan_pre::texto_50(2), plan_pre::texto_50(3), plan_pre::texto_50(4),
     plan_pre::texto_50(5), plan_pre::texto_50(6), plan_pre::AGRUPACION},
    "\\PRE\\KQ-PLANPRE.DAT",
    {plan_pre::LLAVE, plan_pre::CONCEPTO, plan_pre::TEXTOS}};
IPS_REGISTER_LAYOUT(ARCHIVO_PLAN_PRE);

}  // namespace ips::rec
