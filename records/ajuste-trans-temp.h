// ARCHIVO-AJUSTE-TRANS: what one run of the service files step added to the
// copayment (offset 139) and invoice amount (offset 163) totals of each
// transaction of the transaction work file, and the two totals as the run
// left them, one 55-byte record per invoice.  The next run over the same
// transactions takes these additions back before it adds its own, so that a
// rerun (after a failure) leaves the totals as one run leaves them; a
// transaction that no longer holds the totals the run left (the transactions
// step made it again) is left as it is.  A work file of the temp folder named as
// the others of the export: operator + "AJ" + remittance + ".TMP".
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace ajuste_trans {
inline constexpr Field FACTURA = text(0, 7, "FACT_AJUS");
inline constexpr Field COPAGO = signed_digits(7, 12, 0, "COPAGO_AJUS");
inline constexpr Field VALOR_FACT = signed_digits(19, 12, 0, "VALOR_AJUS");
inline constexpr Field COPAGO_DEJADO = signed_digits(31, 12, 0, "COPAGO_DEJ_AJUS");
inline constexpr Field VALOR_DEJADO = signed_digits(43, 12, 0, "VALOR_DEJ_AJUS");
}  // namespace ajuste_trans

inline const Layout ARCHIVO_AJUSTE_TRANS{"ARCHIVO-AJUSTE-TRANS",
                                         Organization::Indexed,
                                         55,
                                         {key(ajuste_trans::FACTURA)},
                                         {ajuste_trans::FACTURA, ajuste_trans::COPAGO, ajuste_trans::VALOR_FACT,
                                          ajuste_trans::COPAGO_DEJADO, ajuste_trans::VALOR_DEJADO},
                                         "C:\\ZELTRIO\\TEMP\\AAAAAJnnnnnn.TMP"};
IPS_REGISTER_LAYOUT(ARCHIVO_AJUSTE_TRANS);

}  // namespace ips::rec
