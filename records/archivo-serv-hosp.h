// ARCHIVO-SERV-HOSP: the hospital services (the wards and services named in
// a patient account), one 2027-byte record per two-digit code, one file for
// the whole installation under the data root.  The code is always two digit
// characters ("05", never "5 ").  Offsets 27-2026 carry no data (blank).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace serv_hosp {
inline constexpr Field CODIGO = unsigned_digits(0, 2, 0, "CODIGO");
inline constexpr Field NOMBRE = text(2, 25, "NOMBRE");
}  // namespace serv_hosp

inline const Layout ARCHIVO_SERV_HOSP{
    "ARCHIVO-SERV-HOSP", Organization::Indexed, 2027,
    {key(serv_hosp::CODIGO)},
    {serv_hosp::CODIGO, serv_hosp::NOMBRE},
    "PROG\\DATOS\\KQ-SERVHOS.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_SERV_HOSP);

}  // namespace ips::rec
