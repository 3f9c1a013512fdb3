// The clinical order catalogues: the items a professional can order in an
// evolution, one shared table per kind of order (laboratory tests, imaging
// studies, medical orders, consultations).  Each record holds one item under
// its 7-character code (the first 7 characters of an evolution order's item
// code) with its 80-character name (alternate key 1, duplicates allowed);
// the rest of the record is the item's further data, which this system
// neither reads nor writes.  The tables are maintained outside the system and
// only read here.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace formula {
inline constexpr Field CODIGO = text(0, 7, "item code");
inline constexpr Field NOMBRE = text(7, 80, "item name");
// The item's further data, to the end of the record.
constexpr Field resto(uint32_t record_length) { return text(87, record_length - 87, "further item data"); }
}  // namespace formula

inline const Layout ARCHIVO_FORMULA_LAB{
    "ARCHIVO-FORMULA-LAB", Organization::Indexed, 2182,
    {key(formula::CODIGO), key(formula::NOMBRE, kDuplicates)},
    {formula::CODIGO, formula::NOMBRE, formula::resto(2182)},
    "PROG\\DATOS\\KQ-LABOR.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_FORMULA_LAB);

inline const Layout ARCHIVO_FORMULA_IMAG{
    "ARCHIVO-FORMULA-IMAG", Organization::Indexed, 2280,
    {key(formula::CODIGO), key(formula::NOMBRE, kDuplicates)},
    {formula::CODIGO, formula::NOMBRE, formula::resto(2280)},
    "PROG\\DATOS\\KQ-IMAGE.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_FORMULA_IMAG);

inline const Layout ARCHIVO_FORMULA_ORD{
    "ARCHIVO-FORMULA-ORD", Organization::Indexed, 3707,
    {key(formula::CODIGO), key(formula::NOMBRE, kDuplicates)},
    {formula::CODIGO, formula::NOMBRE, formula::resto(3707)},
    "PROG\\DATOS\\KQ-ORDMEDIC.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_FORMULA_ORD);

inline const Layout ARCHIVO_FORMULA_CONS{
    "ARCHIVO-FORMULA-CONS", Organization::Indexed, 2280,
    {key(formula::CODIGO), key(formula::NOMBRE, kDuplicates)},
    {formula::CODIGO, formula::NOMBRE, formula::resto(2280)},
    "PROG\\DATOS\\KQ-CONST.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_FORMULA_CONS);

}  // namespace ips::rec
