// ARCHIVO-ETNIAS: the ethnic groups of a company, one 2022-byte record per
// two-character code, kept by the front end through ethnic-group-edit and
// shown by their description wherever a patient's group is named.  Code and
// description are text (a new record is blank); bytes 22-2021 carry no data
// and are written blank.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace etnias {
inline constexpr Field CODIGO = text(0, 2, "COD");
inline constexpr Field DESCRIP = text(2, 20, "DESCRIP");
}  // namespace etnias

inline const Layout ARCHIVO_ETNIAS{
    "ARCHIVO-ETNIAS", Organization::Indexed, 2022,
    {key(etnias::CODIGO)},
    {etnias::CODIGO, etnias::DESCRIP},
    "\\CONTROL\\KQ-ETNIAS.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_ETNIAS);

}  // namespace ips::rec
