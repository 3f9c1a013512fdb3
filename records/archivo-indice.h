// ARCHIVO-INDICE: the voucher index of the older two-pass reprocessing, one
// 11-byte record per selected voucher: its key, its stock indicator and
// whether any of its first 30 lines names a stock warehouse.  A work file of
// one request in the temp folder, written and read back in key order.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace indice {
inline constexpr Field LLAVE = text(0, 9, "LLAVE-IND");
inline constexpr Field MACRO = text(9, 1, "MACRO-IND");
inline constexpr Field INVENTARIO = text(10, 1, "INVE-IND");
}  // namespace indice

inline const Layout ARCHIVO_INDICE{"ARCHIVO-INDICE",
                                   Organization::Indexed,
                                   11,
                                   {key(indice::LLAVE)},
                                   {indice::LLAVE, indice::MACRO, indice::INVENTARIO},
                                   "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP"};

IPS_REGISTER_LAYOUT(ARCHIVO_INDICE);

}  // namespace ips::rec
