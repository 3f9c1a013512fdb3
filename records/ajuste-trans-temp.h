// ARCHIVO-AJUSTE-TRANS: what one run of the service files step added to the
// copayment (offset 139) and invoice amount (offset 163) totals of each
// transaction of the transaction work file, one 31-byte record per invoice.
// The next run over the same transaction work file takes these additions
// back before it adds its own, so that a rerun (after a failure) leaves the
// totals as one run leaves them.  A work file of the temp folder named as
// the others of the export: operator + "AJ" + remittance + ".TMP".
#pragma once
#include "frame/record.h"

namespace ips::rec {

namespace ajuste_trans {
inline constexpr Field FACTURA = text(0, 7, "FACT_AJUS");
inline constexpr Field COPAGO = signed_digits(7, 12, 0, "COPAGO_AJUS");
inline constexpr Field VALOR_FACT = signed_digits(19, 12, 0, "VALOR_AJUS");
}  // namespace ajuste_trans

inline const Layout ARCHIVO_AJUSTE_TRANS{"ARCHIVO-AJUSTE-TRANS",
                                         Organization::Indexed,
                                         31,
                                         {key(ajuste_trans::FACTURA)},
                                         {ajuste_trans::FACTURA, ajuste_trans::COPAGO, ajuste_trans::VALOR_FACT},
                                         "C:\\ZELTRIO\\TEMP\\AAAAAJnnnnnn.TMP"};
IPS_REGISTER_LAYOUT(ARCHIVO_AJUSTE_TRANS);

}  // namespace ips::rec
