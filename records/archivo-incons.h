// ARCHIVO-INCONS: the inconsistency work file of one RIPS export (operator
// + "IN" + remittance number + ".TMP" in the temp folder), one 95-byte record
// per finding, at most one per voucher and invoice: the voucher key
// ("99999999" and a blank for a finding on a whole invoice), the invoice key,
// the 58-character message, the procedure code of the line ("FACTURA" for a
// whole invoice) and a three-character line reference.  The two-byte gaps
// after the invoice key, the message and the code are no fields: they are
// written blank.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace incons {
inline constexpr Field COMPROBANTE = text(0, 9, "COMPROB_INC");
inline constexpr Field FACTURA = text(9, 7, "FACT_INC");
inline constexpr Field LLAVE = text(0, 16, "LLAVE_INC");
inline constexpr Field MENSAJE = text(18, 58, "MENSAJE_INC");
inline constexpr Field CODIGO = text(78, 12, "CODIGO_INC");
inline constexpr Field ITEM = text(92, 3, "ITEM_INC");
}  // namespace incons

inline const Layout ARCHIVO_INCONS{"ARCHIVO-INCONS",
                                   Organization::Indexed,
                                   95,
                                   {key(incons::LLAVE), key(incons::FACTURA, kDuplicates)},
                                   {incons::COMPROBANTE, incons::FACTURA, incons::MENSAJE, incons::CODIGO,
                                    incons::ITEM},
                                   "C:\\ZELTRIO\\TEMP\\AAAAINnnnnnn.TMP",
                                   {incons::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_INCONS);

}  // namespace ips::rec
